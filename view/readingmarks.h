#pragma once

#include "pinyin/analysis.h"
#include "view/readingpage.h"

#include <QString>
#include <vector>

// The reading of the work (pinyin/reading) on the reading mode's page: each verse
// character's reading and tone class (中 for either tone), the entering-tone mark, the
// pattern breaks, the rhyme group under each rhyming line end, and the summary under the
// poem.
namespace readingmarks {

// Shows the reading of the poem's verse on the cells of its lines: each verse cell (a Han
// character outside the notes) takes, in order, the reading, tone, entering tone and break
// of the reading's next character, and a line's last one its rhyme label. The cells are
// the composed text's, the reading the poem's text's: where they part (they read the same
// characters in the same order), the cells after it are left unread.
void show(const std::vector<std::vector<readingpage::Cell> *> &lines,
          const analysis::Analysis &verse);

// The same for the title's cells, from the title's characters as read.
void showTitle(std::vector<readingpage::Cell> &cells, const std::vector<analysis::Char> &title);

// What is shown under a rhyming line end: its group (七阳, 第二部), with 借邻韵, 出韵 or 换韵.
QString rhymeLabel(const analysis::LineRhyme &rhyme);

// The legend under the poem: the tone marks, the pattern marks where the work is checked,
// the rhyme labels where it has any; then the summary.
QString legend(const analysis::Analysis &work, bool checked);

} // namespace readingmarks
