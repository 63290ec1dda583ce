#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <chrono>

class Connection;

// Reads the rows of a table on a connection, a slice at a time, keeping nothing: its pages
// come into the connection's own page cache (decrypted, for the encrypted index) before a
// list reads them all (浏览全部 read to its end, a title typed that no work has). Each slice
// is a statement of its own, finalized before it returns, so between slices the connection
// holds no statement of it and no transaction; the next slice goes on after the last row
// read. A connection that is not open is left so: opening the files is not its business.
class ReadAhead {
  public:
    // `sql` selects the rows after the id bound as its one parameter, in id order, the id
    // first: indexsql::worksAfter.
    ReadAhead(Connection &connection, QByteArray sql);

    // Reads rows for about `budget` (at least one block of them), from where the last slice
    // stopped. Returns whether rows are left. A failed step (a damaged page) ends the
    // reading, quietly: the reader's own statements say what is wrong when they meet it, and
    // the connection starts a fresh handle as after any of theirs.
    bool readSlice(std::chrono::nanoseconds budget);
    bool done() const { return m_done; }
    qint64 rowsRead() const { return m_rows; }

  private:
    Connection &m_connection;
    QByteArray m_sql;
    qint64 m_lastId = 0;
    qint64 m_rows = 0;
    bool m_done = false;
};
