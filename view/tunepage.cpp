/*
 * Turns a tune's patterns into an HTML page. html() walks the tune's pattern indices, looks each
 * one up in the tables, and prints a heading with an anchor and then a table with one row per
 * sentence. The rows come from sentencesOf(), which cuts a pattern wherever a rhyme or a marked
 * cut falls. Nothing is kept between calls, and text is escaped as it enters the markup.
 */
#include "view/tunepage.h"

#include "pinyin/cipufit.h"

#include <algorithm>

namespace tunepage {

namespace {

// 甲 乙 丙 …: the rhyme sets of a tune that changes its rhyme.
QString setLabel(int set) {
    static const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
    // Set 0 gives 甲 and set 9 gives 癸; past the ten stems the label is a number counted from 1, so
    // set 10 gives 11.
    return set < stems.size() ? QString(stems[set]) : QString::number(set + 1);
}

// Returns the first set that lists the position, or -1 when the position does not rhyme.
int setOf(const cipu::Pattern &p, int position) {
    for (int s = 0; s < int(p.rhymeSets.size()); ++s) {
        const std::vector<int> &set = p.rhymeSets[size_t(s)];
        if (std::find(set.begin(), set.end(), position) != set.end())
            return s;
    }
    return -1;
}

} // namespace

std::vector<Sentence> sentencesOf(const cipu::Pattern &p) {
    const QString example = cipu::verseOf(p.example).characters;
    const bool severalSets = p.rhymeSets.size() > 1;
    std::vector<Sentence> out;
    Sentence current;
    for (int i = 0; i < p.length(); ++i) {
        current.signs += p.signs[i];
        current.example += example.mid(i, 1);
        const int set = setOf(p, i);
        current.rhymes.push_back(set >= 0);
        const cipu::Cut cut = p.cuts[size_t(i)];
        // A rhyme ends a sentence even without a cut, and the last position always does, so no
        // signs are left over after the loop.
        if (cut == cipu::Cut::None && set < 0 && i + 1 < p.length())
            continue;
        if (set >= 0) {
            const bool otherTone = std::find(p.otherToneRhymes.begin(), p.otherToneRhymes.end(),
                                             i) != p.otherToneRhymes.end();
            // The rhyme mark takes precedence over the cut: a rhyme at a Pause shows 韵 or 叶, not
            // 读.
            current.end = (otherTone ? QStringLiteral("叶") : QStringLiteral("韵")) +
                          (severalSets ? setLabel(set) : QString());
        } else {
            current.end = cut == cipu::Cut::Pause ? QStringLiteral("读") : QStringLiteral("句");
        }
        out.push_back(std::move(current));
        // A moved-from Sentence has unspecified contents, so it is replaced before the next sign
        // is added.
        current = Sentence();
    }
    return out;
}

QString patternName(const cipu::Pattern &pattern, const cipu::Tables &tables) {
    const cipu::Tune &tune = tables.tunes[size_t(pattern.tune)];
    // The count includes the pattern itself, so only a second one from the same book brings the
    // number in.
    const bool several = std::count_if(tune.patterns.begin(), tune.patterns.end(), [&](int k) {
                             return tables.patterns[size_t(k)].book == pattern.book;
                         }) > 1;
    const QString number = several ? QStringLiteral("（第%1体）").arg(pattern.number) : QString();
    return cipu::patternTitle(pattern, tables) + number;
}

QString anchorOf(int pattern) {
    return QStringLiteral("pattern") + QString::number(pattern);
}

QString html(const cipu::Tune &tune, const cipu::Tables &tables) {
    QString page = QStringLiteral("<h3>%1</h3>").arg(tune.name().toHtmlEscaped());
    if (tune.names.size() > 1)
        page +=
            QStringLiteral("<p>又名：%1</p>").arg(tune.names.mid(1).join(u'、').toHtmlEscaped());
    for (size_t place = 0; place < tune.patterns.size(); ++place) {
        const cipu::Pattern &p = tables.patterns[size_t(tune.patterns[place])];
        page += QStringLiteral("<p><a name=\"%1\"></a><b>%2</b></p>")
                    .arg(anchorOf(int(place)), patternName(p, tables).toHtmlEscaped());
        page += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
        for (const Sentence &s : sentencesOf(p)) {
            QString signs;
            for (int i = 0; i < s.signs.size(); ++i) {
                const QString sign = QString(s.signs[i]).toHtmlEscaped();
                // signs and rhymes grow together in sentencesOf(), so one index serves both.
                signs += s.rhymes[size_t(i)] ? QStringLiteral("<b><u>%1</u></b>").arg(sign) : sign;
            }
            // The three texts go into one arg() call, so a % sequence inside one is not taken for
            // a placeholder.
            page += QStringLiteral("<tr><td>%1</td><td><font color=\"#808080\">%2</font></td>"
                                   "<td>&nbsp;&nbsp;%3</td></tr>")
                        .arg(signs, s.end.toHtmlEscaped(), s.example.toHtmlEscaped());
        }
        page += QStringLiteral("</table>");
    }
    return page;
}

} // namespace tunepage
