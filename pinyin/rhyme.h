#pragma once

#include "pinyin/rhymebook.h"
#include "pinyin/tone.h"

#include <optional>
#include <vector>

// Which line ends of a work rhyme, and in which group of the rhyme book.
namespace rhyme {

enum class Status { Rhyme, Neighbour, OutOfGroup }; // 韵, 首句借邻韵, 出韵

struct LineRhyme {
    int group = 0;   // 平水韵 1-106; 0 for ci, which rhymes by section
    int section = 0; // 词林正韵 1-19
    Status status = Status::Rhyme;
    bool change = false; // 换韵: the rhyme changes here from the one before
};

struct Rhymes {
    int group = 0;   // the work's group (regulated verse), or the first one it rhymes in
    int section = 0; // for ci: the first section it rhymes in
    bool firstLineRhymes = false;
    std::vector<std::optional<LineRhyme>> lines; // one per verse line
};

// One verse line's end: its last character, and whether sentence punctuation follows it
// (。？！；, or the work's end).
struct LineEnd {
    char32_t character = 0;
    bool sentenceEnd = false;
    // The tone class of the reading shown (扇 shàn: oblique), unknown or either where it
    // does not settle one: old-style verse rhymes the character in that tone only, so the
    // group shown agrees with the reading.
    tone::Class tone = tone::Class::Unknown;
    // The reading's tone today, 1 to 4 (0 unknown): of a character's rising and departing
    // readings in one rhyme, the one it sounds like is shown (处 chù 六御, not 六语).
    int spokenTone = 0;
};

// Regulated verse: the even lines rhyme in one group, the one most of them share (a
// character of several groups takes the one the others share); the first line rhymes in
// it, or 借邻韵 where it rhymes only in a level group of the same 词林正韵 section; an even
// line outside the group is 出韵. No group where it is not shared by more than half of
// the even lines and the first together.
Rhymes regulated(const std::vector<LineEnd> &ends,
                 const rhymebook::RhymeBook &book = rhymebook::RhymeBook::standard());

// Old-style verse (by 平水韵 group, and section and tone class for the changes: the four
// tones, level, rising with departing, and entering, each with its neighbouring groups) and
// ci (by 词林正韵 section): the line ends before sentence punctuation that rhyme with the
// one before or the one after; where the rhyme does not go on, it changes (换韵). A line
// end of old-style verse rhymes in the tone of its reading where that settles one. Nothing
// is judged.
Rhymes unregulated(const std::vector<LineEnd> &ends, bool ci,
                   const rhymebook::RhymeBook &book = rhymebook::RhymeBook::standard());

// 韵, 借邻韵 or 出韵.
QString nameOf(Status status);

} // namespace rhyme
