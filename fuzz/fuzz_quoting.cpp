// Value quoting: any text (without 0x00, which ends SQL text) becomes a literal that
// SQLite takes as exactly one statement whose single value is the text.
#include "catalogue/sqltext.h"
#include "catalogue/statement.h"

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
        // A failure to prepare or to step throws, which the fuzzer reports as a crash.
        Statement stmt(db, sql);
        if (stmt.unreadBytes() != 0) // one statement, all of the text
            __builtin_trap();
        if (!stmt.step() || stmt.columnCount() != 1)
            __builtin_trap();
        const bool isLiteral = sql.startsWith("select '");
        if ((isLiteral ? stmt.bytes(0) : stmt.columnName(0)) != value)
            __builtin_trap();
    }
    return 0;
}
