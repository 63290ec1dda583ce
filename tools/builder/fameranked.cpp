#include "tools/builder/fameranked.h"

#include "catalogue/schema.h"

#include <QStringBuilder>

QByteArray fameRankedStatements() {
    const QByteArray works = schema::index::works.name;
    const QByteArray fameTable = schema::index::fame.name;
    const QByteArray ranked = schema::index::ranked.name;
    const QByteArray workId = works + '.' + QByteArray(schema::id);
    QByteArray columns, headings; // "id,tm,zz,…" and "sici.id,sici.tm,…"
    for (const char *column : {schema::id, schema::title, schema::author, schema::dynasty,
                               schema::genre, schema::category}) {
        columns += (columns.isEmpty() ? "" : ",") + QByteArray(column);
        headings += (headings.isEmpty() ? "" : ",") + works + '.' + QByteArray(column);
    }
    QByteArray sql = schema::create(schema::index::ranked);
    // pm is left to SQLite: each row inserted takes the next place, and the rows come in
    // fame order, most famous first, ties by id. A work without a row in the fame table
    // counts as 0, as in the reader's own sort.
    sql += "INSERT INTO " + ranked + '(' + columns + ") SELECT " + headings + " FROM " + works +
           " LEFT JOIN " + fameTable + " ON " + fameTable + '.' + QByteArray(schema::id) + " = " +
           workId + " ORDER BY coalesce(" + fameTable + '.' + QByteArray(schema::fame) +
           ", 0) DESC, " + workId + ';';
    sql += "CREATE INDEX " + QByteArray(schema::index::rankedAuthorIndex) + " ON " + ranked + '(' +
           QByteArray(schema::author) + ");";
    return sql;
}
