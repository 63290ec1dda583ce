// molan --analyse for a ci: its tune, the pattern that fits it and its departures, and each
// character's sign; the same fields from the analysis of the well-known ci.
#include "pinyin/analysisjson.h"
#include "pinyin/cipuanalysis.h"
#include "tests/common/famousci.h"
#include "tests/common/fixture.h"

#include <QHash>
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
    void aRhymePlaceTakesTheRhymesTone_data();
    void aRhymePlaceTakesTheRhymesTone();
    void theLinesRhymeWhereThePatternDoes_data();
    void theLinesRhymeWhereThePatternDoes();
    void aCharacterLostIsNotAnotherForm_data();
    void aCharacterLostIsNotAnotherForm();
    void theFirstStanzaEnds_data();
    void theFirstStanzaEnds();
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

// Each character of the JSON in order: its character, tone, pinyin and whether it departs.
struct Heard {
    QString character, tone, pinyin;
    bool departs = false, stanzaEnd = false;
};
std::vector<Heard> charactersOf(const QJsonObject &o) {
    std::vector<Heard> out;
    for (const QJsonValue &line : o.value(u"lines").toArray())
        for (const QJsonValue &value : line.toObject().value(u"chars").toArray()) {
            const QJsonObject c = value.toObject();
            out.push_back({c.value(u"char").toString(), c.value(u"tone").toString(),
                           c.value(u"pinyin").toString(), c.value(u"departs").toBool(),
                           c.value(u"stanza_end").toBool()});
        }
    return out;
}

void TestCipuAnalyse::aRhymePlaceTakesTheRhymesTone_data() {
    // Ci of the data set whose rhyme place holds a character of two tones; 平水韵 has it in
    // the group the rhyme is of: 观 in 十五翰 (去), 凝 and 称 in 二十五径 (去), 暝 in 二十五径,
    // 疏 in 六御 (去), 傍 in 七阳 (平). At the rhyme it is read in that tone, and keeps the
    // pattern.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("tone");
    QTest::newRow("观 at an oblique rhyme")
        << "点绛唇·庚申重九"
        << "不用悲秋，今年身健还高宴。江村海甸。总作空花观。尚想横汾，兰菊纷相半。楼船远。白云"
           "飞乱。空有年年雁。"
        << "观"
        << "仄";
    QTest::newRow("凝 and 称 at oblique rhymes")
        << "昼夜乐·秀香家住桃花径"
        << "秀香家住桃花径。算神仙、才堪并。层波细翦明眸，腻玉圆搓素颈。爱把歌喉当筵逞。遏天边"
           "，乱云愁凝。言语似娇莺，一声声堪听。洞房饮散帘帏静。拥香衾、欢心称。金炉麝袅青烟，凤"
           "帐烛摇红影。无限狂心乘酒兴。这欢娱、渐入嘉景。犹自怨邻鸡，道秋宵不永。"
        << "凝称"
        << "仄仄";
    QTest::newRow("暝 at an oblique rhyme")
        << "满江红·岁岁重阳"
        << "岁岁重阳，何曾是、两般时景。人自有、悲欢离合，晦明朝暝。日月湖边来往艇，楼台水底参差"
           "影。又何妨、时暂狎沧波，轻鸥并。闲顿放，朱门静。新结裹，朱帘整。尽百年人事，移场换境"
           "。欲插黄花身已老，强倾绿醑心先醒。羡游鱼、有钓不能收，钩空饼。"
        << "暝"
        << "仄";
    QTest::newRow("傍 at a level rhyme")
        << "菩萨蛮·百花未报芳菲信"
        << "百花未报芳菲信。一枝探得春风近。只有雪争光。更无花似香。孤标天赋与。冷艳谁能顾。庭院"
           "好深藏。莫教开路傍。"
        << "傍"
        << "平";
}

void TestCipuAnalyse::aRhymePlaceTakesTheRhymesTone() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, character);
    QFETCH(QString, tone);
    const std::vector<Heard> heard = charactersOf(analysed(title, text));
    for (qsizetype k = 0; k < character.size(); ++k) {
        // Its last place, the rhyme's.
        auto last = heard.end();
        for (auto it = heard.begin(); it != heard.end(); ++it)
            if (it->character == character[k])
                last = it;
        QVERIFY(last != heard.end());
        QCOMPARE(last->tone, QString(tone[k]));
        QVERIFY2(!last->departs, qPrintable(last->character));
    }
}

void TestCipuAnalyse::theLinesRhymeWhereThePatternDoes_data() {
    // The rhymes school editions and the books mark in well-known ci, and where the rhyme
    // changes: 清平乐 changes from 仄 to 平 at its second stanza, 菩萨蛮 every two lines;
    // 水调歌头's 去 and 宇 rhyme inside its level rhyme (钦定词谱: 藏仄韵) and change nothing.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rhymes");
    QTest::addColumn<QString>("changes");
    QTest::newRow("清平乐") << "清平乐·别来春半"
                            << "别来春半。触目柔肠断。砌下落梅如雪乱。拂了一身还满。雁来音信无凭"
                               "。路遥归梦难成。离恨恰如春草，更行更远还生。"
                            << "半断乱满凭成生"
                            << "凭";
    QTest::newRow("菩萨蛮") << "菩萨蛮·平林漠漠烟如织"
                            << "平林漠漠烟如织。寒山一带伤心碧。暝色入高楼。有人楼上愁。玉阶空伫"
                               "立。宿鸟归飞急。何处是归程。长亭更短亭。"
                            << "织碧楼愁立急程亭"
                            << "楼立程";
    QTest::newRow("水调歌头") << "水调歌头·明月几时有"
                              << "明月几时有，把酒问青天。不知天上宫阙，今夕是何年。我欲乘风归去"
                                 "，又恐琼楼玉宇，高处不胜寒。起舞弄清影，何似在人间。转朱阁，低"
                                 "绮户，照无眠。不应有恨，何事长向别时圆。人有悲欢离合，月有阴晴"
                                 "圆缺，此事古难全。但愿人长久，千里共婵娟。"
                              << "天年去宇寒间眠圆合缺全娟"
                              << "";
    // The data set's 雨霖铃 lacks 方 of 方留恋处: held to no pattern, yet the 正体 a character
    // away says where it rhymes (第十八部, 入声).
    QTest::newRow("雨霖铃, a character lost")
        << "雨霖铃·寒蝉凄切"
        << "寒蝉凄切。对长亭晚，骤雨初歇。都门帐饮无绪，留恋处、兰舟催发。执手相看泪眼，竟无语凝噎"
           "。念去去、千里烟波，暮霭沈沈楚天阔。多情自古伤离别。更那堪、冷落清秋节。今宵酒醒何处，"
           "杨柳岸、晓风残月。此去经年，应是良辰、好景虚设。便纵有、千种风情，更与何人说。"
        << "切歇发噎阔别节月设说"
        << "";
    QTest::newRow("如梦令") << "如梦令·昨夜雨疏风骤"
                            << "昨夜雨疏风骤。浓睡不消残酒。试问卷帘人，却道海棠依旧。知否。知否"
                               "。应是绿肥红瘦。"
                            << "骤酒旧否否瘦"
                            << "";
}

void TestCipuAnalyse::theLinesRhymeWhereThePatternDoes() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, rhymes);
    QFETCH(QString, changes);
    const QJsonObject o = analysed(title, text);
    QString rhyming, changing;
    for (const QJsonValue &line : o.value(u"lines").toArray()) {
        const QJsonValue rhyme = line.toObject().value(u"rhyme");
        if (rhyme.isNull())
            continue;
        rhyming += rhyme.toObject().value(u"char").toString();
        if (rhyme.toObject().value(u"change").toBool())
            changing += rhyme.toObject().value(u"char").toString();
    }
    QCOMPARE(rhyming, rhymes);
    QCOMPARE(changing, changes);
}

void TestCipuAnalyse::aCharacterLostIsNotAnotherForm_data() {
    // The books' own example of a tune's first form (正体), a character left out: the tune
    // has a form of that length too, but the ci is of the first form, a character lost.
    QTest::addColumn<QString>("tune");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("水调歌头, 九十四字")
        << "水调歌头"
        << "九金增宋重，八玉变秦馀。千年清浸，先净河洛出图书。一段升平光景，不但五星循轨，万点共"
           "连珠。垂衣本神圣，补衮妙工夫。朝元去，锵环佩，冷云衢。芝房雅奏，仪凤矫首听笙竽。天近"
           "黄麾仗晓，春早红鸾扇暖，迟日上金铺。万岁南山色，不老唐虞。"
        << "不老唐虞";
    QTest::newRow("满江红, 九十二字")
        << "满江红"
        << "暮雨初收，长川静、征帆夜落。临岛屿、蓼烟疏淡，苇风萧索。几许渔人飞短艇，尽载灯火归"
           "村落。遣行客、当此念回程，伤漂泊。桐江好，烟漠漠。波似染，山如削。绕严陵滩畔，鹭飞鱼"
           "跃。游宦区区成底事，平生况有云泉约。归去来、一曲仲宣吟，从军。"
        << "从军";
}

void TestCipuAnalyse::aCharacterLostIsNotAnotherForm() {
    QFETCH(QString, tune);
    QFETCH(QString, text);
    QFETCH(QString, sentence);
    const QJsonObject o = analysed(tune, text);
    QVERIFY(o.value(u"pattern").isNull()); // not forced on a form it departs from
    analysis::Analysis work =
        analysis::analyse({1, tune, QStringLiteral("佚名"), QStringLiteral("词")},
                          analysis::linesOf(text, {}, nullptr));
    const cipuanalysis::Fields ci = cipuanalysis::fieldsOf(work, QStringLiteral("词"), text);
    QVERIFY2(ci.legend.contains(QStringLiteral("正体")), qPrintable(ci.legend));
    QVERIFY2(ci.legend.contains(u'“' + sentence + QStringLiteral("”少一字")),
             qPrintable(ci.legend));
}

void TestCipuAnalyse::theFirstStanzaEnds_data() {
    addFamousCiRows();
}

void TestCipuAnalyse::theFirstStanzaEnds() {
    // Where school editions end the first stanza of each (如梦令 is of one).
    static const QHash<QString, QString> ends{
        {QStringLiteral("念奴娇"), QStringLiteral("一时多少豪杰")},
        {QStringLiteral("声声慢"), QStringLiteral("却是旧时相识")},
        {QStringLiteral("水调歌头"), QStringLiteral("何似在人间")},
        {QStringLiteral("青玉案"), QStringLiteral("一夜鱼龙舞")},
        {QStringLiteral("浣溪沙"), QStringLiteral("夕阳西下几时回")},
        {QStringLiteral("虞美人"), QStringLiteral("故国不堪回首月明中")},
        {QStringLiteral("破阵子"), QStringLiteral("沙场秋点兵")},
        {QStringLiteral("江城子"), QStringLiteral("看孙郎")}};
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, tune);
    const std::vector<Heard> heard = charactersOf(analysed(title, text));
    QString upTo;
    int breaks = 0;
    for (const Heard &h : heard) {
        if (breaks == 0)
            upTo += h.character;
        breaks += h.stanzaEnd ? 1 : 0;
    }
    if (!ends.contains(tune)) {
        QCOMPARE(breaks, 0);
        return;
    }
    QCOMPARE(breaks, 1);
    QVERIFY2(upTo.endsWith(ends.value(tune)), qPrintable(upTo));
}

QTEST_GUILESS_MAIN(TestCipuAnalyse)
#include "tst_cipuanalyse.moc"
