#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Connection;
struct sqlite3_stmt;

// A statement on a connection whose rows are read on demand, 25 at a time. Values are
// kept as catalogue text: null reads as empty, a number as its decimal digits.
class Query {
  public:
    static constexpr int blockSize = 25;

    explicit Query(Connection &connection, QString name = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    const QString &name() const { return m_name; }
    Connection &connection() const { return m_connection; }
    void setSql(const QByteArray &sql) { m_sql = sql; }
    // A query walked once with eof()/next() and shown nowhere: each block read replaces
    // the one before, so a result of any size holds one block in memory.
    void setForwardOnly(bool on) { m_forwardOnly = on; }
    const QByteArray &sql() const { return m_sql; }

    // Runs the statement and reads the first block; the first row is current. Throws
    // AppError with the library's text, and the query stays closed.
    void open();
    void execute();
    void close();
    bool isActive() const { return m_active; }

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const QList<QByteArray> &columnNames() const { return m_columns; }
    // Rows read so far; greater than zero exactly when the result has a row.
    int recordCount() const { return m_rowCount; }
    bool allRowsRead() const { return m_stmt == nullptr; }
    // Reads the next block; returns the number of rows added.
    int fetchBlock();
    QByteArray value(int row, int column) const;
    // The first row from `from` up to (not with) `end` whose value in the column `accepts`
    // (the value as value() gives it, valid during the call); -1 where none. Looks through
    // the rows read where they are kept, without a copy of each value.
    int findRow(int column, int from, int end,
                const std::function<bool(int row, QByteArrayView value)> &accepts) const;

    // The cursor: eof() and next() walk every row once.
    bool eof() const;
    void next();
    // The current row's value of a named column; throws "Field '%s' not found".
    QByteArray fieldByName(const QByteArray &column) const;

    // Called around every change of the result, so a grid can follow it.
    std::function<void()> aboutToReset;
    std::function<void()> didReset;

  private:
    void finalize();
    void resetState();
    void keep(const char *block, qsizetype size, int rows);
    void dropKeptRows();

    Connection &m_connection;
    QString m_name;
    QByteArray m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_active = false;
    QList<QByteArray> m_columns;

    bool m_forwardOnly = false;
    // A block holds its rows' values row-major, end to end, each after a header of about a
    // byte (its length, or the value itself for a whole number). Blocks lie end to end in
    // chunks that grow from 4 KiB to 256 KiB (a longer block gets a chunk of its own): a
    // read row costs its text and about a byte per value, not a heap object or an offset per
    // value, nor an allocation per block. A browse list read to its end keeps every row, so
    // this is most of what it holds.
    struct Chunk {
        std::unique_ptr<char[]> data;
        qsizetype size = 0;
        qsizetype used = 0;
    };
    std::vector<Chunk> m_chunks;
    std::vector<const char *> m_blocks; // from row m_firstKept on, blockSize rows each
    QByteArray m_reading;               // the block being read
    static constexpr qsizetype readingCapacity = 64 * 1024;
    int m_firstKept = 0;
    int m_rowCount = 0;
    int m_current = 0;
};

// The first value of a statement's first row; empty without rows.
QByteArray firstValue(Connection &connection, const QByteArray &sql);
// Whether the database has a table of that name: side structures a catalogue of an older
// build lacks.
bool hasTable(Connection &connection, const QByteArray &name);
