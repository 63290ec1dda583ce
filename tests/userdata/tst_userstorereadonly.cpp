// A store read where it cannot be written: what it holds is read as it is, nothing is
// changed, and a store whose log holds changes not yet written back, or that another
// process has open, is not read as if it had none.
#include "base/apperror.h"
#include "userdata/userstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

KeptPoem poem(qint64 id) {
    const QByteArray n = QByteArray::number(id);
    return {id, "title" + n, "author" + n, "dynasty", "line" + n};
}

QList<qint64> works(const QList<UserStore::Entry> &entries) {
    QList<qint64> ids;
    for (const UserStore::Entry &e : entries)
        ids.append(e.poem.id);
    return ids;
}

} // namespace

class TestUserStoreReadOnly : public QObject {
    Q_OBJECT
  private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void whatTheFileHoldsIsReadAndNothingChanges();
    void changesStillInTheLogAreNotLeftOut();
    void aStoreAnotherProcessHasOpenIsNotRead();

  private:
    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestUserStoreReadOnly::whatTheFileHoldsIsReadAndNothingChanges() {
    {
        UserStore store(path("reader.sqlite"));
        store.addFavourite(store.defaultFolder(), poem(1));
        store.recordOpened(poem(2));
    }
    QFile file(path("reader.sqlite"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    UserStore store(path("reader.sqlite"));
    store.openReadOnly();
    QVERIFY(store.isReadOnly());
    QCOMPARE(works(store.entries()), (QList<qint64>{1, 2}));
    QCOMPARE(store.folderNames(), QStringList{"我的收藏"});
    QVERIFY_THROWS_EXCEPTION(AppError, store.addFavourite(store.defaultFolder(), poem(3)));
    QVERIFY_THROWS_EXCEPTION(AppError, store.recordOpened(poem(3)));
    QVERIFY_THROWS_EXCEPTION(AppError, store.addFolder(QStringLiteral("宋词")));
    QCOMPARE(works(store.entries()), (QList<qint64>{1, 2}));
    // No log, no index of it, nothing written.
    QVERIFY(QFile::exists(path("reader.sqlite")));
    QVERIFY(!QFile::exists(path("reader.sqlite-shm")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestUserStoreReadOnly::changesStillInTheLogAreNotLeftOut() {
    // A copy taken while the store is open: its latest change is in the log only.
    UserStore open(path("reader.sqlite"));
    open.addFavourite(open.defaultFolder(), poem(1));
    QVERIFY(QDir().mkpath(path("copy")));
    for (const char *suffix : {"", "-wal"})
        QVERIFY(QFile::copy(path("reader.sqlite") + QLatin1String(suffix),
                            path("copy/reader.sqlite") + QLatin1String(suffix)));
    QVERIFY(QFileInfo(path("copy/reader.sqlite-wal")).size() > 0);
    UserStore copy(path("copy/reader.sqlite"));
    try {
        copy.openReadOnly();
        QFAIL("read without the changes in its log");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("还有没有写回的改动")),
                 qPrintable(error.message()));
    }
    QVERIFY(!copy.isOpen());
}

void TestUserStoreReadOnly::aStoreAnotherProcessHasOpenIsNotRead() {
    {
        UserStore store(path("reader.sqlite"));
        store.addFavourite(store.defaultFolder(), poem(1));
    }
    // Another connection keeps it open, everything written back: its log is empty, its log's
    // index is there, and it may write at any moment.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path("reader.sqlite")).constData(), &other,
                             SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    const auto close = qScopeGuard([other] { sqlite3_close_v2(other); });
    QCOMPARE(sqlite3_exec(other, "select count(*) from favourite; PRAGMA wal_checkpoint(TRUNCATE)",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    QCOMPARE(QFileInfo(path("reader.sqlite-wal")).size(), 0);
    QVERIFY(QFileInfo(path("reader.sqlite-shm")).size() > 0);
    UserStore store(path("reader.sqlite"));
    QVERIFY_THROWS_EXCEPTION(AppError, store.openReadOnly());
    QVERIFY(!store.isOpen());
}

QTEST_GUILESS_MAIN(TestUserStoreReadOnly)
#include "tst_userstorereadonly.moc"
