#pragma once

#include <QByteArray>
#include <QList>

// The fixed statements the main window opens its lists with, as catalogue text.
namespace statements {

QByteArray browseAll(); // select id,tm as 作品,zz as 作者 from sici
// The columns of every list of works, with their names: browseAll, and the searches add
// their conditions to it.
QByteArray firstResultList(); // select id,tm as 作品 from sici order by id
QByteArray tangPoets();       // the poets of 唐, for the first poet list
QByteArray liBaiWorks();      // the works of 李白, for the first works list

// The staging table of the content search, name and columns: tmpid(id INTEGER PRIMARY KEY).
// The index file carries one, and the reader makes its own of the same shape.
QByteArray stagingTable();

// Run when the index opens: the staging table of the content search lives in memory for
// the run, as a TEMP table that shadows the stored one of the same name and shape. The
// catalogue files are then only read, and copies of the reader never contend for them.
QList<QByteArray> indexOpeningStatements();
// Run when the content database opens: a page cache of 32 MiB, which holds every text of
// the full catalogue.
QList<QByteArray> contentOpeningStatements();

} // namespace statements
