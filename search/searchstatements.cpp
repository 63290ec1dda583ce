#include "search/searchstatements.h"

#include "base/ascii.h"
#include "base/gbk.h"
#include "base/wordlists.h"
#include "catalogue/sqltext.h"
#include "catalogue/statements.h"

namespace searchsql {

namespace {

QByteArray contains(const QByteArray &text) {
    return sqltext::literal('%' + text + '%');
}

const QByteArray &worksColumns() {
    static const QByteArray columns = statements::browseAll();
    return columns;
}

} // namespace

QByteArray dynastyFilterText(const QByteArray &dynasty) {
    return gbk::encode(wordlists::dynastyFilterText(gbk::decode(dynasty)));
}

QByteArray titleSearch(const QByteArray &text) {
    return worksColumns() + " where tm like " + contains(text);
}

QByteArray authorSearch(const QByteArray &text) {
    return worksColumns() + " where zz like " + contains(text);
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
        return worksColumns() + " where tm like " + sqltext::literal(prefix + '%');
    // The same rows in the same order (the table's, by id) as the like above, found through
    // the catalogue's index on tm instead of by reading every title: text compares byte by
    // byte, so the titles that start with the prefix are the range [prefix, pastPrefix).
    // Only the ids come from the index (it holds them: no row is read for them), sorted;
    // the rows are then read by id as the grid asks for them, so a prefix that many titles
    // share costs its index entries, not a read and a sort of every row. A catalogue without
    // the index gives the same rows by a scan.
    const QByteArray end = pastPrefix(prefix);
    return worksColumns() +
           " where id in (select id from sici where tm >= " + sqltext::literal(prefix) +
           (end.isEmpty() ? QByteArray() : " and tm < " + sqltext::literal(end)) + ") order by id";
}

QByteArray contentHits(const QByteArray &text) {
    return "select id from sici where nr like " + contains(text);
}

QByteArray emptyStaging() {
    return "delete from tmpid;";
}

QByteArray stageHit(const QByteArray &id) {
    // Ids are the catalogue's whole numbers; anything else goes in as a literal so that
    // no stored value can change what the statement does.
    return "replace INTO tmpid(id) VALUES (" + (ascii::isDigits(id) ? id : sqltext::literal(id)) +
           ");";
}

QByteArray stageHitById() {
    return "replace INTO tmpid(id) VALUES (?);";
}

QByteArray contentResult() {
    return gbk::encode(
        u"select sici.id as id,sici.tm as 作品,sici.zz as 作者 from sici ,tmpid where "
        u"tmpid.id=sici.id");
}

QByteArray advancedSearch(const AdvancedConditions &c) {
    QByteArray sql = worksColumns() + " where 1=1";
    if (!c.genre.isEmpty())
        sql += " and tc like " + sqltext::literal(c.genre + '%');
    if (!c.category.isEmpty())
        sql += " and lb =" + sqltext::literal(c.category);
    if (!c.dynasty.isEmpty())
        sql += " and nd like " + contains(dynastyFilterText(c.dynasty));
    if (!c.author.isEmpty())
        sql += " and zz like " + contains(c.author);
    if (!c.title.isEmpty())
        sql += " and tm like " + contains(c.title);
    return sql;
}

QByteArray dynastyPoets(const QByteArray &dynasty) {
    return "select zz as " + sqltext::identifier(dynasty + gbk::encode(u"作者")) +
           " from poet where nd like " + contains(dynastyFilterText(dynasty));
}

QByteArray poetWorks(const QByteArray &poet) {
    return "select id,tm as " + sqltext::identifier(poet + gbk::encode(u"作品")) +
           " from sici where zz =" + sqltext::literal(poet);
}

QByteArray displayRequest(const QByteArray &id) {
    // sqltext::literal gives exactly '123' for an id of digits.
    return "SELECT * FROM sici where id=" + sqltext::literal(id) + " limit 1";
}

QByteArray poetRow(const QByteArray &author) {
    return "select * from poet where zz=" + sqltext::literal(author);
}

QByteArray worksTitled(const QByteArray &title, const QByteArray &author) {
    return "select id from sici where tm = " + sqltext::literal(title) +
           " and zz = " + sqltext::literal(author) + " order by id";
}

} // namespace searchsql
