// Value quoting: any text (without 0x00, which ends SQL text) becomes a literal that
// SQLite takes as exactly one statement whose single value is the text.
#include "catalogue/sqltext.h"

#include <sqlite3.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray value(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (value.contains('\0'))
        return 0;
    static sqlite3 *db = [] {
        sqlite3 *handle = nullptr;
        sqlite3_open(":memory:", &handle);
        return handle;
    }();
    const QByteArray statements[] = {QByteArray("select ").append(sqltext::literal(value)),
                                     QByteArray("select 1 as ").append(sqltext::identifier(value))};
    for (const QByteArray &sql : statements) {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, &tail) !=
                SQLITE_OK ||
            !stmt)
            __builtin_trap();
        if (tail != sql.constData() + sql.size()) // one statement, all of the text
            __builtin_trap();
        if (sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_count(stmt) != 1)
            __builtin_trap();
        const bool isLiteral = sql.startsWith("select '");
        const char *got = isLiteral ? reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))
                                    : sqlite3_column_name(stmt, 0);
        const int gotSize =
            isLiteral ? sqlite3_column_bytes(stmt, 0) : static_cast<int>(qstrlen(got));
        if (QByteArray(got, gotSize) != value)
            __builtin_trap();
        sqlite3_finalize(stmt);
    }
    return 0;
}
