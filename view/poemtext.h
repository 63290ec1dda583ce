#pragma once

#include "service/poem.h"

#include <QString>

namespace poemtext {

// The text without the characters U+0000 to U+0020 at either end.
QString trimmed(const QString &value);
// A value is blank when only characters U+0000 to U+0020 are left after trimming.
bool isBlank(const QString &value);

// The labelled text: title, author, dynasty, optional genre and category, an empty line,
// the poem, then notes, translation, appreciation and biography where not blank.
QString compose(const Poem &poem);

// Curly double quotes to '"', "—" to "- ", LF to CR LF, then both ends trimmed.
QString normalise(const QString &composed);

// The text as the view shows it: each run of CRs before an LF, and a lone CR, is one line break.
QString forView(const QString &text);

} // namespace poemtext
