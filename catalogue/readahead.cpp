#include "catalogue/readahead.h"

#include "base/apperror.h"
#include "catalogue/connection.h"

#include <QElapsedTimer>
#include <sqlite3.h>

namespace {

// Rows read between two looks at the clock: a block of the list's rows.
constexpr int rowsBetweenLooks = 64;

} // namespace

ReadAhead::ReadAhead(Connection &connection, QByteArray sql)
    : m_connection(connection), m_sql(std::move(sql)) {}

bool ReadAhead::readSlice(std::chrono::nanoseconds budget) {
    if (m_done || !m_connection.isOpen()) {
        m_done = true;
        return false;
    }
    sqlite3 *db = m_connection.handle();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, m_sql.constData(), static_cast<int>(m_sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        m_done = true; // a catalogue without the table: nothing to read
        return false;
    }
    sqlite3_bind_int64(stmt, 1, m_lastId);
    QElapsedTimer clock;
    clock.start();
    int rc = SQLITE_ROW;
    for (int n = 1; (rc = sqlite3_step(stmt)) == SQLITE_ROW; ++n) {
        m_lastId = sqlite3_column_int64(stmt, 0);
        // Every value, as a list asks for them: a long one's overflow pages are read too.
        for (int c = 1; c < sqlite3_column_count(stmt); ++c)
            sqlite3_column_blob(stmt, c);
        ++m_rows;
        if (n % rowsBetweenLooks == 0 && clock.nsecsElapsed() >= budget.count())
            break;
    }
    if (rc != SQLITE_ROW) {
        m_done = true;
        if (rc != SQLITE_DONE)
            m_connection.failure(db); // marks a damaged file for a fresh handle
    }
    sqlite3_finalize(stmt);
    return !m_done;
}
