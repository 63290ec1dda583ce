/*
 * Pins down the SQL the statement builders write, and tries the title filter on real rows. The
 * builders return GBK bytes, so the text tests decode the result and compare it with a whole
 * expected statement, where a changed space or order already fails. QtTest runs each test function
 * once per row of the function with the same name plus _data, and QFETCH takes the columns by
 * name. The title filter is also run on an in-memory table beside a plain like, because its two
 * forms must find the same works.
 */
#include "base/gbk.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/indexstatements.h"
#include "catalogue/query.h"
#include "catalogue/sqltext.h"
#include "tests/common/fixture.h"

#include <QRandomGenerator>
#include <QTest>

using indexsql::AdvancedConditions;

class TestStatements : public QObject {
    Q_OBJECT
  private slots:
    void statements_data();
    void statements();
    void advanced_data();
    void advanced();
    void titleFilterFindsWhatTheLikeFinds_data();
    void titleFilterFindsWhatTheLikeFinds();
};

void TestStatements::statements_data() {
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QString>("expected");
    // The shared head of the statements that list works with title and author; a row gives only
    // what follows it.
    const QString works = "select id,tm as 作品,zz as 作者 from sici";
    QTest::newRow("title") << indexsql::titleSearch(fixture::gbk("明月"))
                           << works + " where tm like '%明月%'";
    QTest::newRow("title with quote")
        << indexsql::titleSearch("O'Hara") << works + " where tm like '%O''Hara%'";
    // Wildcards in the typed text are passed on as they are: the user's % between the two added
    // ones gives '%%%', which matches any title that is not null.
    QTest::newRow("title percent alone")
        << indexsql::titleSearch("%") << works + " where tm like '%%%'";
    // The C++ literal "a_\\" holds a single backslash, and so does the expected text: a like
    // without an escape clause treats the backslash as an ordinary character.
    QTest::newRow("title underscore, backslash")
        << indexsql::titleSearch("a_\\") << works + " where tm like '%a_\\%'";
    QTest::newRow("author") << indexsql::authorSearch(fixture::gbk("李'白"))
                            << works + " where zz like '%李''白%'";
    // Whole GBK characters: the titles from the prefix up to the prefix with its last byte
    // one higher (静夜 is BE B2 D2 B9, so up to BE B2 D2 BA), in id order.
    QTest::newRow("title filter of characters is a range")
        << indexsql::titleFilter(fixture::gbk("静夜"))
        << works + " where id in (select id from sici where tm >= '静夜' and tm < '" +
               gbk::decode("\xBE\xB2\xD2\xBA") + "') order by id";
    // SQLite's like by default ignores the case of ASCII letters, so O明 must find o明 too. A byte
    // range would miss it, and the like is kept.
    QTest::newRow("title filter with a letter")
        << indexsql::titleFilter(fixture::gbk("O明")) << works + " where tm like 'O明%'";
    // Here _ stands for any one character, which a range from one text to another can't express.
    QTest::newRow("title filter with a wildcard")
        << indexsql::titleFilter(fixture::gbk("明_")) << works + " where tm like '明_%'";
    // A quote has neither case nor a wildcard meaning, so the range is used. Its byte 0x27 is
    // doubled in the lower bound; one higher is 0x28, the plain ( that ends the upper bound.
    QTest::newRow("title filter with a quote")
        << indexsql::titleFilter(fixture::gbk("明'"))
        << works +
               " where id in (select id from sici where tm >= '明''' and tm < '明(') order by id";
    QTest::newRow("content hits") << contentsql::contentHits(fixture::gbk("春风"))
                                  << "select id from sici where nr like '%春风%'";
    QTest::newRow("display request")
        << indexsql::displayRequest("123") << "SELECT * FROM sici where id='123' limit 1";
    QTest::newRow("display request, quote")
        << indexsql::displayRequest("1'") << "SELECT * FROM sici where id='1''' limit 1";
    // The content file is asked the same; the view shows this text where it has no row.
    QTest::newRow("content request")
        << contentsql::displayRequest("123") << "SELECT * FROM sici where id='123' limit 1";
    QTest::newRow("content request, quote")
        << contentsql::displayRequest("1'") << "SELECT * FROM sici where id='1''' limit 1";
    QTest::newRow("the works' texts") << contentsql::texts() << "select nr from sici";
    QTest::newRow("titles and authors")
        << indexsql::titlesAndAuthors() << "select tm, zz from sici";
    QTest::newRow("first result list")
        << indexsql::firstResultList() << "select id,tm as 作品 from sici order by id";
    QTest::newRow("poets of 唐 at the start")
        << indexsql::tangPoets() << "select zz as 作者 from poet where nd like '%唐%'";
    QTest::newRow("works of 李白 at the start")
        << indexsql::liBaiWorks() << "select id,tm as 作品 from sici where zz ='李白'";
    QTest::newRow("poet row") << indexsql::poetRow(fixture::gbk("孟'浩然"))
                              << "select * from poet where zz='孟''浩然'";
    QTest::newRow("poets of 唐") << indexsql::dynastyPoets(fixture::gbk("唐"))
                                 << "select zz as \"唐作者\" from poet where nd like '%唐%'";
    // The heading keeps the name as chosen while the condition looks for the shorter 五; 魏晋
    // likewise becomes 晋 in the next row.
    QTest::newRow("poets of 五代") << indexsql::dynastyPoets(fixture::gbk("五代"))
                                   << "select zz as \"五代作者\" from poet where nd like '%五%'";
    QTest::newRow("poets of 魏晋") << indexsql::dynastyPoets(fixture::gbk("魏晋"))
                                   << "select zz as \"魏晋作者\" from poet where nd like '%晋%'";
    QTest::newRow("works of a poet") << indexsql::poetWorks(fixture::gbk("李白"))
                                     << "select id,tm as \"李白作品\" from sici where zz ='李白'";
    // One name, two kinds of quoting: inside the double-quoted heading only the " is doubled,
    // inside the single-quoted value only the '.
    QTest::newRow("works, quotes in name")
        << indexsql::poetWorks(fixture::gbk("a\"b'c"))
        << "select id,tm as \"a\"\"b'c作品\" from sici where zz ='a\"b''c'";
}

void TestStatements::statements() {
    QFETCH(QByteArray, built);
    QFETCH(QString, expected);
    QCOMPARE(gbk::decode(built), expected);
}

void TestStatements::advanced_data() {
    QTest::addColumn<QString>("dynasty");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    // With 1=1 in place, each condition that is filled in can be added as " and ...", whichever
    // comes first; an empty one adds nothing.
    const QString base = "select id,tm as 作品,zz as 作者 from sici where 1=1";
    // The conditions come out as genre, category, dynasty, author, title, not in the order of the
    // columns above.
    QTest::newRow("all five, fixed order")
        << "唐"
        << "七言"
        << "送别"
        << "李'白"
        << "月"
        << base + " and tc like '七言%' and lb ='送别' and nd like '%唐%' and zz like '%李''白%' "
                  "and tm like '%月%'";
    QTest::newRow("五代 becomes 五") << "五代"
                                     << ""
                                     << ""
                                     << ""
                                     << "" << base + " and nd like '%五%'";
    QTest::newRow("魏晋 becomes 晋") << "魏晋"
                                     << ""
                                     << ""
                                     << ""
                                     << "" << base + " and nd like '%晋%'";
    QTest::newRow("genre is a prefix") << ""
                                       << "五律"
                                       << ""
                                       << ""
                                       << "" << base + " and tc like '五律%'";
    QTest::newRow("category is equal") << ""
                                       << ""
                                       << "怀古"
                                       << ""
                                       << "" << base + " and lb ='怀古'";
    QTest::newRow("title only") << ""
                                << ""
                                << ""
                                << ""
                                << "%_" << base + " and tm like '%%_%'";
}

void TestStatements::advanced() {
    QFETCH(QString, dynasty);
    QFETCH(QString, genre);
    QFETCH(QString, category);
    QFETCH(QString, author);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    // The values are matched to the conditions by position, so this order has to follow that of
    // the struct.
    const AdvancedConditions conditions{fixture::gbk(dynasty), fixture::gbk(genre),
                                        fixture::gbk(category), fixture::gbk(author),
                                        fixture::gbk(title)};
    QCOMPARE(gbk::decode(indexsql::advancedSearch(conditions)), expected);
}

// The title filter against the plain like over every title, on generated titles of
// pieces that look alike byte for byte: prefixes of whole characters take the range,
// others the like, and each gives exactly the rows and order the like gives.
void TestStatements::titleFilterFindsWhatTheLikeFinds_data() {
    // A fixed seed makes the same titles and prefixes on every run, so a failure can be repeated.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<QByteArray>>("pieces");
    // C3 F7 and C3 F8 differ by one in the last byte: the range for the first ends exactly where
    // titles starting with the second begin, and must leave them out.
    QTest::newRow("Chinese characters")
        << 1u << QList<QByteArray>{"\xC3\xF7", "\xD4\xC2", "\xBE\xB2", "\xD2\xB9", "\xC3\xF8"};
    // A lone C3 can pair with the first byte of the piece after it, and a last byte of FF has no
    // byte one higher to end a range with.
    QTest::newRow("lone and edge bytes")
        << 2u << QList<QByteArray>{"\xC3\xF7", "\xC3", "\x80", "\xFE\xFE", "\x81\x40", "\xC3\xFF"};
    // The trail byte of 81 5F has the same value as the wildcard _.
    QTest::newRow("letters, wildcards, trail 0x5F")
        << 3u << QList<QByteArray>{"\xC3\xF7", "a", "A", "%", "_", "\x81\x5F", "1", " ", "'"};
}

void TestStatements::titleFilterFindsWhatTheLikeFinds() {
    QFETCH(quint32, seed);
    QFETCH(QList<QByteArray>, pieces);
    QRandomGenerator random(seed);
    // Joins 1 to most random pieces: bounded(5) gives 0 to 4, hence the 1 added.
    const auto text = [&](int most) {
        QByteArray out;
        for (int n = 1 + static_cast<int>(random.bounded(most)); n > 0; --n)
            out += pieces[random.bounded(static_cast<int>(pieces.size()))];
        return out;
    };
    Connection db(QStringLiteral(":memory:"));
    db.execute("create table sici(id integer primary key, tm text, zz text)");
    for (int id = 1; id <= 400; ++id)
        db.execute("insert into sici values(" + QByteArray::number(id) + ", " +
                   sqltext::literal(text(5)) + ", 'x')");
    // An index on the title lets SQLite walk the range in title order, so the ids come out
    // ascending only because the statement sorts them.
    db.execute("create index sici_tm on sici(tm)");
    // Keeps the ids in the order the query gives them, so comparing two lists checks the order as
    // well as the rows.
    const auto rows = [&db](const QByteArray &sql) {
        Query query(db);
        query.setSql(sql);
        query.open();
        QList<QByteArray> out;
        for (; !query.eof(); query.next())
            out.append(query.fieldByName("id"));
        return out;
    };
    int ranges = 0;
    for (int i = 0; i < 600; ++i) {
        const QByteArray prefix = text(3);
        const QByteArray built = indexsql::titleFilter(prefix);
        // Adds 1 when the built statement has the range form, 0 when it is the like.
        ranges += built.contains(" tm >= ");
        // Only the fixed text is encoded; the prefix is joined on as raw bytes, since the
        // generated pieces need not form whole GBK characters.
        const QByteArray plain = gbk::encode(QStringLiteral(
                                     "select id,tm as 作品,zz as 作者 from sici where tm like ")) +
                                 sqltext::literal(prefix + '%');
        // The prefix is reported in hex because its bytes may not be readable as text.
        QVERIFY2(rows(built) == rows(plain), prefix.toHex(' ').constData());
    }
    // If the builder fell back to the like every time, both sides would be the same query and the
    // loop would prove nothing.
    QVERIFY(ranges > 100); // the range was tried
}

QTEST_APPLESS_MAIN(TestStatements)
#include "tst_statements.moc"
