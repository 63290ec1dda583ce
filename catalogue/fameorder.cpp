#include "catalogue/fameorder.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/schema.h"

#include <algorithm>
#include <sqlite3.h>

void FameOrder::load() {
    if (m_loaded)
        return;
    m_index.open();
    sqlite3 *db = m_index.handle();
    m_fame.clear();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("select ") + schema::id + ", " + schema::fame + " from " +
                           schema::index::fame.name;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        // No table: no figures. Any other failure is the file's, and said.
        const QByteArray message = sqlite3_errmsg(db);
        if (!message.startsWith("no such table"))
            throw m_index.failure(db);
        m_loaded = true;
        return;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(stmt, 0);
        if (id < 0 || id > 100'000'000) // not a work's id; no list holds it
            continue;
        if (static_cast<std::size_t>(id) >= m_fame.size())
            m_fame.resize(static_cast<std::size_t>(id) + 1, 0);
        m_fame[static_cast<std::size_t>(id)] = sqlite3_column_int(stmt, 1);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        m_fame.clear();
        throw m_index.failure(db);
    }
    m_loaded = true;
}

bool FameOrder::available() {
    load();
    return !m_fame.empty();
}

void FameOrder::sort(std::vector<qint64> &ids) {
    if (!available())
        return;
    // Each id with its figure beside it, sorted as one key: no look-up while sorting.
    std::vector<std::pair<int, qint64>> keyed;
    keyed.reserve(ids.size());
    for (const qint64 id : ids) {
        const int fame = id >= 0 && static_cast<std::size_t>(id) < m_fame.size()
                             ? m_fame[static_cast<std::size_t>(id)]
                             : 0;
        keyed.emplace_back(-fame, id); // most famous first, then by id
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        ids[i] = keyed[i].second;
}

void FameOrder::reset() {
    m_loaded = false;
    m_fame.clear();
    m_fame.shrink_to_fit();
}
