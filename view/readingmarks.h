#pragma once

#include "pinyin/analysis.h"
#include "view/readingpage.h"

#include <QString>
#include <vector>

// The reading of the work on the reading mode's page: each verse character's tone class from
// the rhyme book and its reading (中 for either tone), the entering-tone mark, the pattern
// breaks, the rhyme group under each rhyming line end, and the summary under the poem.
namespace readingmarks {

// Reads the cells of the poem's lines as verse lines (runs of Han characters between
// punctuation, notes left out), analyses them as a work of the genre and marks the cells:
// tone, either, entering, fault, the reading of the rhyme's tone (看 kān) and the rhyme
// label. Returns the analysis, for the legend and the summary.
analysis::Analysis apply(const std::vector<std::vector<readingpage::Cell> *> &lines,
                         const QString &genre);

// Marks the cells of a line read on its own, not as verse of the work (the title), with
// the tones apply gives the same characters with the same readings in the poem's lines:
// tone, either and entering; the cells' tones on entry are the catalogue's, as for apply.
void applyTones(std::vector<readingpage::Cell> &cells);

// What is shown under a rhyming line end: its group (七阳, 第二部), with 借邻韵, 出韵 or 换韵.
QString rhymeLabel(const analysis::LineRhyme &rhyme);

// The legend under the poem: the tone marks, the pattern marks where the work is checked,
// the rhyme labels where it has any; then the summary.
QString legend(const analysis::Analysis &work, bool checked);

} // namespace readingmarks
