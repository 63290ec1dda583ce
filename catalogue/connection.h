#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// One SQLite database file, opened the way the reader needs it: the file must exist,
// the key (if any) is applied before any statement, a lock held elsewhere fails at once.
class Connection {
public:
    explicit Connection(QString fileName);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Takes effect at the next open. Setting it on an open connection closes it.
    void setEncryptionKey(const QByteArray &key);
    // Page cache to keep the whole file in memory once read (for the encrypted index).
    void setCacheWholeFile(bool on) { m_cacheWholeFile = on; }

    // Does nothing when already open; throws AppError with the library's text on failure.
    void open();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }
    const QString &fileName() const { return m_fileName; }

    // Runs a statement without a result, to its end.
    void execute(const QByteArray &sql);
    // The last error of the handle as a message.
    QString lastError() const;

private:
    void check(int rc);
    void configureOpenedHandle();

    QString m_fileName;
    QByteArray m_key;
    bool m_cacheWholeFile = false;
    sqlite3 *m_db = nullptr;
};
