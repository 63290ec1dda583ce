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

// Whether this Qt converts GBK at all: a Qt built without ICU has no GBK codec, and every
// catalogue text would read as nothing. Checked once at start.
bool codecAvailable();
// What a program that cannot read catalogue text says, in one line, for a terminal.
QString codecMissingMessage();

QString decode(const QByteArray &bytes);
// Characters GBK cannot hold become '?', as the ANSI code page would do.
QByteArray encode(const QString &text);
// The same for a text written in the source, as u"…".
inline QByteArray encode(const char16_t *text) {
    return encode(QString::fromUtf16(text));
}
// The bytes of one character; empty where GBK has none for it.
QByteArray encodeChar(char32_t c);

// The code of the character of `length` bytes at text[pos]: its bytes as one number
// (a lead byte times 256 plus its trail byte, or the single byte).
inline quint32 charCode(const QByteArray &text, qsizetype pos, qsizetype length) {
    const auto first = static_cast<unsigned char>(text[pos]);
    return length == 2 ? (quint32(first) << 8) | static_cast<unsigned char>(text[pos + 1]) : first;
}

// Removes leading and trailing bytes 0x00 to 0x20.
QByteArray trimmed(const QByteArray &bytes);

// True when the text holds at least one double-byte character.
bool hasDoubleByteChar(const QByteArray &bytes);

} // namespace gbk
