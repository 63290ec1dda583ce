#pragma once

#include <QByteArray>
#include <QString>

// Catalogue text is GBK bytes; these helpers are the only place that converts it.
namespace gbk {

inline bool isLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// Length in bytes of the character starting at text[pos]: 2 for a lead byte that has a
// following byte, otherwise 1.
inline qsizetype charLength(const char *text, qsizetype size, qsizetype pos) {
    return (isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < size) ? 2 : 1;
}

QString decode(const QByteArray &bytes);
// Characters GBK cannot hold become '?', as the ANSI code page would do.
QByteArray encode(const QString &text);

// Removes leading and trailing bytes 0x00 to 0x20.
QByteArray trimmed(const QByteArray &bytes);

// True when the text holds at least one double-byte character.
bool hasDoubleByteChar(const QByteArray &bytes);

} // namespace gbk
