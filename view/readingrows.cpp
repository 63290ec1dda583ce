#include "view/readingrows.h"

namespace readingrows {

using readingpage::Cell;

QStringList labelsUnder(const Cell &cell) {
    QStringList shown;
    if (cell.entering)
        shown.append(QStringLiteral("入"));
    if (!cell.rhyme.isEmpty())
        shown.append(cell.rhyme.split(QLatin1Char('\n')));
    return shown;
}

namespace {

// How punctuation binds a line's cells at a row break: a closing or pausing mark (，。）” and
// the like) never starts a row, an opening one (（“《) never ends one; a clause ends after a
// pausing mark, with the closing marks that follow it. The view shows curly quotes as
// straight ones: of those, each first of a pair in the line opens.
enum class Binding { None, ToTheLeft, ToTheRight };

struct CellBinding {
    Binding binding = Binding::None;
    bool endsClause = false;
};

std::vector<CellBinding> bindingsOf(const std::vector<readingpage::Cell> &cells) {
    static const QString clauseMarks = QStringLiteral("，。、；：？！…—,.;:?!．﹐﹑﹔﹕﹖﹗");
    std::vector<CellBinding> out(cells.size());
    bool quoteOpen = false;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const QString &text = cells[k].character;
        if (text.isEmpty())
            continue;
        const QChar first = text.front();
        const QChar::Category category = first.category();
        if (first == u'"') {
            quoteOpen = !quoteOpen;
            out[k].binding = quoteOpen ? Binding::ToTheRight : Binding::ToTheLeft;
        } else if (category == QChar::Punctuation_Open ||
                   category == QChar::Punctuation_InitialQuote) {
            out[k].binding = Binding::ToTheRight;
        } else if (first.isPunct() || first.isSymbol()) {
            out[k].binding = Binding::ToTheLeft;
        }
        out[k].endsClause = clauseMarks.contains(text.back());
    }
    return out;
}

// Where a row may begin, before cell k: never before a mark that binds to the left, nor
// after one that binds to the right. A clause begins where the marks before k hold one
// that ends it.
enum class BreakBefore { Never, InsideClause, AtClause };

BreakBefore breakBefore(const std::vector<CellBinding> &cells, int k) {
    if (k <= 0 || k >= int(cells.size()))
        return BreakBefore::Never;
    if (cells[size_t(k)].binding == Binding::ToTheLeft ||
        cells[size_t(k - 1)].binding == Binding::ToTheRight)
        return BreakBefore::Never;
    for (int j = k - 1; j >= 0; --j) {
        if (cells[size_t(j)].endsClause)
            return BreakBefore::AtClause;
        if (cells[size_t(j)].binding != Binding::ToTheLeft)
            break;
    }
    return BreakBefore::InsideClause;
}

} // namespace

std::vector<int> lineBreaks(const std::vector<readingpage::Cell> &cells, const ColumnWidths &widths,
                            qreal width, qreal labelWidth) {
    const int count = int(cells.size());
    const std::vector<CellBinding> bindings = bindingsOf(cells);
    std::vector<int> breaks;
    // A ci's first stanza ends its row, with the marks after it.
    int stanzaBreak = count;
    for (int k = 0; k < count && stanzaBreak == count; ++k)
        if (cells[size_t(k)].stanzaEnd)
            for (int j = k + 1; j < count && stanzaBreak == count; ++j)
                if (breakBefore(bindings, j) != BreakBefore::Never)
                    stanzaBreak = j;
    int start = 0;
    while (start < count) {
        // The cells from start that fit; at least one, so that every row holds something.
        qreal used = labelWidth;
        int end = start;
        while (end < count && (end == start || used + widths.of(cells[size_t(end)]) <= width)) {
            used += widths.of(cells[size_t(end)]);
            ++end;
        }
        if (start < stanzaBreak && end >= stanzaBreak && stanzaBreak < count) {
            breaks.push_back(stanzaBreak);
            start = stanzaBreak;
            continue;
        }
        if (end == count)
            break;
        int at = 0;
        for (int k = end; k > start && at == 0; --k) {
            if (breakBefore(bindings, k) == BreakBefore::AtClause)
                at = k;
        }
        for (int k = end; k > start && at == 0; --k) {
            if (breakBefore(bindings, k) != BreakBefore::Never)
                at = k;
        }
        // Nowhere inside the row (a run of marks): the first place after it.
        for (int k = end + 1; k < count && at == 0; ++k) {
            if (breakBefore(bindings, k) != BreakBefore::Never)
                at = k;
        }
        if (at == 0)
            break;
        breaks.push_back(at);
        start = at;
    }
    return breaks;
}

} // namespace readingrows
