#pragma once

#include "pinyin/analysis.h"
#include "pinyin/cipuanalysis.h"
#include "pinyin/tone.h"

#include <QString>
#include <vector>

// The reading of a work, the one the reading mode shows and `molan --analyse` prints: made
// here, below the window, from the work's text and what is known of it, so that the two
// never read the same text two ways.
namespace reading {

// What is known of a work beside its text.
struct Known {
    qint64 id = 0;
    QString title, author;
    QString genre;              // the catalogue's label (五律, 词 …)
    tone::CatalogueTones tones; // the catalogue's tones, a hint beside the rhyme book
    bool genreChosen = false;   // the reader chose the genre: the text is held to it
    // A ci's pattern the reader chose: its place among its tune's patterns as the 词谱 window
    // lists them (from 0); -1 for the one that fits best.
    int pattern = -1;
    QString dynasty = {}; // the catalogue's: verse before the Tang gets no rhyme group
};

struct Reading {
    // The text's verse lines (notes left out): each character's reading, tone and the rule
    // it breaks, each line's rhyme, the form and the summary.
    analysis::Analysis verse;
    // The title's Han characters in order, read on their own: readings and tones.
    std::vector<analysis::Char> title;
    // A ci's tune, pattern, signs, departures and rhyme places, by line and character of
    // verse; nothing for a work that is no ci.
    cipuanalysis::Fields ci;
};

Reading read(const QString &text, const Known &known);

} // namespace reading
