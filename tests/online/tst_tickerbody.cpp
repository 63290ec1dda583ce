#include "base/gbk.h"
#include "online/tickerbody.h"

#include <QTest>

using Items = QList<QByteArray>;

class TestTickerBody : public QObject {
    Q_OBJECT
  private slots:
    void ticker_data();
    void ticker();
    void version_data();
    void version();
};

void TestTickerBody::ticker_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Items>("items");
    QTest::newRow("two pairs") << QByteArray("A|http://a|B|http://b")
                               << Items{"A", "http://a", "B", "http://b"};
    QTest::newRow("blanks around items")
        << QByteArray("  A |\thttp://a\r\n|B|b\r\n") << Items{"A", "http://a", "B", "b"};
    QTest::newRow("blank inside splits")
        << QByteArray("two words|a|B|b") << Items{"two", "words", "a", "B", "b"};
    QTest::newRow("quoted keeps blanks and bars")
        << QByteArray("\"two words|x\"|a") << Items{"two words|x", "a"};
    QTest::newRow("doubled quote")
        << QByteArray("\"say \"\"hi\"\"\"|a") << Items{"say \"hi\"", "a"};
    QTest::newRow("unterminated quote takes the rest")
        << QByteArray("\"open|a b") << Items{"open|a b"};
    QTest::newRow("two bars give an empty item") << QByteArray("A||b") << Items{"A", "", "b"};
    QTest::newRow("bar at the start") << QByteArray("|A") << Items{"", "A"};
    QTest::newRow("bar as last byte") << QByteArray("A|b|") << Items{"A", "b", ""};
    QTest::newRow("bar then line break") << QByteArray("A|b|\r\n") << Items{"A", "b"};
    QTest::newRow("empty") << QByteArray() << Items{};
    QTest::newRow("blanks only") << QByteArray(" \r\n\t ") << Items{};
    QTest::newRow("zero byte ends the body") << QByteArray("A|b\0|C|d", 8) << Items{"A", "b"};
    QTest::newRow("quote right after an item") << QByteArray("a\"b\"") << Items{"a\"b\""};
    QTest::newRow("item after quoted without bar")
        << QByteArray("\"a\"b|c") << Items{"a", "b", "c"};
    // 亅 is 81 7C: its trail byte equals "|" but does not split.
    QTest::newRow("GBK trail byte 0x7C")
        << gbk::encode(QStringLiteral("甲亅|乙"))
        << Items{gbk::encode(QStringLiteral("甲亅")), gbk::encode(QStringLiteral("乙"))};
    QTest::newRow("invalid GBK kept as bytes") << QByteArray("\xFF|\x81") << Items{"\xFF", "\x81"};
}

void TestTickerBody::ticker() {
    QFETCH(QByteArray, body);
    QFETCH(Items, items);
    QCOMPARE(parseTickerBody(body), items);
}

void TestTickerBody::version_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("1400") << QByteArray("1400") << true << 1400;
    QTest::newRow("1401 with blanks") << QByteArray(" \r\n1401\r\n") << true << 1401;
    QTest::newRow("zero bytes trimmed") << QByteArray("\0"
                                                      "1401\0",
                                                      6)
                                        << true << 1401;
    QTest::newRow("plus") << QByteArray("+7") << true << 7;
    QTest::newRow("minus") << QByteArray("-7") << true << -7;
    QTest::newRow("leading zeros") << QByteArray("0001401") << true << 1401;
    QTest::newRow("dollar hex") << QByteArray("$579") << true << 0x579;
    QTest::newRow("0x hex") << QByteArray("0x57A") << true << 0x57A;
    QTest::newRow("X hex") << QByteArray("Xff") << true << 255;
    QTest::newRow("hex as 32-bit pattern") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("negative hex") << QByteArray("-$10") << true << -16;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("min") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    QTest::newRow("out of range") << QByteArray("2147483648") << false << 0;
    QTest::newRow("hex out of range") << QByteArray("$100000000") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("blanks") << QByteArray(" \r\n") << false << 0;
    QTest::newRow("text") << QByteArray("version 1401") << false << 0;
    QTest::newRow("text after") << QByteArray("1401a") << false << 0;
    QTest::newRow("inner blank") << QByteArray("14 01") << false << 0;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "1401")
                                     << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("prefix only") << QByteArray("0x") << false << 0;
    QTest::newRow("decimal point") << QByteArray("1401.0") << false << 0;
    QTest::newRow("hex digits without prefix") << QByteArray("ff") << false << 0;
}

void TestTickerBody::version() {
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<qint32> parsed = parseVersion(body);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

QTEST_APPLESS_MAIN(TestTickerBody)
#include "tst_tickerbody.moc"
