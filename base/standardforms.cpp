/*
 * Maps characters through a hash filled from the compiled-in pairs; a text goes through the same
 * lookup, once per code point, so chained pairs are not followed.
 */
#include "base/standardforms.h"

#include "base/gbk.h"

#include <QHash>
#include <QList>

namespace standardforms {

namespace {

struct Pair {
    char32_t variant, standard;
};

constexpr Pair pairs[] = {
#include "base/data/standardforms.inc"
};

// Only forms GBK holds: a standard form the catalogue could not store must not replace a
// variant it can.
QHash<char32_t, char32_t> makeTable() {
    QHash<char32_t, char32_t> table;
    table.reserve(std::size(pairs));
    // A variant listed twice keeps its last encodable form, since insert replaces.
    for (const Pair &pair : pairs) {
        if (!gbk::encodeChar(pair.standard).isEmpty())
            table.insert(pair.variant, pair.standard);
    }
    return table;
}

const QHash<char32_t, char32_t> &table() {
    // Built once, at the first lookup, even when several threads call.
    static const QHash<char32_t, char32_t> made = makeTable();
    return made;
}

} // namespace

char32_t of(char32_t c) {
    return table().value(c, c);
}

QString apply(const QString &text) {
    // Whole code points, so that a character stored as a surrogate pair is looked up as one.
    QList<uint> characters = text.toUcs4();
    bool changed = false;
    for (uint &c : characters) {
        const char32_t standard = of(c);
        changed = changed || standard != c;
        c = standard;
    }
    if (!changed)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                             characters.size());
}

} // namespace standardforms
