#pragma once

#include <sqlite3.h>

// One read transaction around many look-ups on a connection: outside one, each statement
// takes the file's lock and checks the file for changes again (system calls that cost more
// than a look-up). Ends with COMMIT, or ROLLBACK should that fail, so the connection is
// never left inside a transaction; where BEGIN fails the look-ups run as they would alone.
class ReadTransaction {
  public:
    explicit ReadTransaction(sqlite3 *db) : m_db(db) {
        m_began = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadTransaction() {
        if (m_began && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

  private:
    sqlite3 *m_db;
    bool m_began = false;
};
