#pragma once

#include "pinyin/cipuanalysis.h"

#include <QString>
#include <vector>

namespace readingpage {
struct Cell;
}

// A ci in the reading mode: under each character its pattern's sign, beside its own tone;
// the characters that depart from the sign, the rhyme places and whether the ci rhymes
// there. The fit is the work's reading's (pinyin/cipuanalysis), found once for the page and
// molan --analyse alike.
namespace cipureading {

inline constexpr char16_t rhymeMark = u'韵';

// Shows a ci's fit (pinyin/reading) on the cells of its lines: each verse cell (a Han
// character or a □ for a lost one, outside the notes) takes, in order, its place's sign,
// departure and rhyme place. Where the cells and the verse part, the rest shows none.
void show(const std::vector<std::vector<readingpage::Cell> *> &lines,
          const cipuanalysis::Fields &ci);

// The legend's line about the signs, for a ci with a pattern.
QString signLegend();

} // namespace cipureading
