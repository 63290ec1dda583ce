#pragma once

#include "view/readingpage.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <vector>

// The rows of the reading mode's lines: how wide each character's column is and where a
// line too wide for the view goes on in a next row.
namespace readingrows {

// The labels under a cell, each on a line of its own: 入, the rhyme's group, then 借邻韵,
// 出韵 or 换韵.
QStringList labelsUnder(const readingpage::Cell &cell);

// The widths of a line's columns: a character with a reading takes the width of the
// poem's widest reading, so that the characters of its lines stand in columns; one
// without (punctuation) only its own. A label under a rhyme wider than that (第十八部,
// 首句借邻韵) widens its column: broken inside, it would read as two.
struct ColumnWidths {
    ColumnWidths(qreal widestReading, const QFontMetricsF &characterMetrics,
                 const QFontMetricsF &markMetrics, qreal gapBetween)
        : reading(widestReading), characters(characterMetrics), marks(markMetrics),
          gap(gapBetween) {}
    qreal reading;
    QFontMetricsF characters;
    QFontMetricsF marks;
    qreal gap;
    qreal of(const readingpage::Cell &cell) const {
        const qreal own = advanceOf(characters, characterAdvances, cell.character);
        if (cell.reading.isEmpty())
            return own + gap / 2;
        qreal widest = std::max(reading, own);
        if (cell.entering || !cell.rhyme.isEmpty())
            for (const QString &mark : labelsUnder(cell))
                widest = std::max(widest, advanceOf(marks, markAdvances, mark));
        return widest + gap;
    }

    // A long poem measures the same few hundred characters over and over: each is measured
    // once, as measuring takes Qt shaping the text.
    static qreal advanceOf(const QFontMetricsF &metrics, QHash<QString, qreal> &known,
                           const QString &text) {
        const auto it = known.constFind(text);
        return it != known.cend() ? *it : *known.insert(text, metrics.horizontalAdvance(text));
    }
    mutable QHash<QString, qreal> characterAdvances, markAdvances;
};

// Where a line goes on in a next row: the index of the first cell of every row after the
// first, the label taking its width beside the first row. A row holds whole clauses where
// it can; a clause wider than the row goes on where it must, never before a closing mark.
// A row ends after the cell where a ci's first stanza ends (and the marks after it).
std::vector<int> lineBreaks(const std::vector<readingpage::Cell> &cells, const ColumnWidths &widths,
                            qreal width, qreal labelWidth);

} // namespace readingrows
