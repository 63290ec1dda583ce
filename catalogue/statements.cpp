#include "catalogue/statements.h"

#include "catalogue/gbk.h"

namespace statements {

QByteArray browseAll() { return gbk::encode(QStringLiteral("select id,tm as 作品,zz as 作者 from sici")); }

QByteArray firstResultList() { return gbk::encode(QStringLiteral("select id,tm as 作品 from sici")); }

QByteArray tangPoets()
{
    return gbk::encode(QStringLiteral("select zz as 作者 from poet where nd like '%唐%'"));
}

QByteArray liBaiWorks()
{
    return gbk::encode(QStringLiteral("select id,tm as 作品 from sici where zz ='李白'"));
}

QList<QByteArray> indexOpeningStatements()
{
    return {"PRAGMA temp_store = MEMORY", "CREATE TEMP TABLE tmpid(id INTEGER PRIMARY KEY)"};
}

} // namespace statements
