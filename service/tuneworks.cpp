/*
 * Finds a tune's works in two passes. The first goes through the titles of one genre in the index
 * and settles the matches at once where the tune has no kin; otherwise it sets them aside, and the
 * second pass reads their texts from the content file and lets cipu::fit decide.
 */
#include "service/tuneworks.h"

#include "base/gbk.h"
#include "catalogue/contentstatements.h"
#include "catalogue/indexstatements.h"
#include "catalogue/query.h"
#include "catalogue/schema.h"
#include "pinyin/cipufit.h"

#include <algorithm>

namespace tuneworks {

namespace {

// The text of a work, from the content file.
QString textOf(Connection &content, qint64 id) {
    // An id without a row gives an empty text, not an error.
    Query query(content);
    query.setSql(contentsql::displayRequest(QByteArray::number(id)));
    query.open();
    return query.eof() ? QString() : gbk::decode(query.fieldByName(schema::text));
}

} // namespace

// Tunes are compared by address, so tune must be the element of tables itself, not a copy.
std::vector<qint64> find(Connection &index, Connection &content, const cipu::Tune &tune,
                         const cipu::Tables &tables) {
    Query ci(index);
    ci.setForwardOnly(true);
    ci.setSql(indexsql::titlesOfGenre(gbk::encode(u"词")));
    ci.open();
    // A tune with kin: a ci named by it or by its kin is its where its length says so.
    const bool hasKin =
        std::any_of(tables.tunes.begin(), tables.tunes.end(),
                    [&](const cipu::Tune &t) { return &t != &tune && cipu::kinNames(t, tune); });
    std::vector<qint64> found;
    // Each id keeps the tune its title names, which the fit is given.
    std::vector<std::pair<qint64, const cipu::Tune *>> byLength;
    for (; !ci.eof(); ci.next()) {
        const qint64 id = ci.fieldByName(schema::id).toLongLong();
        const cipu::Tune *named =
            cipu::tuneOfTitle(gbk::decode(ci.fieldByName(schema::title)), tables);
        if (named == &tune && !hasKin)
            found.push_back(id);
        else if (named && (named == &tune || cipu::kinNames(*named, tune)))
            byLength.emplace_back(id, named);
    }
    ci.close();
    for (const auto &[id, named] : byLength) {
        const cipu::Fit fit = cipu::fit(named, cipu::verseOf(textOf(content, id)), {}, tables);
        if (fit.tune == &tune)
            found.push_back(id);
    }
    // Ids are returned ascending, whatever order the rows came in.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace tuneworks
