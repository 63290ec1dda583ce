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

// The last five characters of a line: in a line of seven the first two only lead into them.
struct Tail {
    const std::vector<Class> &line;
    int start;
    Class operator()(int k) const { return line[size_t(start + k)]; }
};

Tail tailOf(const std::vector<Class> &line) {
    return {line, int(line.size()) - 5};
}

// The character that makes up for a lost level tone may be one of either tone, read level
// there (春风吹又生: 吹 chuī).
bool canBeLevel(Class c) {
    return c == Class::Level || c == Class::Either;
}

// 平平仄仄平 with its first (七言: third) character oblique and its third (fifth) level in
// its place: 仄平平仄平 (仄仄仄平平仄平), the line's own remedy for a 孤平.
bool rescuesItsLoneLevel(const Tail &at) {
    return at(0) == Class::Oblique && at(1) == Class::Level && canBeLevel(at(2)) &&
           at(3) == Class::Oblique && at(4) == Class::Level;
}

// The first line of a couplet in the place of 仄仄平平仄 whose fourth (七言: sixth)
// character is oblique (×仄平仄仄, or ×仄仄仄仄 with the third too) ...
bool isRescuableFirstLine(const Tail &at) {
    return at(1) == Class::Oblique && at(3) == Class::Oblique && at(4) != Class::Level;
}

// ... answered by a second line in the place of 平平仄仄平 whose third (fifth) character is
// level: ×平平仄平. The lost level tone comes back in the next line (对句相救). Its second
// (fourth) may be of either tone, read level in its place (已欲别离休更开: 离).
bool answersTheLineBefore(const Tail &at) {
    return canBeLevel(at(1)) && canBeLevel(at(2)) && at(3) == Class::Oblique &&
           at(4) == Class::Level;
}

} // namespace

QString nameOf(Rescue kind) {
    return kind == Rescue::LoneLevel ? QStringLiteral("孤平拗救") : QStringLiteral("对句相救");
}

std::vector<Mark> check(const std::vector<std::vector<Class>> &lines, bool obliqueRhyme) {
    return judge(lines, obliqueRhyme).marks;
}

Judgement judge(const std::vector<std::vector<Class>> &lines, bool obliqueRhyme) {
    Judgement out;
    std::vector<Mark> &marks = out.marks;
    if (!rightShape(lines))
        return out;
    std::set<std::pair<int, int>> marked;
    const auto mark = [&](int line, int position, Fault fault) {
        if (marked.insert({line, position}).second)
            marks.push_back({line, position, fault});
    };
    const int count = int(lines.size());
    const int length = int(lines.front().size());
    // The couplets whose first line's fourth (sixth) character the second line makes up for.
    std::set<int> answered;
    for (int i = 0; !obliqueRhyme && i + 1 < count; i += 2)
        if (isRescuableFirstLine(tailOf(lines[size_t(i)])) &&
            answersTheLineBefore(tailOf(lines[size_t(i + 1)])))
            answered.insert(i);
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
            if ((specialForm || answered.count(i)) && p == s + 3)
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
        // 孤平 is the fault of 平平仄仄平 (七言 仄仄平平仄仄平) alone: its 2nd (4th) level
        // character left without a level neighbour. A line whose 2nd (4th) is oblique too
        // breaks the alternation instead (吴翁一夕呼不醒: 夕 and 不).
        if (at(4) == Class::Level && at(3) == Class::Oblique && at(1) == Class::Level &&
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
    // The 拗救 let pass, where no break was found at their places.
    const auto rescue = [&](int line, int position, Rescue kind) {
        if (!marked.count({line, position}))
            out.rescues.push_back({line, position, kind});
    };
    for (int i = 0; i < count; ++i) {
        const int s = length - 5;
        if (answered.count(i)) {
            rescue(i, s + 3, Rescue::NextLine);
            rescue(i + 1, s + 2, Rescue::NextLine);
            ++out.rescueCount;
        }
        if (rescuesItsLoneLevel(tailOf(lines[size_t(i)]))) {
            rescue(i, s, Rescue::LoneLevel);
            // The third (fifth) character of a line that answers the one before makes up for
            // both.
            if (!(i % 2 == 1 && answered.count(i - 1)))
                rescue(i, s + 2, Rescue::LoneLevel);
            ++out.rescueCount;
        }
    }
    return out;
}

QString rescueLegend() {
    return QStringLiteral("蓝色处为拗救（孤平拗救、对句相救），合乎格律。");
}

QString legend(bool withMarks) {
    const QString tones = QStringLiteral(
        "平仄：平＝平声，仄＝仄声，中＝可平可仄，不标＝不详；入＝入声字（今读或平，古属仄声）。");
    if (!withMarks)
        return tones;
    return tones + QStringLiteral("橙色处不合格律：二四六不相间、对句不对、失粘、孤平、三平尾。");
}

} // namespace tonepattern
