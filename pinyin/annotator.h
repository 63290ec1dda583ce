#pragma once

#include "pinyin/readings.h"

#include <QString>
#include <vector>

namespace pinyin {

// One character of a text and its reading; the reading is empty for punctuation, letters,
// digits and any character without one.
struct Syllable {
    QString character; // one code point: one or two UTF-16 units
    QString reading;
    bool alone = false; // read by itself: no word of the tables covers it
};

// Reads Chinese text as annotations of classical verse print it.
//
// The text is cut into words the way pinyin-pro cuts it: of every cut into dictionary
// words and single characters, the most probable one, where a word has pinyin-pro's
// probability of a dictionary word and a character left alone the far smaller one of an
// unknown. Words of the classical table come first: the cut that covers the most
// characters with them wins. Inside a verse line of five or seven characters no dictionary
// word is taken across the line's pause (人生|长恨, never 生长), and of two cuts as probable the
// one whose dictionary words change fewer characters' own readings wins. A character left
// alone takes its classical reading (at the head of a line, the table's reading there), if
// the table gives one, else its usual one. Citation tones throughout: 一 is yī and 不 is bù
// wherever a dictionary word printed the spoken change, and a dictionary word's neutral
// syllable takes the character's full reading of the same sound.
class Annotator {
  public:
    explicit Annotator(const ReadingTables &tables);
    // The annotator over the tables built into the program.
    static const Annotator &standard();

    std::vector<Syllable> annotate(QStringView text) const;

    // The readings as one line: syllables separated by spaces, every other character
    // passed through, a space kept between a syllable and a neighbouring letter or digit.
    QString line(QStringView text) const;

  private:
    QString citationReading(char32_t c, const QString &syllable) const;
    QString aloneReading(char32_t c) const;
    QString lineStartReading(char32_t c) const;
    bool changesAReading(const char32_t *chars, const WordReadings &word) const;

    const ReadingTables &m_tables;
};

} // namespace pinyin
