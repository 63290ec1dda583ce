#pragma once

#include "pinyin/tone.h"

#include <vector>

// Whether a poem of a 排律's shape (ten or more lines of five or of seven characters, an
// even number) is one: a 排律 keeps 粘对 and the patterns of its lines from the first
// couplet to the last, where an old-style poem of as many lines keeps them only by chance.
namespace longregulated {

// How closely the lines keep the patterns of regulated verse.
struct Keeping {
    int lines = 0;
    int cleanLines = 0; // lines that break no rule: 二四六, 对, 粘, 孤平, 三平尾, and a
                        // couplet's first line ending level
    int joins = 0;      // places where 对 or 粘 is judged: both second characters known
    int offRhyme = 0;   // even lines off the rhyme: 换韵, 出韵 beyond a neighbouring group
};

// The lines' tones judged couplet by couplet as tonepattern::check judges a 律诗's.
Keeping measure(const std::vector<std::vector<tone::Class>> &lines, bool obliqueRhyme);

// A 排律: at least four lines in five break no rule, 失粘 and 失对 included, 粘对 is
// judged at half its places or more, and it keeps one rhyme, one even line in eight (one
// in all at least) allowed outside it. An old-style poem of as many lines, whose tones
// fall as they may, keeps a line clean about one time in four, and may change its rhyme.
bool keepsThePatterns(const Keeping &keeping);

} // namespace longregulated
