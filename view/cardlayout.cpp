#include "view/cardlayout.h"

#include <QHash>

#include <algorithm>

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
        {QStringLiteral("，"), QStringLiteral("︐")}, {QStringLiteral("、"), QStringLiteral("︑")},
        {QStringLiteral("。"), QStringLiteral("︒")}, {QStringLiteral("："), QStringLiteral("︓")},
        {QStringLiteral("；"), QStringLiteral("︔")}, {QStringLiteral("！"), QStringLiteral("︕")},
        {QStringLiteral("？"), QStringLiteral("︖")}, {QStringLiteral("（"), QStringLiteral("︵")},
        {QStringLiteral("）"), QStringLiteral("︶")}, {QStringLiteral("《"), QStringLiteral("︽")},
        {QStringLiteral("》"), QStringLiteral("︾")}, {QStringLiteral("〈"), QStringLiteral("︿")},
        {QStringLiteral("〉"), QStringLiteral("﹀")}, {QStringLiteral("「"), QStringLiteral("﹁")},
        {QStringLiteral("」"), QStringLiteral("﹂")}, {QStringLiteral("『"), QStringLiteral("﹃")},
        {QStringLiteral("』"), QStringLiteral("﹄")}, {QStringLiteral("“"), QStringLiteral("﹁")},
        {QStringLiteral("”"), QStringLiteral("﹂")},  {QStringLiteral("‘"), QStringLiteral("﹃")},
        {QStringLiteral("’"), QStringLiteral("﹄")},  {QStringLiteral("〔"), QStringLiteral("︹")},
        {QStringLiteral("〕"), QStringLiteral("︺")}, {QStringLiteral("【"), QStringLiteral("︻")},
        {QStringLiteral("】"), QStringLiteral("︼")}, {QStringLiteral("｛"), QStringLiteral("︷")},
        {QStringLiteral("｝"), QStringLiteral("︸")}, {QStringLiteral("［"), QStringLiteral("﹇")},
        {QStringLiteral("］"), QStringLiteral("﹈")}, {QStringLiteral("—"), QStringLiteral("︱")},
        {QStringLiteral("…"), QStringLiteral("︙")}};
    // A half-width mark in the catalogue's text ("[爽]节", "{□/戢}") turns as its full-width
    // form (U+FF01–FF5E) does.
    if (glyph.size() == 1 && QStringView(u",:;!?()[]{}").contains(glyph[0]))
        return forms.value(QString(QChar(glyph[0].unicode() + 0xFEE0)));
    return forms.value(glyph, glyph);
}

namespace {

bool oneOf(const QString &glyph, QStringView marks) {
    return glyph.size() == 1 && marks.contains(glyph[0]);
}

// Set vertically in the upper right of the cell.
bool pauseOrStop(const QString &glyph) {
    return oneOf(glyph, u"、，。：；！？,.:;!?");
}

// A clause ends at these; the enumeration comma only parts the items of one clause.
bool endsClause(const QString &glyph) {
    return oneOf(glyph, u"，。：；！？,.:;!?");
}

bool endsSentence(const QString &glyph) {
    return oneOf(glyph, u"。！？.!?");
}

// Marks that never begin a column or row: they belong to the character before them.
bool closes(const QString &glyph) {
    return pauseOrStop(glyph) || oneOf(glyph, u"）》〉」』】〕〗”’｝］)]}…·");
}

// Marks that never end a column or row: they belong to the character after them.
bool opens(const QString &glyph) {
    return oneOf(glyph, u"（《〈「『【〔〖“‘｛［([{");
}

// A column (vertical) or a row (horizontal) of the card.
using Line = QStringList;

// Lines that go together into one band where they fit: the heading, a sentence of the
// poem, or the empty line between two stanzas.
struct Unit {
    QList<Line> lines;
    bool gap = false;
};

struct Clause {
    QStringList glyphs;
    bool endsSentence = false;
};

// A line of the poem in clauses: each ends after its mark and the closing quotes or
// brackets that follow it. The line's end ends a sentence.
QList<Clause> clausesOf(const QStringList &line) {
    QList<Clause> clauses;
    Clause clause;
    bool ending = false;
    for (const QString &glyph : line) {
        if (ending && !closes(glyph)) {
            clauses.append(clause);
            clause = {};
            ending = false;
        }
        clause.glyphs.append(glyph);
        ending = ending || endsClause(glyph);
        clause.endsSentence = clause.endsSentence || endsSentence(glyph);
    }
    if (!clause.glyphs.isEmpty()) {
        clause.endsSentence = true;
        clauses.append(clause);
    }
    return clauses;
}

// The clauses in sentences.
QList<QList<Clause>> sentencesOf(const QStringList &line) {
    QList<QList<Clause>> sentences(1);
    for (const Clause &clause : clausesOf(line)) {
        sentences.last().append(clause);
        if (clause.endsSentence)
            sentences.append(QList<Clause>{});
    }
    sentences.removeLast();
    return sentences;
}

// A run in lines of at most `length` glyphs; a break before a closing mark or after an
// opening one moves back where it can. An empty run is one empty line.
QList<Line> broken(const QStringList &run, int length) {
    length = std::max(length, 1);
    const auto bad = [&run](qsizetype at) { return closes(run[at]) || opens(run[at - 1]); };
    QList<Line> lines;
    qsizetype from = 0;
    while (run.size() - from > length) {
        qsizetype at = from + length;
        while (at > from + 1 && bad(at))
            --at;
        if (bad(at))
            at = from + length;
        lines.append(run.mid(from, at - from));
        from = at;
    }
    lines.append(run.mid(from));
    return lines;
}

Unit heading(const Text &text, int length) {
    Unit unit{broken(glyphs(text.title), length) + broken(glyphs(text.byline), length)};
    unit.lines.append(Line{});
    return unit;
}

// Every sentence of the poem a unit, in lines made by `linesOf` from its clauses.
template <typename LinesOf>
QList<Unit> poemUnits(const Text &text, int length, const LinesOf &linesOf) {
    QList<Unit> units{heading(text, length)};
    for (const QString &line : text.lines) {
        const QStringList all = glyphs(line);
        if (all.isEmpty())
            units.append(Unit{{Line{}}, true});
        for (const QList<Clause> &sentence : sentencesOf(all))
            units.append(Unit{linesOf(sentence)});
    }
    return units;
}

struct Packed {
    QList<QList<Line>> bands = QList<QList<Line>>(1);
    bool cut = false;
};

// The units in bands of up to perBand lines, no more than maxBands.
Packed pack(const QList<Unit> &units, int perBand, int maxBands) {
    perBand = std::max(perBand, 1);
    Packed packed;
    bool afterGap = false; // the band ends in the empty line between two stanzas
    const auto newBand = [&]() {
        if (packed.bands.size() >= maxBands)
            return false;
        if (afterGap)
            packed.bands.last().removeLast();
        packed.bands.append(QList<Line>{});
        afterGap = false;
        return true;
    };
    const auto place = [&](const Unit &unit) {
        const qsizetype room = perBand - packed.bands.last().size();
        if (unit.gap) {
            if (room > 0 && !packed.bands.last().isEmpty() && !afterGap) {
                packed.bands.last().append(Line{});
                afterGap = true;
            }
            return true;
        }
        if (unit.lines.size() > room && unit.lines.size() <= perBand && !newBand())
            return false;
        // A unit longer than a band (prose) goes on band after band.
        for (const Line &line : unit.lines) {
            if (packed.bands.last().size() == perBand && !newBand())
                return false;
            packed.bands.last().append(line);
            afterGap = false;
        }
        return true;
    };
    for (const Unit &unit : units) {
        if (!place(unit)) {
            packed.cut = true;
            break;
        }
    }
    if (afterGap)
        packed.bands.last().removeLast();
    return packed;
}

Layout layoutOf(const Packed &packed, bool vertical) {
    Layout layout;
    layout.cut = packed.cut;
    layout.bands = int(packed.bands.size());
    for (int band = 0; band < packed.bands.size(); ++band) {
        const QList<Line> &lines = packed.bands[band];
        for (int line = 0; line < lines.size(); ++line) {
            for (int at = 0; at < lines[line].size(); ++at) {
                const QString &glyph = lines[line][at];
                Cell cell;
                cell.glyph = vertical ? verticalForm(glyph) : glyph;
                cell.place = vertical && pauseOrStop(glyph) ? Place::UpperRight : Place::Centre;
                cell.column = vertical ? line : at;
                cell.row = vertical ? at : line;
                cell.band = band;
                layout.cells.append(cell);
            }
            const int length = int(lines[line].size());
            layout.columns = std::max(layout.columns, vertical ? line + 1 : length);
            layout.rows = std::max(layout.rows, vertical ? length : line + 1);
        }
    }
    return layout;
}

} // namespace

Layout vertical(const Text &text, int maxRows, int maxColumns, int maxBands) {
    // A column a clause; a clause longer than a column goes on in the next.
    const QList<Unit> units = poemUnits(text, maxRows, [maxRows](const QList<Clause> &sentence) {
        QList<Line> columns;
        for (const Clause &clause : sentence)
            columns += broken(clause.glyphs, maxRows);
        return columns;
    });
    Packed packed = pack(units, maxColumns, maxBands);
    // Bands as even as their number allows, rather than full ones over a short last one;
    // never so narrow that the heading stands alone in the first.
    const auto isGap = [](const Unit &unit) { return unit.gap; };
    const auto firstSentence = std::find_if_not(units.begin() + 1, units.end(), isGap);
    const qsizetype narrowest = units.first().lines.size() +
                                (firstSentence == units.end() ? 0 : firstSentence->lines.size());
    for (int narrower = maxColumns - 1;
         narrower >= narrowest && packed.bands.size() > 1 && !packed.cut; --narrower) {
        const Packed tried = pack(units, narrower, maxBands);
        if (tried.cut || tried.bands.size() > packed.bands.size())
            break;
        packed = tried;
    }
    return layoutOf(packed, true);
}

Layout horizontal(const Text &text, int perRow, int maxRows) {
    // A sentence's clauses side by side while they fit in the row.
    const QList<Unit> units = poemUnits(text, perRow, [perRow](const QList<Clause> &sentence) {
        QList<Line> rows(1);
        for (const Clause &clause : sentence) {
            if (!rows.last().isEmpty() && rows.last().size() + clause.glyphs.size() > perRow)
                rows.append(Line{});
            QList<Line> parts = broken(rows.last() + clause.glyphs, perRow);
            rows.removeLast();
            rows += parts;
        }
        return rows;
    });
    return layoutOf(pack(units, maxRows, 1), false);
}

} // namespace card
