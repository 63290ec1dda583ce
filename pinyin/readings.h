#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <unordered_map>

namespace keyedlines {
class KeyedLines;
}

namespace pinyin {

// One entry of a reading table: a character or word and one reading per character.
struct WordReadings {
    QStringList syllables;
    enum class Source { Dictionary, NumberRule, Classical } source = Source::Dictionary;
};

// The readings the annotator chooses from: every character's readings (the usual one
// first) and the words whose characters take a reading of their own. A character's entries
// (its readings, the words it begins) are read at the first question about it.
class ReadingTables {
  public:
    // Reads pinyin-pro's dictionary ("c|w|r TAB text TAB readings") and the classical table
    // ("text TAB readings TAB why"; a character after ^ is read so at the head of a line, a
    // word after ~ is cut like a dictionary word) and checks every entry. Throws AppError naming
    // the file and line of an entry whose readings do not match its characters.
    static ReadingTables load(const QString &dictionaryPath, const QString &classicalPath);
    // The same tables, each entry read when it is asked for.
    static ReadingTables onDemand(const QString &dictionaryPath, const QString &classicalPath);

    ReadingTables(ReadingTables &&) noexcept;
    ~ReadingTables();

    // A character's readings, the usual one first; none where the dictionary lacks it.
    QStringList readingsOf(char32_t c) const;
    // A character's reading in verse, alone; empty where the classical table has none.
    QString classicalReadingOf(char32_t c) const;
    // Its reading alone at the head of a line (宁 nìng "how could"); empty for none.
    QString lineStartReadingOf(char32_t c) const;
    // The word of two characters or more that text is, as long as the tables live; null
    // where there is none.
    const WordReadings *wordOf(QStringView text) const;
    int longestWord() const; // in characters

    // What the tables hold, every entry read to count them.
    int characterCount() const;
    int wordCount() const;

  private:
    ReadingTables(const QString &dictionaryPath, const QString &classicalPath);
    struct Entries {
        QStringList readings;
        QString classical;
        QString lineStart;
        QHash<QString, WordReadings> words; // those the character begins
    };
    const Entries &entriesOf(char32_t c) const; // with the mutex held
    void readEvery() const;

    QString m_dictionaryPath, m_classicalPath;
    std::unique_ptr<const keyedlines::KeyedLines> m_dictionary, m_classical;
    struct Read {
        QMutex mutex;
        std::unordered_map<char32_t, Entries> entries; // its nodes stay where they are
        // Every entry read (readEvery): the map no longer changes, and is read unlocked by
        // as many threads as ask (the builder's genres).
        std::atomic<bool> complete{false};
    };
    // The mutex while entries may still be read in; none once every entry is.
    QMutex *lockWhileReading() const;
    std::unique_ptr<Read> m_read;
};

// ReadingTables::load.
ReadingTables loadTables(const QString &dictionaryPath, const QString &classicalPath);

// The tables built into the program (every entry checked by the tests), read as asked.
const ReadingTables &builtInTables();

// The syllable without its tone mark ("huán" gives "huan").
QString withoutTone(const QString &syllable);
// The syllable's tone, 1 to 4, or 0 for none.
int toneNumberOf(const QString &syllable);

// The characters of a text, one code point each.
QList<char32_t> codePoints(QStringView text);

} // namespace pinyin
