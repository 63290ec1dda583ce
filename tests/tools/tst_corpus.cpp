// The builder's two corpora, the fame figures it takes from rank/, and its progress line.
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/pairindex.h"
#include "catalogue/query.h"
#include "tests/common/datasetcopy.h"
#include "tests/common/fixture.h"
#include "tools/builder/build.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using fixture::rows;

// A built catalogue, opened.
struct Built {
    QTemporaryDir dir;
    BuildSummary summary;
    std::unique_ptr<Connection> index, content;

    Built(const QString &dist, const BuildOptions &options) {
        summary = buildCatalogue(dist, dir.path(), buildconfig::catalogueKey, options);
        index = std::make_unique<Connection>(dir.filePath(QStringLiteral("sici.idb")));
        index->setEncryptionKey(buildconfig::catalogueKey);
        content = std::make_unique<Connection>(dir.filePath(QStringLiteral("sici.dbf")));
    }
};

BuildOptions corpus(Corpus which, std::size_t limit = 0) {
    BuildOptions options;
    options.corpus = which;
    options.limit = limit;
    return options;
}

// An entry's score as docs/CATALOGUE.md states it: the mean of ln(1 + count) over baidu,
// so360 and bing.
double documentedScore(double baidu, double so360, double bing) {
    return (std::log(1 + baidu) + std::log(1 + so360) + std::log(1 + bing)) / 3;
}

// The fame figure: the score less ln(sharing), where `sharing` entries of the poet share
// one search and nothing singles the work out, less a common title's penalty, times 100,
// rounded, at least 1.
int documentedFame(double baidu, double so360, double bing, int sharing, double penalty = 0) {
    const double score = documentedScore(baidu, so360, bing) - std::log(sharing) - penalty;
    return std::max(1, static_cast<int>(std::lround(score * 100)));
}

QJsonObject work(const char *author, const char *title, const QStringList &lines,
                 const char *field = "title") {
    return {{QStringLiteral("author"), QString::fromUtf8(author)},
            {QLatin1String(field), QString::fromUtf8(title)},
            {QStringLiteral("paragraphs"), QJsonArray::fromStringList(lines)}};
}

QJsonObject tagged(QJsonObject work, const QStringList &tags) {
    work.insert(QStringLiteral("tags"), QJsonArray::fromStringList(tags));
    return work;
}

QJsonObject biography(const char *poet, const char *text) {
    return {{QStringLiteral("name"), QString::fromUtf8(poet)},
            {QStringLiteral("description"), QString::fromUtf8(text)}};
}

// The median score of the poems' entries of a data set (the lower of the two middle ones),
// those whose poet or title up to its first blank is one character left aside: what a
// common title's penalty is measured from.
double typicalScore(const QString &dist) {
    std::vector<double> scores;
    const QDir folder(dist + QStringLiteral("/rank/poet"));
    for (const QString &file : folder.entryList({QStringLiteral("*.json")})) {
        QFile in(folder.filePath(file));
        if (!in.open(QIODevice::ReadOnly))
            continue;
        for (const QJsonValue &value : QJsonDocument::fromJson(in.readAll()).array()) {
            const QJsonObject entry = value.toObject();
            const QString title = entry.value(QStringLiteral("title")).toString();
            if (entry.value(QStringLiteral("author")).toString().size() == 1 ||
                title.section(QLatin1Char(' '), 0, 0).size() == 1)
                continue;
            scores.push_back(documentedScore(entry.value(QStringLiteral("baidu")).toDouble(),
                                             entry.value(QStringLiteral("so360")).toDouble(),
                                             entry.value(QStringLiteral("bing")).toDouble()));
        }
    }
    std::sort(scores.begin(), scores.end());
    return scores.empty() ? 0 : scores[(scores.size() - 1) / 2];
}

QJsonObject rankEntry(const char *author, const char *title, int count,
                      const char *field = "title") {
    return {{QStringLiteral("author"), QString::fromUtf8(author)},
            {QLatin1String(field), QString::fromUtf8(title)},
            {QStringLiteral("baidu"), count},
            {QStringLiteral("so360"), count},
            {QStringLiteral("bing"), count},
            {QStringLiteral("bing_en"), 0},
            {QStringLiteral("google"), 0}};
}

// What a work gains, as docs/CATALOGUE.md states it, as if every engine had found it so
// many times as often: one an anthology holds ten times, one a school book holds twenty
// times, one whose tags name its themes ten times.
const int anthologyRaise = static_cast<int>(std::lround(100 * std::log(10.0)));
const int schoolRaise = static_cast<int>(std::lround(100 * std::log(20.0)));
const int themesRaise = static_cast<int>(std::lround(100 * std::log(10.0)));

const char *const workTables[] = {"select * from sici order by id", "select * from poet"};
const char *const contentTables[] = {
    "select * from sici order by id", "select * from nr_pairs order by pair",
    "select * from strains order by id", "select * from tone order by zi"};

} // namespace

class TestCorpus : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void fullAddsWhatTheDefaultLeavesOut();
    void rankChangesOnlyTheFameTable();
    void fameFromTheCounts_data();
    void fameFromTheCounts();
    void fameOrder();
    void fameOfCopiesAndVagueSearches_data();
    void fameOfCopiesAndVagueSearches();
    void anthologyRaisesItsPoetsTexts();
    void fameOfSharedSearchesAndChoices_data();
    void fameOfSharedSearchesAndChoices();
    void corpusOption_data();
    void corpusOption();
    void progressOnlyOnATerminal();
    void variantsInTheirStandardForms();

  private:
    std::unique_ptr<Built> m_full;
    std::unique_ptr<DataSetCopy> m_extraData;
    std::unique_ptr<Built> m_extra;
    std::unique_ptr<DataSetCopy> m_choicesData;
    std::unique_ptr<Built> m_choices;
};

void TestCorpus::initTestCase() {
    m_full = std::make_unique<Built>(QStringLiteral(FIXTURE_DATA_DIR), corpus(Corpus::Full));
}

void TestCorpus::fullAddsWhatTheDefaultLeavesOut() {
    // The default corpus fills up to its total with the Song poems, read last; a total of
    // 22 cuts the fixture's Song poems as 104,862 cuts the data set's.
    Built cut(QStringLiteral(FIXTURE_DATA_DIR), corpus(Corpus::Default, 22));
    QCOMPARE(cut.summary.works, 22);
    QCOMPARE(m_full->summary.works, 24);
    // Every row the default holds, the full one holds with the same id.
    for (const char *sql : {"select id, tm, zz, nd, tc, lb from sici order by id"})
        QCOMPARE(rows(*m_full->index, sql).mid(0, 22), rows(*cut.index, sql));
    QCOMPARE(rows(*m_full->content, "select * from sici order by id").mid(0, 22),
             rows(*cut.content, "select * from sici order by id"));
    // What it adds: the Song poems the total left out.
    QCOMPARE(rows(*m_full->index, "select tm, zz from sici where id > 22 order by id"),
             (QStringList{"题西林壁□|苏轼", "赋得霍将军辞第|徐铉"}));
    // The Song collection repeats 千家诗's 题壁 under another title: read once, as 千家诗's.
    QCOMPARE(rows(*m_full->index, "select tm, zz, nd from sici").filter("|无名氏|宋"),
             QStringList{"题壁|无名氏|宋"});
    QCOMPARE(m_full->summary.duplicates, cut.summary.duplicates + 1);
    // The side tables cover the added works: pairs, tones, poets, fame.
    QCOMPARE(rows(*m_full->index, "select count(*) from fame"), QStringList{"24"});
    QCOMPARE(rows(*m_full->index, "select zz, nd from poet").filter("徐铉"),
             QStringList{"徐铉|宋"});
    QCOMPARE(rows(*cut.index, "select zz, nd from poet").filter("徐铉"), QStringList{});
    QVERIFY(rows(*m_full->content, "select count(*) from strains where id = 24") ==
            QStringList{"1"});
    const std::optional<std::vector<qint64>> hits =
        pairindex::hits(*m_full->content, fixture::gbk(QStringLiteral("匈奴")));
    QVERIFY(hits.has_value());
    QCOMPARE(*hits, std::vector<qint64>{24});
}

void TestCorpus::rankChangesOnlyTheFameTable() {
    // The same data set without rank/: every other table, and the content file to its
    // last byte, come out as they do with it.
    QTemporaryDir dist;
    QVERIFY(QProcess::execute(
                QStringLiteral("cp"),
                {QStringLiteral("-R"), QStringLiteral(FIXTURE_DATA_DIR "/."), dist.path()}) == 0);
    QVERIFY(QDir(dist.filePath(QStringLiteral("rank"))).removeRecursively());
    Built without(dist.path(), corpus(Corpus::Default));
    Built with(QStringLiteral(FIXTURE_DATA_DIR), corpus(Corpus::Default));
    for (const char *sql : workTables)
        QCOMPARE(rows(*without.index, sql), rows(*with.index, sql));
    for (const char *sql : contentTables)
        QCOMPARE(rows(*without.content, sql), rows(*with.content, sql));
    QCOMPARE(fixture::fileHash(without.dir.filePath(QStringLiteral("sici.dbf"))),
             fixture::fileHash(with.dir.filePath(QStringLiteral("sici.dbf"))));
    QCOMPARE(rows(*without.index, "select count(*) from fame where rd <> 0"), QStringList{"0"});
    QCOMPARE(without.summary.rankEntries, 0);
    QCOMPARE(with.summary.rankEntries, 17);
}

void TestCorpus::fameFromTheCounts_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<int>("fame");
    QTest::newRow("one entry, google and bing_en left aside")
        << "静夜思"
        << "李白" << documentedFame(418000, 1250000, 340000, 1);
    QTest::newRow("another poet's 出塞 一 is a search of its own")
        << "出塞"
        << "王昌龄" << documentedFame(999, 999, 999, 1);
    QTest::newRow("counts all 0: known, so 1") << "春晓 \"其一\""
                                               << "孟'浩然" << 1;
    QTest::newRow("two entries of one poem: the larger, both share the poet's search")
        << "梅花"
        << "王安石" << documentedFame(99, 99, 99, 2);
    QTest::newRow("an anthology's work, matched by author and title")
        << "清明"
        << "杜牧" << documentedFame(99, 99, 99, 1) + anthologyRaise;
    QTest::newRow("a repeat under another title brings its fame to the work it repeats")
        << "题壁"
        << "无名氏" << documentedFame(9999, 0, 0, 1) + anthologyRaise;
    QTest::newRow("an anthology's repeat raises the work it repeats")
        << "将进酒"
        << "李白" << documentedFame(608000, 1420000, 19300, 1) + anthologyRaise;
    QTest::newRow("tags that name its themes raise it")
        << "泊船瓜洲"
        << "王安石" << documentedFame(80000, 300000, 20000, 1) + themesRaise;
    QTest::newRow("a ci by author and tune, shared by his ci of that tune")
        << "水调歌头·明月几时有"
        << "苏轼" << documentedFame(99999, 99999, 99999, 2);
    QTest::newRow("a ci alone on its tune") << "如梦令·常记溪亭日暮"
                                            << "李清照" << documentedFame(999, 999, 999, 1);
    QTest::newRow("no entry: 0") << "关雎"
                                 << "佚名" << 0;
    QTest::newRow("no entry, a Song poem") << "赋得霍将军辞第"
                                           << "徐铉" << 0;
}

void TestCorpus::fameFromTheCounts() {
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(int, fame);
    const QStringList all =
        rows(*m_full->index, "select s.tm, s.zz, f.rd from sici s join fame f on f.id = s.id");
    const QStringList found = all.filter(QRegularExpression(
        QLatin1Char('^') + QRegularExpression::escape(title + '|' + author) + "\\|"));
    QCOMPARE(found, QStringList{title + '|' + author + '|' + QString::number(fame)});
}

void TestCorpus::fameOrder() {
    // Most famous first, ties by id: the order the lists take by fame.
    const QStringList order =
        rows(*m_full->index, "select s.tm from fame f join sici s on s.id = f.id "
                             "order by f.rd desc, f.id limit 4");
    QCOMPARE(order, (QStringList{"将进酒", "泊船瓜洲", "静夜思", "登高"}));
    // Works without counts come last, in id order.
    const QStringList all = rows(*m_full->index, "select id from fame order by rd desc, id");
    QCOMPARE(all.mid(12),
             (QStringList{"5", "10", "11", "12", "13", "14", "15", "16", "17", "18", "23", "24"}));
}

void TestCorpus::fameOfCopiesAndVagueSearches_data() {
    // The fixture's 花间集 holds 温庭筠's 菩萨蛮 (小山重叠金明灭…), which rank/ does not
    // know; 全唐诗 is given two other texts of it under titles rank/ knows, and another
    // poet's poem opening with the same clause, and an anonymous one opening as 千家诗's
    // 题壁 (which has a figure) does. Searches naming one character: 李峤's 风,
    // a ci by the surname 向 alone, and one to the tune 大.
    m_extraData = std::make_unique<DataSetCopy>();
    m_extraData->append(
        QStringLiteral("quantangshi/poet.tang.1000.json"),
        {work("溫庭筠", "菩薩蠻", {"小山重疊金明滅，鬢雲欲度香腮雪。", "懶起畫蛾眉，弄妝梳洗遲。"}),
         work("溫庭筠", "重疊金", {"小山重疊金明滅，鬢雲欲度香腮雪。", "照花前後鏡。"}),
         work("韋莊", "菩薩蠻 又", {"小山重疊金明滅，江南好。"}),
         work("李嶠", "風", {"解落三秋葉，能開二月花。", "過江千尺浪，入竹萬竿斜。"}),
         work("無名氏", "茅草", {"一團茅草亂蓬蓬，火起。"}),
         work("王之渙", "登樓", {"白日依山盡，黃河入海流。"}),
         work("王之渙", "登鸛雀樓", {"白日臨山盡，黃河入海流。"}),
         work("王之渙", "涼州詞", {"黃河遠上白雲間，一片孤城萬仞山。"})});
    m_extraData->append(
        QStringLiteral("shuimotangshi/shuimotangshi.json"),
        {work("王之渙", "登鸛雀樓", {"白日依山盡，黃河入海流。", "欲窮千里目，更上一層樓。"})});
    m_extraData->append(QStringLiteral("songci/ci.song.0.json"),
                        {work("向", "青玉案", {"別時抆淚花無語。"}, "rhythmic"),
                         work("周密", "大", {"又子規啼，春又去。"}, "rhythmic")});
    m_extraData->append(QStringLiteral("rank/poet/poet.tang.rank.2000.json"),
                        {rankEntry("溫庭筠", "菩薩蠻", 99999), rankEntry("溫庭筠", "重疊金", 9),
                         rankEntry("李嶠", "風", 999999), rankEntry("王之渙", "登樓", 9),
                         rankEntry("王之渙", "登鸛雀樓", 9999),
                         rankEntry("王之渙", "涼州詞", 999)});
    m_extraData->append(QStringLiteral("rank/ci/ci.song.rank.1000.json"),
                        {rankEntry("向", "青玉案", 999999, "rhythmic"),
                         rankEntry("周密", "大", 999999, "rhythmic")});
    m_extra = std::make_unique<Built>(m_extraData->dir.path(), corpus(Corpus::Default));

    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<int>("fame");
    QTest::newRow("a copy without an entry: the largest of its poet's works with its opening")
        << "菩萨蛮 其一"
        << "温庭筠" << documentedFame(99999, 99999, 99999, 1);
    QTest::newRow("a work with an entry of its own keeps it")
        << "重叠金"
        << "温庭筠" << documentedFame(9, 9, 9, 1);
    QTest::newRow("the text under rank/'s title")
        << "菩萨蛮"
        << "温庭筠" << documentedFame(99999, 99999, 99999, 1);
    QTest::newRow("another poet's poem with that opening: no fame") << "菩萨蛮 又"
                                                                    << "韦庄" << 0;
    QTest::newRow("no one's poems are not one poem for opening alike") << "茅草"
                                                                       << "无名氏" << 0;
    QTest::newRow("a one-character title: counts left aside") << "风"
                                                              << "李峤" << 1;
    QTest::newRow("a surname for the poet: counts left aside") << "青玉案·别时抆泪花无语"
                                                               << "向" << 1;
    QTest::newRow("a one-character tune: counts left aside") << "大·又子规啼"
                                                             << "周密" << 1;
}

void TestCorpus::fameOfCopiesAndVagueSearches() {
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(int, fame);
    const QStringList all =
        rows(*m_extra->index, "select s.tm, s.zz, f.rd from sici s join fame f on f.id = s.id");
    const QStringList found = all.filter(QRegularExpression(
        QLatin1Char('^') + QRegularExpression::escape(title + '|' + author) + "\\|"));
    QCOMPARE(found, QStringList{title + '|' + author + '|' + QString::number(fame)});
}

void TestCorpus::anthologyRaisesItsPoetsTexts() {
    // 水墨唐诗 holds a text of 登鹳雀楼: it is raised, and so are 王之涣's text of it under
    // that title and the one opening as it does, not his 凉州词.
    QCOMPARE(
        rows(*m_extra->index, "select s.tm, f.rd from sici s join fame f on f.id = s.id "
                              "where s.zz = '" +
                                  fixture::gbk(QStringLiteral("王之涣")) + "' order by s.id"),
        (QStringList{
            "登楼|" + QString::number(documentedFame(9, 9, 9, 1) + anthologyRaise),
            "登鹳雀楼|" + QString::number(documentedFame(9999, 9999, 9999, 1) + anthologyRaise),
            "凉州词|" + QString::number(documentedFame(999, 999, 999, 1)),
            "登鹳雀楼|" + QString::number(documentedFame(9999, 9999, 9999, 1) + anthologyRaise)}));
}

void TestCorpus::fameOfSharedSearchesAndChoices_data() {
    // 陆游's four poems under two titles, each title one search: 马上, a common word that
    // three other poets' 马上 are counted high for as well, and 示儿, one text of which the
    // data set tags with its themes. 杨万里's poem in a school book's tag, and one tagged
    // only with the landmark it names. Ci sharing their poet's search of a tune: 柳永's
    // biography names one by its opening, 秦观's too with a character written otherwise,
    // 苏轼's names his tune, 晏殊's one is tagged with an anthology, 周邦彦's two.
    m_choicesData = std::make_unique<DataSetCopy>();
    m_choicesData->append(QStringLiteral("quantangshi/poet.song.1000.json"),
                          {work("陸游", "馬上", {"殘年流轉似萍浮，又泛扁舟入劍州。"}),
                           work("陸游", "馬上", {"客遊多感慨，況復歲華闌。"}),
                           tagged(work("陸游", "示兒", {"死去元知萬事空，但悲不見九州同。"}),
                                  {QStringLiteral("爱国"), QStringLiteral("抒情")}),
                           work("陸游", "示兒", {"舍東已種百本桑，舍西仍築百步塘。"}),
                           tagged(work("楊萬里", "小池", {"泉眼無聲惜細流，樹陰照水愛晴柔。"}),
                                  {QStringLiteral("小学古诗")}),
                           tagged(work("楊萬里", "湖上", {"湖上湖邊皆是春，春風吹水水無塵。"}),
                                  {QStringLiteral("西湖")}),
                           work("朱熹", "春日", {"勝日尋芳泗水濱，無邊光景一時新。"}),
                           work("朱熹", "觀書有感", {"半畝方塘一鑑開，天光雲影共徘徊。"}),
                           work("朱熹", "泛舟", {"昨夜江邊春水生，艨艟巨艦一毛輕。"}),
                           tagged(work("朱熹", "偶成", {"少年易老學難成，一寸光陰不可輕。"}),
                                  {QStringLiteral("古诗三百首")})});
    m_choicesData->append(
        QStringLiteral("songci/ci.song.0.json"),
        {work("柳永", "雨霖铃", {"寒蝉凄切，对长亭晚，骤雨初歇。"}, "rhythmic"),
         work("柳永", "雨霖铃", {"佳人佳客，解连环玉。"}, "rhythmic"),
         work("苏轼", "念奴娇", {"大江东去，浪淘尽、千古风流人物。"}, "rhythmic"),
         work("苏轼", "念奴娇", {"凭高眺远，见长空万里，云无留迹。"}, "rhythmic"),
         work("秦观", "踏莎行", {"雾失楼台，月迷津渡。"}, "rhythmic"),
         work("秦观", "踏莎行", {"晓树啼莺，晴洲落雁。"}, "rhythmic"),
         tagged(work("晏殊", "浣溪沙", {"一曲新词酒一杯，去年天气旧亭台。"}, "rhythmic"),
                {QStringLiteral("宋词三百首")}),
         work("晏殊", "浣溪沙", {"小阁重帘有燕过，晚花红片落庭莎。"}, "rhythmic"),
         tagged(work("周邦彦", "苏幕遮", {"燎沈香，消溽暑。"}, "rhythmic"),
                {QStringLiteral("宋词三百首")}),
         tagged(work("周邦彦", "苏幕遮", {"陇云沉，新月小。"}, "rhythmic"),
                {QStringLiteral("宋词精选")}),
         work("周邦彦", "苏幕遮", {"柳丝长，春日暖。"}, "rhythmic")});
    m_choicesData->append(
        QStringLiteral("songci/author.song.json"),
        {biography("柳永", "代表作有《雨霖铃》等。主要作品有：雨霖铃（寒蝉凄切）"),
         biography("苏轼", "代表作有《念奴娇・赤壁怀古》。"),
         biography("秦观", "主要作品有：踏莎行（雾失楼合）")});
    m_choicesData->append(QStringLiteral("rank/poet/poet.song.rank.1000.json"),
                          {rankEntry("陸游", "馬上", 999999), rankEntry("陸游", "馬上", 999999),
                           rankEntry("劉克", "馬上", 99999), rankEntry("韓駒", "馬上", 99999),
                           rankEntry("李彭", "馬上", 99999), rankEntry("陸游", "示兒", 999),
                           rankEntry("陸游", "示兒", 999), rankEntry("楊萬里", "小池", 999),
                           rankEntry("楊萬里", "湖上", 999), rankEntry("朱熹", "春日", 999),
                           rankEntry("朱熹", "觀書有感", 9999), rankEntry("朱熹", "泛舟", 99999)});
    m_choicesData->append(QStringLiteral("rank/ci/ci.song.rank.1000.json"),
                          {rankEntry("柳永", "雨霖铃", 9999, "rhythmic"),
                           rankEntry("柳永", "雨霖铃", 9999, "rhythmic"),
                           rankEntry("苏轼", "念奴娇", 9999, "rhythmic"),
                           rankEntry("苏轼", "念奴娇", 9999, "rhythmic"),
                           rankEntry("秦观", "踏莎行", 9999, "rhythmic"),
                           rankEntry("秦观", "踏莎行", 9999, "rhythmic"),
                           rankEntry("周邦彦", "苏幕遮", 9999, "rhythmic"),
                           rankEntry("周邦彦", "苏幕遮", 9999, "rhythmic"),
                           rankEntry("周邦彦", "苏幕遮", 9999, "rhythmic"),
                           rankEntry("晏殊", "浣溪沙", 9999, "rhythmic"),
                           rankEntry("晏殊", "浣溪沙", 9999, "rhythmic")});
    m_choices = std::make_unique<Built>(m_choicesData->dir.path(), corpus(Corpus::Full));
    // 马上 loses twice what the other poets' median score exceeds the typical one by.
    const double common =
        2 * (documentedScore(99999, 99999, 99999) - typicalScore(m_choicesData->dir.path()));
    QVERIFY(common > 0);

    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("title"); // the start of the titles
    QTest::addColumn<QStringList>("figures");
    const auto listed = [](const QStringList &titles, const QList<int> &figures) {
        QStringList out;
        for (qsizetype i = 0; i < titles.size(); ++i)
            out.append(titles[i] + '|' + QString::number(figures[i]));
        return out;
    };
    QTest::newRow("a common title pays for the word; themes single out one 示儿")
        << "陆游"
        << ""
        << listed({"马上", "马上", "示儿", "示儿"},
                  {documentedFame(999999, 999999, 999999, 2, common),
                   documentedFame(999999, 999999, 999999, 2, common),
                   documentedFame(999, 999, 999, 1) + themesRaise,
                   documentedFame(999, 999, 999, 2)});
    QTest::newRow("a school book raises; a landmark's tag does not")
        << "杨万里"
        << ""
        << listed({"小池", "湖上"}, {documentedFame(999, 999, 999, 1) + schoolRaise,
                                     documentedFame(999, 999, 999, 1)});
    QTest::newRow("the biography names a ci by its opening")
        << "柳永"
        << "雨霖铃"
        << listed({"雨霖铃·寒蝉凄切", "雨霖铃·佳人佳客"},
                  {documentedFame(9999, 9999, 9999, 1) + anthologyRaise,
                   documentedFame(9999, 9999, 9999, 2)});
    QTest::newRow("the biography's opening one character off")
        << "秦观"
        << "踏莎行"
        << listed({"踏莎行·雾失楼台", "踏莎行·晓树啼莺"},
                  {documentedFame(9999, 9999, 9999, 1) + anthologyRaise,
                   documentedFame(9999, 9999, 9999, 2)});
    QTest::newRow("the biography names the tune: its ci")
        << "苏轼"
        << "念奴娇"
        << listed({"念奴娇·大江东去", "念奴娇·凭高眺远"},
                  {documentedFame(9999, 9999, 9999, 1) + anthologyRaise,
                   documentedFame(9999, 9999, 9999, 1) + anthologyRaise});
    QTest::newRow("an anthology's tag singles out a ci")
        << "晏殊"
        << "浣溪沙"
        << listed({"浣溪沙·一曲新词酒一杯", "浣溪沙·小阁重帘有燕过"},
                  {documentedFame(9999, 9999, 9999, 1) + anthologyRaise,
                   documentedFame(9999, 9999, 9999, 2)});
    // 偶成, which an anthology holds and the engines were never asked about, is known as
    // well as 朱熹's middle work, and raised by the choice.
    QTest::newRow("an uncounted poem an anthology holds: its poet's typical work")
        << "朱熹"
        << ""
        << listed({"春日", "观书有感", "泛舟", "偶成"},
                  {documentedFame(999, 999, 999, 1), documentedFame(9999, 9999, 9999, 1),
                   documentedFame(99999, 99999, 99999, 1),
                   documentedFame(9999, 9999, 9999, 1) + anthologyRaise});
    QTest::newRow("two singled out share the search between them")
        << "周邦彦"
        << "苏幕遮"
        << listed({"苏幕遮·燎沈香", "苏幕遮·陇云沉", "苏幕遮·柳丝长"},
                  {documentedFame(9999, 9999, 9999, 2) + anthologyRaise,
                   documentedFame(9999, 9999, 9999, 2) + anthologyRaise,
                   documentedFame(9999, 9999, 9999, 3)});
}

void TestCorpus::fameOfSharedSearchesAndChoices() {
    QFETCH(QString, author);
    QFETCH(QString, title);
    QFETCH(QStringList, figures);
    const QStringList found =
        rows(*m_choices->index, "select s.tm, f.rd from sici s join fame f on f.id = s.id "
                                "where s.zz = '" +
                                    fixture::gbk(author) + "' order by s.id")
            .filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(title)));
    QCOMPARE(found, figures);
}

void TestCorpus::corpusOption_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("works");
    QTest::newRow("default") << QStringList{} << 0 << 24;
    QTest::newRow("--corpus default --limit 22")
        << QStringList{"--corpus", "default", "--limit", "22"} << 0 << 22;
    QTest::newRow("--corpus full") << QStringList{"--corpus", "full"} << 0 << 24;
    QTest::newRow("--corpus full --limit 3")
        << QStringList{"--corpus", "full", "--limit", "3"} << 0 << 3;
    QTest::newRow("--corpus all") << QStringList{"--corpus", "all"} << 2 << -1;
    QTest::newRow("--corpus FULL") << QStringList{"--corpus", "FULL"} << 2 << -1;
    QTest::newRow("--corpus without a value") << QStringList{"--corpus"} << 2 << -1;
}

void TestCorpus::corpusOption() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, works);
    QTemporaryDir out;
    fixture::copyCatalogue(out.path());
    const QByteArray before = fixture::fileHash(out.filePath(QStringLiteral("sici.dbf")));
    QProcess build;
    build.start(QStringLiteral(SICI_BUILD_PATH),
                QStringList{QStringLiteral(FIXTURE_DATA_DIR), out.path()} + arguments);
    QVERIFY(build.waitForFinished(60000));
    QCOMPARE(build.exitCode(), exitCode);
    const QByteArray output = build.readAllStandardOutput();
    const QByteArray errors = build.readAllStandardError();
    if (exitCode != 0) {
        QVERIFY(errors.startsWith("usage: sici-build"));
        QCOMPARE(fixture::fileHash(out.filePath(QStringLiteral("sici.dbf"))), before);
        return;
    }
    // Not a terminal: no progress, only the summary.
    QCOMPARE(errors, QByteArray());
    QVERIFY2(output.startsWith(QByteArray("works: " + QByteArray::number(works) + '\n')),
             output.constData());
    QVERIFY(!output.contains('\r'));
}

void TestCorpus::progressOnlyOnATerminal() {
    // script(1) gives the builder a terminal; the progress line is drawn over itself with
    // carriage returns: each collection as it is read, then each table.
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        QSKIP("script(1) is not installed: no terminal to give the builder");
    QTemporaryDir out;
    QProcess build;
    const QString command =
        QStringLiteral("'%1' '%2' '%3' --corpus full")
            .arg(QStringLiteral(SICI_BUILD_PATH), QStringLiteral(FIXTURE_DATA_DIR), out.path());
    build.start(script, {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    QVERIFY(build.waitForFinished(60000));
    QCOMPARE(build.exitCode(), 0);
    const QString seen = QString::fromUtf8(build.readAllStandardOutput());
    for (const QString &step : {QStringLiteral("\rreading 全唐诗: file 1 of 3"),
                                QStringLiteral("\rreading 宋词: file 1 of 1"),
                                QStringLiteral("\rreading 全宋诗: file 2 of 2"),
                                QStringLiteral("\rwriting sici.idb: fame (24 works)"),
                                QStringLiteral("\rwriting sici.dbf: nr_pairs (24 works)")})
        QVERIFY2(seen.contains(step), qPrintable(step.mid(1)));
    // The line is cleared before the summary; no line of the summary carries it.
    QVERIFY(seen.contains(QStringLiteral("\r\033[Kworks: 24")));
    QVERIFY(!seen.contains(QStringLiteral("\nreading")));
}

void TestCorpus::variantsInTheirStandardForms() {
    // A second text of 登高 that writes 猨 for 猿, and a poet whose name, title, text and
    // biography keep old variants: all stored in the forms of the 通用规范汉字表, but 箠 (a
    // whip), a word of its own. The biography gives one description twice, once with 臯.
    // The same text under the name written 韋皋 is still a work of its own: a repeat is
    // told by the name as the source writes it, so that no work moves and ids stay.
    DataSetCopy data;
    data.append(QStringLiteral("quantangshi/poet.tang.1000.json"),
                {work("杜甫", "登高", {"風急天高猨嘯哀，渚清沙白鳥飛迴。"}),
                 work("韋臯", "詠劒", {"棃花鞾上雪，箠馬輙東行。"}),
                 work("韋皋", "詠劒", {"棃花鞾上雪，箠馬輙東行。"})});
    data.append(
        QStringLiteral("quantangshi/authors.tang.json"),
        {QJsonObject{{QStringLiteral("name"), QStringLiteral("韋臯")},
                     {QStringLiteral("desc"), QStringLiteral("韋臯，字城武。 韋皋，字城武。")}}});
    const Built built(data.dir.path(), corpus(Corpus::Full));
    const auto gbkRows = [](Connection &connection, const QString &sql) {
        return rows(connection, fixture::gbk(sql));
    };
    QCOMPARE(gbkRows(*built.index, u"select tm from sici where zz = '韦皋'"_qs),
             (QStringList{"咏剑", "咏剑"}));
    QCOMPARE(gbkRows(*built.content, u"select nr from sici where nr like '%东行%'"_qs),
             (QStringList{"梨花靴上雪，箠马辄东行。", "梨花靴上雪，箠马辄东行。"}));
    QCOMPARE(gbkRows(*built.index, u"select js from poet where zz = '韦皋'"_qs),
             QStringList{"韦皋，字城武。"});
    // Both texts of 登高 hold 猿啸哀, in the index of character pairs too; no text holds 猨.
    QCOMPARE(gbkRows(*built.content, u"select count(*) from sici where nr like '%猿啸哀%'"_qs),
             QStringList{"2"});
    QCOMPARE(gbkRows(*built.content, u"select count(*) from sici where nr like '%猨%'"_qs),
             QStringList{"0"});
    const std::optional<std::vector<qint64>> hits =
        pairindex::hits(*built.content, fixture::gbk(QStringLiteral("猿啸哀")));
    QVERIFY(hits.has_value());
    QCOMPARE(hits->size(), std::size_t{2});
    // Counted where stored: 猨; 臯, 劒, 棃, 鞾, 輙; 劒, 棃, 鞾, 輙 in three works; 臯 in one
    // biography. The text of 登高 that differs by its variant is still a work of its own.
    QCOMPARE(built.summary.works, m_full->summary.works + 3);
    QCOMPARE(built.summary.duplicates, m_full->summary.duplicates);
    QCOMPARE(built.summary.standardisedCharacters, m_full->summary.standardisedCharacters + 11);
    QCOMPARE(built.summary.standardisedWorks, m_full->summary.standardisedWorks + 3);
    QCOMPARE(built.summary.standardisedBiographies, m_full->summary.standardisedBiographies + 1);
}

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
