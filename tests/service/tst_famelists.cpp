// 按热度排序 on the lists SQL finds: quick and advanced search results and a poet's works,
// against an order worked out here from the stored headings and fame figures, on the
// fixture catalogue and on one built before the works' copy in fame order.
#include "base/apperror.h"
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/indexstatements.h"
#include "catalogue/query.h"
#include "catalogue/statement.h"
#include "service/catalogue.h"
#include "tests/common/fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <sqlite3.h>

namespace {

// One row of sici beside its fame figure, held decoded so that the searches can be repeated on it
// in plain C++ without the SQL being tested.
struct Work {
    qint64 id = 0;
    int fame = 0;
    QString tm, zz, tc, lb;
};

// Every work with its figure, read straight from the file (0 where the fame table has no
// row for it).
QList<Work> storedWorks(const QString &dir) {
    Connection db(dir + QStringLiteral("/sici.idb"));
    db.setEncryptionKey(QByteArray(buildconfig::catalogueKey));
    db.open();
    // The left join keeps a work that has no fame row, and coalesce gives it 0. An inner join
    // would drop it from the expected lists although a search can still find it. No order is asked
    // for here, since expected() sorts.
    Statement rows(db, "select sici.id, coalesce(fame.rd, 0), tm, zz, tc, lb from sici "
                       "left join fame on fame.id = sici.id");
    QList<Work> works;
    // The headings are stored as GBK bytes. Decoding them first makes contains() and startsWith()
    // compare whole characters, where a byte search could match across the boundary of two.
    const auto text = [&rows](int column) { return gbk::decode(rows.bytes(column)); };
    while (rows.step())
        works.append({rows.integer(0), static_cast<int>(rows.integer(1)), text(2), text(3), text(4),
                      text(5)});
    return works;
}

// The ids of the works that match, by id or most famous first with ties by id.
QList<qint64> expected(QList<Work> works, const std::function<bool(const Work &)> &matches,
                       bool byFame) {
    // Works 7 (fame 3), 2 (fame 3) and 5 (fame 9) come out as 5, 2, 7 by fame and as 2, 5, 7 by
    // id. The list is taken by value, so the caller can ask for both orders from the same one.
    std::stable_sort(works.begin(), works.end(), [byFame](const Work &a, const Work &b) {
        if (byFame && a.fame != b.fame)
            return a.fame > b.fame;
        return a.id < b.id;
    });
    QList<qint64> ids;
    for (const Work &w : works)
        if (matches(w))
            ids.append(w.id);
    return ids;
}

// Reads the list to its end before counting, because the rows arrive in blocks and a longer list
// would otherwise be compared by its first blocks alone. Column 0 has to be the id in both kinds
// of list.
QList<qint64> listed(Query &list) {
    while (!list.allRowsRead())
        list.fetchBlock();
    QList<qint64> ids;
    for (int row = 0; row < list.recordCount(); ++row)
        ids.append(list.value(row, 0).toLongLong());
    return ids;
}

// Passed through the test table as an int and cast back in inTheOrderChosen(), which spares
// registering a metatype.
enum class Search { title, author, advanced, poetWorks };

} // namespace

class TestFameLists : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void inTheOrderChosen_data();
    void inTheOrderChosen();
    void aPoetsWorksNeedNoSort();

  private:
    QTemporaryDir m_older; // the fixture catalogue without the copy in fame order
};

// Runs once, ahead of the tests. Only sici_rd is dropped, so this copy still has its fame figures
// and fame order must be reached without the ranked copy.
void TestFameLists::initTestCase() {
    fixture::copyCatalogue(m_older.path());
    fixture::execSql(m_older.filePath(QStringLiteral("sici.idb")), buildconfig::catalogueKey,
                     "drop table sici_rd");
}

void TestFameLists::inTheOrderChosen_data() {
    QTest::addColumn<bool>("older");
    QTest::addColumn<bool>("byFame");
    QTest::addColumn<int>("search");
    QTest::addColumn<QString>("term");
    // Ten searches for each of the four pairings make 40 rows, and the prefix built here keeps
    // their names distinct.
    for (const bool older : {false, true}) {
        for (const bool byFame : {false, true}) {
            const QByteArray name =
                QByteArray(older ? "older catalogue, " : "") + (byFame ? "by fame: " : "by id: ");
            const auto row = [&](const char *what, Search search, const QString &term) {
                QTest::newRow(QByteArray(name + what).constData())
                    << older << byFame << static_cast<int>(search) << term;
            };
            row("title 月", Search::title, QStringLiteral("月"));
            row("title 明月", Search::title, QStringLiteral("明月"));
            // Nothing should match this one, so an empty list is compared with an empty list, as
            // for the works of nobody below.
            row("title none", Search::title, QStringLiteral("无此题"));
            row("author 李", Search::author, QStringLiteral("李"));
            row("author 王安石", Search::author, QStringLiteral("王安石"));
            row("advanced 七绝", Search::advanced, QStringLiteral("七绝"));
            row("advanced 词", Search::advanced, QStringLiteral("词"));
            row("works of 李白", Search::poetWorks, QStringLiteral("李白"));
            row("works of 苏轼", Search::poetWorks, QStringLiteral("苏轼"));
            row("works of nobody", Search::poetWorks, QStringLiteral("无此人"));
        }
    }
}

void TestFameLists::inTheOrderChosen() {
    QFETCH(bool, older);
    QFETCH(bool, byFame);
    QFETCH(int, search);
    QFETCH(QString, term);
    const QString dir = older ? m_older.path() : fixture::catalogueDir();
    const QList<Work> works = storedWorks(dir);
    // Guards against a nearly empty catalogue, on which almost any order would pass.
    QVERIFY(works.size() > 20);
    const QString before = QDir::currentPath();
    // The catalogue is opened below without a path, so the current directory decides which of the
    // two it reads.
    QDir::setCurrent(dir);
    {
        Catalogue catalogue;
        catalogue.openContent();
        catalogue.openIndex();
        // Both catalogues must offer fame order, and only the newer one has the ranked copy. This
        // proves that each row tests the path its name claims.
        QVERIFY(catalogue.hasFame());
        QCOMPARE(catalogue.hasFameRanked(), !older);
        catalogue.setFameOrder(byFame);
        const QByteArray bytes = gbk::encode(term);
        std::function<bool(const Work &)> matches;
        // Searches fill the results list. A poet's works go to a list of their own, so that case
        // changes this as well.
        Catalogue::List list = Catalogue::List::Results;
        switch (static_cast<Search>(search)) {
        case Search::title:
            catalogue.titleSearch(bytes);
            matches = [term](const Work &w) { return w.tm.contains(term); };
            break;
        case Search::author:
            catalogue.authorSearch(bytes);
            matches = [term](const Work &w) { return w.zz.contains(term); };
            break;
        case Search::advanced: {
            // 体裁 starts with the term.
            indexsql::AdvancedConditions conditions;
            conditions.genre = bytes;
            catalogue.advancedSearch(conditions);
            matches = [term](const Work &w) { return w.tc.startsWith(term); };
            break;
        }
        case Search::poetWorks:
            catalogue.listPoetWorks(bytes);
            // Equality, where the author search above accepts any name containing the term: 李
            // finds 李白 there but would find nothing here.
            matches = [term](const Work &w) { return w.zz == term; };
            list = Catalogue::List::PoetWorks;
            break;
        }
        const QList<qint64> want = expected(works, matches, byFame);
        QCOMPARE(listed(catalogue.list(list)), want);
        // Turned the other way, the same list is listed again in the other order.
        catalogue.setFameOrder(!byFame);
        // Changing the setting is followed by reorder(), which lists the same search again without
        // its term being given anew. Each row therefore checks a switch between the orders too.
        catalogue.reorder();
        QCOMPARE(listed(catalogue.list(list)), expected(works, matches, !byFame));
    }
    QDir::setCurrent(before);
}

void TestFameLists::aPoetsWorksNeedNoSort() {
    // Read from the copy in fame order, a list's first rows come before all its matches are
    // found: SQLite walks the copy, or its index on zz, in place order.
    Connection db(fixture::catalogueDir() + QStringLiteral("/sici.idb"));
    db.setEncryptionKey(QByteArray(buildconfig::catalogueKey));
    db.open();
    // Returns SQLite's description of how it would run the statement, one step to a line, without
    // running it. Column 3 of the plan's rows holds the readable text.
    const auto plan = [&db](const QByteArray &sql) {
        QString steps;
        try {
            Statement explain(db, "explain query plan " + sql);
            while (explain.step())
                steps += explain.text(3) + u'\n';
        } catch (const AppError &error) {
            return error.message();
        }
        return steps;
    };
    const QByteArray liBai = gbk::encode(u"李白");
    indexsql::AdvancedConditions conditions;
    conditions.genre = gbk::encode(u"七绝");
    conditions.author = liBai;
    for (const QByteArray &sql :
         {indexsql::poetWorks(liBai, indexsql::WorkOrder::byFame),
          indexsql::liBaiWorks(indexsql::WorkOrder::byFame),
          indexsql::titleSearch(gbk::encode(u"明月"), indexsql::WorkOrder::byFame),
          indexsql::authorSearch(liBai, indexsql::WorkOrder::byFame),
          indexsql::advancedSearch(conditions, indexsql::WorkOrder::byFame)}) {
        const QString steps = plan(sql);
        // This accepts the table or its index, as sici_rd_zz also contains the name. The last
        // check of this test is the stricter one.
        QVERIFY2(steps.contains(QLatin1String("sici_rd")), qPrintable(steps));
        // SQLite names a temporary B-tree in its plan when it has to collect rows for sorting,
        // which would hold back the first row until every match was found.
        QVERIFY2(!steps.contains(QLatin1String("TEMP B-TREE")), qPrintable(steps));
    }
    // A poet's works must go through the index on zz, since a walk over the whole copy would pass
    // both checks above.
    QVERIFY(plan(indexsql::poetWorks(liBai, indexsql::WorkOrder::byFame))
                .contains(QLatin1String("sici_rd_zz")));
}

// Needs no display, as only a core application is created.
QTEST_GUILESS_MAIN(TestFameLists)
#include "tst_famelists.moc"
