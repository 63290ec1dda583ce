#include "catalogue/statements.h"

#include "base/gbk.h"

namespace statements {

QByteArray browseAll() {
    return gbk::encode(QStringLiteral("select id,tm as 作品,zz as 作者 from sici"));
}

// In id order, said outright: id and tm alone are all in the index on tm, which SQLite
// would otherwise read instead of the table, in title order.
QByteArray firstResultList() {
    return gbk::encode(QStringLiteral("select id,tm as 作品 from sici order by id"));
}

QByteArray tangPoets() {
    return gbk::encode(QStringLiteral("select zz as 作者 from poet where nd like '%唐%'"));
}

QByteArray liBaiWorks() {
    return gbk::encode(QStringLiteral("select id,tm as 作品 from sici where zz ='李白'"));
}

QByteArray stagingTable() {
    return "tmpid(id INTEGER PRIMARY KEY)";
}

QList<QByteArray> indexOpeningStatements() {
    return {"PRAGMA temp_store = MEMORY", "CREATE TEMP TABLE " + stagingTable()};
}

QList<QByteArray> contentOpeningStatements() {
    return {"PRAGMA cache_size = -32768"};
}

} // namespace statements
