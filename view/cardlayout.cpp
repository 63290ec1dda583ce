#include "view/cardlayout.h"

#include <QHash>

namespace card {

QStringList glyphs(const QString &text) {
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString glyph = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (!glyph.trimmed().isEmpty())
            out.append(glyph);
    }
    return out;
}

QString verticalForm(const QString &glyph) {
    // The presentation forms for vertical text (U+FE10–FE19, U+FE30–FE4F).
    static const QHash<QString, QString> forms = {
        {QStringLiteral("（"), QStringLiteral("︵")}, {QStringLiteral("）"), QStringLiteral("︶")},
        {QStringLiteral("《"), QStringLiteral("︽")}, {QStringLiteral("》"), QStringLiteral("︾")},
        {QStringLiteral("〈"), QStringLiteral("︿")}, {QStringLiteral("〉"), QStringLiteral("﹀")},
        {QStringLiteral("「"), QStringLiteral("﹁")}, {QStringLiteral("」"), QStringLiteral("﹂")},
        {QStringLiteral("『"), QStringLiteral("﹃")}, {QStringLiteral("』"), QStringLiteral("﹄")},
        {QStringLiteral("“"), QStringLiteral("﹁")},  {QStringLiteral("”"), QStringLiteral("﹂")},
        {QStringLiteral("‘"), QStringLiteral("﹃")},  {QStringLiteral("’"), QStringLiteral("﹄")},
        {QStringLiteral("—"), QStringLiteral("︱")},  {QStringLiteral("…"), QStringLiteral("︙")},
        {QStringLiteral("："), QStringLiteral("︰")}, {QStringLiteral("；"), QStringLiteral("︔")},
        {QStringLiteral("！"), QStringLiteral("︕")}, {QStringLiteral("？"), QStringLiteral("︖")},
        {QStringLiteral("【"), QStringLiteral("︻")}, {QStringLiteral("】"), QStringLiteral("︼")}};
    return forms.value(glyph, glyph);
}

namespace {

bool upperRight(const QString &glyph) {
    return glyph == QStringLiteral("。") || glyph == QStringLiteral("，") ||
           glyph == QStringLiteral("、") || glyph == QStringLiteral(".") ||
           glyph == QStringLiteral(",");
}

// Lays out runs of glyphs, each from a new line of cells, wrapping at `length` cells a
// line, up to `lines` lines. A run that is empty leaves an empty line.
Layout place(const QList<QStringList> &runs, int length, int lines, bool vertical) {
    Layout layout;
    int line = 0;
    for (const QStringList &run : runs) {
        if (line >= lines) {
            layout.cut = true;
            break;
        }
        int at = 0;
        for (const QString &raw : run) {
            if (at == length) {
                at = 0;
                ++line;
            }
            if (line >= lines) {
                layout.cut = true;
                break;
            }
            Cell cell;
            cell.glyph = vertical ? verticalForm(raw) : raw;
            cell.place = vertical && upperRight(raw) ? Place::UpperRight : Place::Centre;
            cell.column = vertical ? line : at;
            cell.row = vertical ? at : line;
            layout.cells.append(cell);
            ++at;
            layout.columns = std::max(layout.columns, vertical ? line + 1 : at);
            layout.rows = std::max(layout.rows, vertical ? at : line + 1);
        }
        ++line;
        if (vertical)
            layout.columns = std::max(layout.columns, std::min(line, lines));
        else
            layout.rows = std::max(layout.rows, std::min(line, lines));
    }
    return layout;
}

QList<QStringList> runsOf(const Text &text) {
    QList<QStringList> runs{glyphs(text.title), glyphs(text.byline), {}};
    for (const QString &line : text.lines)
        runs.append(glyphs(line));
    return runs;
}

} // namespace

Layout vertical(const Text &text, int maxRows, int maxColumns) {
    return place(runsOf(text), maxRows, maxColumns, true);
}

Layout horizontal(const Text &text, int perRow, int maxRows) {
    return place(runsOf(text), perRow, maxRows, false);
}

} // namespace card
