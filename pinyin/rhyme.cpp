#include "pinyin/rhyme.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace rhyme {

namespace {

using rhymebook::BookTone;
using rhymebook::Reading;
using rhymebook::RhymeBook;

bool inGroup(const QList<Reading> &readings, int group) {
    return std::any_of(readings.cbegin(), readings.cend(),
                       [group](const Reading &r) { return r.group == group; });
}

// The rhymes of old-style verse and ci go by keys. Ci rhymes by section, 上 and 去 and even
// 平 of one section together. Old-style verse rhymes within a 平水韵 group, or across the
// groups of one section of the same class of tone (level, rising and departing, entering):
// 东 with 冬, but 来 with 回 in 十灰 though 词林正韵 parts them.
constexpr int groupKeys = 1000;

int sectionKeyOf(const Reading &r, bool ci) {
    if (ci)
        return r.section;
    const int toneClass = r.tone == BookTone::Level ? 0 : r.tone == BookTone::Entering ? 2 : 1;
    return r.section * 4 + toneClass;
}

QSet<int> keysOf(const QList<Reading> &readings, bool ci) {
    QSet<int> keys;
    for (const Reading &r : readings) {
        keys.insert(sectionKeyOf(r, ci));
        if (!ci)
            keys.insert(groupKeys + r.group);
    }
    return keys;
}

// The readings of a line end old-style verse rhymes it by: those of the tone class its
// reading shows (扇 shàn in 十七霰, not 一先), all where the reading settles none or the
// book has none of that class.
QList<Reading> readingsInItsTone(const LineEnd &end, const RhymeBook &book) {
    const QList<Reading> all = book.readings(end.character);
    // Only a tone the reading itself shows: a level one read in the first or second tone
    // today, an oblique one in the third or fourth. A tone taken otherwise (an entering
    // character read level today, a catalogue's mark) does not choose among its readings.
    const bool shownLevel = end.spokenTone == 1 || end.spokenTone == 2;
    const bool shownOblique = end.spokenTone == 3 || end.spokenTone == 4;
    if (!(end.tone == tone::Class::Level && shownLevel) &&
        !(end.tone == tone::Class::Oblique && shownOblique))
        return all;
    QList<Reading> kept;
    for (const Reading &r : all)
        if ((r.tone == BookTone::Level) == (end.tone == tone::Class::Level))
            kept.append(r);
    return kept.isEmpty() ? all : kept;
}

// Of two readings that both fit the rhyme, the one the reading today sounds like: a
// departing one for the fourth tone, a rising one for the third.
bool soundsMoreLike(const Reading &a, const Reading &b, int spokenTone) {
    const auto fits = [spokenTone](const Reading &r) {
        return (spokenTone == 4 && r.tone == BookTone::Departing) ||
               (spokenTone == 3 && r.tone == BookTone::Rising);
    };
    return fits(a) && !fits(b);
}

} // namespace

Rhymes regulated(const std::vector<LineEnd> &ends, const RhymeBook &book) {
    Rhymes out;
    out.lines.resize(ends.size());
    const int n = int(ends.size());
    if (n < 2)
        return out;
    std::vector<QList<Reading>> readings;
    for (const LineEnd &e : ends)
        readings.push_back(book.readings(e.character));
    // Each group's count among the even lines; ties go to a level group, then to the one
    // the first line shares, then to the book's order.
    std::map<int, int> counts;
    int evenLines = 0;
    for (int i = 1; i < n; i += 2) {
        ++evenLines;
        QSet<int> groups;
        for (const Reading &r : readings[size_t(i)])
            groups.insert(r.group);
        for (int g : groups)
            ++counts[g];
    }
    int best = 0, bestCount = 0;
    const auto better = [&](int g, int count) {
        if (count != bestCount)
            return count > bestCount;
        const bool level = RhymeBook::toneOfGroup(g) == BookTone::Level;
        const bool bestLevel = RhymeBook::toneOfGroup(best) == BookTone::Level;
        if (level != bestLevel)
            return level;
        const bool first = inGroup(readings[0], g);
        const bool bestFirst = inGroup(readings[0], best);
        if (first != bestFirst)
            return first;
        return g < best;
    };
    for (const auto &[g, count] : counts)
        if (better(g, count)) {
            best = g;
            bestCount = count;
        }
    // Found where most of the rhyme places share it, the first line counted with the even
    // ones: in a quatrain one even line outside the group leaves it known by the first.
    const int shared = bestCount + (inGroup(readings[0], best) ? 1 : 0);
    if (best == 0 || shared * 2 <= evenLines + 1) {
        // Neighbouring groups mixed (东 and 冬, 庚 and 青 in early verse): the group is the
        // commonest of the 词林正韵 section most even lines share, and the others 出韵.
        std::map<std::pair<int, bool>, int> sections;
        for (int i = 1; i < n; i += 2) {
            QSet<std::pair<int, bool>> own;
            for (const Reading &r : readings[size_t(i)])
                own.insert({r.section, r.tone == BookTone::Level});
            for (const auto &key : own)
                ++sections[key];
        }
        std::pair<int, bool> section{0, false};
        int sectionCount = 0;
        for (const auto &[key, count] : sections)
            if (count > sectionCount || (count == sectionCount && key.second && !section.second)) {
                section = key;
                sectionCount = count;
            }
        if (sectionCount * 2 <= evenLines)
            return out;
        best = 0;
        bestCount = 0;
        for (const auto &[g, count] : counts) {
            const bool level = RhymeBook::toneOfGroup(g) == BookTone::Level;
            bool inSection = false;
            for (int i = 1; i < n && !inSection; i += 2)
                for (const Reading &r : readings[size_t(i)])
                    inSection = inSection || (r.group == g && r.section == section.first);
            if (inSection && level == section.second && better(g, count)) {
                best = g;
                bestCount = count;
            }
        }
        if (best == 0)
            return out;
    }
    out.group = best;
    int groupSection = 0;
    for (int i = 1; i < n && groupSection == 0; i += 2)
        for (const Reading &r : readings[size_t(i)])
            if (r.group == best)
                groupSection = r.section;
    out.section = groupSection;
    for (int i = 1; i < n; i += 2)
        out.lines[size_t(i)] = LineRhyme{
            best, groupSection,
            inGroup(readings[size_t(i)], best) ? Status::Rhyme : Status::OutOfGroup, false};
    if (inGroup(readings[0], best)) {
        out.lines[0] = LineRhyme{best, groupSection, Status::Rhyme, false};
        out.firstLineRhymes = true;
    } else if (RhymeBook::toneOfGroup(best) == BookTone::Level) {
        for (const Reading &r : readings[0])
            if (r.tone == BookTone::Level && r.section == groupSection) {
                out.lines[0] = LineRhyme{r.group, r.section, Status::Neighbour, false};
                out.firstLineRhymes = true;
                break;
            }
    }
    return out;
}

Rhymes unregulated(const std::vector<LineEnd> &ends, bool ci, const RhymeBook &book) {
    Rhymes out;
    out.lines.resize(ends.size());
    // The ends before sentence punctuation may rhyme; an end before a comma only where it
    // rhymes with the end of its sentence (黄河之水天上来，奔流到海不复回。).
    std::vector<int> candidates;
    std::vector<QSet<int>> keys;
    for (int i = 0; i < int(ends.size()); ++i) {
        const LineEnd &e = ends[size_t(i)];
        if (!book.contains(e.character))
            continue;
        QSet<int> own = keysOf(ci ? book.readings(e.character) : readingsInItsTone(e, book), ci);
        if (!e.sentenceEnd) {
            int j = i + 1;
            while (j < int(ends.size()) && !ends[size_t(j)].sentenceEnd)
                ++j;
            if (j == int(ends.size()) ||
                !own.intersects(keysOf(ci ? book.readings(ends[size_t(j)].character)
                                          : readingsInItsTone(ends[size_t(j)], book),
                                       ci)))
                continue;
        }
        candidates.push_back(i);
        keys.push_back(std::move(own));
    }
    QSet<int> current;
    bool anyRun = false;
    int lastGroup = 0; // the group shown at the rhyme before
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const QSet<int> &own = keys[k];
        QSet<int> shared = current;
        shared.intersect(own);
        bool change = false;
        if (shared.isEmpty()) {
            // A new rhyme begins here if the next candidate shares it; else this end does
            // not rhyme. The first rhyme of all may also be answered one end later, past an
            // end that rhymes loosely (念奴娇·大江东去: 物, then 壁 of another 部, then 雪).
            const std::size_t reach = anyRun ? 1 : 2;
            for (std::size_t d = 1; d <= reach && shared.isEmpty() && k + d < keys.size(); ++d) {
                shared = keys[k + d];
                shared.intersect(own);
            }
            if (shared.isEmpty())
                continue;
            change = anyRun;
        }
        current = shared;
        anyRun = true;
        const int at = candidates[k];
        // The group shown: the character's reading of the rhyme's key.
        LineRhyme line;
        line.change = change;
        // The group shown: the character's reading in a group the rhyme shares, else in a
        // section it shares.
        const LineEnd &end = ends[size_t(at)];
        const QList<Reading> readings =
            ci ? book.readings(end.character) : readingsInItsTone(end, book);
        // Of the readings that fit, the group of the line before in the rhyme (长 zhǎng, then
        // 上 in 二十二养 too), else the one the reading sounds like.
        const auto pick = [&](auto fits) {
            auto best = readings.cend();
            for (auto r = readings.cbegin(); r != readings.cend(); ++r) {
                if (!fits(*r))
                    continue;
                if (!ci && !change && r->group == lastGroup)
                    return r;
                if (best == readings.cend() || soundsMoreLike(*r, *best, end.spokenTone))
                    best = r;
            }
            return best;
        };
        const auto shown =
            pick([&](const Reading &r) { return !ci && current.contains(groupKeys + r.group); });
        const auto bySection =
            pick([&](const Reading &r) { return current.contains(sectionKeyOf(r, ci)); });
        const auto chosen = shown != readings.cend() ? shown : bySection;
        if (chosen != readings.cend()) {
            line.group = ci ? 0 : chosen->group;
            line.section = chosen->section;
        }
        out.lines[size_t(at)] = line;
        lastGroup = line.group;
        if (out.section == 0) {
            out.section = line.section;
            out.group = line.group;
        }
    }
    return out;
}

QString nameOf(Status status) {
    switch (status) {
    case Status::Rhyme:
        return QStringLiteral("韵");
    case Status::Neighbour:
        return QStringLiteral("借邻韵");
    case Status::OutOfGroup:
        break;
    }
    return QStringLiteral("出韵");
}

} // namespace rhyme
