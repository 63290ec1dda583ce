#include "catalogue/readahead.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/statement.h"

#include <QElapsedTimer>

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
    try {
        Statement stmt(m_connection, m_sql);
        stmt.bind(1, m_lastId);
        QElapsedTimer clock;
        clock.start();
        for (int n = 1;; ++n) {
            if (!stmt.step()) {
                m_done = true;
                break;
            }
            m_lastId = stmt.integer(0);
            // Every value, as a list asks for them: a long one's overflow pages are read too.
            for (int c = 1; c < stmt.columnCount(); ++c)
                stmt.view(c);
            ++m_rows;
            if (n % rowsBetweenLooks == 0 && clock.nsecsElapsed() >= budget.count())
                break;
        }
    } catch (const AppError &) {
        // A catalogue without the table has nothing to read; a damaged page ends the reading,
        // the connection marked by its failure for a fresh handle at the next statement.
        m_done = true;
    }
    return !m_done;
}
