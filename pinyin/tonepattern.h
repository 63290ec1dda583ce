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
    LoneLevel, // 孤平: 平平仄仄平 (仄仄平平仄仄平) with its 1st (3rd) character oblique too
    LevelTail, // 三平尾: a line ending in three level characters
};

struct Mark {
    int line;
    int position; // 0-based, within the line
    Fault fault;
};

// The accepted ways a poet makes up for a tone out of place (拗救), which are no break.
enum class Rescue {
    LoneLevel, // 孤平拗救, 本句自救: 仄平平仄平 (仄仄仄平平仄平) in the place of 平平仄仄平
    NextLine, // 对句相救: ×仄平仄仄 or ×仄仄仄仄 answered by the next line's 平平平仄平
};

// A place that takes part in a 拗救: the character out of place or the one that makes up
// for it.
struct RescueMark {
    int line;
    int position;
    Rescue kind;
};

struct Judgement {
    std::vector<Mark> marks;
    std::vector<RescueMark> rescues;
    int rescueCount = 0; // the 拗救 themselves: one a line for 孤平拗救, one a couplet for 对句相救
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
// A 拗救 (孤平拗救 in a line, 对句相救 in a couplet rhymed level) is no break.
std::vector<Mark> check(const std::vector<std::vector<tone::Class>> &lines,
                        bool obliqueRhyme = false);

// The marks as check gives them, and the places of each 拗救 it let pass.
Judgement judge(const std::vector<std::vector<tone::Class>> &lines, bool obliqueRhyme = false);

// 孤平拗救 or 对句相救.
QString nameOf(Rescue kind);

// The short legend shown with the tones, and with the marks where a poem is checked.
QString legend(bool withMarks);
// The legend's words for the 拗救 marks, shown where a poem has one.
QString rescueLegend();

} // namespace tonepattern
