// A search's hits put in fame order in memory, against the same order read by SQLite.
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/fameorder.h"
#include "catalogue/statement.h"
#include "tests/common/fixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// Takes the first column of each row in the order SQLite yields it; the tests compare these
// vectors element by element, so order counts as much as content.
std::vector<qint64> ids(Connection &db, const char *sql) {
    Statement rows(db, sql);
    std::vector<qint64> out;
    while (rows.step())
        out.push_back(rows.integer(0));
    return out;
}

// The key is set before any statement runs on the connection. The caller owns the result and keeps
// it alive while a FameOrder or Statement refers to it.
std::unique_ptr<Connection> index(const QString &dir) {
    auto connection = std::make_unique<Connection>(dir + QStringLiteral("/sici.idb"));
    connection->setEncryptionKey(buildconfig::catalogueKey);
    return connection;
}

} // namespace

class TestFameOrder : public QObject {
    Q_OBJECT
  private slots:
    void sameOrderAsTheStatement_data();
    void sameOrderAsTheStatement();
    void withoutFiguresTheListStays();
};

void TestFameOrder::sameOrderAsTheStatement_data() {
    QTest::addColumn<QByteArray>("selection");
    QTest::addColumn<int>("count");
    QTest::newRow("every work") << QByteArray("1 = 1") << 24;
    QTest::newRow("the Tang works")
        << QByteArray("id in (select id from sici where nd = cast(x'ccc6' as text))") << 8;
    // All these rows tie on rd, so the id alone decides their order.
    QTest::newRow("works without figures only: by id") << QByteArray("rd = 0") << 12;
    QTest::newRow("one work") << QByteArray("id = 8") << 1;
    QTest::newRow("none") << QByteArray("id < 0") << 0;
}

void TestFameOrder::sameOrderAsTheStatement() {
    QFETCH(QByteArray, selection);
    QFETCH(int, count);
    const auto db = index(fixture::catalogueDir());
    const QByteArray where = " where " + selection; // x'ccc6' is 唐 in GBK
    std::vector<qint64> hits =
        ids(*db, QByteArray("select id from fame" + where + " order by id").constData());
    // Guards against a selection that matches nothing, where two empty lists would compare equal.
    QCOMPARE(hits.size(), static_cast<std::size_t>(count));
    FameOrder order(*db);
    QVERIFY(order.available());
    order.sort(hits);
    QCOMPARE(
        hits,
        ids(*db, QByteArray("select id from fame" + where + " order by rd desc, id").constData()));
    // Hits in any order come out the same.
    std::reverse(hits.begin(), hits.end());
    // Reversal leaves equal rd values with their ids descending, so a stable sort on rd alone
    // would pass the first comparison but fail this one.
    order.sort(hits);
    QCOMPARE(
        hits,
        ids(*db, QByteArray("select id from fame" + where + " order by rd desc, id").constData()));
}

void TestFameOrder::withoutFiguresTheListStays() {
    // A catalogue of an older build, without the table; ids no work has.
    QTemporaryDir dir;
    // Works on a copy, since dropping the table would spoil the shared fixture for other tests.
    fixture::copyCatalogue(dir.path());
    fixture::execSql(dir.filePath(QStringLiteral("sici.idb")), buildconfig::catalogueKey,
                     "drop table fame");
    // Declared after dir, so the connection is destroyed before the directory is removed.
    const auto db = index(dir.path());
    FameOrder order(*db);
    QVERIFY(!order.available());
    // Neither ascending nor descending, so a fallback to sorting by id would show as 3, 5, 9.
    std::vector<qint64> hits{5, 3, 9};
    order.sort(hits);
    QCOMPARE(hits, (std::vector<qint64>{5, 3, 9}));
    // With figures, an id beyond them counts as unknown: after the known, by id.
    const auto full = index(fixture::catalogueDir());
    FameOrder known(*full);
    std::vector<qint64> mixed{999999, 10, 1, -4};
    known.sort(mixed);
    // Only 1 leads; 10 ranks level with the ids that have no row and falls between -4 and 999999
    // by id.
    QCOMPARE(mixed, (std::vector<qint64>{1, -4, 10, 999999}));
}

QTEST_GUILESS_MAIN(TestFameOrder)
#include "tst_fameorder.moc"
