#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where each character of a share card goes, before any painting: the card is a grid of
// square cells. Set vertically, characters run top to bottom and columns right to left
// (column 0 is the rightmost); set horizontally, characters run left to right and rows top
// to bottom (then "column" is the place in the row and "row" the row).
namespace card {

struct Text {
    QString title;
    QString byline;    // dynasty and author, "〔唐〕李白"
    QStringList lines; // the poem, one line of the poem each
};

enum class Place {
    Centre,    // a character in the middle of its cell
    UpperRight // a pause or stop mark (、，。：；！？), set vertically
};

struct Cell {
    QString glyph; // one character (a surrogate pair is one)
    int column = 0;
    int row = 0;
    int band = 0; // vertical: the block of columns, the first at the top
    Place place = Place::Centre;
};

struct Layout {
    int columns = 0; // the widest band (vertical) or the longest row (horizontal)
    int rows = 0;    // the longest column (vertical) or rows used (horizontal)
    int bands = 1;   // blocks of columns stacked top to bottom (vertical)
    QList<Cell> cells;
    bool cut = false; // the text went beyond the limit: the card shows its opening
};

// Vertical: the title's column, the byline's, an empty column, then the poem a clause a
// column: a clause ends at its pause or stop mark, a clause longer than maxRows goes on in
// the next column, no column begins with a mark. A blank line is an empty column. Columns
// fill a band of up to maxColumns from right to left, then the next band below, up to
// maxBands; a sentence (up to its 。！？ or the end of its line) stays in one band where it
// fits, and the bands are made as narrow as their number allows. Beyond the last band the
// card is cut before the sentence that does not fit. Brackets, quotes and dashes take
// their vertical forms; 、，。：；！？ theirs, in the upper right of their cells.
Layout vertical(const Text &text, int maxRows, int maxColumns, int maxBands = 1);
// Horizontal: title, byline, an empty row, then every sentence of the poem from a new row,
// its clauses on that row while they fit in perRow cells, then on the next; no more than
// maxRows rows, cut before the sentence that does not fit.
Layout horizontal(const Text &text, int perRow, int maxRows);

// The vertical form of a punctuation mark, or the mark itself where it has none.
QString verticalForm(const QString &glyph);
// The characters of a text, a surrogate pair as one; spaces dropped.
QStringList glyphs(const QString &text);

} // namespace card
