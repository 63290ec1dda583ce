#pragma once

#include <QString>

class QTextEdit;

// Marks every occurrence of `find` in the view red, replacing each by `replacement`, and
// resumes after the inserted text. Latin letters match in any case. The view ends on the
// last mark with an empty selection just after it; without an occurrence nothing moves.
// Returns the number of marks.
int markOccurrences(QTextEdit &view, const QString &find, const QString &replacement);

// Position of the first occurrence of needle in haystack at or after from, ignoring the
// case of ASCII letters only; -1 when there is none.
qsizetype indexOfFoldingAscii(const QString &haystack, const QString &needle, qsizetype from);
