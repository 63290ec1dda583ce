#pragma once

#include <QByteArray>

// The statements that write the works' copy in fame order (schema::index::ranked) and its
// index on zz, from the works and fame tables already written into sici.idb: the places
// follow the stored figures, so the copy and the fame table never disagree.
QByteArray fameRankedStatements();
