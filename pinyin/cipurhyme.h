#pragma once

#include "pinyin/cipufit.h"

#include <QList>
#include <functional>
#include <optional>
#include <vector>

// Whether a ci rhymes where its pattern asks: the rhyme groups of the rhyme book of ci
// (词林正韵, 19 部) its characters belong to.
namespace cipu {

// The 部 a character can rhyme in at a place whose sign is given (平, 仄 or 中): one for
// each of its readings of that tone; empty where the book has not the character.
using RhymeGroups = std::function<QList<int>(QChar character, QChar sign)>;

struct RhymePlace {
    int position = 0; // in the verse
    int set = 0;      // the pattern's rhyme set it belongs to
    int group = 0;    // the 部 the set rhymes in, 0 where none could be told
    // Whether the character rhymes in the set's 部; none where its 部 is not known.
    std::optional<bool> rhymes;
};

// The rhyme places of a fit with a pattern (matched, or near: the places of the verse's
// characters), in order. A set rhymes in the 部 most of its characters share (the first
// character's, of those as common); a character rhymes where one of its 部 is the set's. A
// set with a single known character proves nothing against it; without groups nothing is
// judged. Nothing for a fit without a pattern.
std::vector<RhymePlace> rhymePlaces(const Fit &fit, const Verse &verse, const RhymeGroups &groups);

} // namespace cipu
