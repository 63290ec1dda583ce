#include "catalogue/candidatetexts.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/gbkpattern.h"
#include "catalogue/readtransaction.h"

#include <memory>
#include <sqlite3.h>

namespace {

struct Finalize {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};

} // namespace

std::vector<qint64> textsMatching(Connection &content, const std::vector<qint64> &ids,
                                  QByteArrayView pattern) {
    content.open();
    const ReadTransaction reading(content.handle()); // ends after the statement is finalized
    const QByteArray sql = contentsql::textById();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(content.handle(), sql.constData(), static_cast<int>(sql.size()), &raw,
                           nullptr) != SQLITE_OK)
        throw content.failure(content.handle());
    const std::unique_ptr<sqlite3_stmt, Finalize> stmt(raw);
    const GbkLikePattern like(pattern);
    std::vector<qint64> found;
    for (const qint64 id : ids) {
        sqlite3_bind_int64(raw, 1, id);
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW && sqlite3_column_type(raw, 0) != SQLITE_NULL) {
            // As the like function reads its value: the column as text.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(raw, 0));
            if (like.matches(QByteArrayView(text, sqlite3_column_bytes(raw, 0))))
                found.push_back(id);
        } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            throw content.failure(content.handle());
        }
        sqlite3_reset(raw);
    }
    return found;
}
