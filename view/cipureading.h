#pragma once

#include "pinyin/cipufit.h"
#include "pinyin/cipurhyme.h"

#include <QString>
#include <vector>

namespace readingpage {
struct Cell;
}

// A ci in the reading mode: under each character its pattern's sign, beside its own tone;
// the characters that depart from the sign, the rhyme places and whether the ci rhymes
// there; and the line of the legend that names the tune and the pattern.
namespace cipureading {

// What the reading mode shows of the fit.
struct Reading {
    bool ci = false;   // the work is a ci: the legend says what was found
    QString tune;      // the tune found, for the 词谱 window; empty for none
    QString legend;    // one line: tune, book, pattern and departures, or why none
    cipu::Fit fit;     // as found
    cipu::Verse verse; // the verse the fit was found for
};

inline constexpr char16_t rhymeMark = u'韵';

// Reads the cells of a ci's lines (the poem's lines, notes marked, tones set), finds its
// tune from the title and the pattern that fits, and sets each verse cell's sign,
// departure and rhyme place. groups, where given, judges the rhymes (the rhyme book's 部).
Reading mark(const QString &title, const std::vector<std::vector<readingpage::Cell> *> &lines,
             const cipu::RhymeGroups &groups = {});

// The 部 of 词林正韵 a character rhymes in, from the rhyme book built in: those of its
// readings of the tone its place asks for.
cipu::RhymeGroups rhymeBookGroups();

// The legend's line about the signs, for a ci with a pattern.
QString signLegend();

} // namespace cipureading
