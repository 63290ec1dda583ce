#include "catalogue/pairbridge.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/pairindex.h"
#include "catalogue/readtransaction.h"

#include <QByteArray>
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

// The current row's ids (its second column from `column`), without copying the blob.
std::vector<qint64> idsAt(sqlite3_stmt *stmt, int column) {
    const auto *blob = static_cast<const char *>(sqlite3_column_blob(stmt, column));
    return pairindex::decodeIds(
        QByteArray::fromRawData(blob, blob ? sqlite3_column_bytes(stmt, column) : 0));
}

// The ids of one key of the index; none where it has no row.
std::vector<qint64> idsOf(Connection &content, sqlite3_stmt *stmt, quint32 key) {
    sqlite3_bind_int64(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    std::vector<qint64> ids;
    if (rc == SQLITE_ROW)
        ids = idsAt(stmt, 0);
    else if (rc != SQLITE_DONE)
        throw content.failure(content.handle());
    sqlite3_reset(stmt);
    return ids;
}

void addBoth(const std::vector<qint64> &x, const std::vector<qint64> &y, std::vector<qint64> &out) {
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(out));
}

} // namespace

std::vector<qint64> worksWithOneBetween(Connection &content, quint32 a, quint32 b) {
    content.open();
    const ReadTransaction reading(content.handle()); // ends after the statements
    const Statement one = prepare(content, contentsql::pairIdsBound());
    const Statement following = prepare(content, contentsql::pairsStartingWith());
    std::vector<qint64> works;
    // Between them a double-byte character x: the pairs a·x, each with x·b.
    sqlite3_bind_int64(following.get(), 1, qint64(a) << 16);
    sqlite3_bind_int64(following.get(), 2, qint64(a) << 16 | 0xFFFF);
    int rc;
    while ((rc = sqlite3_step(following.get())) == SQLITE_ROW) {
        const auto x = static_cast<quint32>(sqlite3_column_int64(following.get(), 0) & 0xFFFF);
        const std::vector<qint64> toB = idsOf(content, one.get(), x << 16 | b);
        if (!toB.empty())
            addBoth(idsAt(following.get(), 1), toB, works);
    }
    if (rc != SQLITE_DONE)
        throw content.failure(content.handle());
    // Between them a single byte.
    addBoth(idsOf(content, one.get(), a | pairindex::beforeSingleByte),
            idsOf(content, one.get(), b | pairindex::afterSingleByte), works);
    std::sort(works.begin(), works.end());
    works.erase(std::unique(works.begin(), works.end()), works.end());
    return works;
}

} // namespace pairbridge
