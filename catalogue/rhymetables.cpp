/*
 * Reads two side tables of the content database, one giving the works of a rhyme group, the other
 * a number for each character. Neither reader checks that its table exists, so present() comes
 * first.
 */
#include "catalogue/rhymetables.h"

#include "base/gbk.h"
#include "catalogue/query.h"
#include "catalogue/schema.h"
#include "catalogue/statement.h"

namespace rhymetables {

bool present(Connection &content) {
    return hasTable(content, schema::content::workRhymes.name) &&
           hasTable(content, schema::content::rhymeUses.name);
}

std::vector<qint64> worksRhymedIn(Connection &content, int group) {
    std::vector<qint64> ids;
    Statement works(content, QByteArray("select ") + schema::id + " from " +
                                 schema::content::workRhymes.name + " where " + schema::rhymeGroup +
                                 " = ? order by " + schema::id);
    // Parameters count from 1, result columns from 0.
    works.bind(1, qint64(group));
    while (works.step())
        ids.push_back(works.integer(0));
    return ids;
}

QHash<char32_t, int> uses(Connection &content) {
    QHash<char32_t, int> out;
    Statement uses(content, QByteArray("select ") + schema::character + ", " + schema::rhymeUses +
                                " from " + schema::content::rhymeUses.name);
    while (uses.step()) {
        // As UCS-4, a character beyond U+FFFF is one element, not a surrogate pair, and passes the
        // size test.
        const QList<uint> c = gbk::decode(uses.bytes(0)).toUcs4();
        if (c.size() == 1)
            out.insert(c.first(), static_cast<int>(uses.integer(1)));
    }
    return out;
}

} // namespace rhymetables
