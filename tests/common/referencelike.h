#pragma once

#include <QByteArray>
#include <QList>

// LIKE as its rules say it, for checking the reader's matchers: the texts split into
// characters (a lead byte with the byte after it, or one byte), then dynamic programming
// over them. Slow and plain on purpose.
namespace reference {

// The encoding's own definition (GBK, code page 936), written here rather than taken from
// the reader's helpers so that the two can disagree: a byte from 0x81 to 0xFE begins a
// two-byte character; any other byte (0x00 to 0x80, 0xFF) is one; a lead byte that ends
// the text stands alone.
inline qsizetype characterLength(const QByteArray &text, qsizetype at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool lead = byte >= 0x81 && byte <= 0xFE;
    return lead && at + 1 < text.size() ? 2 : 1;
}

inline QList<QByteArray> characters(const QByteArray &text) {
    QList<QByteArray> out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = characterLength(text, i);
        out.append(text.mid(i, n));
        i += n;
    }
    return out;
}

inline bool like(const QByteArray &pattern, const QByteArray &value) {
    const QList<QByteArray> p = characters(pattern);
    const QList<QByteArray> v = characters(value);
    // row[j] for the first i pattern characters: they match the first j value characters.
    QList<bool> row(v.size() + 1, false);
    row[0] = true;
    for (qsizetype i = 1; i <= p.size(); ++i) {
        const QByteArray &c = p[i - 1];
        QList<bool> next(v.size() + 1, false);
        for (qsizetype j = 0; j <= v.size(); ++j) {
            if (c == "%") {
                next[j] = row[j] || (j > 0 && next[j - 1]);
            } else if (j > 0) {
                const bool same =
                    c == "_" || c == v[j - 1] ||
                    (c.size() == 1 && v[j - 1].size() == 1 && c.toLower() == v[j - 1].toLower());
                next[j] = same && row[j - 1];
            }
        }
        row = next;
    }
    return row[v.size()];
}

} // namespace reference
