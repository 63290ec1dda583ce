#pragma once

#include "pinyin/cipu.h"

#include <QString>
#include <vector>

// The list of tunes the 词谱 window shows: filtered as the user types, in the order chosen.
namespace cipu {

enum class TuneOrder { ByName, ByLength };

// Whether a tune is found by what was typed: a part of one of its names (念奴, 酹江月), or
// the start of the pinyin or the initials of one (niannu, nnj), case and blanks aside.
// Empty text finds every tune.
bool tuneMatches(const Tune &tune, const QString &typed);

// The indices (in tables.tunes) of the tunes the text finds: by name in the order of
// Chinese dictionaries (by pinyin), or by the length of their first pattern, shortest
// first, then by name.
std::vector<int> findTunes(const QString &typed, TuneOrder order, const Tables &tables = builtIn());

} // namespace cipu
