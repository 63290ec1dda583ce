// The content search's hits read as a table from memory, in the order handed over.
#include "base/apperror.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/hitlist.h"
#include "catalogue/pairindex.h"
#include "catalogue/statement.h"
#include "tests/common/fixture.h"

#include <QTest>
#include <functional>
#include <sqlite3.h>

namespace {

const char *const joined = "select sici.id from temp.hits cross join sici where sici.id = hits.id";

// Steps a statement: its first `first` rows, then `between()`, then the rest.
std::vector<qint64> ids(Connection &db, const char *sql, std::size_t first = 0,
                        const std::function<void()> &between = {}) {
    Statement rows(db, sql);
    std::vector<qint64> out;
    while (rows.step()) {
        out.push_back(rows.integer(0));
        if (out.size() == first && between)
            between();
    }
    return out;
}

} // namespace

class TestHitList : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void readsTheListInItsOrder_data();
    void readsTheListInItsOrder();
    void readsStoredIds_data();
    void readsStoredIds();
    void anOpenStatementKeepsItsList();
    void worksAgainOnAFreshHandle();
    void joinsWithoutASort();

  private:
    std::unique_ptr<Connection> m_index;
};

void TestHitList::init() {
    m_index = std::make_unique<Connection>(fixture::catalogueDir() + QStringLiteral("/sici.idb"));
    m_index->setEncryptionKey(buildconfig::catalogueKey);
    m_index->open();
}

void TestHitList::readsTheListInItsOrder_data() {
    QTest::addColumn<std::vector<qint64>>("given");
    QTest::addColumn<std::vector<qint64>>("read");
    QTest::newRow("ascending") << std::vector<qint64>{1, 2, 3} << std::vector<qint64>{1, 2, 3};
    QTest::newRow("any order, as given")
        << std::vector<qint64>{24, 3, 17, 1} << std::vector<qint64>{24, 3, 17, 1};
    QTest::newRow("none") << std::vector<qint64>{} << std::vector<qint64>{};
    QTest::newRow("ids no work has are left out by the join")
        << std::vector<qint64>{0, 5, -7, 999999, 6} << std::vector<qint64>{5, 6};
    std::vector<qint64> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back(i % 24 + 1);
    QTest::newRow("100,000, repeats kept") << many << many;
}

void TestHitList::readsTheListInItsOrder() {
    QFETCH(std::vector<qint64>, given);
    QFETCH(std::vector<qint64>, read);
    HitList hits(*m_index);
    hits.set(given);
    QCOMPARE(hits.size(), static_cast<qsizetype>(given.size()));
    QCOMPARE(ids(*m_index, joined), read);
    QCOMPARE(ids(*m_index, "select id from temp.hits"), given);
}

// Ids as the index of characters stores them are read as the list they encode.
void TestHitList::readsStoredIds_data() {
    QTest::addColumn<std::vector<qint64>>("given");
    QTest::newRow("one") << std::vector<qint64>{5};
    QTest::newRow("ascending") << std::vector<qint64>{1, 2, 3, 24};
    QTest::newRow("none") << std::vector<qint64>{};
    // Differences of one, two, three and four bytes.
    QTest::newRow("wide gaps") << std::vector<qint64>{100, 300, 20000, 3000000, 400000000};
    std::vector<qint64> many;
    for (qint64 id = 1; id <= 300000; id += 1 + id % 3)
        many.push_back(id);
    QTest::newRow("many") << many;
}

void TestHitList::readsStoredIds() {
    QFETCH(std::vector<qint64>, given);
    HitList hits(*m_index);
    hits.setStored(pairindex::encodeIds(given));
    QCOMPARE(hits.size(), static_cast<qsizetype>(given.size()));
    QCOMPARE(ids(*m_index, "select id from temp.hits"), given);
    // Read again from its start, as a statement opened once more reads it.
    QCOMPARE(ids(*m_index, "select id from temp.hits"), given);
    std::vector<qint64> works;
    std::copy_if(given.begin(), given.end(), std::back_inserter(works),
                 [](qint64 id) { return id >= 1 && id <= 24; });
    QCOMPARE(ids(*m_index, joined), works);
}

void TestHitList::anOpenStatementKeepsItsList() {
    HitList hits(*m_index);
    hits.set({4, 3, 2, 1});
    // Halfway through, the next search hands over its list: the statement reading the old
    // one ends it, and the next statement reads the new one.
    QCOMPARE(ids(*m_index, joined, 2,
                 [&hits] {
                     hits.set({9, 8});
                 }),
             (std::vector<qint64>{4, 3, 2, 1}));
    QCOMPARE(ids(*m_index, joined), (std::vector<qint64>{9, 8}));
    // The same for ids as stored, either way.
    hits.setStored(pairindex::encodeIds({1, 2, 3}));
    QCOMPARE(ids(*m_index, joined, 1,
                 [&hits] {
                     hits.set({9, 8});
                 }),
             (std::vector<qint64>{1, 2, 3}));
    QCOMPARE(ids(*m_index, joined, 1,
                 [&hits] {
                     hits.setStored(pairindex::encodeIds({5, 6}));
                 }),
             (std::vector<qint64>{9, 8}));
    QCOMPARE(ids(*m_index, joined), (std::vector<qint64>{5, 6}));
    // So does one open while the list object itself goes.
    Connection other(m_index->fileName());
    other.setEncryptionKey(buildconfig::catalogueKey);
    auto second = std::make_unique<HitList>(other);
    second->set({7, 6});
    QCOMPARE(ids(other, joined, 1, [&second] { second.reset(); }), (std::vector<qint64>{7, 6}));
}

void TestHitList::worksAgainOnAFreshHandle() {
    HitList hits(*m_index);
    hits.set({1});
    m_index->close();
    hits.set({2, 3});
    QCOMPARE(ids(*m_index, joined), (std::vector<qint64>{2, 3}));
}

void TestHitList::joinsWithoutASort() {
    HitList hits(*m_index);
    hits.set({3, 1});
    Statement plan(*m_index, QByteArray("explain query plan ") + joined);
    QByteArray steps;
    while (plan.step())
        steps += plan.view(3).toByteArray() + "; ";
    // The hits are read in order, each work found by its id.
    QVERIFY2(steps.startsWith("SCAN TABLE hits VIRTUAL TABLE") &&
                 steps.contains("; SEARCH TABLE sici USING INTEGER PRIMARY KEY"),
             steps.constData());
    QVERIFY2(!steps.contains("B-TREE"), steps.constData());
}

QTEST_GUILESS_MAIN(TestHitList)
#include "tst_hitlist.moc"
