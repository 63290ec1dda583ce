#include "catalogue/pairbridge.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/pairindex.h"
#include "catalogue/readtransaction.h"

#include <QByteArrayView>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace pairbridge {

namespace {

struct Finalize {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Statement prepare(Connection &content, const QByteArray &sql) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(content.handle(), sql.constData(), static_cast<int>(sql.size()), &stmt,
                           nullptr) != SQLITE_OK)
        throw content.failure(content.handle());
    return Statement(stmt);
}

QByteArrayView blobAt(sqlite3_stmt *stmt, int column) {
    const auto *blob = static_cast<const char *>(sqlite3_column_blob(stmt, column));
    return QByteArrayView(blob, blob ? sqlite3_column_bytes(stmt, column) : 0);
}

// The ids of a stored list (pairindex::encodeIds) one at a time, where SQLite holds it.
class StoredIds {
  public:
    explicit StoredIds(QByteArrayView stored) : m_at(stored.begin()), m_end(stored.end()) {
        advance();
    }
    bool done() const { return m_done; }
    qint64 current() const { return m_current; }
    void advance() {
        quint64 delta = 0;
        for (int shift = 0; m_at != m_end; shift += 7) {
            const auto byte = static_cast<unsigned char>(*m_at++);
            if (shift < 64)
                delta |= static_cast<quint64>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                m_current += static_cast<qint64>(delta);
                return;
            }
        }
        m_done = true;
    }

  private:
    const char *m_at;
    const char *m_end;
    qint64 m_current = 0;
    bool m_done = false;
};

// The ids both stored lists hold, added to `out`; neither list is decoded into memory.
void addBoth(QByteArrayView x, QByteArrayView y, std::vector<qint64> &out) {
    StoredIds a(x), b(y);
    while (!a.done() && !b.done()) {
        if (a.current() < b.current()) {
            a.advance();
        } else if (b.current() < a.current()) {
            b.advance();
        } else {
            out.push_back(a.current());
            a.advance();
            b.advance();
        }
    }
}

// Steps a statement whose rows are two stored lists, adding the ids both hold.
void addRows(Connection &content, sqlite3_stmt *stmt, std::vector<qint64> &out) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        addBoth(blobAt(stmt, 0), blobAt(stmt, 1), out);
    if (rc != SQLITE_DONE)
        throw content.failure(content.handle());
}

} // namespace

std::vector<qint64> worksWithOneBetween(Connection &content, quint32 a, quint32 b) {
    content.open();
    const ReadTransaction reading(content.handle()); // ends after the statements
    std::vector<qint64> works;
    // Between them a double-byte character x: each pair a·x with x·b, looked up by SQLite
    // itself, pair after pair, where only the pairs that both exist come back.
    const Statement bridging = prepare(content, contentsql::pairsBridging());
    sqlite3_bind_int64(bridging.get(), 1, qint64(a) << 16);
    sqlite3_bind_int64(bridging.get(), 2, qint64(a) << 16 | 0xFFFF);
    sqlite3_bind_int64(bridging.get(), 3, b);
    addRows(content, bridging.get(), works);
    // Between them a single byte.
    const Statement both = prepare(content, contentsql::twoPairIdsBound());
    sqlite3_bind_int64(both.get(), 1, a | pairindex::beforeSingleByte);
    sqlite3_bind_int64(both.get(), 2, b | pairindex::afterSingleByte);
    addRows(content, both.get(), works);
    std::sort(works.begin(), works.end());
    works.erase(std::unique(works.begin(), works.end()), works.end());
    return works;
}

} // namespace pairbridge
