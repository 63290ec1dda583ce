#include "search/searchstatements.h"

#include "catalogue/gbk.h"
#include "catalogue/sqltext.h"

namespace searchsql {

namespace {

QByteArray g(const char16_t *text) { return gbk::encode(QString::fromUtf16(text)); }

QByteArray contains(const QByteArray &text) { return sqltext::literal('%' + text + '%'); }

const QByteArray &worksColumns()
{
    static const QByteArray columns = g(u"select id,tm as 作品,zz as 作者 from sici");
    return columns;
}

bool isDecimal(const QByteArray &id)
{
    if (id.isEmpty())
        return false;
    for (const char c : id) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

QByteArray dynastyFilterText(const QByteArray &dynasty)
{
    if (dynasty == g(u"五代"))
        return g(u"五");
    if (dynasty == g(u"魏晋"))
        return g(u"晋");
    return dynasty;
}

QByteArray titleSearch(const QByteArray &text) { return worksColumns() + " where tm like " + contains(text); }

QByteArray authorSearch(const QByteArray &text) { return worksColumns() + " where zz like " + contains(text); }

QByteArray titleFilter(const QByteArray &prefix)
{
    return worksColumns() + " where tm like " + sqltext::literal(prefix + '%');
}

QByteArray contentHits(const QByteArray &text) { return "select id from sici where nr like " + contains(text); }

QByteArray emptyStaging() { return "delete from tmpid;"; }

QByteArray stageHit(const QByteArray &id)
{
    // Ids are the catalogue's whole numbers; anything else goes in as a literal so that
    // no stored value can change what the statement does.
    return "replace INTO tmpid(id) VALUES (" + (isDecimal(id) ? id : sqltext::literal(id)) + ");";
}

QByteArray contentResult()
{
    return g(u"select sici.id as id,sici.tm as 作品,sici.zz as 作者 from sici ,tmpid where tmpid.id=sici.id");
}

QByteArray advancedSearch(const AdvancedConditions &c)
{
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

QByteArray dynastyPoets(const QByteArray &dynasty)
{
    return "select zz as " + sqltext::identifier(dynasty + g(u"作者")) + " from poet where nd like "
           + contains(dynastyFilterText(dynasty));
}

QByteArray poetWorks(const QByteArray &poet)
{
    return "select id,tm as " + sqltext::identifier(poet + g(u"作品")) + " from sici where zz ="
           + sqltext::literal(poet);
}

QByteArray displayRequest(const QByteArray &id)
{
    // sqltext::literal gives exactly '123' for an id of digits.
    return "SELECT * FROM sici where id=" + sqltext::literal(id) + " limit 1";
}

QByteArray poetRow(const QByteArray &author) { return "select * from poet where zz=" + sqltext::literal(author); }

} // namespace searchsql
