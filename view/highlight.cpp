#include "view/highlight.h"

#include "base/ascii.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

qsizetype indexOfFoldingAscii(const QString &haystack, const QString &needle, qsizetype from) {
    const qsizetype n = needle.size();
    if (n == 0)
        return -1;
    for (qsizetype i = std::max<qsizetype>(from, 0); i + n <= haystack.size(); ++i) {
        qsizetype k = 0;
        while (k < n &&
               ascii::toLower(haystack[i + k].unicode()) == ascii::toLower(needle[k].unicode()))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

int markOccurrences(QTextEdit &view, const QString &find, const QString &replacement) {
    // Positions in the document equal indexes in its plain text: each block break is one.
    QString text = view.document()->toPlainText();
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    int marks = 0;
    QTextCursor cursor(view.document());
    qsizetype at = indexOfFoldingAscii(text, find, 0);
    while (at >= 0) {
        cursor.setPosition(static_cast<int>(at));
        cursor.setPosition(static_cast<int>(at + find.size()), QTextCursor::KeepAnchor);
        cursor.insertText(replacement, red);
        text.replace(at, find.size(), replacement);
        ++marks;
        at = indexOfFoldingAscii(text, find, at + replacement.size());
    }
    if (marks > 0) {
        cursor.clearSelection();
        view.setTextCursor(cursor);
        view.ensureCursorVisible();
    }
    return marks;
}
