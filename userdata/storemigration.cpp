#include "userdata/storemigration.h"

#include "base/apperror.h"
#include "catalogue/opendatabase.h"
#include "catalogue/statement.h"
#include "userdata/storetext.h"
#include "userdata/userstatements.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <filesystem>
#include <sqlite3.h>

namespace storemigration {

namespace {

QString copyOf(const QString &path) {
    return path + QStringLiteral(".migrating");
}

QString oldOf(const QString &path) {
    return path + QStringLiteral(".v1");
}

QString lockOf(const QString &path) {
    return path + QStringLiteral(".migrating.lock");
}

// The old file, as it is, at name.v1; an older one there is kept under a name of its own.
void keepOld(const QString &path) {
    const QString old = oldOf(path);
    if (QFileInfo::exists(old) && !QFile::rename(old, old + u'-' +
                                                          QDateTime::currentDateTime().toString(
                                                              QStringLiteral("yyyyMMdd-HHmmss"))))
        throw AppError(QStringLiteral("无法把 %1 改名").arg(QDir::toNativeSeparators(old)));
    if (!QFile::copy(path, old)) {
        QFile::remove(old);
        throw AppError(QStringLiteral("无法把 %1 复制为 %2（磁盘可能已满）")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(old)));
    }
}

void removeCopy(const QString &path) {
    QFile::remove(copyOf(path));
    QFile::remove(copyOf(path) + QStringLiteral("-journal"));
}

// One handle, closed when it goes.
struct Handle {
    Handle(const QString &path, int busyWaitMs, int flags = 0)
        : db(openDatabase(path, SQLITE_OPEN_READWRITE | flags, {})) {
        sqlite3_busy_timeout(db, busyWaitMs);
    }
    ~Handle() { sqlite3_close_v2(db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    sqlite3 *db;
};

qint64 single(sqlite3 *db, const QByteArray &sql) {
    Statement statement(db, sql);
    statement.step();
    return statement.integer(0);
}

// The rows of each table: what the copy must hold too.
QList<qint64> counts(sqlite3 *db) {
    QList<qint64> out;
    for (const char *table : {usersql::folders, usersql::favourites, usersql::history})
        out.append(single(db, QByteArray("select count(*) from ") + table));
    return out;
}

// The texts of the copy's poems from GBK to UTF-8, and its version, in one transaction.
void convert(sqlite3 *db) {
    if (storetext::registerFunctions(db) != SQLITE_OK)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));
    Statement(db, "BEGIN IMMEDIATE").run();
    try {
        for (const char *table : {usersql::favourites, usersql::history}) {
            QByteArrayList set;
            for (const char *column : usersql::poemTexts)
                set.append(QByteArray(column) + " = from_catalogue(" + column + ')');
            Statement(db, QByteArray("update ") + table + " set " + set.join(", ")).run();
        }
        Statement(db, QByteArray("PRAGMA user_version = ") + QByteArray::number(toVersion)).run();
        Statement(db, "COMMIT").run();
    } catch (...) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// A failure of the file's own: damage, or tables and columns that are not a version 1's.
// Anything else (a full disk, a lock held beyond the wait) is the machine's, and said.
bool isFilesFault(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH;
}

// Runs `step` on db; a failure notes the library's code in `failure` and goes on.
template <typename Step> auto noting(sqlite3 *db, int &failure, Step step) {
    try {
        return step();
    } catch (const AppError &) {
        failure = sqlite3_extended_errcode(db);
        throw;
    }
}

} // namespace

void removeLeftCopy(const QString &path) {
    const QString copy = copyOf(path);
    if (!QFileInfo::exists(copy) && !QFileInfo::exists(copy + QStringLiteral("-journal")))
        return;
    // Not while another copy of the reader is making it; a lock whose process is gone is
    // taken over.
    QLockFile moving(lockOf(path));
    if (moving.tryLock(0))
        removeCopy(path);
}

Result toUtf8(const QString &path, int busyWaitMs) {
    QLockFile moving(lockOf(path));
    if (!moving.tryLock(busyWaitMs))
        throw AppError(QStringLiteral("%1 正由另一个墨澜吟苑更新，请稍后再试")
                           .arg(QDir::toNativeSeparators(path)));
    const QString copy = copyOf(path);
    removeCopy(path);
    int failure = SQLITE_OK;
    int copying = SQLITE_OK; // only damage read there is the file's, else no copy was made
    try {
        Handle old(path, busyWaitMs);
        // Another copy of the reader may have moved it while this one waited.
        if (single(old.db, "PRAGMA user_version") != fromVersion)
            return Result::Migrated;
        const QList<qint64> before = noting(old.db, failure, [&] { return counts(old.db); });
        // A whole copy, what the old file's log holds included.
        Handle made(copy, busyWaitMs, SQLITE_OPEN_CREATE);
        sqlite3_backup *backup = sqlite3_backup_init(made.db, "main", old.db, "main");
        if (backup)
            sqlite3_backup_step(backup, -1);
        if (sqlite3_backup_finish(backup) != SQLITE_OK) {
            copying = sqlite3_extended_errcode(made.db);
            throw AppError(QString::fromUtf8(sqlite3_errmsg(made.db)));
        }
        const bool checked = noting(made.db, failure, [&] {
            // The copy must be whole on its own when it takes the old file's place.
            Statement(made.db, "PRAGMA journal_mode = DELETE").run();
            convert(made.db);
            Statement check(made.db, "PRAGMA integrity_check");
            return check.step() && check.bytes(0) == "ok" && !check.step() &&
                   counts(made.db) == before;
        });
        if (!checked) {
            removeCopy(path);
            return Result::Damaged;
        }
    } catch (const AppError &) {
        removeCopy(path);
        if (isFilesFault(failure) || (copying & 0xff) == SQLITE_CORRUPT ||
            (copying & 0xff) == SQLITE_NOTADB)
            return Result::Damaged;
        throw;
    }
    // The old file's log went with its last connection; one still there is another
    // program's (an older reader has the file open), which the new file must not meet.
    if (QFileInfo::exists(path + QStringLiteral("-wal")) ||
        QFileInfo::exists(path + QStringLiteral("-shm"))) {
        removeCopy(path);
        throw AppError(QStringLiteral("%1 正由另一个程序使用，关闭它后再试")
                           .arg(QDir::toNativeSeparators(path)));
    }
    keepOld(path);
    // In one step: the name holds the old file or the new one, never neither.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(copy.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        removeCopy(path);
        throw AppError(QStringLiteral("无法把 %1 改名为 %2")
                           .arg(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(path)));
    }
    return Result::Migrated;
}

} // namespace storemigration
