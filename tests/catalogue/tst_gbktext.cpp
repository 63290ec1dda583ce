#include "base/gbk.h"
#include "base/gbkprefix.h"
#include "base/standardforms.h"
#include "catalogue/connection.h"
#include "catalogue/gbklike.h"
#include "catalogue/gbkpattern.h"
#include "catalogue/query.h"
#include "catalogue/sqltext.h"
#include "tests/common/referencelike.h"

#include <QRandomGenerator>
#include <QTest>

class TestGbkText : public QObject {
    Q_OBJECT
  private slots:
    void like_data();
    void like();
    void likeAgreesWithReference_data();
    void likeAgreesWithReference();
    void literal_data();
    void literal();
    void trimmedAndDoubleByte();
    void standardForms_data();
    void standardForms();
    void typedPrefix_data();
    void typedPrefix();
    void typedPrefixAgreesWithDecoding();
};

void TestGbkText::like_data() {
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("matches");
    const auto g = [](const char16_t *s) { return gbk::encode(QString::fromUtf16(s)); };

    QTest::newRow("contains two characters") << g(u"%明月%") << g(u"静夜思明月光") << true;
    QTest::newRow("absent") << g(u"%明月%") << g(u"静夜思") << false;
    // 伱髟翤 is 81C3 F7D4 C240: the bytes of 明月 (C3F7 D4C2) straddle its characters.
    QTest::newRow("bytes across character boundaries") << g(u"%明月%") << g(u"伱髟翤") << false;
    QTest::newRow("underscore is one double-byte character") << g(u"李_") << g(u"李白") << true;
    QTest::newRow("two underscores are not one character") << g(u"李__") << g(u"李白") << false;
    QTest::newRow("underscore between") << g(u"%静_思%") << g(u"静夜思") << true;
    QTest::newRow("ascii case folds") << QByteArray("%abc%") << QByteArray("xABCx") << true;
    QTest::newRow("ascii case folds in pattern") << QByteArray("ABC") << QByteArray("abc") << true;
    QTest::newRow("non-letters do not fold") << QByteArray("[") << QByteArray("{") << false;
    // 乢 is 81 5F: its trail byte equals '_' but it is no wildcard.
    QTest::newRow("trail byte 0x5F is not a wildcard") << g(u"乢") << g(u"乣") << false;
    QTest::newRow("trail byte 0x5F matches itself") << g(u"%乢%") << g(u"一乢二") << true;
    QTest::newRow("percent alone") << QByteArray("%") << g(u"任何") << true;
    QTest::newRow("percent matches empty") << QByteArray("%") << QByteArray() << true;
    QTest::newRow("empty pattern, empty value") << QByteArray() << QByteArray() << true;
    QTest::newRow("empty pattern, some value") << QByteArray() << QByteArray("a") << false;
    QTest::newRow("prefix") << g(u"静夜%") << g(u"静夜思") << true;
    QTest::newRow("prefix not further on") << g(u"静夜%") << g(u"思静夜") << false;
    QTest::newRow("suffix") << g(u"%月") << g(u"明月") << true;
    QTest::newRow("quote is plain text") << QByteArray("%'%") << QByteArray("O'Hara") << true;
    QTest::newRow("backtracking") << QByteArray("%a%b") << QByteArray("aaab") << true;
    QTest::newRow("backtracking over double-byte") << g(u"%明%月") << g(u"明明白月") << true;
    QTest::newRow("longer than value") << g(u"明月光") << g(u"明月") << false;
    QTest::newRow("dangling lead byte") << QByteArray("%\xC3") << QByteArray("\xC3") << true;
}

void TestGbkText::like() {
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, value);
    QFETCH(bool, matches);
    QCOMPARE(gbkLike(pattern, value), matches);
}

void TestGbkText::likeAgreesWithReference_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<QByteArray>>("pieces");
    // Pieces that look alike byte for byte: trail bytes equal to '_', 'A' or 'a', lone
    // lead bytes, and the wildcards themselves.
    const QList<QByteArray> tricky = {"%",        "%",        "_",        "a",        "A",
                                      "b",        "\x81\x5F", "\x81\x41", "\x81\x61", "\xC3\xF7",
                                      "\xF7\xD4", "\xC3",     "\xD4\xC2"};
    QTest::newRow("tricky bytes") << 1u << tricky;
    QTest::newRow("runs of percent")
        << 2u << QList<QByteArray>{"%", "%%", "%%%%", "a", "b", "\xC3\xF7", "_"};
    QTest::newRow("few letters") << 3u << QList<QByteArray>{"a", "b", "%", "_"};
    // What the program's searches make: Chinese text, digits and '%', the byte-search
    // path; lone lead and 0x5F trail bytes make runs that look alike out of step.
    QTest::newRow("byte-search patterns")
        << 4u << QList<QByteArray>{"%",    "%", "\xC3\xF7", "\xD4\xC2", "\xF7\xD4",
                                   "\xC3", "1", "\x81\x5F", "\xC2\xC3"};
    QTest::newRow("byte-search, two characters")
        << 5u << QList<QByteArray>{"%", "\xC3\xC3", "\xC3"};
    // The ends of the lead-byte range and the bytes just outside it (0x80, 0xFF are
    // characters of their own), beside bytes that would be their trail bytes.
    QTest::newRow("edges of the lead-byte range")
        << 6u << QList<QByteArray>{"%", "_", "\x80", "\xFF",     "\x81",     "\xFE",
                                   "A", "a", "_",    "\x80\x41", "\xFE\x5F", "\x41"};
}

void TestGbkText::likeAgreesWithReference() {
    QFETCH(quint32, seed);
    QFETCH(QList<QByteArray>, pieces);
    QRandomGenerator random(seed);
    const auto text = [&](int maxPieces) {
        QByteArray out;
        for (int n = static_cast<int>(random.bounded(maxPieces + 1)); n > 0; --n)
            out += pieces[random.bounded(static_cast<int>(pieces.size()))];
        return out;
    };
    int literal = 0;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray pattern = text(8);
        const QByteArray value = text(12);
        const bool expected = reference::like(pattern, value);
        const GbkLikePattern prepared(pattern);
        literal += prepared.isLiteral();
        QVERIFY2(gbkLike(pattern, value) == expected && prepared.matches(value) == expected,
                 qPrintable(QString::fromLatin1(pattern.toHex(' ') + " / " + value.toHex(' '))));
    }
    if (seed == 4 || seed == 5)
        QVERIFY(literal > 5000); // the byte-search path was tried

    // Through SQL, where the pattern of a statement is prepared once for all its rows.
    Connection db(QStringLiteral(":memory:"));
    db.execute("create table t(v text)");
    QList<QByteArray> values;
    for (int i = 0; i < 40; ++i) {
        values.append(text(12));
        db.execute("insert into t values(" + sqltext::literal(values.last()) + ")");
    }
    for (int i = 0; i < 300; ++i) {
        const QByteArray pattern = text(8);
        Query query(db);
        query.setSql("select v from t where v like " + sqltext::literal(pattern) +
                     " order by rowid");
        query.open();
        QList<QByteArray> found;
        for (; !query.eof(); query.next())
            found.append(query.fieldByName("v"));
        QList<QByteArray> expected;
        for (const QByteArray &v : values) {
            if (reference::like(pattern, v))
                expected.append(v);
        }
        QCOMPARE(found, expected);
    }
}

void TestGbkText::literal_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("asLiteral");
    QTest::addColumn<QByteArray>("asIdentifier");
    QTest::newRow("plain") << QByteArray("abc") << QByteArray("'abc'") << QByteArray("\"abc\"");
    QTest::newRow("empty") << QByteArray() << QByteArray("''") << QByteArray("\"\"");
    QTest::newRow("single quote") << QByteArray("O'Hara") << QByteArray("'O''Hara'")
                                  << QByteArray("\"O'Hara\"");
    QTest::newRow("double quote") << QByteArray("a\"b") << QByteArray("'a\"b'")
                                  << QByteArray("\"a\"\"b\"");
    QTest::newRow("only quotes") << QByteArray("''") << QByteArray("''''''")
                                 << QByteArray("\"''\"");
    QTest::newRow("wildcards stay")
        << QByteArray("%_") << QByteArray("'%_'") << QByteArray("\"%_\"");
    QTest::newRow("backslash stays")
        << QByteArray("\\'") << QByteArray("'\\'''") << QByteArray("\"\\'\"");
}

void TestGbkText::literal() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, asLiteral);
    QFETCH(QByteArray, asIdentifier);
    QCOMPARE(sqltext::literal(value), asLiteral);
    QCOMPARE(sqltext::identifier(value), asIdentifier);
}

void TestGbkText::trimmedAndDoubleByte() {
    QCOMPARE(gbk::trimmed(QByteArray("\x01 \r\nab c\t\x00", 10)), QByteArray("ab c"));
    QCOMPARE(gbk::trimmed(QByteArray(" \x20\x1F")), QByteArray());
    // A full-width space (A1 A1) is text, not a blank.
    QCOMPARE(gbk::trimmed(QByteArray(" \xA1\xA1 ")), QByteArray("\xA1\xA1"));
    QVERIFY(!gbk::hasDoubleByteChar(QByteArray("abc 123")));
    QVERIFY(!gbk::hasDoubleByteChar(QByteArray()));
    QVERIFY(gbk::hasDoubleByteChar(gbk::encode(QStringLiteral("a静"))));
    QCOMPARE(gbk::decode(gbk::encode(QStringLiteral("墨澜吟苑"))), QStringLiteral("墨澜吟苑"));
}

// The forms of the 通用规范汉字表 for the variants of the first list of variant characters
// (1955) that the data set keeps; words of their own and names stay, and so does a variant
// whose standard form GBK lacks, as the catalogue could not store it.
void TestGbkText::standardForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("standard");
    QTest::newRow("劒 剑") << u"提劒郁匡时"_qs << u"提剑郁匡时"_qs;
    QTest::newRow("棃 梨") << u"棃花"_qs << u"梨花"_qs;
    QTest::newRow("猨 猿") << u"风急天高猨啸哀"_qs << u"风急天高猿啸哀"_qs;
    QTest::newRow("鞾 靴, 輙 辄") << u"鞾輙"_qs << u"靴辄"_qs;
    QTest::newRow("疎 疏, 簷 檐, 鴈 雁, 徧 遍") << u"疎簷鴈徧"_qs << u"疏檐雁遍"_qs;
    QTest::newRow("遶 绕") << u"白水遶东城"_qs << u"白水绕东城"_qs;
    QTest::newRow("standard forms stay") << u"剑梨猿靴辄"_qs << u"剑梨猿靴辄"_qs;
    QTest::newRow("traditional characters are OpenCC's") << u"劍"_qs << u"劍"_qs;
    QTest::newRow("箠, a whip, is not 捶") << u"箠马"_qs << u"箠马"_qs;
    QTest::newRow("names: 王濬, 赵孟頫") << u"王濬赵孟頫"_qs << u"王濬赵孟頫"_qs;
    QTest::newRow("潝: GBK lacks 㴔") << u"潝"_qs << u"潝"_qs;
    QTest::newRow("beyond the BMP, ASCII") << u"𠀀a 猨"_qs << u"𠀀a 猿"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TestGbkText::standardForms() {
    QFETCH(QString, text);
    QFETCH(QString, standard);
    QCOMPARE(standardforms::apply(text), standard);
}

// A title found by typing its start: letters in either case, as the title shows; the typed
// text is compared with the title's bytes.
void TestGbkText::typedPrefix_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("starts");
    const auto g = [](const char16_t *s) { return gbk::encode(QString::fromUtf16(s)); };
    QTest::newRow("characters") << u"将进"_qs << g(u"将进酒") << true;
    QTest::newRow("further on is no start") << u"进酒"_qs << g(u"将进酒") << false;
    QTest::newRow("the whole title") << u"将进酒"_qs << g(u"将进酒") << true;
    QTest::newRow("longer than the title") << u"将进酒歌"_qs << g(u"将进酒") << false;
    QTest::newRow("ASCII, either case") << u"o'h"_qs << g(u"O'Hara 的“明月”") << true;
    QTest::newRow("ASCII upper typed") << u"O'HA"_qs << QByteArray("o'hara") << true;
    QTest::newRow("not a letter: no case") << u"["_qs << QByteArray("{") << false;
    QTest::newRow("full-width letters, either case") << u"ａｂ"_qs << g(u"ＡＢ诗") << true;
    QTest::newRow("Greek, either case") << u"αβ"_qs << g(u"ΑΒ") << true;
    QTest::newRow("Cyrillic, either case") << u"Я"_qs << g(u"я") << true;
    // Ā is not in GBK; ā (A8A1) is, and is its lower case.
    QTest::newRow("typed beyond GBK, its lower case in it") << u"Ā"_qs << g(u"ā") << true;
    QTest::newRow("typed beyond GBK") << u"𠀀"_qs << g(u"𠀀") << false;
    QTest::newRow("beyond the BMP, no title") << u"𠀀𠀀"_qs << g(u"将进酒") << false;
    // 伱髟翤 is 81C3 F7D4 C240: the bytes of 明月 (C3F7 D4C2) straddle its characters.
    QTest::newRow("bytes across characters") << u"明"_qs << QByteArray("\x81\xC3\xF7") << false;
    QTest::newRow("title ends inside a character") << u"杂月"_qs << g(u"杂") + '\xD4' << false;
    QTest::newRow("title ends inside, typed before it") << u"杂"_qs << g(u"杂") + '\xD4' << true;
    QTest::newRow("a trail byte out of range") << u"杂"_qs << g(u"杂") + "\x81\x20" << true;
    QTest::newRow("empty title") << u"将"_qs << QByteArray() << false;
}

void TestGbkText::typedPrefix() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, text);
    QFETCH(bool, starts);
    QCOMPARE(gbk::PrefixMatcher(typed).matches(text), starts);
    QCOMPARE(gbk::decode(text).startsWith(typed, Qt::CaseInsensitive), starts);
}

// Every single byte and every pair of bytes from a lead byte on, with a letter after it,
// against the character decoded in upper, lower and folded case, and against a letter: the
// bytes say what the decoded title says.
void TestGbkText::typedPrefixAgreesWithDecoding() {
    QList<QByteArray> texts;
    for (int first = 0; first <= 0xFF; ++first) {
        texts.append(QByteArray(1, char(first)) + 'a');
        for (int second = 0; first >= 0x80 && second <= 0xFF; ++second)
            texts.append(QByteArray(1, char(first)) + char(second) + 'a');
    }
    int compared = 0;
    for (const QByteArray &text : std::as_const(texts)) {
        const QString decoded = gbk::decode(text);
        const QString first = decoded.left(decoded.size() - 1);
        const QStringList typedTexts = {first.toUpper(), first.toLower(), first.toCaseFolded(),
                                        first.toUpper() + u'A', QStringLiteral("a")};
        for (const QString &typed : typedTexts) {
            if (typed.isEmpty())
                continue;
            const bool expected = decoded.startsWith(typed, Qt::CaseInsensitive);
            if (gbk::PrefixMatcher(typed).matches(text) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 typed for %2")
                                     .arg(typed, QString::fromLatin1(text.toHex()))));
            ++compared;
        }
    }
    QVERIFY(compared > 5 * 24000);
}

QTEST_APPLESS_MAIN(TestGbkText)
#include "tst_gbktext.moc"
