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
    QString byline;    // author and dynasty, "李白 · 唐"
    QStringList lines; // the poem, one line of the poem each
};

enum class Place {
    Centre,    // a character in the middle of its cell
    UpperRight // a full stop, comma or enumeration comma, set vertically
};

struct Cell {
    QString glyph; // one character (a surrogate pair is one)
    int column = 0;
    int row = 0;
    Place place = Place::Centre;
};

struct Layout {
    int columns = 0; // columns used (vertical) or the longest row (horizontal)
    int rows = 0;    // the longest column (vertical) or rows used (horizontal)
    QList<Cell> cells;
    bool cut = false; // the text went beyond the limit: the card shows its opening
};

// Vertical: the title's column, the byline's, an empty column, then every line of the poem
// from a new column; a line longer than maxRows goes on in the next column. No more than
// maxColumns columns: the rest is cut. Brackets, quotes and dashes take their vertical
// forms; 。，、 go to the upper right of their cells.
Layout vertical(const Text &text, int maxRows, int maxColumns);
// Horizontal: title, byline, an empty row, then every line from a new row, wrapped at
// perRow characters; no more than maxRows rows.
Layout horizontal(const Text &text, int perRow, int maxRows);

// The vertical form of a punctuation mark, or the mark itself where it has none.
QString verticalForm(const QString &glyph);
// The characters of a text, a surrogate pair as one; spaces dropped.
QStringList glyphs(const QString &text);

} // namespace card
