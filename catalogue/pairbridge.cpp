#include "catalogue/pairbridge.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/pairindex.h"
#include "catalogue/readtransaction.h"
#include "catalogue/statement.h"

#include <QByteArray>
#include <algorithm>

namespace pairbridge {

namespace {

// The ids of one key of the index; none where it has no row.
std::vector<qint64> idsOf(Statement &one, quint32 key) {
    one.bind(1, qint64(key));
    std::vector<qint64> ids;
    if (one.step())
        ids = pairindex::decodeIds(one.view(0));
    one.reset();
    return ids;
}

void addBoth(const std::vector<qint64> &x, const std::vector<qint64> &y, std::vector<qint64> &out) {
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(out));
}

} // namespace

std::vector<qint64> worksWithOneBetween(Connection &content, quint32 a, quint32 b) {
    content.open();
    const ReadTransaction reading(content.handle()); // ends after the statements
    Statement one(content, contentsql::pairIdsBound());
    Statement following(content, contentsql::pairsStartingWith());
    std::vector<qint64> works;
    // Between them a double-byte character x: the pairs a·x, each with x·b.
    following.bind(1, qint64(a) << 16).bind(2, qint64(a) << 16 | 0xFFFF);
    while (following.step()) {
        const auto x = static_cast<quint32>(following.integer(0) & 0xFFFF);
        const std::vector<qint64> toB = idsOf(one, x << 16 | b);
        if (!toB.empty())
            addBoth(pairindex::decodeIds(following.view(1)), toB, works);
    }
    // Between them a single byte.
    addBoth(idsOf(one, a | pairindex::beforeSingleByte), idsOf(one, b | pairindex::afterSingleByte),
            works);
    std::sort(works.begin(), works.end());
    works.erase(std::unique(works.begin(), works.end()), works.end());
    return works;
}

} // namespace pairbridge
