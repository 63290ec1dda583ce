#include "catalogue/query.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "catalogue/connection.h"
#include "catalogue/sqltext.h"

#include <sqlite3.h>

namespace {

// A value's length before its bytes: seven bits a byte, low bits first, the top bit set
// on every byte but the last.
void appendLength(QByteArray &block, quint32 length) {
    while (length >= 0x80) {
        block.append(static_cast<char>(length | 0x80));
        length >>= 7;
    }
    block.append(static_cast<char>(length));
}

quint32 takeLength(const uchar *&p) {
    quint32 length = 0;
    for (int shift = 0;; shift += 7) {
        const uchar byte = *p++;
        length |= quint32(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return length;
    }
}

} // namespace

Query::Query(Connection &connection, QString name)
    : m_connection(connection), m_name(std::move(name)) {}

Query::~Query() {
    finalize();
}

void Query::finalize() {
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

void Query::resetState() {
    finalize();
    m_active = false;
    m_columns.clear();
    m_blocks.clear();
    m_firstKept = 0;
    m_rowCount = 0;
    m_current = 0;
}

void Query::close() {
    if (!m_active && !m_stmt)
        return;
    if (aboutToReset)
        aboutToReset();
    resetState();
    if (didReset)
        didReset();
}

void Query::open() {
    if (m_active)
        return;
    if (aboutToReset)
        aboutToReset();
    try {
        resetState();
        m_connection.open();
        sqlite3 *db = m_connection.handle();
        if (sqlite3_prepare_v2(db, m_sql.constData(), static_cast<int>(m_sql.size()), &m_stmt,
                               nullptr) != SQLITE_OK)
            throw m_connection.failure(db);
        if (!m_stmt) // empty statement text: no rows
            throw AppError(QStringLiteral("Query is empty"));
        const int columns = sqlite3_column_count(m_stmt);
        for (int i = 0; i < columns; ++i)
            m_columns.append(QByteArray(sqlite3_column_name(m_stmt, i)));
        m_active = true;
        fetchBlock();
    } catch (...) {
        resetState();
        if (didReset)
            didReset();
        throw;
    }
    if (didReset)
        didReset();
}

void Query::execute() {
    close();
    m_connection.execute(m_sql);
}

int Query::fetchBlock() {
    if (!m_stmt)
        return 0;
    const int columns = columnCount();
    if (m_forwardOnly && m_rowCount > 0) {
        m_blocks.clear();
        m_firstKept = m_rowCount;
    }
    // Read into a buffer kept from block to block, then kept at its exact size: one
    // allocation a block, however its values grew.
    QByteArray &block = m_reading;
    block.truncate(0);
    int added = 0;
    while (added < blockSize) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_DONE) {
            finalize();
            break;
        }
        if (rc != SQLITE_ROW) {
            // The statement's own handle: the connection may have opened a fresh one since.
            const AppError error = m_connection.failure(sqlite3_db_handle(m_stmt));
            finalize();
            throw error; // the rows of a block that failed are not shown
        }
        for (int c = 0; c < columns; ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
            const int length = text ? sqlite3_column_bytes(m_stmt, c) : 0;
            appendLength(block, static_cast<quint32>(length));
            block.append(text, length);
        }
        ++added;
    }
    keep(QByteArray(block.constData(), block.size()), added);
    if (block.capacity() > readingCapacity)
        block = QByteArray(); // a block of long texts: not kept for the blocks after it
    return added;
}

void Query::keep(QByteArray &&block, int rows) {
    if (rows == 0)
        return;
    m_blocks.append(std::move(block));
    m_rowCount += rows;
}

QByteArray Query::value(int row, int column) const {
    const int offset = row - m_firstKept;
    const QByteArray &block = m_blocks.at(offset / blockSize);
    qsizetype skip = static_cast<qsizetype>(offset % blockSize) * columnCount() + column;
    const auto *p = reinterpret_cast<const uchar *>(block.constData());
    for (;; --skip) {
        const quint32 length = takeLength(p);
        if (skip == 0)
            return QByteArray(reinterpret_cast<const char *>(p), length);
        p += length;
    }
}

bool Query::eof() const {
    return !m_active || (m_current >= m_rowCount && allRowsRead());
}

void Query::next() {
    if (eof())
        return;
    ++m_current;
    if (m_current >= m_rowCount)
        fetchBlock();
}

QByteArray Query::fieldByName(const QByteArray &column) const {
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_columns.size() && index < 0; ++i) {
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (index < 0) {
        QString message = QStringLiteral("Field '%1' not found").arg(gbk::decode(column));
        if (!m_name.isEmpty())
            message = m_name + QStringLiteral(": ") + message;
        throw AppError(message);
    }
    if (m_current >= m_rowCount)
        return {};
    return value(m_current, static_cast<int>(index));
}

QByteArray firstValue(Connection &connection, const QByteArray &sql) {
    Query query(connection);
    query.setSql(sql);
    query.open();
    return query.recordCount() > 0 ? query.value(0, 0) : QByteArray();
}

bool hasTable(Connection &connection, const QByteArray &name) {
    return !firstValue(connection, "select 1 from sqlite_master where type = 'table' and name = " +
                                       sqltext::literal(name))
                .isEmpty();
}
