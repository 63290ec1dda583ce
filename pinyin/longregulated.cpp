#include "pinyin/longregulated.h"

#include "pinyin/tonepattern.h"

#include <algorithm>
#include <set>

namespace longregulated {

Keeping measure(const std::vector<std::vector<tone::Class>> &lines, bool obliqueRhyme) {
    Keeping keeping;
    keeping.lines = int(lines.size());
    // Every rule looks at a line and the one before it, so four lines at a time from each
    // couplet's start judge each place as a 绝句's lines are judged.
    std::set<int> brokenLines;
    for (std::size_t start = 0; start + 4 <= lines.size(); start += 2) {
        const std::vector<std::vector<tone::Class>> four(lines.begin() + long(start),
                                                         lines.begin() + long(start) + 4);
        for (const tonepattern::Mark &m : tonepattern::check(four, obliqueRhyme))
            brokenLines.insert(int(start) + m.line);
    }
    // A couplet's first line, but the poem's first, which may rhyme, ends oblique in a poem
    // rhymed level: ending level it would rhyme where no rhyme is due.
    for (std::size_t i = 2; i < lines.size(); i += 2)
        if (!lines[i].empty() && lines[i].back() == tone::Class::Level)
            brokenLines.insert(int(i));
    for (std::size_t i = 1; i < lines.size(); ++i)
        keeping.joins += lines[i].size() > 1 && lines[i - 1].size() > 1 &&
                         tone::isKnown(lines[i][1]) && tone::isKnown(lines[i - 1][1]);
    keeping.cleanLines = keeping.lines - int(brokenLines.size());
    return keeping;
}

bool keepsThePatterns(const Keeping &keeping) {
    if (keeping.lines < 4 || keeping.joins * 2 < keeping.lines - 1)
        return false; // tones mostly unknown prove nothing
    return keeping.cleanLines * 5 >= keeping.lines * 4 &&
           keeping.offRhyme <= std::max(1, keeping.lines / 16);
}

} // namespace longregulated
