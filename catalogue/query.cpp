#include "catalogue/query.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "catalogue/connection.h"
#include "catalogue/sqltext.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

// Each value is a header, then its bytes. The header, seven bits a byte, low bits first,
// the top bit set on every byte but the last, is a text's length times two; or, for a
// whole number, the number zigzagged (0, -1, 1, -2 ... as 0, 1, 2, 3 ...) times two plus
// one, with no bytes after it: an id of six digits costs three bytes instead of seven, and
// is written out again as SQLite writes it.
constexpr qsizetype maxHeader = 10; // 64 bits, seven a byte

// Room for `more` bytes at `used` in the block being read, which grows to twice its size
// where they do not fit: values are written through a pointer, not appended a byte at a time.
char *room(QByteArray &block, qsizetype used, qsizetype more) {
    if (used + more > block.size())
        block.resize(std::max(block.size() * 2, used + more));
    return block.data() + used;
}

// Writes the header; returns its length.
qsizetype putHeader(char *out, quint64 header) {
    qsizetype length = 0;
    while (header >= 0x80) {
        out[length++] = static_cast<char>(header | 0x80);
        header >>= 7;
    }
    out[length++] = static_cast<char>(header);
    return length;
}

quint64 takeHeader(const uchar *&p) {
    quint64 header = 0;
    for (int shift = 0;; shift += 7) {
        const uchar byte = *p++;
        header |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return header;
    }
}

// The decimal digits of a whole number kept in its header.
QByteArray numberOf(quint64 header) {
    const quint64 zigzag = header >> 1;
    return QByteArray::number(qint64(zigzag >> 1) ^ -qint64(zigzag & 1));
}

// Writes the statement's current value in `column` as a number where it went in as one;
// returns the bytes written, 0 where it did not.
qsizetype putNumber(QByteArray &block, qsizetype used, sqlite3_stmt *stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER)
        return 0;
    const qint64 number = sqlite3_column_int64(stmt, column);
    const quint64 zigzag = (quint64(number) << 1) ^ quint64(number >> 63);
    if (zigzag >> 63)
        return 0; // no room for the tag: kept as its text
    return putHeader(room(block, used, maxHeader), zigzag << 1 | 1);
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
    dropKeptRows();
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
        // The first chunk is used again: a walk over any number of rows holds one block.
        m_chunks.resize(1);
        m_chunks.front().used = 0;
        m_blocks.clear();
        m_firstKept = m_rowCount;
    }
    // Read into a buffer kept from block to block, then copied to where blocks are kept.
    QByteArray &block = m_reading;
    qsizetype used = 0;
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
            if (const qsizetype written = putNumber(block, used, m_stmt, c)) {
                used += written;
                continue;
            }
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
            const qsizetype length = text ? sqlite3_column_bytes(m_stmt, c) : 0;
            char *out = room(block, used, maxHeader + length);
            const qsizetype header = putHeader(out, quint64(length) << 1);
            if (length > 0)
                std::memcpy(out + header, text, length);
            used += header + length;
        }
        ++added;
    }
    keep(block.constData(), used, added);
    if (block.size() > readingCapacity)
        block = QByteArray(); // a block of long texts: not kept for the blocks after it
    return added;
}

void Query::keep(const char *block, qsizetype size, int rows) {
    if (rows == 0)
        return;
    if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < size) {
        const qsizetype grown = qsizetype(4096) << std::min<size_t>(m_chunks.size(), 6);
        const qsizetype chunkSize = std::max(size, grown);
        m_chunks.push_back({std::make_unique_for_overwrite<char[]>(chunkSize), chunkSize, 0});
    }
    Chunk &chunk = m_chunks.back();
    char *start = chunk.data.get() + chunk.used;
    std::memcpy(start, block, size);
    chunk.used += size;
    m_blocks.push_back(start);
    m_rowCount += rows;
}

void Query::dropKeptRows() {
    // Their capacity goes too: a list read to its end is not held after it is closed.
    std::vector<Chunk>().swap(m_chunks);
    std::vector<const char *>().swap(m_blocks);
}

QByteArray Query::value(int row, int column) const {
    const int offset = row - m_firstKept;
    qsizetype skip = static_cast<qsizetype>(offset % blockSize) * columnCount() + column;
    const auto *p = reinterpret_cast<const uchar *>(m_blocks.at(offset / blockSize));
    for (;; --skip) {
        const quint64 header = takeHeader(p);
        if (header & 1) {
            if (skip == 0)
                return numberOf(header);
            continue;
        }
        const auto length = static_cast<qsizetype>(header >> 1);
        if (skip == 0)
            return QByteArray(reinterpret_cast<const char *>(p), length);
        p += length;
    }
}

int Query::findRow(int column, int from, int end,
                   const std::function<bool(int row, QByteArrayView value)> &accepts) const {
    const int columns = columnCount();
    if (column < 0 || column >= columns)
        return -1;
    end = std::min(end, m_rowCount);
    QByteArray digits;
    // Each block is walked once from its first value, not from its start for every row.
    for (int row = std::max(from, m_firstKept); row < end;) {
        const int offset = row - m_firstKept;
        const auto *p = reinterpret_cast<const uchar *>(m_blocks[offset / blockSize]);
        for (qsizetype skip = static_cast<qsizetype>(offset % blockSize) * columns; skip > 0;
             --skip) {
            const quint64 header = takeHeader(p);
            if (!(header & 1))
                p += static_cast<qsizetype>(header >> 1);
        }
        for (int inBlock = offset % blockSize; inBlock < blockSize && row < end; ++inBlock, ++row) {
            QByteArrayView value;
            for (int c = 0; c < columns; ++c) {
                const quint64 header = takeHeader(p);
                if (header & 1) {
                    if (c == column)
                        value = digits = numberOf(header);
                    continue;
                }
                const auto length = static_cast<qsizetype>(header >> 1);
                if (c == column)
                    value = QByteArrayView(reinterpret_cast<const char *>(p), length);
                p += length;
            }
            if (accepts(row, value))
                return row;
        }
    }
    return -1;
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
