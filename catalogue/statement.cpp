/*
 * Carries one SQL statement through SQLite: prepared in the constructor, then bound, stepped, read
 * and finalized. Both constructors end in prepare(), and a failed prepare or step goes through
 * fail(), which throws. Column values belong to the row the last step() reached, and reset() must
 * come before binding for another run.
 */
#include "catalogue/statement.h"

#include "base/apperror.h"
#include "catalogue/connection.h"

#include <sqlite3.h>

// m_connection is set before prepare() runs, so that an error in the SQL is already reported
// through Connection::failure.
Statement::Statement(Connection &connection, const QByteArray &sql) : m_connection(&connection) {
    connection.open();
    m_db = connection.handle();
    prepare(sql);
}

Statement::Statement(sqlite3 *db, const QByteArray &sql) : m_db(db) {
    prepare(sql);
}

void Statement::prepare(const QByteArray &sql) {
    const char *tail = nullptr;
    // On an error SQLite leaves m_stmt null, so the throw from a constructor, which skips the
    // destructor, leaks no statement.
    if (sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &m_stmt, &tail) !=
        SQLITE_OK)
        fail();
    // tail points just past the first statement, its semicolon included: "select 1; x" leaves 2
    // bytes.
    m_unread = tail ? sql.constData() + sql.size() - tail : 0;
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

void Statement::fail() {
    if (m_connection)
        throw m_connection->failure(m_db);
    throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

Statement &Statement::bind(int parameter, qint64 value) {
    sqlite3_bind_int64(m_stmt, parameter, value);
    return *this;
}

Statement &Statement::bind(int parameter, QByteArrayView text) {
    // An empty text binds as '', not as null.
    sqlite3_bind_text(m_stmt, parameter, text.data() ? text.data() : "",
                      static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement &Statement::bind(int parameter, const QString &text) {
    // The UTF-8 temporary lives only to the end of this line; SQLITE_TRANSIENT makes SQLite copy
    // the bytes before that.
    return bind(parameter, text.toUtf8());
}

Statement &Statement::bindBlob(int parameter, QByteArrayView bytes) {
    // A null pointer would bind NULL, so empty bytes pass "" with length 0 and bind as an empty
    // blob.
    sqlite3_bind_blob(m_stmt, parameter, bytes.data() ? bytes.data() : "",
                      static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

bool Statement::step() {
    if (!m_stmt) // a text of no statement (blank, or a comment): no rows
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    // sqlite3_reset keeps the bound values; once cleared, a parameter not bound again reads as
    // NULL.
    sqlite3_clear_bindings(m_stmt);
}

QByteArray Statement::columnName(int column) const {
    return QByteArray(m_stmt ? sqlite3_column_name(m_stmt, column) : nullptr);
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

QByteArrayView Statement::view(int column) const {
    // Text and blobs as they are, where SQLite holds them; a number as its digits.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    // The size is asked after the pointer, as fetching the blob may convert the value and change
    // its length. NULL gives an empty view, so only isNull() tells it from an empty text.
    return QByteArrayView(data, data ? sqlite3_column_bytes(m_stmt, column) : 0);
}

QString Statement::text(int column) const {
    return QString::fromUtf8(view(column));
}

int Statement::changes() const {
    return sqlite3_changes(m_db);
}

qint64 Statement::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}
