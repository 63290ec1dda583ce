#pragma once

#include <QByteArray>
#include <QList>

// Every statement run on the index file sici.idb: the window's lists, the searches, a
// work's heading and its poet. Built from catalogue
// text; tables and columns are named by catalogue/schema.h. Values enter as SQL string
// literals with quotes doubled; "%" and "_" in a value keep their LIKE meaning.
namespace indexsql {

// Run when the index opens: what SQLite keeps aside for a statement (a large sort) stays
// in memory. The catalogue files are only read, and copies of the reader never
// contend for them.
QList<QByteArray> openingStatements();

// Where a list of works is read from: the works, in the order of the ids, or their copy in
// fame order (schema::index::ranked), read in its order: most famous first, ties by id,
// found by a scan that stops at the rows the grid reads, with no sort. Only a catalogue
// with that copy is asked for it.
enum class WorkOrder { byId, byFame };

QByteArray browseAll(); // select id,tm as 作品,zz as 作者 from sici
// The same rows after the id bound as the statement's one parameter, in id order: what the
// window's idle time reads ahead (catalogue/readahead.h).
QByteArray worksAfter();
// The columns of every list of works, with their names: browseAll, and the searches add
// their conditions to it.
QByteArray firstResultList(); // select id,tm as 作品 from sici order by id
QByteArray tangPoets();       // the poets of 唐, for the first poet list
QByteArray liBaiWorks(WorkOrder order = WorkOrder::byId); // 李白's, the first works list

// What the dynasty list and the dynasty condition match: 五代 → 五, 魏晋 → 晋.
QByteArray dynastyFilterText(const QByteArray &dynasty);

// tm contains text
QByteArray titleSearch(const QByteArray &text, WorkOrder order = WorkOrder::byId);
// zz contains text
QByteArray authorSearch(const QByteArray &text, WorkOrder order = WorkOrder::byId);
QByteArray titleFilter(const QByteArray &prefix); // tm starts with prefix
// The rows of the works in the hit list temp.hits (catalogue/hitlist.h), in its order.
QByteArray hitsResult();
// The same rows as a list of works (a column id), most famous first, ties by id: the order
// 按热度排序 gives (the fame table, catalogue/schema.h). SQLite finds and sorts every match
// before the first row: for a catalogue without the copy in fame order (WorkOrder).
QByteArray inFameOrder(const QByteArray &works);
// How many rows a list of works gives, in one value: counted by SQLite without reading them.
QByteArray countOf(const QByteArray &works);
// How many works the catalogue holds: a row of the fame table a work where it has one
// (a smaller table to count), else of the works.
QByteArray workCount(bool hasFame);
// The number of works the builder stored (schema::index::count), and the last work's id.
QByteArray storedWorkCount();
QByteArray lastWorkId();
// A row where the index file has a table of this name.
QByteArray tableExists(const char *name);
// The other works with this title and author, by id.
QByteArray otherTexts(const QByteArray &title, const QByteArray &author, qint64 id);

struct AdvancedConditions {
    QByteArray dynasty, genre, category, author, title; // empty: not set
};
QByteArray advancedSearch(const AdvancedConditions &conditions, WorkOrder order = WorkOrder::byId);

QByteArray dynastyPoets(const QByteArray &dynasty); // the alias is the item as listed + 作者
// The alias is the name + 作品.
QByteArray poetWorks(const QByteArray &poet, WorkOrder order = WorkOrder::byId);

// One work's heading by id, at most one row; the content file is asked the same
// (contentsql::displayRequest).
QByteArray displayRequest(const QByteArray &id);
QByteArray poetRow(const QByteArray &author);
// The works with exactly the title and author bound to its two parameters, by id: they come
// from an imported file, so they are bound, not quoted.
QByteArray worksTitled();
// Every title and author, for the characters the catalogue holds.
QByteArray titlesAndAuthors();
// The id and title of every work of a genre, by id (the ci of a tune are found among them).
QByteArray titlesOfGenre(const QByteArray &genre);

} // namespace indexsql
