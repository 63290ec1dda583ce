// molan --analyse for a ci: its tune, the pattern that fits it and its departures, and each
// character's sign; the same fields from the analysis of the well-known ci.
#include "pinyin/analysisjson.h"
#include "pinyin/cipuanalysis.h"
#include "tests/common/famousci.h"
#include "tests/common/fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QJsonObject analyseInFixture(const QString &folder, const char *id) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(MOLAN_PATH), {QStringLiteral("--analyse"), QLatin1String(id)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// The analysis of a ci and its JSON, as molan --analyse makes them.
QJsonObject analysed(const QString &title, const QString &text) {
    analysis::Analysis work =
        analysis::analyse({1, title, QStringLiteral("佚名"), QStringLiteral("词")},
                          analysis::linesOf(text, {}, nullptr));
    const cipuanalysis::Fields ci = cipuanalysis::fieldsOf(work, QStringLiteral("词"), text);
    return QJsonDocument::fromJson(analysisjson::ofWork(work, cipuanalysis::extensions(ci)).text())
        .object();
}

} // namespace

class TestCipuAnalyse : public QObject {
    Q_OBJECT
  private slots:
    void aCiFromTheCommandLine();
    void famousCi_data();
    void famousCi();
    void aCiWithoutAPattern();
};

void TestCipuAnalyse::aCiFromTheCommandLine() {
    QTemporaryDir folder;
    fixture::copyCatalogue(folder.path());
    // Work 8 of the fixture is 苏轼's 水调歌头·明月几时有, 95 characters.
    const QJsonObject o = analyseInFixture(folder.path(), "8");
    QCOMPARE(o.value(u"tune").toString(), QStringLiteral("水调歌头"));
    const QJsonObject pattern = o.value(u"pattern").toObject();
    const QString book = pattern.value(u"book").toString();
    QVERIFY2(book == u"钦定词谱" || book == u"唐宋词格律", qPrintable(book));
    QVERIFY(pattern.value(u"name").toString().startsWith(QStringLiteral("水调歌头 ")));
    QCOMPARE(pattern.value(u"length").toInt(), 95);
    int characters = 0, departing = 0;
    for (const QJsonValue &line : o.value(u"lines").toArray()) {
        for (const QJsonValue &value : line.toObject().value(u"chars").toArray()) {
            const QJsonObject c = value.toObject();
            ++characters;
            const QString sign = c.value(u"sign").toString();
            QVERIFY2(sign == u"平" || sign == u"仄" || sign == u"中", qPrintable(sign));
            QVERIFY(c.value(u"departs").isBool());
            departing += c.value(u"departs").toBool() ? 1 : 0;
            if (sign == u"中")
                QVERIFY(!c.value(u"departs").toBool());
        }
    }
    QCOMPARE(characters, 95);
    QCOMPARE(o.value(u"departures").toInt(), departing);

    // A poem has none of these fields.
    const QJsonObject poem = analyseInFixture(folder.path(), "1");
    QCOMPARE(poem.value(u"title").toString(), QStringLiteral("静夜思"));
    QVERIFY(!poem.contains(u"tune") && !poem.contains(u"pattern"));
    QVERIFY(!poem.value(u"lines")
                 .toArray()[0]
                 .toObject()
                 .value(u"chars")
                 .toArray()[0]
                 .toObject()
                 .contains(u"sign"));
}

void TestCipuAnalyse::famousCi_data() {
    addFamousCiRows();
}

void TestCipuAnalyse::famousCi() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, tune);
    QFETCH(int, length);
    const QJsonObject o = analysed(title, text);
    QCOMPARE(o.value(u"tune").toString(), tune);
    QCOMPARE(o.value(u"pattern").toObject().value(u"length").toInt(), length);
    QVERIFY(o.value(u"pattern").toObject().value(u"name").toString().startsWith(tune + u' '));
    int signs = 0;
    for (const QJsonValue &line : o.value(u"lines").toArray())
        for (const QJsonValue &c : line.toObject().value(u"chars").toArray())
            signs += c.toObject().value(u"sign").isString() ? 1 : 0;
    QCOMPARE(signs, length);
}

void TestCipuAnalyse::aCiWithoutAPattern() {
    // A tune, but no pattern near its length; and no tune at all.
    QJsonObject o = analysed(QStringLiteral("念奴娇·残句"), QStringLiteral("大江东去，浪淘尽。"));
    QCOMPARE(o.value(u"tune").toString(), QStringLiteral("念奴娇"));
    QVERIFY(o.value(u"pattern").isNull());
    QCOMPARE(o.value(u"departures").toInt(), 0);
    const QJsonObject first =
        o.value(u"lines").toArray()[0].toObject().value(u"chars").toArray()[0].toObject();
    QVERIFY(first.value(u"sign").isNull());
    QCOMPARE(first.value(u"departs").toBool(), false);
    o = analysed(QStringLiteral("失调名"), QStringLiteral("春风又绿江南岸。"));
    QVERIFY(o.value(u"tune").isNull());
    QVERIFY(o.value(u"pattern").isNull());
}

QTEST_GUILESS_MAIN(TestCipuAnalyse)
#include "tst_cipuanalyse.moc"
