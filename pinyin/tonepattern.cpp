#include "pinyin/tonepattern.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tonepattern {

using tone::Class;
using tone::isKnown;

namespace {

bool rightShape(const std::vector<std::vector<Class>> &lines) {
    if (lines.size() != 4 && lines.size() != 8)
        return false;
    const std::size_t length = lines.front().size();
    if (length != 5 && length != 7)
        return false;
    return std::all_of(lines.cbegin(), lines.cend(),
                       [length](const std::vector<Class> &l) { return l.size() == length; });
}

} // namespace

std::vector<Mark> check(const std::vector<std::vector<Class>> &lines, bool obliqueRhyme) {
    std::vector<Mark> marks;
    if (!rightShape(lines))
        return marks;
    std::set<std::pair<int, int>> marked;
    const auto mark = [&](int line, int position, Fault fault) {
        if (marked.insert({line, position}).second)
            marks.push_back({line, position, fault});
    };
    const int count = int(lines.size());
    const int length = int(lines.front().size());
    for (int i = 0; i < count; ++i) {
        const std::vector<Class> &l = lines[size_t(i)];
        // The rules of the line's end look at its last five characters: in a line of
        // seven the first two only lead into them.
        const int s = length - 5;
        const auto at = [&](int k) { return l[size_t(s + k)]; };
        // 平平仄平仄 (仄仄平平仄平仄 in seven) is the accepted form of a couplet's first line
        // in the place of 平平平仄仄 (仄仄平平平仄仄): its 3rd and 4th characters (5th and
        // 6th) change places, so its 4th (6th) is level like its 2nd (4th). An unknown tone
        // where the form has an oblique one proves nothing against it.
        // It stands where 平平平仄仄 does: in the first line of a couplet; where the poem
        // rhymes in an oblique tone, in either line (its second lines end oblique).
        const bool specialForm = (i % 2 == 0 || obliqueRhyme) && at(1) == Class::Level &&
                                 at(3) == Class::Level && at(2) != Class::Level &&
                                 at(4) != Class::Level;
        for (int p = 3; p < length - 1; p += 2) {
            if (specialForm && p == s + 3)
                continue;
            if (isKnown(l[size_t(p - 2)]) && l[size_t(p - 2)] == l[size_t(p)])
                mark(i, p, Fault::Alternation);
        }
        const Class second = l[1];
        if (i % 2 == 1) {
            const Class above = lines[size_t(i - 1)][1];
            if (isKnown(second) && second == above)
                mark(i, 1, Fault::Opposition);
        } else if (i > 0) {
            const Class above = lines[size_t(i - 1)][1];
            if (isKnown(second) && isKnown(above) && second != above)
                mark(i, 1, Fault::Adhesion);
        }
        if (at(4) == Class::Level && at(3) == Class::Oblique &&
            std::all_of(l.cbegin() + s, l.cbegin() + s + 3, isKnown)) {
            const int levels = int(std::count(l.cbegin() + s, l.cbegin() + s + 3, Class::Level));
            if (levels == 1) {
                const int lone =
                    int(std::find(l.cbegin() + s, l.cbegin() + s + 3, Class::Level) - l.cbegin());
                mark(i, lone, Fault::LoneLevel);
            }
        }
        if (at(2) == Class::Level && at(3) == Class::Level && at(4) == Class::Level) {
            for (int p = length - 3; p < length; ++p)
                mark(i, p, Fault::LevelTail);
        }
    }
    return marks;
}

QString legend(bool withMarks) {
    const QString tones = QStringLiteral(
        "平仄：平＝平声，仄＝仄声，中＝可平可仄，不标＝不详；入＝入声字（今读或平，古属仄声）。");
    if (!withMarks)
        return tones;
    return tones + QStringLiteral("橙色处不合格律：二四六不相间、对句不对、失粘、孤平、三平尾。");
}

} // namespace tonepattern
