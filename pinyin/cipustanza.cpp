#include "pinyin/cipu.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// Where a 双调 pattern's 上阕 ends. The books' tables give each pattern's signs, sentences and
// rhymes but not its stanzas, so the break is told as a reader tells it: at the rhyme place
// that halves the pattern most nearly, one counted nearer by an eighth of the pattern where
// a stanza ends as stanzas do, the second repeating the close of the first (水调歌头's
// 起舞弄清影，何似在人间 and 但愿人长久，千里共婵娟) or the tune changing its rhyme there (清平乐:
// 仄 above, 平 below; 最高楼's 换头 rhymes in another tone just past its middle). 八六子, of
// halves of 30 and 58 characters that share neither, is cut at the wrong rhyme.
namespace cipu {

namespace {

using Span = Pattern::Span;

// How many sentences of the same lengths the two stanzas end with, split after sentence
// `last`: the lengths, not the signs, as 钦定词谱 gives a form the tones of its example.
int sharedEnding(const std::vector<Span> &sentences, int last) {
    int shared = 0;
    for (int a = last, b = int(sentences.size()) - 1; a >= 0 && b > last; --a, --b) {
        if (sentences[size_t(a)].length() != sentences[size_t(b)].length())
            break;
        ++shared;
    }
    return shared;
}

// Whether no rhyme set has places on both sides of the break after `end`.
bool rhymesPartAt(const Pattern &p, int end) {
    if (p.rhymeSets.size() < 2)
        return false;
    return std::all_of(p.rhymeSets.begin(), p.rhymeSets.end(), [end](const std::vector<int> &set) {
        const bool before =
            std::any_of(set.begin(), set.end(), [end](int at) { return at <= end; });
        const bool after = std::any_of(set.begin(), set.end(), [end](int at) { return at > end; });
        return !(before && after);
    });
}

} // namespace

int Tables::stanzaEndOf(const Pattern &pattern) const {
    if (kindOf(pattern) != QStringLiteral("双调"))
        return -1;
    // Two sentences alike at the ends of both stanzas: less could be chance.
    constexpr int sharedSentences = 2;
    const std::vector<Span> sentences = pattern.sentences();
    const int n = pattern.length();
    int best = -1, bestScore = INT_MAX;
    for (int s = 0; s + 1 < int(sentences.size()); ++s) {
        const int end = sentences[size_t(s)].to - 1;
        if (!pattern.rhymesAt(end))
            continue;
        // How far the stanzas are from halves (in half characters), less an eighth of the
        // pattern where a stanza ends so.
        const bool marked =
            sharedEnding(sentences, s) >= sharedSentences || rhymesPartAt(pattern, end);
        const int score = std::abs(2 * (end + 1) - n) - (marked ? n / 4 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = end;
        }
    }
    return best;
}

} // namespace cipu
