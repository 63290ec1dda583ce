#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace pinyin {

// One entry of a reading table: a character or word and one reading per character.
struct WordReadings {
    QStringList syllables;
    enum class Source { Dictionary, NumberRule, Classical } source = Source::Dictionary;
};

// The readings the annotator chooses from: every character's readings (the usual one
// first) and the words whose characters take a reading of their own.
struct ReadingTables {
    QHash<char32_t, QStringList> characters;
    QHash<char32_t, QString> classicalDefaults; // a character's reading in verse, alone
    QHash<char32_t, QString> lineStartDefaults; // alone and first of its line (宁 nìng "how")
    QHash<QString, WordReadings> words;         // two characters or more
    int longestWord = 1;                        // in characters
};

// Reads pinyin-pro's dictionary ("c|w|r TAB text TAB readings") and the classical table
// ("text TAB readings TAB why"; a character after ^ is read so at the head of a line, a word
// after ~ is cut like a dictionary word, not before them) into tables. Throws AppError naming the
// file and line of the first entry whose readings do not match its characters.
ReadingTables loadTables(const QString &dictionaryPath, const QString &classicalPath);

// The tables built into the program, loaded once.
const ReadingTables &builtInTables();

// The syllable without its tone mark ("huán" gives "huan").
QString withoutTone(const QString &syllable);
// The syllable's tone, 1 to 4, or 0 for none.
int toneNumberOf(const QString &syllable);

// The characters of a text, one code point each.
QList<char32_t> codePoints(QStringView text);

} // namespace pinyin
