#pragma once

#include "userdata/userstore.h"

#include <QList>
#include <functional>
#include <optional>

// An import's entries as a catalogue has them: each poem at the catalogue's own id.
namespace importing {

// Where a kept poem is in the catalogue; nothing where the catalogue lacks it.
using Find = std::function<std::optional<qint64>(const KeptPoem &)>;

struct Resolved {
    QList<UserStore::Entry> entries; // found, in the order of the file, with the catalogue's ids
    QList<qsizetype> missing;        // places in the file of the entries not found
    int olderThanKept = 0;           // history entries not looked for: they could not stay
};

// Every favourite is looked for. The history keeps only its newest historySize poems, so its
// entries are looked for newest first, in the history's own order (times after now count as
// now; of equal times the later in the file is the newer), and once that many poems are found
// the older entries are counted, not looked for: an import of any size looks for a few
// thousand poems at most besides the favourites. Merging the result gives the store what
// merging every entry found would.
Resolved resolve(const QList<UserStore::Entry> &entries, const Find &find);

} // namespace importing
