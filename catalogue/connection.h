#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

struct sqlite3;
class AppError;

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
    // How long a statement waits for another process's lock before it fails with "database
    // is locked"; from the first read of the file on. The catalogue waits not at all.
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }
    // Opens the file only to read it, as it is, taken to change under no one: for a file
    // that cannot be opened to write (a folder that cannot be written, a full disk), whose
    // write-ahead log cannot be shared. Takes effect at the next open.
    void setReadOnlySnapshot(bool on) { m_readOnlySnapshot = on; }
    // Statements run at every open, after the opening steps, in the order added.
    void addOpeningStatement(const QByteArray &sql) { m_openingStatements.append(sql); }
    // Called at every open before those statements, with the new handle: SQL functions of
    // the file's own. A code other than SQLITE_OK fails the open.
    using Setup = int (*)(sqlite3 *db);
    void addOpeningSetup(Setup setup) { m_openingSetups.append(setup); }

    // Does nothing when already open, unless the file was found damaged: then the handle
    // is let go (statements still open on it keep it alive) and a fresh one is opened, so
    // that statements which do not touch the damaged pages work again. Throws AppError
    // with the library's text on failure.
    void open();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }
    const QString &fileName() const { return m_fileName; }

    // Runs a statement without a result, to its end.
    void execute(const QByteArray &sql);
    // The whole numbers of the first column of every row of a statement whose parameters
    // take the texts, bound as they are: for the program's own statements on text from
    // outside (an import), which may hold any byte, a NUL or a quote among them.
    std::vector<qint64> selectIds(const QByteArray &sql, const QList<QByteArray> &texts);
    // Ends the transaction begun with BEGIN. Should COMMIT fail, the transaction is rolled
    // back and the error thrown: the connection is never left inside a transaction.
    void commit();
    // The error to throw for a failed call on db (this connection's handle, or one it
    // let go of); a damaged file makes the next open() start afresh.
    AppError failure(sqlite3 *db);

  private:
    void check(int rc);
    void configureOpenedHandle();

    QString m_fileName;
    QByteArray m_key;
    int m_busyTimeoutMs = 0;
    bool m_cacheWholeFile = false;
    bool m_readOnlySnapshot = false;
    QList<QByteArray> m_openingStatements;
    QList<Setup> m_openingSetups;
    sqlite3 *m_db = nullptr;
    bool m_damaged = false;
};
