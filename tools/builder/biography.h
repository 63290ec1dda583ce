#pragma once

#include <QString>
#include <functional>

// Some author files give a poet's biography as several descriptions joined with blanks,
// often the same one two or three times over with other punctuation (杜甫's three times,
// 杜牧's four). This keeps each once.
//
// The biography breaks into paragraphs at line breaks and at blanks after the end of a
// sentence. A paragraph whose characters, punctuation and blanks left aside, are those of
// one before it is left out, with the blanks before it, and so is a near-copy of one kept
// before it: within one character put in, left out or changed in every 30 of the longer
// one, and at most 5 (so a paragraph under 30 characters must repeat exactly). `comparable`
// turns a paragraph into the text compared (the simplified one, so that variant characters
// compare equal). A biography without repeats comes back as it was.
QString withoutRepeatedParagraphs(
    const QString &biography, const std::function<QString(const QString &)> &comparable =
                                  [](const QString &paragraph) { return paragraph; });
