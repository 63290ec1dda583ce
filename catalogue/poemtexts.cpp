#include "catalogue/poemtexts.h"

#include "catalogue/query.h"
#include "catalogue/schema.h"

namespace poemtexts {

bool present(Connection &index) {
    return hasTable(index, schema::index::sources.name) &&
           hasTable(index, schema::index::poemTexts.name);
}

// Ids are numbers the program holds, never text the user typed.
QByteArray collectionOf(Connection &index, qint64 id) {
    Query query(index);
    query.setSql(QByteArray("select ") + schema::collection + " from " +
                 schema::index::sources.name + " where " + schema::id + " = " +
                 QByteArray::number(id));
    query.open();
    return query.recordCount() > 0 ? query.value(0, 0) : QByteArray();
}

std::vector<qint64> otherTextsOf(Connection &index, qint64 id) {
    const QByteArray table = schema::index::poemTexts.name;
    Query query(index);
    query.setForwardOnly(true);
    // The main text holds the poem's smallest id: in id order it comes first.
    query.setSql(QByteArray("select ") + schema::id + " from " + table + " where " +
                 schema::mainText + " = (select " + schema::mainText + " from " + table +
                 " where " + schema::id + " = " + QByteArray::number(id) + ") and " + schema::id +
                 " <> " + QByteArray::number(id) + " order by " + schema::id);
    query.open();
    std::vector<qint64> ids;
    for (; !query.eof(); query.next())
        ids.push_back(query.fieldByName(schema::id).toLongLong());
    return ids;
}

} // namespace poemtexts
