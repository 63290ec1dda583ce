// The window's idle time after start-up: the works' rows read ahead on its own connection
// to the index, so that a list read to its end finds their pages in the cache.
#include "buildconfig.h"
#include "catalogue/indexstatements.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"

#include <QSignalSpy>
#include <QTest>
#include <sqlite3.h>

namespace {

// The pages a plain read of 浏览全部's rows on a connection had to fetch from the file.
int pagesMissedReading(sqlite3 *db) {
    int missed = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &missed, &highest, 1);
    const QList<QByteArray> titles = sqliteseam::firstColumn(db, indexsql::browseAll());
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &missed, &highest, 1);
    return titles.size() > 3000 ? missed : -1;
}

} // namespace

class TestIdleReading : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void worksPagesAreReadOnceIdle();
    void listsAfterTheReadingShowAsBefore();
    void windowClosedWhileReading();
};

// The fixture's works with 3,000 more: a table of many pages, as a real catalogue's is.
void TestIdleReading::init() {
    makeCatalogueFolder();
    fixture::execSql(QStringLiteral("sici.idb"), buildconfig::catalogueKey,
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                     "3000) insert into sici select 1000 + i, tm, zz, nd, tc, lb from n, sici "
                     "where sici.id = 1");
    QVERIFY(openWindow());
}

void TestIdleReading::cleanup() {
    closeWindow();
}

void TestIdleReading::worksPagesAreReadOnceIdle() {
    QObject *reading = w->findChild<QObject *>(QStringLiteral("idleReading"));
    QVERIFY(reading);
    QSignalSpy finished(reading, SIGNAL(finished()));
    QVERIFY(finished.wait(20000));
    // The window's own connection, the first opened to the index: a read of every row now
    // finds every page in its cache.
    QCOMPARE(pagesMissedReading(sqliteseam::oldestTo(QStringLiteral("sici.idb"))), 0);
}

// The reading changes nothing the user sees: 浏览全部 lists its rows from the first.
void TestIdleReading::listsAfterTheReadingShowAsBefore() {
    const Controls c(*w);
    const QStringList before = fixture::column(c.allWorksGrid, 1);
    QSignalSpy finished(w->findChild<QObject *>(QStringLiteral("idleReading")), SIGNAL(finished()));
    QVERIFY(finished.wait(20000));
    QCOMPARE(fixture::column(c.allWorksGrid, 1), before);
    QVERIFY(!before.isEmpty());
}

// Closing the window with the reading under way ends it with the window.
void TestIdleReading::windowClosedWhileReading() {
    QObject *reading = w->findChild<QObject *>(QStringLiteral("idleReading"));
    QVERIFY(reading);
    QTest::qWait(450); // about when the first slices run
    closeWindow();
    QTest::qWait(50); // nothing left to fire
}

QTEST_MAIN(TestIdleReading)
#include "tst_idlereading.moc"
