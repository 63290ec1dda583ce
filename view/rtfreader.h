#pragma once

#include <QByteArray>

class QTextDocument;

// A small RTF reader for readme files: groups, \par and \line, \b \i \ul, \cf with
// \colortbl, \fs, \'hh as GBK bytes, \uN with \ucN; other control words and ignorable
// destinations are skipped. A truncated or malformed file yields what could be read. Lines
// are broken and control characters dropped as shownlines.h says.
void readRtf(const QByteArray &rtf, QTextDocument &document);

inline bool looksLikeRtf(const QByteArray &bytes) {
    return bytes.startsWith("{\\rtf");
}
