#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// The ticker list: items separated by "|", optionally double-quoted (a doubled quote
// inside stands for one), blanks (bytes 0x01 to 0x20) around items ignored, scanned as
// GBK so a trail byte is never a delimiter. A zero byte ends the body.
QList<QByteArray> parseTickerBody(const QByteArray &body);

// The version reply: trimmed of bytes 0x00 to 0x20, then an optional sign and either a
// decimal number within 32 bits or hexadecimal digits after "$", "x", "X", "0x" or
// "0X" taken as a 32-bit pattern. Anything else gives no value.
std::optional<qint32> parseVersion(const QByteArray &body);
