#include "pinyin/readings.h"
#include "pinyin/keyedlines.h"
#include "pinyin/tablefile.h"

#include "base/apperror.h"

#include <QFile>
#include <algorithm>

namespace pinyin {

namespace {

// Vowels with their tone marks, by tone: ā á ǎ à and so on.
struct ToneVowel {
    char16_t marked;
    char16_t plain;
    int tone;
};
constexpr ToneVowel toneVowels[] = {
    {u'ā', u'a', 1}, {u'á', u'a', 2}, {u'ǎ', u'a', 3}, {u'à', u'a', 4}, {u'ō', u'o', 1},
    {u'ó', u'o', 2}, {u'ǒ', u'o', 3}, {u'ò', u'o', 4}, {u'ē', u'e', 1}, {u'é', u'e', 2},
    {u'ě', u'e', 3}, {u'è', u'e', 4}, {u'ī', u'i', 1}, {u'í', u'i', 2}, {u'ǐ', u'i', 3},
    {u'ì', u'i', 4}, {u'ū', u'u', 1}, {u'ú', u'u', 2}, {u'ǔ', u'u', 3}, {u'ù', u'u', 4},
    {u'ǖ', u'ü', 1}, {u'ǘ', u'ü', 2}, {u'ǚ', u'ü', 3}, {u'ǜ', u'ü', 4}, {u'ń', u'n', 2},
    {u'ň', u'n', 3}, {u'ǹ', u'n', 4}, {u'ḿ', u'm', 2}, {u'ế', u'ê', 2}, {u'ề', u'ê', 4},
};

const ToneVowel *findToneVowel(QChar c) {
    for (const ToneVowel &v : toneVowels)
        if (v.marked == c.unicode())
            return &v;
    return nullptr;
}

using tablefile::badLine;

} // namespace

QString withoutTone(const QString &syllable) {
    QString out = syllable;
    for (QChar &c : out)
        if (const ToneVowel *v = findToneVowel(c))
            c = QChar(v->plain);
    return out;
}

int toneNumberOf(const QString &syllable) {
    for (const QChar c : syllable)
        if (const ToneVowel *v = findToneVowel(c))
            return v->tone;
    return 0;
}

QList<char32_t> codePoints(QStringView text) {
    QList<char32_t> out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            out.append(c.unicode());
        }
    }
    return out;
}

ReadingTables::ReadingTables(const QString &dictionaryPath, const QString &classicalPath)
    : m_dictionaryPath(dictionaryPath), m_classicalPath(classicalPath),
      m_dictionary(std::make_unique<keyedlines::KeyedLines>(
          dictionaryPath, QStringLiteral("the reading table"), 1)),
      m_classical(std::make_unique<keyedlines::KeyedLines>(
          classicalPath, QStringLiteral("the reading table"), 0, "^~")),
      m_read(std::make_unique<Read>()) {}

ReadingTables::ReadingTables(ReadingTables &&) noexcept = default;
ReadingTables::~ReadingTables() = default;

ReadingTables ReadingTables::onDemand(const QString &dictionaryPath, const QString &classicalPath) {
    return ReadingTables(dictionaryPath, classicalPath);
}

ReadingTables ReadingTables::load(const QString &dictionaryPath, const QString &classicalPath) {
    ReadingTables tables(dictionaryPath, classicalPath);
    tables.readEvery();
    return tables;
}

void ReadingTables::readEvery() const {
    const QMutexLocker lock(lockWhileReading());
    if (m_read->complete)
        return;
    for (const keyedlines::KeyedLines *lines : {m_dictionary.get(), m_classical.get()})
        for (const char32_t c : lines->keys())
            entriesOf(c);
    m_read->complete.store(true, std::memory_order_release);
}

QMutex *ReadingTables::lockWhileReading() const {
    return m_read->complete.load(std::memory_order_acquire) ? nullptr : &m_read->mutex;
}

const ReadingTables::Entries &ReadingTables::entriesOf(char32_t c) const {
    const auto known = m_read->entries.find(c);
    if (known != m_read->entries.end())
        return known->second;
    // Once every entry is read, a character that is not there has none, and the map stays
    // as it is for the threads reading it.
    static const Entries none;
    if (m_read->complete.load(std::memory_order_acquire))
        return none;
    Entries entries;
    // The dictionary first, then the classical table: where both have a word, the classical
    // table's reading is the one verse takes.
    m_dictionary->forEachOf(c, [&](const QStringList &fields, int number) {
        const QString &path = m_dictionaryPath;
        if (fields.size() != 3)
            badLine(path, number, QStringLiteral("three fields expected"));
        const QList<char32_t> chars = codePoints(fields[1]);
        const QStringList syllables = fields[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields[0] == QLatin1String("c")) {
            if (chars.size() != 1 || syllables.isEmpty())
                badLine(path, number, QStringLiteral("one character expected"));
            entries.readings = syllables;
            return;
        }
        if (chars.size() != syllables.size())
            badLine(path, number, QStringLiteral("one reading per character expected"));
        entries.words.insert(fields[1],
                             WordReadings{syllables, fields[0] == QLatin1String("r")
                                                         ? WordReadings::Source::NumberRule
                                                         : WordReadings::Source::Dictionary});
    });
    m_classical->forEachOf(c, [&](const QStringList &fields, int number) {
        const QString &path = m_classicalPath;
        if (fields.size() != 3 || fields[2].trimmed().isEmpty())
            badLine(path, number, QStringLiteral("text, readings and the reason expected"));
        const bool atLineStart = fields[0].startsWith(QLatin1Char('^'));
        const bool likeADictionaryWord = fields[0].startsWith(QLatin1Char('~'));
        const QString text = fields[0].sliced(atLineStart || likeADictionaryWord ? 1 : 0);
        const QList<char32_t> chars = codePoints(text);
        const QStringList syllables = fields[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (chars.size() != syllables.size() || (atLineStart && chars.size() != 1))
            badLine(path, number, QStringLiteral("one reading per character expected"));
        // Only the particles of a word are read in the neutral tone (守著 shǒu zhe); any
        // other reading without its tone is a slip.
        for (qsizetype k = 0; k < syllables.size(); ++k)
            if (toneNumberOf(syllables[k]) == 0 &&
                (chars.size() == 1 || !QStringView(u"着著得地的了").contains(QChar(chars[k]))))
                badLine(path, number, QStringLiteral("a reading without its tone"));
        if (atLineStart)
            entries.lineStart = syllables.first();
        else if (chars.size() == 1)
            entries.classical = syllables.first();
        else
            entries.words.insert(text,
                                 WordReadings{syllables, likeADictionaryWord
                                                             ? WordReadings::Source::Dictionary
                                                             : WordReadings::Source::Classical});
    });
    return m_read->entries.emplace(c, std::move(entries)).first->second;
}

QStringList ReadingTables::readingsOf(char32_t c) const {
    const QMutexLocker lock(lockWhileReading());
    return entriesOf(c).readings;
}

QString ReadingTables::classicalReadingOf(char32_t c) const {
    const QMutexLocker lock(lockWhileReading());
    return entriesOf(c).classical;
}

QString ReadingTables::lineStartReadingOf(char32_t c) const {
    const QMutexLocker lock(lockWhileReading());
    return entriesOf(c).lineStart;
}

const WordReadings *ReadingTables::wordOf(QStringView text) const {
    if (text.isEmpty())
        return nullptr;
    const QMutexLocker lock(lockWhileReading());
    const char32_t first = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(text[0], text[1])
                               : text[0].unicode();
    const Entries &entries = entriesOf(first);
    const auto it = entries.words.constFind(text.toString());
    return it == entries.words.cend() ? nullptr : &*it;
}

int ReadingTables::longestWord() const {
    return std::max({1, m_dictionary->longestKey(), m_classical->longestKey()});
}

int ReadingTables::characterCount() const {
    readEvery();
    const QMutexLocker lock(lockWhileReading());
    return int(std::count_if(m_read->entries.cbegin(), m_read->entries.cend(),
                             [](const auto &e) { return !e.second.readings.isEmpty(); }));
}

int ReadingTables::wordCount() const {
    readEvery();
    const QMutexLocker lock(lockWhileReading());
    qsizetype words = 0;
    for (const auto &e : m_read->entries)
        words += e.second.words.size();
    return int(words);
}

ReadingTables loadTables(const QString &dictionaryPath, const QString &classicalPath) {
    return ReadingTables::load(dictionaryPath, classicalPath);
}

const ReadingTables &builtInTables() {
    // Never freed: taking apart what has been read would only delay the program's exit.
    static const ReadingTables *tables = new ReadingTables(ReadingTables::onDemand(
        QStringLiteral(":/pinyin/pinyin-pro.txt"), QStringLiteral(":/pinyin/classical.txt")));
    return *tables;
}

} // namespace pinyin
