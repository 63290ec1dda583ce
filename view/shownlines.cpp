#include "view/shownlines.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
    broken.reserve(text.size() + text.size() / maxShownLineLength + 1);
    for (const QChar c : text) {
        if (isLineEnd(c)) {
            column = 0;
        } else {
            // The second unit of a pair stays with the first (it may come in the next piece).
            if (column >= maxShownLineLength && !c.isLowSurrogate()) {
                broken.append(u'\n');
                column = 0;
            }
            ++column;
        }
        broken.append(c);
    }
    return broken;
}

void breakLongParagraphs(QTextDocument &document) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock(); // laid out once, at the end
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.size() <= maxShownLineLength)
            continue;
        QList<qsizetype> breaks;
        qsizetype column = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (column >= maxShownLineLength && !text[i].isLowSurrogate()) {
                breaks.append(i);
                column = 0;
            }
            ++column;
        }
        // From the end, so that the places before stay where they are; the block found next
        // is the first of the new ones, short already.
        for (auto at = breaks.crbegin(); at != breaks.crend(); ++at) {
            cursor.setPosition(block.position() + *at);
            cursor.insertBlock();
        }
    }
    cursor.endEditBlock();
}
