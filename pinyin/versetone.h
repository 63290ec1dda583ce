#pragma once

#include "pinyin/readings.h"
#include "pinyin/rhymebook.h"
#include "pinyin/tone.h"

#include <QHash>
#include <QString>

// The tone class of a character of verse, from the rhyme book and the reading shown over it.
namespace versetone {

// The readings whose class their sound does not show (pinyin/data/tonesense.txt):
// "字 TAB reading TAB 平|仄|入|中 TAB why".
class SenseTable {
  public:
    // Throws AppError naming the file and line of the first entry it cannot read.
    static SenseTable load(const QString &path);
    static const SenseTable &standard();

    const tone::Tone *find(char32_t c, const QString &reading) const;
    bool lists(char32_t c) const { return m_listed.contains(c); }
    // The level reading of a character of either tone (看 kān), empty when it has none.
    QString levelReading(char32_t c) const { return m_levelReadings.value(c); }
    // The oblique reading of a character whose two tones are two senses (为 wèi).
    QString obliqueReading(char32_t c) const { return m_obliqueReadings.value(c); }

  private:
    QHash<QString, tone::Tone> m_entries; // the character and its reading, a tab between
    QHash<char32_t, bool> m_listed;
    QHash<char32_t, QString> m_levelReadings;
    QHash<char32_t, QString> m_obliqueReadings;
};

// The class of character c read as reading:
// - a character the rhyme book has in level groups only is level, in oblique ones only
//   oblique (entering where all of them are entering, or where its sound today cannot be
//   the departing one's: tones 1 to 3 of a character without a rising reading);
// - one it has in both takes the class of its reading where today's readings of the
//   character part the two (乘 chéng level, shèng oblique); where they do not, the table's
//   class (看, 思: either), else the class of its tone today (犹 yóu level), never the data
//   set's tone;
// - one the book lacks takes the data set's tone.
tone::Tone toneInVerse(char32_t c, const QString &reading, tone::Class dataTone,
                       const rhymebook::RhymeBook &book = rhymebook::RhymeBook::standard(),
                       const pinyin::ReadingTables &tables = pinyin::builtInTables(),
                       const SenseTable &senses = SenseTable::standard());

// The reading of character c that verse takes in tone wanted (level or oblique), where the
// character is one the table lists and the program's readings hold one of that tone for
// it: 看 kān where a level tone is wanted. Empty where it has none (望 is wàng in both
// tones today; 骑 jì is no reading of today's dictionary).
QString readingOfClass(char32_t c, tone::Class wanted,
                       const rhymebook::RhymeBook &book = rhymebook::RhymeBook::standard(),
                       const pinyin::ReadingTables &tables = pinyin::builtInTables(),
                       const SenseTable &senses = SenseTable::standard());

} // namespace versetone
