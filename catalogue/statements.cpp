#include "catalogue/statements.h"

#include "base/gbk.h"
#include "catalogue/schema.h"

namespace statements {

namespace {

const QByteArray works = schema::index::works.name;

QByteArray words(const char16_t *text) {
    return gbk::encode(text);
}

} // namespace

QByteArray browseAll() {
    return QByteArray("select ") + schema::id + ',' + schema::title + " as " + words(u"作品") +
           ',' + schema::author + " as " + words(u"作者") + " from " + works;
}

// In id order, said outright: id and tm alone are all in the index on tm, which SQLite
// would otherwise read instead of the table, in title order.
QByteArray firstResultList() {
    return QByteArray("select ") + schema::id + ',' + schema::title + " as " + words(u"作品") +
           " from " + works + " order by " + schema::id;
}

QByteArray tangPoets() {
    return QByteArray("select ") + schema::author + " as " + words(u"作者") + " from " +
           schema::index::poets.name + " where " + schema::dynasty + " like '%" + words(u"唐") +
           "%'";
}

QByteArray liBaiWorks() {
    return QByteArray("select ") + schema::id + ',' + schema::title + " as " + words(u"作品") +
           " from " + works + " where " + schema::author + " ='" + words(u"李白") + "'";
}

QByteArray stagingTable() {
    return schema::definition(schema::index::staging);
}

QList<QByteArray> indexOpeningStatements() {
    return {"PRAGMA temp_store = MEMORY", "CREATE TEMP TABLE " + stagingTable()};
}

QList<QByteArray> contentOpeningStatements() {
    return {"PRAGMA cache_size = -32768"};
}

} // namespace statements
