#include "pinyin/cipurhyme.h"

#include <QHash>
#include <algorithm>

namespace cipu {

std::vector<RhymePlace> rhymePlaces(const Fit &fit, const Verse &verse, const RhymeGroups &groups) {
    std::vector<RhymePlace> places;
    if (fit.kind != Fit::Kind::Matched || !fit.pattern || !groups)
        return places;
    const Pattern &p = *fit.pattern;
    for (int s = 0; s < int(p.rhymeSets.size()); ++s) {
        const std::vector<int> &set = p.rhymeSets[size_t(s)];
        std::vector<QList<int>> of;
        QHash<int, int> count;
        QList<int> order; // the groups in the order their first characters come
        for (int position : set) {
            of.push_back(position < verse.length()
                             ? groups(verse.characters[position], p.signs[position])
                             : QList<int>());
            for (int g : of.back()) {
                if (!count.contains(g))
                    order.append(g);
                ++count[g];
            }
        }
        int group = 0, most = 0;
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
    std::sort(places.begin(), places.end(),
              [](const RhymePlace &a, const RhymePlace &b) { return a.position < b.position; });
    return places;
}

} // namespace cipu
