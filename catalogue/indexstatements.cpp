#include "catalogue/indexstatements.h"

#include "base/ascii.h"
#include "base/gbk.h"
#include "base/wordlists.h"
#include "catalogue/hitlist.h"
#include "catalogue/schema.h"
#include "catalogue/sqltext.h"

namespace indexsql {

namespace {

QByteArray contains(const QByteArray &text) {
    return sqltext::literal('%' + text + '%');
}

// The tables and columns of the statements (catalogue/schema.h).
const QByteArray works = schema::index::works.name;
const QByteArray poets = schema::index::poets.name;
const QByteArray idColumn = schema::id;
const QByteArray titleColumn = schema::title;
const QByteArray authorColumn = schema::author;
const QByteArray dynastyColumn = schema::dynasty;
const QByteArray genreColumn = schema::genre;
const QByteArray categoryColumn = schema::category;

QByteArray words(const char16_t *text) {
    return gbk::encode(text);
}

// The table a list of works reads, and the order it is read in: none said for the works
// (each statement keeps the order it had), the places for the copy in fame order.
QByteArray worksTable(WorkOrder order) {
    return order == WorkOrder::byFame ? QByteArray(schema::index::ranked.name) : works;
}

QByteArray listOrder(WorkOrder order) {
    return order == WorkOrder::byFame ? " order by " + QByteArray(schema::fameRank) : QByteArray();
}

QByteArray worksColumns(WorkOrder order = WorkOrder::byId) {
    return "select " + idColumn + ',' + titleColumn + " as " + words(u"作品") + ',' + authorColumn +
           " as " + words(u"作者") + " from " + worksTable(order);
}

} // namespace

QList<QByteArray> openingStatements() {
    return {"PRAGMA temp_store = MEMORY"};
}

QByteArray browseAll() {
    return worksColumns();
}

QByteArray worksAfter() {
    return worksColumns() + " where " + idColumn + " > ? order by " + idColumn;
}

// In id order, said outright: id and tm alone are all in the index on tm, which SQLite
// would otherwise read instead of the table, in title order.
QByteArray firstResultList() {
    return "select " + idColumn + ',' + titleColumn + " as " + words(u"作品") + " from " + works +
           " order by " + idColumn;
}

QByteArray tangPoets() {
    return "select " + authorColumn + " as " + words(u"作者") + " from " + poets + " where " +
           dynastyColumn + " like '%" + words(u"唐") + "%'";
}

QByteArray liBaiWorks(WorkOrder order) {
    return "select " + idColumn + ',' + titleColumn + " as " + words(u"作品") + " from " +
           worksTable(order) + " where " + authorColumn + " ='" + words(u"李白") + "'" +
           listOrder(order);
}

QByteArray dynastyFilterText(const QByteArray &dynasty) {
    return gbk::encode(wordlists::dynastyFilterText(gbk::decode(dynasty)));
}

QByteArray titleSearch(const QByteArray &text, WorkOrder order) {
    return worksColumns(order) + " where " + titleColumn + " like " + contains(text) +
           listOrder(order);
}

QByteArray authorSearch(const QByteArray &text, WorkOrder order) {
    return worksColumns(order) + " where " + authorColumn + " like " + contains(text) +
           listOrder(order);
}

namespace {

// Whether `tm like 'prefix%'` means exactly "tm starts with these bytes": the prefix has no
// wildcard, no ASCII letter (the GBK-aware like matches letters in either case), no NUL
// (it would end the statement text), and does not end in a lead byte without its trail
// byte (the like reads that byte alone, where a title pairs it with the next). Then the
// characters of a matching title start with exactly the prefix's bytes, and the other way
// round.
bool isPlainPrefix(const QByteArray &prefix) {
    if (prefix.isEmpty())
        return false;
    for (qsizetype i = 0; i < prefix.size();) {
        const auto c = static_cast<unsigned char>(prefix[i]);
        if (c == 0 || c == '%' || c == '_' || ascii::isLetter(c))
            return false;
        const qsizetype length = gbk::charLength(prefix.constData(), prefix.size(), i);
        if (length == 1 && gbk::isLeadByte(c))
            return false; // a lead byte that ends the prefix
        i += length;
    }
    return true;
}

// The first byte string after every string that starts with `prefix`; empty when there is
// none (all bytes 0xFF).
QByteArray pastPrefix(QByteArray prefix) {
    while (!prefix.isEmpty() && static_cast<unsigned char>(prefix.back()) == 0xFF)
        prefix.chop(1);
    if (!prefix.isEmpty())
        prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    return prefix;
}

} // namespace

QByteArray titleFilter(const QByteArray &prefix) {
    if (!isPlainPrefix(prefix))
        return worksColumns() + " where " + titleColumn + " like " + sqltext::literal(prefix + '%');
    // The same rows in the same order (the table's, by id) as the like above, found through
    // the catalogue's index on tm instead of by reading every title: text compares byte by
    // byte, so the titles that start with the prefix are the range [prefix, pastPrefix).
    // Only the ids come from the index (it holds them: no row is read for them), sorted;
    // the rows are then read by id as the grid asks for them, so a prefix that many titles
    // share costs its index entries, not a read and a sort of every row. A catalogue without
    // the index gives the same rows by a scan.
    const QByteArray end = pastPrefix(prefix);
    return worksColumns() + " where " + idColumn + " in (select " + idColumn + " from " + works +
           " where " + titleColumn + " >= " + sqltext::literal(prefix) +
           (end.isEmpty() ? QByteArray() : " and " + titleColumn + " < " + sqltext::literal(end)) +
           ") order by " + idColumn;
}

QByteArray hitsResult() {
    const auto of = [](const QByteArray &table, const QByteArray &column) -> QByteArray {
        return table + '.' + column;
    };
    const QByteArray hits = HitList::table;
    // CROSS JOIN keeps the order of the tables as written: the list is read in its order and
    // each work found by its id, with no sort.
    return "select " + of(works, idColumn) + " as " + idColumn + ',' + of(works, titleColumn) +
           " as " + gbk::encode(u"作品") + ',' + of(works, authorColumn) + " as " +
           gbk::encode(u"作者") + " from temp." + hits + " cross join " + works + " where " +
           of(works, idColumn) + '=' + of(hits, idColumn);
}

QByteArray inFameOrder(const QByteArray &list) {
    const QByteArray fame = schema::index::fame.name;
    const QByteArray rank = QByteArray(fame) + '.' + schema::fame;
    return "select listed.* from (" + list + ") listed left join " + fame + " on " + fame + '.' +
           idColumn + " = listed." + idColumn + " order by coalesce(" + rank +
           ", 0) desc, listed." + idColumn;
}

QByteArray countOf(const QByteArray &list) {
    return "select count(*) from (" + list + ')';
}

QByteArray workCount(bool hasFame) {
    return "select count(*) from " + (hasFame ? QByteArray(schema::index::fame.name) : works);
}

QByteArray storedWorkCount() {
    return QByteArray("select ") + schema::workTotal + " from " + schema::index::count.name;
}

QByteArray lastWorkId() {
    return "select max(" + idColumn + ") from " + works;
}

QByteArray tableExists(const char *name) {
    return "select 1 from sqlite_master where type = 'table' and name = " + sqltext::literal(name);
}

QByteArray otherTexts(const QByteArray &title, const QByteArray &author, qint64 id) {
    return "select " + idColumn + " from " + works + " where " + titleColumn + " = " +
           sqltext::literal(title) + " and " + authorColumn + " = " + sqltext::literal(author) +
           " and " + idColumn + " <> " + QByteArray::number(id) + " order by " + idColumn;
}

QByteArray advancedSearch(const AdvancedConditions &c, WorkOrder order) {
    QByteArray sql = worksColumns(order) + " where 1=1";
    if (!c.genre.isEmpty())
        sql += " and " + genreColumn + " like " + sqltext::literal(c.genre + '%');
    if (!c.category.isEmpty())
        sql += " and " + categoryColumn + " =" + sqltext::literal(c.category);
    if (!c.dynasty.isEmpty())
        sql += " and " + dynastyColumn + " like " + contains(dynastyFilterText(c.dynasty));
    if (!c.author.isEmpty())
        sql += " and " + authorColumn + " like " + contains(c.author);
    if (!c.title.isEmpty())
        sql += " and " + titleColumn + " like " + contains(c.title);
    return sql + listOrder(order);
}

QByteArray dynastyPoets(const QByteArray &dynasty) {
    return "select " + authorColumn + " as " + sqltext::identifier(dynasty + gbk::encode(u"作者")) +
           " from " + poets + " where " + dynastyColumn + " like " +
           contains(dynastyFilterText(dynasty));
}

QByteArray poetWorks(const QByteArray &poet, WorkOrder order) {
    return "select " + idColumn + ',' + titleColumn + " as " +
           sqltext::identifier(poet + gbk::encode(u"作品")) + " from " + worksTable(order) +
           " where " + authorColumn + " =" + sqltext::literal(poet) + listOrder(order);
}

QByteArray displayRequest(const QByteArray &id) {
    // sqltext::literal gives exactly '123' for an id of digits.
    return "SELECT * FROM " + works + " where " + idColumn + '=' + sqltext::literal(id) +
           " limit 1";
}

QByteArray poetRow(const QByteArray &author) {
    return "select * from " + poets + " where " + authorColumn + '=' + sqltext::literal(author);
}

QByteArray worksTitled() {
    return "select " + idColumn + " from " + works + " where " + titleColumn + " = ? and " +
           authorColumn + " = ? order by " + idColumn;
}

QByteArray titlesAndAuthors() {
    return "select " + titleColumn + ", " + authorColumn + " from " + works;
}

QByteArray titlesOfGenre(const QByteArray &genre) {
    return "select " + idColumn + ", " + titleColumn + " from " + works + " where " + genreColumn +
           " = " + sqltext::literal(genre) + " order by " + idColumn;
}

} // namespace indexsql
