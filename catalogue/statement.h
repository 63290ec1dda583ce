#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class Connection;
struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, finalized when it goes. Values enter through bind(), never as
// text in the SQL, so a quote or a NUL in them is only a value. A failure throws AppError
// with the library's text (on a Connection, as Connection::failure makes it).
class Statement {
  public:
    // Opens the connection where it is not open yet.
    Statement(Connection &connection, const QByteArray &sql);
    // On a handle no Connection holds (the builder's new files, a module's own look-up).
    Statement(sqlite3 *db, const QByteArray &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters count from 1. Text binds as the bytes it is given; a QString as UTF-8.
    Statement &bind(int parameter, qint64 value);
    Statement &bind(int parameter, QByteArrayView text);
    Statement &bind(int parameter, const QByteArray &text) {
        return bind(parameter, QByteArrayView(text));
    }
    Statement &bind(int parameter, const char *text) = delete; // say which: bytes or a QString
    Statement &bind(int parameter, const QString &text);
    Statement &bindBlob(int parameter, QByteArrayView bytes);

    // True with a row to read, false when done.
    bool step();
    // Runs a statement without rows (or ignores them) to its end.
    void run();
    // Ready to run again, the bound values cleared.
    void reset();

    int columnCount() const;
    QByteArray columnName(int column) const;
    // The bytes of the SQL text after its first statement, which are never run.
    qsizetype unreadBytes() const { return m_unread; }
    bool isNull(int column) const;
    qint64 integer(int column) const;
    // The value's bytes, as stored; a view is valid until the next step() or reset().
    QByteArrayView view(int column) const;
    QByteArray bytes(int column) const { return view(column).toByteArray(); }
    QString text(int column) const; // from UTF-8
    // Rows changed by the last run of this connection's statements.
    int changes() const;
    qint64 lastInsertId() const;

  private:
    void prepare(const QByteArray &sql);
    [[noreturn]] void fail();

    Connection *m_connection = nullptr;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    qsizetype m_unread = 0;
};
