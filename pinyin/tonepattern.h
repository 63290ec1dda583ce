#pragma once

#include "pinyin/tone.h"

#include <QString>
#include <vector>

// The level and oblique tones of regulated verse, and where a poem breaks their patterns.
namespace tonepattern {

enum class Fault {
    Alternation, // a line's 2nd, 4th and 6th characters do not alternate
    Opposition,  // the second line of a couplet does not oppose the first
    Adhesion,    // a couplet's first line does not stick to the line before it
    LoneLevel,   // 孤平: a level-ending line with one lone level character before the rhyme
    LevelTail,   // 三平尾: a line ending in three level characters
};

struct Mark {
    int line;
    int position; // 0-based, within the line
    Fault fault;
};

// The places where lines of regulated verse break the patterns. Applies to four or eight
// lines of five or of seven characters; any other shape gives no marks. A tone that is
// unknown proves nothing, nor one of either tone: a rule is judged only where the tones it compares
// are known. A line's pattern is set by its second character, so the couplets and their sticking
// are judged there; at most one mark for each place, the first rule that finds it. The
// accepted special form 平平仄平仄 (仄仄平平仄平仄) of a couplet's first line (its second
// line in a poem rhymed in an oblique tone) breaks no alternation.
// obliqueRhyme: the poem rhymes in an oblique tone, so its couplets' second lines end
// oblique and may take the special form too.
std::vector<Mark> check(const std::vector<std::vector<tone::Class>> &lines,
                        bool obliqueRhyme = false);

// The short legend shown with the tones, and with the marks where a poem is checked.
QString legend(bool withMarks);

} // namespace tonepattern
