#pragma once

#include <QByteArray>

// Statement text for every search and display, built from catalogue text. Values enter as
// SQL string literals with quotes doubled; "%" and "_" in a value keep their LIKE meaning.
namespace searchsql {

// What the dynasty list and the dynasty condition match: 五代 → 五, 魏晋 → 晋.
QByteArray dynastyFilterText(const QByteArray &dynasty);

QByteArray titleSearch(const QByteArray &text);   // tm contains text
QByteArray authorSearch(const QByteArray &text);  // zz contains text
QByteArray titleFilter(const QByteArray &prefix); // tm starts with prefix
QByteArray contentHits(const QByteArray &text);   // ids whose nr contains text (content database)
QByteArray emptyStaging();                        // delete from tmpid;
QByteArray stageHit(const QByteArray &id);
QByteArray stageHitById(); // replace INTO tmpid(id) VALUES (?);
QByteArray contentResult();
// The rows of the works in the hit list temp.hits (catalogue/hitlist.h), in its order.
QByteArray hitsResult();
// The same rows as a list of works (a column id), most famous first, ties by id: the order
// 按热度排序 gives (the fame table, catalogue/schema.h). SQLite sorts the matches.
QByteArray inFameOrder(const QByteArray &works);
// How many works the catalogue holds: a row of the fame table a work where it has one
// (a smaller table to count), else of the works.
QByteArray workCount(bool hasFame);
// A row where the index file has a table of this name.
QByteArray tableExists(const char *name);
// The other works with this title and author, by id.
QByteArray otherTexts(const QByteArray &title, const QByteArray &author, qint64 id);

struct AdvancedConditions {
    QByteArray dynasty, genre, category, author, title; // empty: not set
};
QByteArray advancedSearch(const AdvancedConditions &conditions);

QByteArray dynastyPoets(const QByteArray &dynasty); // the alias is the item as listed + 作者
QByteArray poetWorks(const QByteArray &poet);       // the alias is the name + 作品

// One work of sici by id, at most one row; the same text serves both databases.
QByteArray displayRequest(const QByteArray &id);
QByteArray poetRow(const QByteArray &author);
// The works with exactly this title and author, by id.
QByteArray worksTitled(const QByteArray &title, const QByteArray &author);

} // namespace searchsql
