// The tones of verse the builder keeps: a work's own, matched to its characters, and the
// tone each character's works agree on.
#include "base/gbk.h"
#include "catalogue/tonetables.h"

#include <QTest>

class TestToneTables : public QObject {
    Q_OBJECT
  private slots:
    void align_data();
    void align();
    void agreedTones();
};

void TestToneTables::align_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QByteArray>("tones");
    QTest::newRow("one for one") << "床前明月光，疑是地上霜。"
                                 << "平平平仄平，平仄仄仄平。" << QByteArray("1112112221");
    QTest::newRow("either and unknown") << "明月，何时"
                                        << "平○，？仄" << QByteArray("1002");
    QTest::newRow("punctuation placed otherwise") << "明月何时"
                                                  << "平仄，平仄。" << QByteArray("1212");
    QTest::newRow("letters carry no tone") << "AI明月"
                                           << "平仄" << QByteArray("12");
    QTest::newRow("a mark too many") << "明月"
                                     << "平仄平" << QByteArray();
    QTest::newRow("a mark too few") << "明月何"
                                    << "平仄" << QByteArray();
    QTest::newRow("no marks") << "明月"
                              << "" << QByteArray();
}

void TestToneTables::align() {
    QFETCH(QString, text);
    QFETCH(QString, marks);
    QFETCH(QByteArray, tones);
    QCOMPARE(tonetables::align(text, marks), tones);
}

void TestToneTables::agreedTones() {
    // 明: 19 level, 1 oblique (95%: level). 看: 18 level, 2 oblique (90%: neither).
    // 月: oblique once. 何: only unmarked. 时: level in a work whose tones are lost.
    std::vector<QByteArray> texts, tones;
    for (int i = 0; i < 19; ++i) {
        texts.push_back(gbk::encode(u"明看"));
        tones.push_back(i < 18 ? "11" : "12");
    }
    texts.push_back(gbk::encode(u"明看"));
    tones.push_back("22");
    texts.push_back(gbk::encode(u"月何"));
    tones.push_back("20");
    texts.push_back(gbk::encode(u"时"));
    tones.push_back({});
    std::vector<std::pair<const QByteArray *, const QByteArray *>> pairs;
    for (std::size_t i = 0; i < texts.size(); ++i)
        pairs.emplace_back(&texts[i], &tones[i]);
    const std::vector<std::pair<QByteArray, char>> expected{
        {gbk::encode(u"明"), tonetables::level}, {gbk::encode(u"月"), tonetables::oblique}};
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(tonetables::agreedTones(pairs), sorted);
}

QTEST_GUILESS_MAIN(TestToneTables)
#include "tst_tonetables.moc"
