#pragma once

#include "catalogue/poemrecord.h"

#include <QByteArray>
#include <QString>

namespace poemtext {

// A value is blank when only bytes 0x00 to 0x20 are left after trimming.
bool isBlank(const QByteArray &value);

// The labelled text: title, author, dynasty, optional genre and category, an empty line,
// the poem, then notes, translation, appreciation and biography where not blank.
QByteArray compose(const PoemRecord &record);

// Replaces every occurrence of `from` that begins on a GBK character boundary, scanning
// once from the left; the inserted text is not scanned again.
QByteArray replaceAll(const QByteArray &text, const QByteArray &from, const QByteArray &to);

// Curly double quotes to '"', "—" to "- ", LF to CR LF, then both ends trimmed.
QByteArray normalise(const QByteArray &composed);

// The text as the view shows it: each run of CRs before an LF, and a lone CR, is one line break.
QString forView(const QByteArray &text);

} // namespace poemtext
