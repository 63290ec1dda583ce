#pragma once

#include "pinyin/tone.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// Words whose sense sets a character's tone where its reading today does not show it
// (pinyin/data/tonewords.txt): the noun 论 "discourse" of 时论 is oblique, the verb "to
// discuss" level, and both are read lùn; 秋思's 思 "thoughts" is oblique, read sī.
namespace wordtones {

class WordTones {
  public:
    // "word TAB marks TAB why", one mark per character: 平, 仄, 入, 中, or · for the
    // character's own class. Throws AppError naming the file and line of the first entry it
    // cannot read.
    static WordTones load(const QString &path);
    static const WordTones &standard();

    // The tones the table's words set in a line of characters, one per character: none
    // where no word sets it. Words are taken from the left, the longest first.
    std::vector<std::optional<tone::Tone>> inLine(const std::vector<char32_t> &chars) const;

  private:
    QHash<QString, std::vector<std::optional<tone::Tone>>> m_words;
    int m_longest = 0;
};

} // namespace wordtones
