/*
 * Opens a database handle, turns on extended codes and applies the key, each step running only
 * while the ones before succeeded.
 */
#include "catalogue/opendatabase.h"

#include "base/apperror.h"

#include <sqlite3.h>

sqlite3 *openDatabase(const QString &path, int flags, const QByteArray &key) {
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_extended_result_codes(db, 1);
    if (rc == SQLITE_OK && !key.isEmpty())
        rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // Comes after the message is copied, since that text belongs to the handle; a failed open
        // can leave one too.
        sqlite3_close_v2(db);
        throw AppError(message);
    }
    return db;
}
