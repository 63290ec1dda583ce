#pragma once

#include <QList>

// How the columns of a list share the width it shows them in, once the list is wider than
// its design. Each list sets its own widths (the column of names or titles taking what the
// list gained); where those fit in the list, a column too narrow for its values takes the
// room left beside the columns, then what the title column gained, never becoming wider
// than the title column by it; the title column, too narrow itself, then takes what room
// is still left. A list whose columns are wider than it already scrolls sideways: its
// widths stay as set.
namespace columnshare {

struct Column {
    int width = 0;     // as the list set it, or as the user chose it
    int needed = 0;    // what its title and its values take whole
    bool shown = true; // a hidden column takes no room
    bool kept = false; // the user chose its width: nothing changes it
};

// The widths the columns take in `room` pixels. `title` is the column of names or titles;
// `titleGrowth` is the part of its width that the list gained beyond its design, which the
// other columns may take.
QList<int> share(const QList<Column> &columns, int title, int titleGrowth, int room);

} // namespace columnshare
