// The works' rows read ahead a slice at a time (catalogue/readahead.h): every row across
// the slices, their pages left in the connection's cache, and nothing held between slices.
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/indexstatements.h"
#include "catalogue/readahead.h"
#include "catalogue/statement.h"
#include "tests/common/fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <sqlite3.h>

namespace {

// The pages a plain read of 浏览全部's rows had to fetch from the file, not the cache.
int pagesMissedReading(sqlite3 *db) {
    int missed = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &missed, &highest, 1);
    Statement stmt(db, indexsql::browseAll());
    while (stmt.step()) {
        for (int c = 0; c < stmt.columnCount(); ++c)
            stmt.view(c);
    }
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &missed, &highest, 1);
    return missed;
}

} // namespace

class TestReadAhead : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void everyRowInSlicesNothingHeldBetween();
    void theFirstBlockAloneLeavesPagesUnread();
    void closedConnectionStaysClosed();
    void catalogueWithoutTheTable();
    void damagedPageEndsTheReading();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_works = 0;
};

// The fixture's works, with 3,000 more: a table of many pages, as a real catalogue's is.
void TestReadAhead::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    fixture::copyCatalogue(m_dir->path());
    QDir::setCurrent(m_dir->path());
    fixture::execSql(QStringLiteral("sici.idb"), buildconfig::catalogueKey,
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                     "3000) insert into sici select 1000 + i, tm, zz, nd, tc, lb from n, sici "
                     "where sici.id = 1");
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    m_works = fixture::rows(index, "select count(*) from sici").value(0).toLongLong();
    QVERIFY(m_works > 3000);
}

void TestReadAhead::everyRowInSlicesNothingHeldBetween() {
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    index.setCacheWholeFile(true);
    index.open();
    ReadAhead reading(index, indexsql::worksAfter());
    int slices = 0;
    while (reading.readSlice(std::chrono::nanoseconds(0))) {
        ++slices;
        // Another statement of the connection, or another process's write, finds it free.
        QCOMPARE(sqlite3_next_stmt(index.handle(), nullptr), nullptr);
        QVERIFY(sqlite3_get_autocommit(index.handle()));
    }
    QVERIFY(slices > 1);
    QVERIFY(reading.done());
    QCOMPARE(reading.rowsRead(), m_works);
    QVERIFY(!reading.readSlice(std::chrono::nanoseconds(0)));
    QCOMPARE(pagesMissedReading(index.handle()), 0);
}

// What the check above stands on: the rows a window shows first leave most pages unread.
void TestReadAhead::theFirstBlockAloneLeavesPagesUnread() {
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    index.setCacheWholeFile(true);
    index.open();
    QCOMPARE(fixture::rows(index, indexsql::browseAll() + " limit 25").size(), 25);
    QVERIFY(pagesMissedReading(index.handle()) > 10);
}

void TestReadAhead::closedConnectionStaysClosed() {
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    ReadAhead reading(index, indexsql::worksAfter());
    QVERIFY(!reading.readSlice(std::chrono::milliseconds(3)));
    QVERIFY(reading.done());
    QVERIFY(!index.isOpen());
}

// A file without the works' table (a damaged catalogue): nothing read, nothing thrown.
void TestReadAhead::catalogueWithoutTheTable() {
    Connection empty(QStringLiteral(":memory:"));
    empty.open();
    ReadAhead reading(empty, indexsql::worksAfter());
    QVERIFY(!reading.readSlice(std::chrono::milliseconds(3)));
    QCOMPARE(reading.rowsRead(), 0);
}

// A page of the works damaged under the reading: it stops, throws nothing, and the index is
// opened afresh at the next statement, as after any statement that meets a damaged page.
void TestReadAhead::damagedPageEndsTheReading() {
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    index.open();
    const qint64 rootPage =
        fixture::rows(index, "select rootpage from sqlite_master where name = 'sici'")
            .value(0)
            .toLongLong();
    QVERIFY(rootPage > 1);
    ReadAhead reading(index, indexsql::worksAfter());
    QVERIFY(reading.readSlice(std::chrono::nanoseconds(0)));
    const qint64 before = reading.rowsRead();
    {
        QFile file(QStringLiteral("sici.idb"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((rootPage - 1) * 1024 + 500));
        file.write(QByteArray(16, '\x5a'));
    }
    sqlite3 *damaged = index.handle();
    QCOMPARE(sqlite3_db_release_memory(damaged), SQLITE_OK); // the page is read again
    QVERIFY(!reading.readSlice(std::chrono::nanoseconds(0)));
    QVERIFY(reading.done());
    QCOMPARE(reading.rowsRead(), before);
    index.open();
    QVERIFY(index.handle() != damaged);
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
