#include "pinyin/readings.h"
#include "pinyin/tablefile.h"

#include "base/apperror.h"

#include <QFile>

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

ReadingTables loadTables(const QString &dictionaryPath, const QString &classicalPath) {
    ReadingTables tables;
    const auto addWord = [&tables](const QString &text, QStringList syllables,
                                   WordReadings::Source source) {
        tables.longestWord = std::max(tables.longestWord, int(codePoints(text).size()));
        tables.words.insert(text, WordReadings{std::move(syllables), source});
    };
    tablefile::forEachLine(
        dictionaryPath, QStringLiteral("the reading table"),
        [&](const QStringList &fields, int number) {
            if (fields.size() != 3)
                badLine(dictionaryPath, number, QStringLiteral("three fields expected"));
            const QList<char32_t> chars = codePoints(fields[1]);
            const QStringList syllables = fields[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields[0] == QLatin1String("c")) {
                if (chars.size() != 1 || syllables.isEmpty())
                    badLine(dictionaryPath, number, QStringLiteral("one character expected"));
                tables.characters.insert(chars.first(), syllables);
                return;
            }
            if (chars.size() != syllables.size())
                badLine(dictionaryPath, number,
                        QStringLiteral("one reading per character expected"));
            addWord(fields[1], syllables,
                    fields[0] == QLatin1String("r") ? WordReadings::Source::NumberRule
                                                    : WordReadings::Source::Dictionary);
        });
    tablefile::forEachLine(
        classicalPath, QStringLiteral("the reading table"),
        [&](const QStringList &fields, int number) {
            if (fields.size() != 3 || fields[2].trimmed().isEmpty())
                badLine(classicalPath, number,
                        QStringLiteral("text, readings and the reason expected"));
            const bool atLineStart = fields[0].startsWith(QLatin1Char('^'));
            const bool likeADictionaryWord = fields[0].startsWith(QLatin1Char('~'));
            const QList<char32_t> chars =
                codePoints(QStringView(fields[0]).sliced(atLineStart || likeADictionaryWord));
            const QStringList syllables = fields[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (chars.size() != syllables.size() || (atLineStart && chars.size() != 1))
                badLine(classicalPath, number,
                        QStringLiteral("one reading per character expected"));
            // Only the particles of a word are read in the neutral tone (守著 shǒu zhe); any
            // other reading without its tone is a slip.
            for (qsizetype k = 0; k < syllables.size(); ++k)
                if (toneNumberOf(syllables[k]) == 0 &&
                    (chars.size() == 1 || !QStringView(u"着著得地的了").contains(QChar(chars[k]))))
                    badLine(classicalPath, number, QStringLiteral("a reading without its tone"));
            if (atLineStart)
                tables.lineStartDefaults.insert(chars.first(), syllables.first());
            else if (chars.size() == 1)
                tables.classicalDefaults.insert(chars.first(), syllables.first());
            else if (likeADictionaryWord)
                addWord(fields[0].sliced(1), syllables, WordReadings::Source::Dictionary);
            else
                addWord(fields[0], syllables, WordReadings::Source::Classical);
        });
    return tables;
}

const ReadingTables &builtInTables() {
    // Never freed: taking apart some 100,000 entries would only delay the program's exit.
    static const ReadingTables *tables = new ReadingTables(loadTables(
        QStringLiteral(":/pinyin/pinyin-pro.txt"), QStringLiteral(":/pinyin/classical.txt")));
    return *tables;
}

} // namespace pinyin
