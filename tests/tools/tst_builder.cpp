#include "base/apperror.h"
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"
#include "tests/common/fixture.h"
#include "tools/builder/biography.h"
#include "tools/builder/build.h"
#include "tools/builder/classify.h"
#include "tools/builder/sources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

using fixture::rows;

QByteArray value(Connection &connection, const QByteArray &sql) {
    Query query(connection);
    query.setSql(sql);
    query.open();
    return query.recordCount() ? query.value(0, 0) : QByteArray("<none>");
}

// A copy of the fixture data set to change.
bool copyDataSet(const QString &dir) {
    return QProcess::execute(QStringLiteral("cp"),
                             {QStringLiteral("-R"), QStringLiteral(FIXTURE_DATA_DIR "/."), dir}) ==
           0;
}

} // namespace

class TestBuilder : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void worksInSourceOrderWithTheirShape();
    void contentKeepsLineBreaksQuotesAndDashes();
    void poetsForEveryAuthorOfAWork();
    void noBiographyRepeatsAParagraph();
    void repeatedParagraphsLeftOut_data();
    void repeatedParagraphsLeftOut();
    void repeatedWorksAddWhatTheyKnow();
    void summaryCountsWhatWasWritten();
    void limitCutsTheSongPoems();
    void brokenCollectionFileStopsTheBuild_data();
    void brokenCollectionFileStopsTheBuild();
    void rebuildGivesTheSameContent();
    void controlCharactersInNames_data();
    void controlCharactersInNames();
    void failedBuildLeavesTheOldCatalogue();
    void buildReplacesLinksInsteadOfWritingThroughThem();
    void badLimitChangesNothing_data();
    void badLimitChangesNothing();
    void welcomeReadme();
    void scaleCopiesTheWorksWithNewIds();
    void sameCatalogueOnOneThreadOrMany();
    void numberedFilesSortByNumber();
    void genreRules_data();
    void genreRules();
    void genreReadsTheTextAsTheCatalogueKeepsIt_data();
    void genreReadsTheTextAsTheCatalogueKeepsIt();
    void regulatedTones_data();
    void regulatedTones();
    void categoryByPrecedence_data();
    void categoryByPrecedence();

  private:
    QTemporaryDir m_dir;
    BuildSummary m_summary;
    std::unique_ptr<Connection> m_index;
    std::unique_ptr<Connection> m_content;
};

void TestBuilder::initTestCase() {
    m_summary =
        buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), m_dir.path(), buildconfig::catalogueKey);
    m_index = std::make_unique<Connection>(m_dir.filePath(QStringLiteral("sici.idb")));
    m_index->setEncryptionKey(buildconfig::catalogueKey);
    m_content = std::make_unique<Connection>(m_dir.filePath(QStringLiteral("sici.dbf")));
}

void TestBuilder::worksInSourceOrderWithTheirShape() {
    const QStringList expected = {
        QStringLiteral("1|静夜思|李白|唐|五古|记景"),
        QStringLiteral("2|送友人|李白|唐|五律|送别"),
        QStringLiteral("3|登高|杜甫|唐|七律|记游"),
        QStringLiteral("4|春晓 \"其一\"|孟'浩然|唐|五古|记时"),
        QStringLiteral("5|O'Hara 的“明月”|无名'氏|唐|杂言|记景"),
        QStringLiteral("6|将进酒|李白|唐|乐府|"),
        QStringLiteral("7|出塞|王昌龄|唐|七绝|边塞"),
        QStringLiteral("8|水调歌头·明月几时有|苏轼|宋|词|记景"),
        QStringLiteral("9|如梦令·常记溪亭日暮|李清照|宋|词|山水"),
        QStringLiteral("10|天净沙·秋思|马致远|元|散曲|记时"),
        QStringLiteral("11|关雎|佚名|先秦|四古|"),
        QStringLiteral("12|山鬼|屈原|先秦|七言|山水"),
        QStringLiteral("13|菩萨蛮 其一|温庭筠|五代|词|"),
        QStringLiteral("14|虞美人·春花秋月何时了|李煜|五代|词|记时"),
        QStringLiteral("15|短歌行|曹操|魏晋|四古|记事"),
        QStringLiteral("16|长相思·山一程|纳兰性德|清|词|山水"),
        QStringLiteral("17|报任安书|司马迁|汉|古文|"),
        QStringLiteral("18|卖柑者言|刘基|明|古文|"),
        QStringLiteral("19|清明|杜牧|唐|七绝|记时"),
        QStringLiteral("20|题壁|无名氏|宋|七绝|题物"),
        QStringLiteral("21|泊船瓜洲|王安石|宋|七绝|羁旅"),
        QStringLiteral("22|梅花|王安石|宋|五绝|静物"),
        QStringLiteral("23|题西林壁□|苏轼|宋|七绝|题物"),
        QStringLiteral("24|赋得霍将军辞第|徐铉|宋|五排|记兵"),
    };
    QCOMPARE(rows(*m_index, "select id, tm, zz, nd, tc, lb from sici order by id"), expected);
    QCOMPARE(rows(*m_content, "select group_concat(id) from (select id from sici order by id)"),
             rows(*m_index, "select group_concat(id) from (select id from sici order by id)"));
    QCOMPARE(rows(*m_index, "select count(*) from tmpid"), QStringList{QStringLiteral("0")});
    QCOMPARE(rows(*m_index, "select typeof(id) from sici limit 1"),
             QStringList{QStringLiteral("integer")});
    // The lookups' indexes, beside the tables.
    QCOMPARE(
        rows(
            *m_index,
            "select name || ':' || tbl_name from sqlite_master where type = 'index' order by name"),
        (QStringList{QStringLiteral("poet_zz:poet"), QStringLiteral("sici_rd_zz:sici_rd"),
                     QStringLiteral("sici_tm:sici"), QStringLiteral("sici_zb_zb:sici_zb")}));
}

void TestBuilder::contentKeepsLineBreaksQuotesAndDashes() {
    const QByteArray nr5 = value(*m_content, "select nr from sici where id = 5");
    QVERIFY(nr5.contains(fixture::gbk(QStringLiteral("江南岸，\n明月"))));   // bare LF kept
    QVERIFY(nr5.contains(fixture::gbk(QStringLiteral("春山空。\r\n月出")))); // CR LF kept
    QVERIFY(nr5.contains(fixture::gbk(QStringLiteral("——"))));
    QCOMPARE(value(*m_content, "select zs from sici where id = 5"), QByteArray("  "));
    QCOMPARE(value(*m_content, "select zs from sici where id = 9"), QByteArray());
    QCOMPARE(gbk::decode(value(*m_content, "select zs from sici where id = 13")),
             QStringLiteral("1.小山--眉的式样。\r\n2.金--额黄。"));
    // Paragraphs are joined with CR LF, and traditional text is simplified.
    QCOMPARE(gbk::decode(value(*m_content, "select nr from sici where id = 1")),
             QStringLiteral("床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。"));
    QCOMPARE(value(*m_content, "select yw || jx from sici where id = 1"), QByteArray());
}

void TestBuilder::poetsForEveryAuthorOfAWork() {
    // In the order the authors first appear, in the dynasty of their works; 贺知章 has a
    // biography but no work.
    const QStringList expected = {
        QStringLiteral("李白|唐|李白，字太白，号“青莲居士”。"),
        QStringLiteral("杜甫|唐|杜甫，字子美。\n自号少陵野老。"),
        QStringLiteral("孟'浩然|唐|孟浩然，襄州襄阳人。"),
        QStringLiteral("无名'氏|唐|"),
        QStringLiteral("王昌龄|唐|"),
        QStringLiteral(
            "苏轼|宋|苏轼，字子瞻，号东坡居士。"), // the ci file supplies the missing biography
        QStringLiteral("李清照|宋|李清照，号易安居士。"),
        QStringLiteral("马致远|元|"),
        QStringLiteral("佚名|先秦|"),
        QStringLiteral("屈原|先秦|"),
        QStringLiteral("温庭筠|五代|"),
        QStringLiteral("李煜|五代|李煜，南唐后主。"),
        QStringLiteral("曹操|魏晋|"),
        QStringLiteral("纳兰性德|清|"),
        QStringLiteral("司马迁|汉|"),
        QStringLiteral("刘基|明|"),
        QStringLiteral("杜牧|唐|杜牧，字牧之，京兆万年人。《樊川诗》四卷，今编为八卷。\n"
                       "杜牧，字牧之，京兆万年人。卒大中七年。"),
        QStringLiteral("无名氏|宋|"),
        QStringLiteral("王安石|宋|王安石，字介甫。"),
        QStringLiteral("徐铉|宋|"),
    };
    QCOMPARE(rows(*m_index, "select zz, nd, js from poet order by rowid"), expected);
    QCOMPARE(rows(*m_index, "select count(*) from sici where zz not in (select zz from poet)"),
             QStringList{"0"});
}

// The author files join several descriptions of one poet with blanks, the same one often
// more than once: each is kept once, whatever its punctuation or variant characters.
void TestBuilder::noBiographyRepeatsAParagraph() {
    int paragraphs = 0;
    for (const QString &row : rows(*m_index, "select zz || '|' || nd, js from poet")) {
        const QString poet = row.section(QLatin1Char('|'), 0, 1);
        QSet<QString> seen;
        const QStringList parts =
            row.section(QLatin1Char('|'), 2)
                .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString &paragraph : parts) {
            QString characters;
            for (const QChar c : paragraph) {
                if (c.isLetterOrNumber())
                    characters.append(c);
            }
            QVERIFY2(!seen.contains(characters), qPrintable(poet + QLatin1Char(' ') + paragraph));
            seen.insert(characters);
            ++paragraphs;
        }
    }
    QCOMPARE(paragraphs, 10);
}

void TestBuilder::repeatedParagraphsLeftOut_data() {
    QTest::addColumn<QString>("biography");
    QTest::addColumn<QString>("kept");
    QTest::newRow("the same after blanks") << "甲，字乙。      甲，字乙。"
                                           << "甲，字乙。";
    QTest::newRow("other punctuation") << "甲，字乙。《丙集》一卷。 甲，字乙，丙集一卷"
                                       << "甲，字乙。《丙集》一卷。";
    QTest::newRow("after an ideographic space") << "甲，字乙。\u3000甲，字乙。"
                                                << "甲，字乙。";
    QTest::newRow("after a line break, no full stop") << "甲，字乙\r\n甲，字乙"
                                                      << "甲，字乙";
    QTest::newRow("not only the next one") << "甲。 乙。 甲。 乙。 丙。"
                                           << "甲。 乙。 丙。";
    QTest::newRow("a closing quote after the full stop") << "甲曰：“善。” 甲曰：“善！”"
                                                         << "甲曰：“善。”";
    QTest::newRow("the same opening, more after it") << "甲，字乙。 甲，字乙。卒年五十。"
                                                     << "甲，字乙。 甲，字乙。卒年五十。";
    QTest::newRow("blanks inside a sentence") << "山阴 (今浙江绍兴) 人，一说会稽 (今浙江绍兴) 人。"
                                              << "山阴 (今浙江绍兴) 人，一说会稽 (今浙江绍兴) 人。";
    // A near-copy: the same description with a character changed, left out or put in, at
    // most one in 30 characters of the longer one.
    const QString tang = QStringLiteral(
        "唐彥謙，字茂業，幷州人。咸通時，舉進士十餘年不第。乾符末，攜家避地漢南。中和中，王重榮鎮"
        "河中，辟爲從事。光啓末，貶漢中掾曹。");
    QString changed = tang;
    changed.replace(QStringLiteral("貶漢中"), QStringLiteral("貶又中"));
    QTest::newRow("a character changed") << tang + "  " + changed << tang;
    QString shorter = tang;
    shorter.remove(QStringLiteral("鎮"));
    QTest::newRow("a character left out") << tang + " 乙。 " + shorter << tang + " 乙。";
    QTest::newRow("the first kept, not the copy") << changed + " " + tang << changed;
    // 50 characters allow one edit; three make a description of its own.
    QString twice = changed;
    twice.replace(QStringLiteral("舉進士"), QStringLiteral("舉明經"));
    QTest::newRow("three changes in 50 characters") << tang + " " + twice << tang + " " + twice;
    // Under 30 characters one character may be all that tells two apart.
    QTest::newRow("short ones differ by one") << "甲，字乙，补诗一首。 甲，字乙，补诗二首。"
                                              << "甲，字乙，补诗一首。 甲，字乙，补诗二首。";
    QTest::newRow("blanks around") << "  甲。 乙。  "
                                   << "  甲。 乙。  ";
    QTest::newRow("punctuation alone") << "。 。"
                                       << "。 。";
    QTest::newRow("empty") << ""
                           << "";
}

void TestBuilder::repeatedParagraphsLeftOut() {
    QFETCH(QString, biography);
    QFETCH(QString, kept);
    QCOMPARE(withoutRepeatedParagraphs(biography), kept);
}

void TestBuilder::repeatedWorksAddWhatTheyKnow() {
    // 唐诗三百首 files 将进酒 under 乐府, and 水墨唐诗 comments on 送友人 with its lines
    // broken differently; neither is added again.
    const QStringList titles = rows(*m_index, "select tm from sici");
    QCOMPARE(titles.count("将进酒"), 1);
    QCOMPARE(titles.count("送友人"), 1);
    QCOMPARE(rows(*m_index, "select tc from sici where id = 6"), QStringList{"乐府"});
    QCOMPARE(rows(*m_content, "select jx from sici where id = 2"), QStringList{"这是一首送别诗。"});
    QCOMPARE(m_summary.duplicates, 3); // and 全宋诗 repeats 千家诗's 题壁 as 壁上诗
}

void TestBuilder::summaryCountsWhatWasWritten() {
    QCOMPARE(m_summary.works, 24);
    QCOMPARE(m_summary.poets, 20);
    QCOMPARE(m_summary.biographies, 8);
    QCOMPARE(m_summary.replacedCharacters, 1); // 𠀀 has no GBK code
    QCOMPARE(m_summary.withoutText, 1);
    QStringList collections;
    for (const auto &[name, works] : m_summary.worksPerCollection)
        collections.append(name + QLatin1Char(' ') + QString::number(works));
    QCOMPARE(collections,
             (QStringList{"全唐诗 7", "宋词 2", "元曲 1", "诗经 1", "楚辞 1", "花间集 1",
                          "南唐二主词 1", "曹操诗集 1", "纳兰性德诗集 1", "古文观止 2", "千家诗 2",
                          "唐诗三百首 0", "水墨唐诗 0", "全宋诗 4"}));
    // Every table agrees with what the catalogue holds.
    const auto table = [](const QMap<QString, qint64> &counts) {
        QStringList out;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            out.append(it.key() + QLatin1Char('|') + QString::number(it.value()));
        out.sort();
        return out;
    };
    const auto grouped = [this](const char *sql) {
        QStringList out = rows(*m_index, sql);
        out.sort();
        return out;
    };
    QCOMPARE(table(m_summary.worksPerDynasty),
             grouped("select nd, count(*) from sici group by nd"));
    QCOMPARE(table(m_summary.worksPerGenre), grouped("select tc, count(*) from sici group by tc"));
    QCOMPARE(table(m_summary.worksPerCategory),
             grouped("select lb, count(*) from sici group by lb"));
    QCOMPARE(table(m_summary.poetsPerDynasty),
             grouped("select nd, count(*) from poet group by nd"));
}

void TestBuilder::limitCutsTheSongPoems() {
    QTemporaryDir dir;
    const BuildSummary summary =
        buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), dir.path(), buildconfig::catalogueKey, 22);
    QCOMPARE(summary.works, 22);
    Connection content(dir.filePath(QStringLiteral("sici.dbf")));
    QCOMPARE(value(content, "select max(id) from sici"), QByteArray("22"));
    QCOMPARE(summary.replacedCharacters, 0);
}

void TestBuilder::brokenCollectionFileStopsTheBuild_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents"); // "<none>" removes the file
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "mengxue/qianjiashi.json" << QByteArray("<none>")
                             << "the file is missing";
    QTest::newRow("empty") << "yuanqu/yuanqu.json" << QByteArray("\n") << "the file is empty";
    QTest::newRow("not JSON") << "chuci/chuci.json" << QByteArray("[{\"title\": ")
                              << "not valid JSON";
    QTest::newRow("no works") << "shijing/shijing.json" << QByteArray("[]")
                              << "the list of works is empty";
    QTest::newRow("not a list") << "caocaoshiji/caocao.json" << QByteArray("{\"title\": \"x\"}")
                                << "expected a list of works";
    QTest::newRow("entry not an object") << "quantangshi/poet.tang.200.json" << QByteArray("[1]")
                                         << "an entry of the list is not an object";
    QTest::newRow("anthology without sections")
        << "mengxue/guwenguanzhi.json" << QByteArray("[]") << "expected the anthology's sections";
    QTest::newRow("no ci files") << "songci/ci.song.0.json" << QByteArray("<none>")
                                 << "songci/ci.song.*.json: no such files";
    QTest::newRow("author file") << "songci/author.song.json" << QByteArray("<none>")
                                 << "the file is missing";
    QTest::newRow("tones") << "strains/json/poet.song.1000.json" << QByteArray("{")
                           << "not valid JSON";
}

void TestBuilder::brokenCollectionFileStopsTheBuild() {
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    QTemporaryDir dist;
    QVERIFY(copyDataSet(dist.path()));
    const QString path = dist.filePath(file);
    if (contents == "<none>") {
        QVERIFY(QFile::remove(path));
    } else {
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(contents);
    }
    // A catalogue already in the folder stays as it was.
    QTemporaryDir out;
    fixture::copyCatalogue(out.path());
    const QStringList before = QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    const QByteArray indexHash = fixture::fileHash(out.filePath(QStringLiteral("sici.idb")));
    try {
        buildCatalogue(dist.path(), out.path(), buildconfig::catalogueKey);
        QFAIL("the build went on");
    } catch (const std::runtime_error &e) {
        const QString message = QString::fromStdString(e.what());
        // The message names the file (or, for a numbered family, the file pattern).
        QVERIFY2(message.startsWith(dist.path() + QLatin1Char('/')), qPrintable(message));
        QVERIFY2(message.contains(reason.contains(QLatin1Char(':'))
                                      ? reason
                                      : file + QStringLiteral(": ") + reason),
                 qPrintable(message));
    }
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
    QCOMPARE(fixture::fileHash(out.filePath(QStringLiteral("sici.idb"))), indexHash);
}

void TestBuilder::rebuildGivesTheSameContent() {
    QTemporaryDir dir;
    buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), dir.path(), buildconfig::catalogueKey);
    Connection index(dir.filePath(QStringLiteral("sici.idb")));
    index.setEncryptionKey(buildconfig::catalogueKey);
    Connection content(dir.filePath(QStringLiteral("sici.dbf")));
    for (const char *sql : {"select * from sici", "select * from poet"})
        QCOMPARE(rows(index, sql), rows(*m_index, sql));
    QCOMPARE(rows(content, "select * from sici"), rows(*m_content, "select * from sici"));
    // The index is encrypted: without the key it is no database.
    Connection noKey(dir.filePath(QStringLiteral("sici.idb")));
    QVERIFY_THROWS_EXCEPTION(AppError, noKey.open());
}

void TestBuilder::controlCharactersInNames_data() {
    QTest::addColumn<QByteArray>("title"); // JSON string bodies, escapes as in the data
    QTest::addColumn<QByteArray>("author");
    QTest::addColumn<QString>("storedTitle");
    QTest::addColumn<QString>("storedAuthor");
    QTest::newRow("NUL inside") << QByteArray("秋\\u0000思") << QByteArray("李\\u0000白") << "秋思"
                                << "李白";
    QTest::newRow("tabs between names")
        << QByteArray("静夜思") << QByteArray("光\\t威\\t裒") << "静夜思"
        << "光 威 裒";
    QTest::newRow("line break and bell")
        << QByteArray("秋\\r\\n\\n思\\u0007") << QByteArray("\\t李白 ") << "秋 思"
        << "李白";
}

void TestBuilder::controlCharactersInNames() {
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, author);
    QFETCH(QString, storedTitle);
    QFETCH(QString, storedAuthor);
    QTemporaryDir dist;
    QVERIFY(copyDataSet(dist.path()));
    QFile file(dist.filePath(QStringLiteral("quantangshi/poet.tang.0.json")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray json = file.readAll();
    const QByteArray entry = "\"author\": \"" + author + "\",\n  \"title\": \"" + title + '"';
    QVERIFY(json.contains("\"author\": \"李白\",\n  \"title\": \"靜夜思\""));
    json.replace("\"author\": \"李白\",\n  \"title\": \"靜夜思\"", entry);
    QVERIFY(file.resize(0) && file.seek(0) && file.write(json) == json.size());
    file.close();
    QTemporaryDir out;
    buildCatalogue(dist.path(), out.path(), buildconfig::catalogueKey);
    Connection index(out.filePath(QStringLiteral("sici.idb")));
    index.setEncryptionKey(buildconfig::catalogueKey);
    QCOMPARE(rows(index, "select tm, zz from sici where id = 1"),
             QStringList{storedTitle + u'|' + storedAuthor});
}

// A folder named like one of the three files cannot be replaced: the build stops before
// it replaces anything, and leaves no half-written file behind.
void TestBuilder::failedBuildLeavesTheOldCatalogue() {
    QTemporaryDir out;
    fixture::copyCatalogue(out.path());
    QFile::remove(out.filePath(QStringLiteral("readme.txt")));
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("readme.txt")));
    const QByteArray indexHash = fixture::fileHash(out.filePath(QStringLiteral("sici.idb")));
    const QByteArray contentHash = fixture::fileHash(out.filePath(QStringLiteral("sici.dbf")));
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), out.path(), buildconfig::catalogueKey, 3));
    QCOMPARE(fixture::fileHash(out.filePath(QStringLiteral("sici.idb"))), indexHash);
    QCOMPARE(fixture::fileHash(out.filePath(QStringLiteral("sici.dbf"))), contentHash);
    QCOMPARE(QDir(out.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             QStringList({QStringLiteral("ado.dll"), QStringLiteral("readme.txt"),
                          QStringLiteral("sici.dbf"), QStringLiteral("sici.idb")}));
}

// The per-user folder holds links to an installed catalogue: a build there replaces the
// links with its own files and leaves the installed ones alone.
void TestBuilder::buildReplacesLinksInsteadOfWritingThroughThem() {
    QTemporaryDir installed, out;
    fixture::copyCatalogue(installed.path());
    QFile readme(installed.filePath(QStringLiteral("readme.txt")));
    QVERIFY(readme.open(QIODevice::WriteOnly) && readme.write("installed") == 9);
    readme.close();
    QStringList hashes;
    for (const char *name : {"sici.idb", "sici.dbf", "readme.txt"}) {
        const QString target = installed.filePath(QLatin1String(name));
        hashes.append(QString::fromLatin1(fixture::fileHash(target)));
        QVERIFY(QFile::link(target, out.filePath(QLatin1String(name))));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther));
    }
    buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), out.path(), buildconfig::catalogueKey, 3);
    QStringList after;
    for (const char *name : {"sici.idb", "sici.dbf", "readme.txt"}) {
        after.append(
            QString::fromLatin1(fixture::fileHash(installed.filePath(QLatin1String(name)))));
        const QFileInfo built(out.filePath(QLatin1String(name)));
        QVERIFY2(built.isFile() && !built.isSymLink(), name);
    }
    QCOMPARE(after, hashes);
    Connection content(out.filePath(QStringLiteral("sici.dbf")));
    QCOMPARE(value(content, "select count(*) from sici"), QByteArray("3"));
}

void TestBuilder::badLimitChangesNothing_data() {
    QTest::addColumn<QString>("limit");
    for (const char *limit :
         {"abc", "-1", "0", "1e3", "20k", "", " 5", "+5", "99999999999999999999"})
        QTest::newRow(limit) << QString::fromLatin1(limit);
}

void TestBuilder::badLimitChangesNothing() {
    QFETCH(QString, limit);
    QTemporaryDir out;
    fixture::copyCatalogue(out.path());
    const QByteArray contentHash = fixture::fileHash(out.filePath(QStringLiteral("sici.dbf")));
    QProcess build;
    build.start(QStringLiteral(SICI_BUILD_PATH),
                {QStringLiteral(FIXTURE_DATA_DIR), out.path(), QStringLiteral("--limit"), limit});
    QVERIFY(build.waitForFinished(60000));
    QCOMPARE(build.exitCode(), 2);
    QVERIFY(build.readAllStandardError().startsWith("usage: sici-build"));
    QCOMPARE(fixture::fileHash(out.filePath(QStringLiteral("sici.dbf"))), contentHash);
}

void TestBuilder::welcomeReadme() {
    QFile readme(m_dir.filePath(QStringLiteral("readme.txt")));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = gbk::decode(readme.readAll());
    QVERIFY(text.startsWith(QStringLiteral("欢迎使用墨澜吟苑\n")));
    QVERIFY(text.contains(QStringLiteral("MIT")));
    QVERIFY(!text.contains(QChar(0xFFFD)) &&
            !text.contains(QLatin1Char('?'))); // every character has GBK bytes
}

void TestBuilder::scaleCopiesTheWorksWithNewIds() {
    QTemporaryDir dir;
    const BuildSummary summary =
        buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), dir.path(), buildconfig::catalogueKey,
                       fullCatalogueSize, {}, 3);
    QCOMPARE(summary.works, 3 * m_summary.works);
    Connection index(dir.filePath(QStringLiteral("sici.idb")));
    index.setEncryptionKey(buildconfig::catalogueKey);
    Connection content(dir.filePath(QStringLiteral("sici.dbf")));
    const QStringList once = rows(*m_index, "select tm, zz, nd, tc, lb from sici order by id");
    QCOMPARE(rows(index, "select tm, zz, nd, tc, lb from sici order by id"), once + once + once);
    const QStringList texts = rows(*m_content, "select nr, zs, yw, jx from sici order by id");
    QCOMPARE(rows(content, "select nr, zs, yw, jx from sici order by id"), texts + texts + texts);
    QCOMPARE(value(index, "select count(distinct id) from sici"),
             QByteArray::number(3 * m_summary.works));
    QCOMPARE(rows(index, "select * from poet"), rows(*m_index, "select * from poet"));
}

// The genres and rhymes are found on several threads, each work in its own slot: the
// catalogue is the same, every table row for row, as when one thread finds them all.
void TestBuilder::sameCatalogueOnOneThreadOrMany() {
    QTemporaryDir one, many;
    BuildOptions options;
    options.threads = 1;
    const BuildSummary alone = buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), one.path(),
                                              buildconfig::catalogueKey, options);
    options.threads = 7;
    const BuildSummary together = buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), many.path(),
                                                 buildconfig::catalogueKey, options);
    QCOMPARE(together.worksPerGenre, alone.worksPerGenre);
    QCOMPARE(together.worksPerCategory, alone.worksPerCategory);
    for (const QString &name : {QStringLiteral("sici.idb"), QStringLiteral("sici.dbf")}) {
        Connection a(one.filePath(name)), b(many.filePath(name));
        if (name.endsWith(QLatin1String(".idb"))) {
            a.setEncryptionKey(buildconfig::catalogueKey);
            b.setEncryptionKey(buildconfig::catalogueKey);
        }
        const QStringList tables =
            rows(a, "select name from sqlite_master where type = 'table' order by name");
        QCOMPARE(rows(b, "select name from sqlite_master where type = 'table' order by name"),
                 tables);
        QVERIFY(tables.size() >= 3);
        for (const QString &table : tables) {
            // Each value as it is stored, its type and bytes, row for row in rowid order.
            QStringList values;
            for (const QString &column : rows(a, "pragma table_info(" + table.toUtf8() + ")"))
                values.append(
                    QStringLiteral("typeof(%1) || hex(%1)").arg(column.section(u'|', 1, 1)));
            const QByteArray sql = "select " + values.join(QLatin1Char(',')).toUtf8() + " from " +
                                   table.toUtf8() + " order by rowid";
            const QStringList expected = rows(a, sql);
            QCOMPARE(rows(b, sql), expected);
        }
    }
}

void TestBuilder::numberedFilesSortByNumber() {
    const QStringList files = DataSetReader::numberedFiles(
        QStringLiteral(FIXTURE_DATA_DIR "/quantangshi"), QStringLiteral("poet.tang."));
    QStringList names;
    for (const QString &file : files)
        names.append(file.section(QLatin1Char('/'), -1));
    QCOMPARE(names,
             (QStringList{QStringLiteral("poet.tang.0.json"), QStringLiteral("poet.tang.200.json"),
                          QStringLiteral("poet.tang.1000.json")}));
}

void TestBuilder::genreRules_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("strains");
    QTest::addColumn<QString>("genre");
    const int poem = static_cast<int>(WorkKind::Poem);
    const QString five2 = QStringLiteral("一二三四五，一二三四五。");
    const QString five4 = five2 + five2;
    const QString seven2 = QStringLiteral("一二三四五六七，一二三四五六七。");
    const QString seven4 = seven2 + seven2;
    // Twelve lines whose 2nd and 4th tones alternate, oppose and stick: regulated.
    const QString regular =
        QStringLiteral("仄○平平仄，平平仄仄平。平平○仄仄，平仄仄平平。仄仄平○仄，平平仄仄平。"
                       "平平○仄仄，平仄仄平平。仄仄平平仄，○平仄仄平。平平平仄仄，○仄仄平平。");
    QString loose = regular; // every couplet the same way round: no sticking
    loose.replace(QStringLiteral("平平○仄仄，平仄仄平平。"),
                  QStringLiteral("仄仄平平仄，平平仄仄平。"));
    const QStringList none;
    // Poems of a regulated form's shape: the form their text keeps, as the reading mode
    // reads it (梅花, 清明, 春望, 登高, 省试湘灵鼓瑟), the rhyme book's tones before the
    // data set's marks.
    const QString meiHua = QStringLiteral("墙角数枝梅，凌寒独自开。遥知不是雪，为有暗香来。");
    const QString qingMing =
        QStringLiteral("清明时节雨纷纷，路上行人欲断魂。借问酒家何处有，牧童遥指杏花村。");
    const QString chunWang = QStringLiteral("国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。"
                                            "烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。");
    const QString dengGao1 =
        QStringLiteral("风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。");
    const QString dengGao2 =
        QStringLiteral("万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。");
    const QString xiangLing = QStringLiteral("善鼓云和瑟，常闻帝子灵。冯夷空自舞，楚客不堪听。"
                                             "苦调凄金石，清音入杳冥。苍梧来怨慕，白芷动芳馨。"
                                             "流水传潇浦，悲风过洞庭。曲终人不见，江上数峰青。");
    QTest::newRow("五绝") << poem << "" << meiHua << none << ""
                          << "五绝";
    QTest::newRow("七绝") << poem << "" << qingMing << none << ""
                          << "七绝";
    QTest::newRow("五律") << poem << "" << chunWang << none << ""
                          << "五律";
    QTest::newRow("七律, lines broken") << poem << "" << dengGao1 + "\r\n" + dengGao2 << none << ""
                                        << "七律";
    QTest::newRow("五排 by its tones") << poem << "" << xiangLing << none << regular << "五排";
    // Of a 绝's or a 律's shape, unlabelled, but not held to the patterns: old-style verse
    // of its line length, as the reading mode calls 静夜思 a 古绝 and 望岳 a 五古.
    QTest::newRow("静夜思: 五古") << poem << ""
                                  << QStringLiteral(
                                         "床前明月光，疑是地上霜。举头望明月，低头思故乡。")
                                  << none << ""
                                  << "五古";
    QTest::newRow("鹿柴, rhymed oblique: 五古")
        << poem << "" << QStringLiteral("空山不见人，但闻人语响。返景入深林，复照青苔上。") << none
        << ""
        << "五古";
    QTest::newRow("望岳: 五古") << poem << ""
                                << QStringLiteral(
                                       "岱宗夫如何？齐鲁青未了。造化钟神秀，阴阳割昏晓。"
                                       "荡胸生曾云，决眦入归鸟。会当凌绝顶，一览众山小。")
                                << none << ""
                                << "五古";
    // Sixteen lines rhymed in one level group, twelve of them clean: fewer than a 排律 keeps.
    QTest::newRow("南涧中题: 五古")
        << poem << ""
        << QStringLiteral("秋气集南涧，独游亭午时。回风一萧瑟，林影久参差。始至若有得，"
                          "稍深遂忘疲。羁禽响幽谷，寒藻舞沦漪。去国魂已游，怀人泪空垂。"
                          "孤生易为感，失路少所宜。索寞竟何事，徘徊只自知。谁为后来者，"
                          "当与此心期。")
        << none << ""
        << "五古";
    QTest::newRow("七古 of four lines: 七古") << poem << "" << seven4 << none << ""
                                              << "七古";
    QTest::newRow("labelled 五绝: the label")
        << poem << "" << seven4 << QStringList{"五言绝句"} << ""
        << "五绝";
    QTest::newRow("五古: tones not regulated")
        << poem << "" << five4 + five4 + five4 << none << loose << "五古";
    QTest::newRow("五古: tones unknown") << poem << "" << five4 + five4 + five4 << none << ""
                                         << "五古";
    QTest::newRow("五古: odd number of lines")
        << poem << "" << five4 + five4 + five2.left(6) << none << ""
        << "五古";
    QTest::newRow("五排 by its title") << poem << "五言排律" << five4 + five4 + five4 << none << ""
                                       << "五排";
    QTest::newRow("七排 by its title") << poem << "排律" << seven4 + seven4 + seven4 << none << ""
                                       << "七排";
    QTest::newRow("七古") << poem << "" << seven4 + seven4 + seven4 << none << ""
                          << "七古";
    QTest::newRow("五言: a couplet") << poem << "" << five2 << none << ""
                                     << "五言";
    QTest::newRow("七言: six lines") << poem << "" << seven4 + seven2 << none << ""
                                     << "七言";
    QTest::newRow("四古") << poem << ""
                          << "关关雎鸠，在河之洲。" << none << ""
                          << "四古";
    QTest::newRow("六古") << poem << ""
                          << "一二三四五六，一二三四五六。" << none << ""
                          << "六古";
    QTest::newRow("杂言") << poem << ""
                          << "一二三，一二三四五。" << none << ""
                          << "杂言";
    QTest::newRow("杂言: eight characters") << poem << ""
                                            << "一二三四五六七八，一二三四五六七八。" << none << ""
                                            << "杂言";
    QTest::newRow("empty") << poem << ""
                           << "" << none << ""
                           << "杂言";
    QTest::newRow("乐府 by tag") << poem << "" << five4 << QStringList{"写景", "乐府"} << ""
                                 << "乐府";
    QTest::newRow("乐府 by a heading tag") << poem << "" << five4 << QStringList{"相和歌辞"} << ""
                                           << "乐府";
    QTest::newRow("乐府 by title heading") << poem << "杂曲歌辞·长相思" << seven4 << none << ""
                                           << "乐府";
    QTest::newRow("a form tag wins over the shape")
        << poem << "" << five4 + five4 << QStringList{"五言古诗"} << ""
        << "五古";
    QTest::newRow("an anthology's heading") << poem << "" << seven4 << QStringList{"七言律诗"} << ""
                                            << "七律";
    QTest::newRow("词") << static_cast<int>(WorkKind::Ci) << "" << five4 << QStringList{"乐府"}
                        << ""
                        << "词";
    QTest::newRow("散曲") << static_cast<int>(WorkKind::Qu) << "" << five4 << none << ""
                          << "散曲";
    QTest::newRow("古文") << static_cast<int>(WorkKind::Prose) << "" << five4 << none << ""
                          << "古文";
}

void TestBuilder::genreRules() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, tags);
    QFETCH(QString, strains);
    QFETCH(QString, genre);
    QCOMPARE(genreOf({static_cast<WorkKind>(kind), title, text, tags, strains}), genre);
}

// The reading mode reads the text the catalogue keeps, so the genre does: a character
// GBK lacks is kept in its standard form where it has one (𪩘 as 巘), else as □, which
// cuts its line; the data set's text is read then. Where a bracket or a character the
// reading does not take cuts that too, the shape alone decides, the marks a 排律.
void TestBuilder::genreReadsTheTextAsTheCatalogueKeepsIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("genre");
    // 孙觌 艮庵: ten lines rhymed in 十三元 that break 对 and 二四六 at will.
    const QString genAn = QStringLiteral("高人擅一壑，青山独当门。拄笏坐终日，似与若人言。"
                                         "微云抱𪩘出，细溜触石喧。绝壁挂夜斗，曾甍上朝暾。"
                                         "更探东篱菊，共尽北海尊。");
    QString genAnStored = genAn;
    genAnStored.replace(QStringLiteral("𪩘"), QStringLiteral("巘"));
    QTest::newRow("艮庵, 𪩘 kept as 巘: 五古") << genAn << genAnStored << "五古";
    const QString xiangLing = QStringLiteral("善鼓云和瑟，常闻帝子灵。冯夷空自舞，楚客不堪听。"
                                             "苦调凄金石，清音入杳冥。苍梧来怨慕，白芷动芳馨。"
                                             "流水传潇浦，悲风过洞庭。曲终人不见，江上数峰青。");
    QString cut = xiangLing;
    cut.replace(QStringLiteral("潇"), QStringLiteral("□"));
    QTest::newRow("a 排律 with a character GBK lacks: 五排") << xiangLing << cut << "五排";
    QTest::newRow("a 排律's shape cut by 𪩘: 五古")
        << QString(xiangLing).replace(u'潇', QStringLiteral("𪩘")) << ""
        << "五古";
    QTest::newRow("a 排律's shape cut by a bracket: 五古")
        << QString(xiangLing).replace(QStringLiteral("潇浦"), QStringLiteral("[潇]浦")) << ""
        << "五古";
    QTest::newRow("a 绝's shape cut by □: 五绝")
        << xiangLing.left(24) << QString(xiangLing.left(24)).replace(u'冯', u'□') << "五绝";
}

void TestBuilder::genreReadsTheTextAsTheCatalogueKeepsIt() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, genre);
    QCOMPARE(genreOf({WorkKind::Poem, {}, text, {}, {}}, stored), genre);
}

void TestBuilder::regulatedTones_data() {
    QTest::addColumn<QString>("strains");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("regulated");
    const QString couplet5 = QStringLiteral("仄仄平平仄，平平仄仄平。");
    const QString stuck5 = QStringLiteral("平平平仄仄，仄仄仄平平。");
    QTest::newRow("five, regulated")
        << couplet5 + stuck5 + couplet5 + stuck5 + couplet5 + stuck5 << 12 << 5 << true;
    QTest::newRow("five, not sticking")
        << couplet5 + couplet5 + couplet5 + couplet5 + couplet5 + couplet5 << 12 << 5 << false;
    QTest::newRow("one licence in twelve lines")
        << QStringLiteral("仄仄仄平仄，平平仄仄平。") + stuck5 + couplet5 + stuck5 + couplet5 +
               stuck5
        << 12 << 5 << true;
    QTest::newRow("seven, regulated")
        << QStringLiteral("平平仄仄平平仄，仄仄平平仄仄平。仄仄平平平仄仄，平平仄仄仄平平。") << 4
        << 7 << true;
    QTest::newRow("seven, 6th like the 4th")
        << QStringLiteral("平平仄仄平仄仄，仄仄平平仄平平。仄仄平平平平仄，平平仄仄仄仄平。") << 4
        << 7 << false;
    QTest::newRow("mostly unknown")
        << QStringLiteral("○○○○○，○○○○○。○○○○○，○○○○○。") << 4 << 5 << false;
    QTest::newRow("line count differs") << couplet5 + stuck5 << 6 << 5 << false;
    QTest::newRow("line length differs") << couplet5 + stuck5 << 4 << 7 << false;
    QTest::newRow("none") << QString() << 12 << 5 << false;
}

void TestBuilder::regulatedTones() {
    QFETCH(QString, strains);
    QFETCH(int, lines);
    QFETCH(int, length);
    QFETCH(bool, regulated);
    QCOMPARE(tonesRegulated(strains, lines, length), regulated);
}

void TestBuilder::categoryByPrecedence_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("category");
    const QStringList none;
    const int poem = static_cast<int>(WorkKind::Poem);
    QTest::newRow("送") << poem << "送杜少府之任蜀州" << none << "送别";
    QTest::newRow("留别 before 送别") << poem << "留别王维" << none << "留别";
    QTest::newRow("送别 before 边塞") << poem << "塞上送别" << none << "送别";
    QTest::newRow("怀古") << poem << "越中览古" << none << "怀古";
    QTest::newRow("边塞") << poem << "出塞" << none << "边塞";
    QTest::newRow("题画 before 题物") << poem << "题画山水" << none << "题画";
    QTest::newRow("题物") << poem << "题西林壁" << none << "题物";
    QTest::newRow("代简") << poem << "夜雨寄北" << none << "代简";
    QTest::newRow("答谢") << poem << "答李浣" << none << "答谢";
    QTest::newRow("酬赠") << poem << "赠汪伦" << none << "酬赠";
    QTest::newRow("怀人 before 记时") << poem << "九月九日忆山东兄弟" << none << "怀人";
    QTest::newRow("记时 before 记景") << poem << "春夜喜雨" << none << "记时";
    QTest::newRow("动物") << poem << "孤雁" << none << "动物";
    QTest::newRow("静物") << poem << "咏柳" << none << "静物";
    QTest::newRow("记物") << poem << "咏鹅" << none << "记物";
    QTest::newRow("怀古 before 记物") << poem << "咏怀古迹" << none << "怀古";
    QTest::newRow("人民") << poem << "卖炭翁" << none << "人民";
    QTest::newRow("论政") << poem << "讽谏" << none << "论政";
    QTest::newRow("记游 before 记人") << poem << "寻隐者不遇" << none << "记游";
    QTest::newRow("记人 before 记事") << poem << "少年行" << none << "记人";
    QTest::newRow("记事") << poem << "琵琶行" << none << "记事";
    QTest::newRow("记兵") << poem << "兵车行" << none << "记兵";
    QTest::newRow("记景") << poem << "晚晴" << none << "记景";
    QTest::newRow("论人生") << poem << "劝学" << none << "论人生";
    QTest::newRow("抒怀") << poem << "自遣" << none << "抒怀";
    QTest::newRow("no keyword") << poem << "将进酒" << none << "";
    QTest::newRow("tags before the title") << poem << "送友人" << QStringList{"写景"} << "记景";
    QTest::newRow("tags by precedence")
        << poem << "" << QStringList{"写景", "西湖", "送别"} << "送别";
    QTest::newRow("a place is 山水") << poem << "" << QStringList{"洞庭湖"} << "山水";
    QTest::newRow("思乡 is 羁旅") << poem << "" << QStringList{"思乡"} << "羁旅";
    QTest::newRow("忧国忧民 is 论政") << poem << "" << QStringList{"写景", "忧国忧民"} << "论政";
    QTest::newRow("a ci by its title, not its tune")
        << static_cast<int>(WorkKind::Ci) << "虞美人·春花秋月何时了" << none << "记时";
    QTest::newRow("a poem by its whole title") << poem << "虞美人·春花秋月何时了" << none << "闺情";
    QTest::newRow("a ci named by its tune only")
        << static_cast<int>(WorkKind::Ci) << "菩萨蛮 其一" << none << "";
    QTest::newRow("tags naming no category: the title")
        << poem << "出塞" << QStringList{"唐诗三百首"} << "边塞";
}

void TestBuilder::categoryByPrecedence() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, tags);
    QFETCH(QString, category);
    QCOMPARE(categoryOf({static_cast<WorkKind>(kind), title, QString(), tags, QString()}),
             category);
}

QTEST_GUILESS_MAIN(TestBuilder)
#include "tst_builder.moc"
