#include "catalogue/rhymetables.h"

#include "base/gbk.h"
#include "catalogue/query.h"
#include "catalogue/schema.h"

namespace rhymetables {

bool present(Connection &content) {
    return hasTable(content, schema::content::workRhymes.name) &&
           hasTable(content, schema::content::rhymeUses.name);
}

std::vector<qint64> worksRhymedIn(Connection &content, int group) {
    std::vector<qint64> ids;
    Query query(content);
    query.setForwardOnly(true);
    // The group is a number the program made, never text the user typed.
    query.setSql(QByteArray("select ") + schema::id + " from " + schema::content::workRhymes.name +
                 " where " + schema::rhymeGroup + " = " + QByteArray::number(group) + " order by " +
                 schema::id);
    query.open();
    for (; !query.eof(); query.next())
        ids.push_back(query.fieldByName(schema::id).toLongLong());
    return ids;
}

QHash<char32_t, int> uses(Connection &content) {
    QHash<char32_t, int> out;
    Query query(content);
    query.setForwardOnly(true);
    query.setSql(QByteArray("select ") + schema::character + ", " + schema::rhymeUses + " from " +
                 schema::content::rhymeUses.name);
    query.open();
    for (; !query.eof(); query.next()) {
        const QList<uint> c = gbk::decode(query.fieldByName(schema::character)).toUcs4();
        if (c.size() == 1)
            out.insert(c.first(), query.fieldByName(schema::rhymeUses).toInt());
    }
    return out;
}

} // namespace rhymetables
