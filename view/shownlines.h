#pragma once

#include <QString>
#include <QStringView>

class QTextDocument;

// What a view is given to lay out of a text from outside (the readme, the About page). Qt lays
// out a line in a time that grows with the square of its length when the line offers no place
// to break (a megabyte of one letter holds up the window for half a minute), so no line is
// longer than this; a longer one goes on in a line of its own, with nothing left out.
inline constexpr qsizetype maxShownLineLength = 2000;

// The text without control characters: only tab and the line ends LF and CR stay.
QString withoutControlCharacters(QStringView text);

// The text with a line break after every maxShownLineLength characters of a line, never
// inside a character of two UTF-16 units. `column` is the length of the line the text goes on
// (0 at a line's start) and is left at the length of its last line, so text given in pieces
// breaks where it would have broken whole.
QString withLongLinesBroken(QStringView text, qsizetype &column);

// The same for a document already made (a page read from HTML): every paragraph longer than
// maxShownLineLength goes on in new paragraphs of the same format, in one edit.
void breakLongParagraphs(QTextDocument &document);
