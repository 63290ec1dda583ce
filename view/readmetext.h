#pragma once

#include <QString>
#include <QStringView>

// What a readme gives the view to lay out. A line is laid out in a time that grows with the
// square of its length when it offers no place to break (a megabyte of one letter holds up
// the start for half a minute), so no line is longer than this; a longer one goes on in a
// line of its own, with nothing left out.
inline constexpr qsizetype maxReadmeLineLength = 2000;

// The text without control characters: only tab and the line ends LF and CR stay.
QString withoutControlCharacters(QStringView text);

// The text with a line break after every maxReadmeLineLength characters of a line, never
// inside a character of two UTF-16 units. `column` is the length of the line the text goes on
// (0 at a line's start) and is left at the length of its last line, so text given in pieces
// breaks where it would have broken whole.
QString withLongLinesBroken(QStringView text, qsizetype &column);
