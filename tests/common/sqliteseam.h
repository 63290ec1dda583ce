#pragma once

#include "base/apperror.h"
#include "catalogue/statement.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <mutex>
#include <sqlite3.h>

// Every SQLite connection this process opens after watch(), noted as SQLite opens it and
// forgotten as it closes (an automatic extension and a close trace, SQLite's own hooks):
// the reader's connections, which tests and benchmarks look at or run statements on beside
// the reader's, found by the file they opened. Header only, for tests and benchmarks alike.
// The reader counts a long list on a thread of its own, whose connection opens and closes
// there: the list is guarded.
namespace sqliteseam {

inline QList<sqlite3 *> &connections() {
    static QList<sqlite3 *> open;
    return open;
}

inline std::mutex &connectionsGuard() {
    static std::mutex guard;
    return guard;
}

inline int forget(unsigned, void *, void *db, void *) {
    const std::lock_guard<std::mutex> lock(connectionsGuard());
    connections().removeAll(static_cast<sqlite3 *>(db));
    return 0;
}

inline int note(sqlite3 *db, char **, const sqlite3_api_routines *) {
    const std::lock_guard<std::mutex> lock(connectionsGuard());
    connections().append(db);
    sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, forget, nullptr);
    return SQLITE_OK;
}

// Notes the connections opened from now on; once is enough.
inline void watch() {
    static const bool watching =
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&note)) == SQLITE_OK;
    if (!watching)
        qFatal("sqliteseam: cannot watch the connections");
}

// The connections open now to files of this name ("sici.idb"), the oldest first.
inline QList<sqlite3 *> openTo(const QString &fileName) {
    QList<sqlite3 *> found;
    const std::lock_guard<std::mutex> lock(connectionsGuard());
    for (sqlite3 *db : connections()) {
        const char *path = sqlite3_db_filename(db, "main");
        if (path && QFileInfo(QString::fromLocal8Bit(path)).fileName() == fileName)
            found.append(db);
    }
    return found;
}

// The oldest connection open to a file of this name; stops the program where there is none.
inline sqlite3 *oldestTo(const QString &fileName) {
    const QList<sqlite3 *> found = openTo(fileName);
    if (found.isEmpty())
        qFatal("sqliteseam: no connection to %s", qPrintable(fileName));
    return found.first();
}

// The first column of every row a statement gives on a connection, as stored; the error
// text in place of the rows where the statement fails.
inline QList<QByteArray> firstColumn(sqlite3 *db, const QByteArray &sql) {
    QList<QByteArray> values;
    try {
        Statement statement(db, sql);
        while (statement.step())
            values.append(statement.bytes(0));
    } catch (const AppError &) {
        values = {QByteArray(sqlite3_errmsg(db))};
    }
    return values;
}

} // namespace sqliteseam
