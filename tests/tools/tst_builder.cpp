#include "catalogue/connection.h"
#include "catalogue/dberror.h"
#include "catalogue/gbk.h"
#include "catalogue/query.h"
#include "settings.h"
#include "tests/common/fixture.h"
#include "tools/builder/build.h"
#include "tools/builder/classify.h"
#include "tools/builder/sources.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every row of a statement, each row's values joined with '|', decoded from GBK.
QStringList rows(Connection &connection, const char *sql)
{
    Query query(connection);
    query.setSql(sql);
    query.open();
    QStringList out;
    for (; !query.eof(); query.next()) {
        QStringList values;
        for (const QByteArray &column : query.columnNames())
            values.append(gbk::decode(query.fieldByName(column)));
        out.append(values.join(QLatin1Char('|')));
    }
    return out;
}

QByteArray value(Connection &connection, const QByteArray &sql)
{
    Query query(connection);
    query.setSql(sql);
    query.open();
    return query.recordCount() ? query.value(0, 0) : QByteArray("<none>");
}

} // namespace

class TestBuilder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void worksInSourceOrderWithTheirShape();
    void contentKeepsLineBreaksQuotesAndDashes();
    void poetsOnePerNameAndDynasty();
    void summaryCountsWhatWasWritten();
    void limitCutsTheSongPoems();
    void rebuildGivesTheSameContent();
    void welcomeReadme();
    void scaleCopiesTheWorksWithNewIds();
    void numberedFilesSortByNumber();
    void genreFromShape_data();
    void genreFromShape();
    void categoryOnlyWithoutDoubt_data();
    void categoryOnlyWithoutDoubt();

private:
    QTemporaryDir m_dir;
    BuildSummary m_summary;
    std::unique_ptr<Connection> m_index;
    std::unique_ptr<Connection> m_content;
};

void TestBuilder::initTestCase()
{
    m_summary = buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), m_dir.path(), settings::catalogueKey);
    m_index = std::make_unique<Connection>(m_dir.filePath(QStringLiteral("sici.idb")));
    m_index->setEncryptionKey(settings::catalogueKey);
    m_content = std::make_unique<Connection>(m_dir.filePath(QStringLiteral("sici.dbf")));
}

void TestBuilder::worksInSourceOrderWithTheirShape()
{
    const QStringList expected = {
        QStringLiteral("1|静夜思|李白|唐|五绝|"),
        QStringLiteral("2|送友人|李白|唐|五律|送别"),
        QStringLiteral("3|登高|杜甫|唐|七律|"),
        QStringLiteral("4|春晓 \"其一\"|孟'浩然|唐|五绝|"),
        QStringLiteral("5|O'Hara 的“明月”|无名'氏|唐|杂言|"),
        QStringLiteral("6|将进酒|李白|唐|杂言|"),
        QStringLiteral("7|出塞|王昌龄|唐|七绝|边塞"),
        QStringLiteral("8|水调歌头·明月几时有|苏轼|宋|词|"),
        QStringLiteral("9|如梦令·常记溪亭日暮|李清照|宋|词|"),
        QStringLiteral("10|天净沙·秋思|马致远|元|散曲|"),
        QStringLiteral("11|关雎|佚名|先秦|四古|"),
        QStringLiteral("12|山鬼|屈原|先秦|七古|"),
        QStringLiteral("13|菩萨蛮 其一|温庭筠|五代|词|"),
        QStringLiteral("14|虞美人·春花秋月何时了|李煜|五代|词|"),
        QStringLiteral("15|短歌行|曹操|魏晋|四古|"),
        QStringLiteral("16|长相思·山一程|纳兰性德|清|杂言|"),
        QStringLiteral("17|泊船瓜洲|王安石|宋|七绝|"),
        QStringLiteral("18|梅花|王安石|宋|五绝|"),
        QStringLiteral("19|题西林壁□|苏轼|宋|七绝|"),
    };
    QCOMPARE(rows(*m_index, "select id, tm, zz, nd, tc, lb from sici order by id"), expected);
    QCOMPARE(rows(*m_content, "select group_concat(id) from (select id from sici order by id)"),
             rows(*m_index, "select group_concat(id) from (select id from sici order by id)"));
    QCOMPARE(rows(*m_index, "select count(*) from tmpid"), QStringList{QStringLiteral("0")});
    QCOMPARE(rows(*m_index, "select typeof(id) from sici limit 1"), QStringList{QStringLiteral("integer")});
}

void TestBuilder::contentKeepsLineBreaksQuotesAndDashes()
{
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

void TestBuilder::poetsOnePerNameAndDynasty()
{
    const QStringList expected = {
        QStringLiteral("李白|唐|李白，字太白，号“青莲居士”。"),
        QStringLiteral("杜甫|唐|杜甫，字子美。\n自号少陵野老。"),
        QStringLiteral("孟'浩然|唐|孟浩然，襄州襄阳人。"),
        QStringLiteral("王昌龄|唐|"),
        QStringLiteral("王安石|宋|王安石，字介甫。"),
        QStringLiteral("苏轼|宋|苏轼，字子瞻，号东坡居士。"), // the ci file supplies the missing biography
        QStringLiteral("李清照|宋|李清照，号易安居士。"),
        QStringLiteral("李煜|南唐|李煜，南唐后主。"),
    };
    QCOMPARE(rows(*m_index, "select zz, nd, js from poet order by rowid"), expected);
}

void TestBuilder::summaryCountsWhatWasWritten()
{
    QCOMPARE(m_summary.works, 19);
    QCOMPARE(m_summary.poets, 8);
    QCOMPARE(m_summary.biographies, 7);
    QCOMPARE(m_summary.replacedCharacters, 1); // 𠀀 has no GBK code
    QCOMPARE(m_summary.worksPerDynasty.value(QStringLiteral("唐")), 7);
    QCOMPARE(m_summary.worksPerDynasty.value(QStringLiteral("宋")), 5);
    QCOMPARE(m_summary.worksPerDynasty.value(QStringLiteral("先秦")), 2);
}

void TestBuilder::limitCutsTheSongPoems()
{
    QTemporaryDir dir;
    const BuildSummary summary = buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), dir.path(),
                                                settings::catalogueKey, 18);
    QCOMPARE(summary.works, 18);
    Connection content(dir.filePath(QStringLiteral("sici.dbf")));
    QCOMPARE(value(content, "select max(id) from sici"), QByteArray("18"));
    QCOMPARE(summary.replacedCharacters, 0);
}

void TestBuilder::rebuildGivesTheSameContent()
{
    QTemporaryDir dir;
    buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), dir.path(), settings::catalogueKey);
    Connection index(dir.filePath(QStringLiteral("sici.idb")));
    index.setEncryptionKey(settings::catalogueKey);
    Connection content(dir.filePath(QStringLiteral("sici.dbf")));
    for (const char *sql : {"select * from sici", "select * from poet"})
        QCOMPARE(rows(index, sql), rows(*m_index, sql));
    QCOMPARE(rows(content, "select * from sici"), rows(*m_content, "select * from sici"));
    // The index is encrypted: without the key it is no database.
    Connection noKey(dir.filePath(QStringLiteral("sici.idb")));
    QVERIFY_THROWS_EXCEPTION(AppError, noKey.open());
}

void TestBuilder::welcomeReadme()
{
    QFile readme(m_dir.filePath(QStringLiteral("readme.txt")));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = gbk::decode(readme.readAll());
    QVERIFY(text.startsWith(QStringLiteral("欢迎使用墨澜吟苑\n")));
    QVERIFY(text.contains(QStringLiteral("MIT")));
    QVERIFY(!text.contains(QChar(0xFFFD)) && !text.contains(QLatin1Char('?'))); // every character has GBK bytes
}

void TestBuilder::scaleCopiesTheWorksWithNewIds()
{
    QTemporaryDir dir;
    const BuildSummary summary = buildCatalogue(QStringLiteral(FIXTURE_DATA_DIR), dir.path(), settings::catalogueKey,
                                                fullCatalogueSize, {}, 3);
    QCOMPARE(summary.works, 3 * m_summary.works);
    Connection index(dir.filePath(QStringLiteral("sici.idb")));
    index.setEncryptionKey(settings::catalogueKey);
    Connection content(dir.filePath(QStringLiteral("sici.dbf")));
    const QStringList once = rows(*m_index, "select tm, zz, nd, tc, lb from sici order by id");
    QCOMPARE(rows(index, "select tm, zz, nd, tc, lb from sici order by id"), once + once + once);
    const QStringList texts = rows(*m_content, "select nr, zs, yw, jx from sici order by id");
    QCOMPARE(rows(content, "select nr, zs, yw, jx from sici order by id"), texts + texts + texts);
    QCOMPARE(value(index, "select count(distinct id) from sici"), QByteArray::number(3 * m_summary.works));
    QCOMPARE(rows(index, "select * from poet"), rows(*m_index, "select * from poet"));
}

void TestBuilder::numberedFilesSortByNumber()
{
    const QStringList files = DataSetReader::numberedFiles(
        QStringLiteral(FIXTURE_DATA_DIR "/quantangshi"), QStringLiteral("poet.tang."));
    QStringList names;
    for (const QString &file : files)
        names.append(file.section(QLatin1Char('/'), -1));
    QCOMPARE(names, (QStringList{QStringLiteral("poet.tang.0.json"), QStringLiteral("poet.tang.200.json"),
                                 QStringLiteral("poet.tang.1000.json")}));
}

void TestBuilder::genreFromShape_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("genre");
    const int poem = static_cast<int>(WorkKind::Poem);
    const QString five4 = QStringLiteral("一二三四五，一二三四五。一二三四五，一二三四五。");
    const QString seven4 = QStringLiteral("一二三四五六七，一二三四五六七。一二三四五六七，一二三四五六七。");
    QTest::newRow("五绝") << poem << QString() << five4 << QStringLiteral("五绝");
    QTest::newRow("七绝") << poem << QString() << seven4 << QStringLiteral("七绝");
    QTest::newRow("五律") << poem << QString() << five4 + five4 << QStringLiteral("五律");
    QTest::newRow("七律") << poem << QString() << seven4 + QStringLiteral("\r\n") + seven4 << QStringLiteral("七律");
    QTest::newRow("五古") << poem << QString() << five4 + five4 + five4 << QStringLiteral("五古");
    QTest::newRow("五排") << poem << QStringLiteral("五言排律") << five4 + five4 + five4 << QStringLiteral("五排");
    QTest::newRow("七排") << poem << QStringLiteral("排律") << seven4 + seven4 + seven4 << QStringLiteral("七排");
    QTest::newRow("七古") << poem << QString() << seven4 + seven4 + seven4 << QStringLiteral("七古");
    QTest::newRow("四古") << poem << QString() << QStringLiteral("关关雎鸠，在河之洲。") << QStringLiteral("四古");
    QTest::newRow("杂言") << poem << QString() << QStringLiteral("一二三，一二三四五。") << QStringLiteral("杂言");
    QTest::newRow("六言") << poem << QString() << QStringLiteral("一二三四五六，一二三四五六。") << QStringLiteral("杂言");
    QTest::newRow("empty") << poem << QString() << QString() << QStringLiteral("杂言");
    QTest::newRow("词") << static_cast<int>(WorkKind::Ci) << QString() << five4 << QStringLiteral("词");
    QTest::newRow("散曲") << static_cast<int>(WorkKind::Qu) << QString() << five4 << QStringLiteral("散曲");
}

void TestBuilder::genreFromShape()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, genre);
    QCOMPARE(genreOf(static_cast<WorkKind>(kind), title, text), genre);
}

void TestBuilder::categoryOnlyWithoutDoubt_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("category");
    QTest::newRow("送") << QStringLiteral("送杜少府之任蜀州") << QStringLiteral("送别");
    QTest::newRow("留别 is not also 送别") << QStringLiteral("留别王维") << QStringLiteral("留别");
    QTest::newRow("怀古") << QStringLiteral("越中览古") << QStringLiteral("怀古");
    QTest::newRow("边塞") << QStringLiteral("出塞") << QStringLiteral("边塞");
    QTest::newRow("two categories: none") << QStringLiteral("塞上送别") << QString();
    QTest::newRow("no keyword") << QStringLiteral("静夜思") << QString();
}

void TestBuilder::categoryOnlyWithoutDoubt()
{
    QFETCH(QString, title);
    QFETCH(QString, category);
    QCOMPARE(categoryOf(title), category);
}

QTEST_GUILESS_MAIN(TestBuilder)
#include "tst_builder.moc"
