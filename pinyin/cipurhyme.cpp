/*
 * Judges the rhymes of a fitted verse by a vote within each rhyme set of its pattern. The fit's
 * map from characters to places is turned round, so that a set's places lead back to verse
 * characters. The caller's lookup gives their groups, and the commonest group decides which of
 * them rhyme.
 */
#include "pinyin/cipurhyme.h"

#include <QHash>
#include <algorithm>

namespace cipu {

std::vector<RhymePlace> rhymePlaces(const Fit &fit, const Verse &verse, const RhymeGroups &groups) {
    std::vector<RhymePlace> places;
    if (!fit.pattern || fit.placeInPattern.empty())
        return places;
    const Pattern &p = *fit.pattern;
    // The verse's character at each place of the pattern, -1 for a place it lacks.
    std::vector<int> verseAt(size_t(p.length()), -1);
    // A character the pattern has no place for carries -1 and is passed over.
    for (int i = 0; i < int(fit.placeInPattern.size()) && i < verse.length(); ++i)
        if (const int place = fit.placeInPattern[size_t(i)]; place >= 0 && place < p.length())
            verseAt[size_t(place)] = i;
    for (int s = 0; s < int(p.rhymeSets.size()); ++s) {
        std::vector<int> set; // the set's places the verse has, as verse positions
        std::vector<QChar> signs;
        for (int place : p.rhymeSets[size_t(s)]) {
            if (verseAt[size_t(place)] >= 0) {
                set.push_back(verseAt[size_t(place)]);
                signs.push_back(p.signs[place]);
            }
        }
        std::vector<QList<int>> of;
        QHash<int, int> count;
        QList<int> order; // the groups in the order their first characters come
        for (size_t k = 0; k < set.size(); ++k) {
            // A character with several groups votes for each of them.
            of.push_back(groups ? groups(verse.characters[set[k]], signs[k]) : QList<int>());
            for (int g : of.back()) {
                if (!count.contains(g))
                    order.append(g);
                ++count[g];
            }
        }
        int group = 0, most = 0;
        // Only a strictly higher count replaces the leader, so a tie goes to the group met first:
        // {3}, {3, 7}, {7} count two each and give 3, and the third character does not rhyme.
        for (int g : std::as_const(order)) {
            if (count.value(g) > most) {
                most = count.value(g);
                group = g;
            }
        }
        const int known = int(
            std::count_if(of.begin(), of.end(), [](const QList<int> &g) { return !g.isEmpty(); }));
        for (size_t k = 0; k < set.size(); ++k) {
            RhymePlace place;
            place.position = set[k];
            place.set = s;
            place.group = known >= 2 ? group : 0;
            if (known >= 2 && !of[k].isEmpty())
                place.rhymes = of[k].contains(group);
            places.push_back(place);
        }
    }
    // The places were gathered set by set, and sets may interleave in the verse.
    std::sort(places.begin(), places.end(),
              [](const RhymePlace &a, const RhymePlace &b) { return a.position < b.position; });
    return places;
}

} // namespace cipu
