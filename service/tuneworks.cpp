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
    Query query(content);
    query.setSql(contentsql::displayRequest(QByteArray::number(id)));
    query.open();
    return query.eof() ? QString() : gbk::decode(query.fieldByName(schema::text));
}

} // namespace

std::vector<qint64> find(Connection &index, Connection &content, const cipu::Tune &tune,
                         const cipu::Tables &tables) {
    Query ci(index);
    ci.setForwardOnly(true);
    ci.setSql(indexsql::titlesOfGenre(gbk::encode(u"词")));
    ci.open();
    std::vector<qint64> found;
    std::vector<std::pair<qint64, const cipu::Tune *>> kin;
    for (; !ci.eof(); ci.next()) {
        const qint64 id = ci.fieldByName(schema::id).toLongLong();
        const cipu::Tune *named =
            cipu::tuneOfTitle(gbk::decode(ci.fieldByName(schema::title)), tables);
        if (named == &tune)
            found.push_back(id);
        else if (named && cipu::kinNames(*named, tune))
            kin.emplace_back(id, named);
    }
    ci.close();
    // A ci whose title names the kin tune is this tune's where its length says so.
    for (const auto &[id, named] : kin) {
        const cipu::Fit fit = cipu::fit(named, cipu::verseOf(textOf(content, id)), {}, tables);
        if (fit.tune == &tune)
            found.push_back(id);
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace tuneworks
