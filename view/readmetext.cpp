/*
 * Cleans a readme's text in two passes that keep no state here: one filters out control
 * characters, the other breaks long lines. The caller carries the running line length between
 * pieces through column.
 */
#include "view/readmetext.h"

namespace {

bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

} // namespace

QString withoutControlCharacters(QStringView text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        if (!control || u == u'\t' || u == u'\n' || u == u'\r')
            kept.append(c);
    }
    return kept;
}

QString withLongLinesBroken(QStringView text, qsizetype &column) {
    QString broken;
    broken.reserve(text.size() + text.size() / maxReadmeLineLength + 1);
    for (const QChar c : text) {
        if (isLineEnd(c)) {
            column = 0;
        } else {
            // The second unit of a pair stays with the first (it may come in the next piece).
            if (column >= maxReadmeLineLength && !c.isLowSurrogate()) {
                // With 2000 units already on the line, the break goes in before the next one,
                // which then counts as the new line's first.
                broken.append(u'\n');
                column = 0;
            }
            ++column;
        }
        broken.append(c);
    }
    return broken;
}
