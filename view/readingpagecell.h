#pragma once

#include "view/readingpage.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>

class QTextDocument;

// A cell of the reading mode's rows as one object character of the document (U+FFFC), which
// the page draws itself: the reading, the character, its tone, a ci's sign and the marks
// under it, one above the other. Qt lays a row of them out as one line of text; a table of
// three cells a character, one table a row, took it twenty times as long.
namespace readingpagecell {

// How the cells of one row are drawn: every cell of a row is as high as the row, so that
// their characters stand on one line.
struct RowLook {
    QFont characters;
    int readingPixels = 8; // the readings, the tones, the signs and the marks
    bool signs = false;    // a row of a ci's pattern signs under the tones
    int markLines = 0;     // the most labels under one cell of the row
};

// The format of a cell's object character, width wide.
QTextCharFormat formatOf(const readingpage::Cell &cell, const RowLook &row, qreal width);
// The format of the title's label (【标题】：), a cell with only its text, red or not.
QTextCharFormat labelFormatOf(const QString &label, bool red, const RowLook &row, qreal width);

bool isCell(const QTextFormat &format);
// What a cell's format holds, as the copy commands, the notes and the tests read it back.
readingpage::ShownCell shownOf(const QTextFormat &format, int position);

// Lets the document's layout size and draw the cells; once for a document.
void drawCellsIn(QTextDocument &document);

} // namespace readingpagecell
