#include "catalogue/connection.h"

#include "base/apperror.h"
#include "catalogue/gbklike.h"
#include "catalogue/opendatabase.h"
#include "catalogue/statement.h"

#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

Connection::Connection(QString fileName) : m_fileName(std::move(fileName)) {}

Connection::~Connection() {
    close();
}

void Connection::setEncryptionKey(const QByteArray &key) {
    close();
    m_key = key;
}

AppError Connection::failure(sqlite3 *db) {
    const int code = db ? sqlite3_extended_errcode(db) & 0xff : SQLITE_ERROR;
    // After a damaged page the library keeps failing on this handle, even for pages
    // that read well before; a fresh handle reads them again.
    if ((code == SQLITE_CORRUPT || code == SQLITE_NOTADB) && db == m_db)
        m_damaged = true;
    return AppError(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
}

void Connection::check(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    if (!m_db)
        throw AppError(QString::fromUtf8(sqlite3_errstr(rc)));
    throw failure(m_db);
}

void Connection::open() {
    if (m_db && !m_damaged)
        return;
    close();
    if (!m_fileName.isEmpty() && m_fileName != QLatin1String(":memory:") &&
        !QFileInfo::exists(m_fileName))
        throw AppError(QStringLiteral("Database \"%1\" does not exist").arg(m_fileName));

    // SQLCipher is linked into the program, so the library is always loaded and always
    // offers sqlite3_key: "Cannot load client library" and the missing-encryption message
    // cannot occur here.
    sqlite3_enable_shared_cache(0);

    // Read-write without create: the existence test above stays the only word on a
    // missing file, and no empty database is ever made in its place.
    // A connection is used by one thread only: without SQLite's lock around every call, a
    // list read to its end no longer takes and frees a lock for each value it reads.
    // A snapshot makes no lock and no index of the log (-shm), which need a folder that
    // can be written; the name is a URI, every character of the path escaped.
    m_db =
        m_readOnlySnapshot
            ? openDatabase(
                  QString::fromLatin1(
                      QUrl::fromLocalFile(QFileInfo(m_fileName).absoluteFilePath()).toEncoded()) +
                      QStringLiteral("?immutable=1"),
                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, m_key)
            : openDatabase(m_fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, m_key);
    try {
        configureOpenedHandle();
    } catch (...) {
        close();
        throw;
    }
}

void Connection::configureOpenedHandle() {
    check(sqlite3_busy_timeout(m_db, m_busyTimeoutMs));
    // Proves the file can be read: a wrong key or a file that is no database fails here.
    Statement(*this, "select * from sqlite_master").step();
    execute("PRAGMA read_uncommitted = false");
    execute("PRAGMA foreign_keys = ON");
    check(registerGbkLike(m_db));
    if (m_cacheWholeFile) {
        // Negative cache_size is in KiB; a little above the file keeps every page.
        const qint64 kib = QFileInfo(m_fileName).size() / 1024 + 1024;
        execute("PRAGMA cache_size = -" + QByteArray::number(kib));
    }
    for (const Setup setup : std::as_const(m_openingSetups))
        check(setup(m_db));
    for (const QByteArray &sql : std::as_const(m_openingStatements))
        execute(sql);
}

void Connection::close() {
    if (m_db) {
        // A statement still open keeps the handle until it is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_damaged = false;
}

void Connection::commit() {
    try {
        execute("COMMIT");
    } catch (...) {
        if (m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<qint64> Connection::selectIds(const QByteArray &sql, const QList<QByteArray> &texts) {
    Statement select(*this, sql);
    for (int i = 0; i < texts.size(); ++i)
        select.bind(i + 1, texts[i]);
    std::vector<qint64> ids;
    while (select.step())
        ids.push_back(select.integer(0));
    return ids;
}

void Connection::execute(const QByteArray &sql) {
    Statement(*this, sql).run();
}
