/*
 * Reads the two replies of the online services, a list of items and a version number, without
 * decoding any text. The list is scanned once from front to back, by whole GBK characters, and its
 * items are copied out as raw bytes. The number is accepted only when the whole trimmed text
 * belongs to it, so an empty optional tells a bad reply from a real value.
 */
#include "online/tickerbody.h"

#include "base/gbk.h"

namespace {

inline bool isBlank(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x01 && b <= 0x20;
}

} // namespace

QList<QByteArray> parseTickerBody(const QByteArray &whole) {
    const qsizetype zero = whole.indexOf('\0');
    const QByteArray body = zero < 0 ? whole : whole.left(zero);
    const char *b = body.constData();
    const qsizetype n = body.size();
    // A GBK trail byte may be 0x7C, the code of "|", hence the steps by character.
    const auto next = [&](qsizetype p) { return p + gbk::charLength(b, n, p); };

    QList<QByteArray> items;
    qsizetype p = 0;
    while (p < n && isBlank(b[p]))
        p = next(p);
    while (p < n) {
        QByteArray item;
        if (b[p] == '"') {
            ++p;
            // Without a closing quote the item runs to the end of the body.
            while (p < n) {
                if (b[p] == '"') {
                    if (p + 1 < n && b[p + 1] == '"') {
                        item.append('"');
                        p += 2;
                        continue;
                    }
                    ++p; // the closing quote
                    break;
                }
                const qsizetype q = next(p);
                item.append(b + p, q - p);
                p = q;
            }
        } else {
            const qsizetype start = p;
            // A blank ends an unquoted item as well: "a b|c" gives three items.
            while (p < n && !isBlank(b[p]) && b[p] != '|')
                p = next(p);
            item = body.mid(start, p - start);
        }
        items.append(item);
        while (p < n && isBlank(b[p]))
            p = next(p);
        if (p < n && b[p] == '|') {
            // A separator as the last byte stands before an empty item: "a|" gives "a" and "".
            if (p + 1 == n)
                items.append(QByteArray());
            do
                p = next(p);
            while (p < n && isBlank(b[p]));
        }
    }
    return items;
}

std::optional<qint32> parseVersion(const QByteArray &body) {
    const QByteArray text = gbk::trimmed(body);
    qsizetype p = 0;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    bool hex = false;
    if (p < text.size() && (text[p] == '$' || text[p] == 'x' || text[p] == 'X')) {
        hex = true;
        ++p;
    } else if (p + 1 < text.size() && text[p] == '0' &&
               (text[p + 1] == 'x' || text[p + 1] == 'X')) {
        hex = true;
        p += 2;
    }
    if (p >= text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<quint64>(digit);
        // Tested after each digit, so value is within 32 bits before the next multiplication and
        // cannot overflow.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (hex) {
        const auto pattern = static_cast<qint32>(static_cast<quint32>(value));
        // "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1; the negation is unsigned because a signed
        // one would overflow for "$80000000".
        return negative ? static_cast<qint32>(0u - static_cast<quint32>(pattern)) : pattern;
    }
    if (negative) {
        // The negative range reaches one further, to -2147483648.
        if (value > 2147483648ull)
            return std::nullopt;
        return static_cast<qint32>(-static_cast<qint64>(value));
    }
    if (value > 2147483647ull)
        return std::nullopt;
    return static_cast<qint32>(value);
}
