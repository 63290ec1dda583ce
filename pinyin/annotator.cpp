#include "pinyin/annotator.h"

#include "base/han.h"

#include <cmath>

namespace pinyin {

namespace {

// pinyin-pro's probabilities of a dictionary word, a number rule and a character alone.
const double dictionaryWord = std::log(2e-8);
const double numberRule = std::log(1e-12);
const double unknownCharacter = std::log(1e-13);

// A cut of the text from one position to its end: the characters it covers with
// classical words first, then its log-probability, then the fewest dictionary words that
// change a character's reading from its own.
struct Cut {
    int classicalCharacters = 0;
    double logProbability = 0;
    int changingWords = 0;
    int length = 1; // of its first piece, in characters
    const WordReadings *word = nullptr;

    bool betterThan(const Cut &other) const {
        if (classicalCharacters != other.classicalCharacters)
            return classicalCharacters > other.classicalCharacters;
        // Two cuts of as many words are equally probable: 年年|长|是 and 年|年长|是. Classical
        // verse is mostly single characters, so the modern word that crosses the phrase
        // (年长 zhǎng) is the likelier misreading; the cut that keeps the characters' own
        // readings wins.
        if (std::abs(logProbability - other.logProbability) > 1e-9)
            return logProbability > other.logProbability;
        return changingWords < other.changingWords;
    }
};

double weightOf(WordReadings::Source source) {
    switch (source) {
    case WordReadings::Source::Classical:
        return 0;
    case WordReadings::Source::NumberRule:
        return numberRule;
    case WordReadings::Source::Dictionary:
        break;
    }
    return dictionaryWord;
}

} // namespace

Annotator::Annotator(const ReadingTables &tables) : m_tables(tables) {}

// Whether a dictionary word reads one of its characters otherwise than it reads alone.
bool Annotator::changesAReading(const char32_t *chars, const WordReadings &word) const {
    for (qsizetype k = 0; k < word.syllables.size(); ++k)
        if (citationReading(chars[k], word.syllables[k]) != aloneReading(chars[k]))
            return true;
    return false;
}

const Annotator &Annotator::standard() {
    static const Annotator annotator(builtInTables());
    return annotator;
}

QString Annotator::aloneReading(char32_t c) const {
    if (c == U'一')
        return QStringLiteral("yī");
    if (c == U'不')
        return QStringLiteral("bù");
    if (QString classical = m_tables.classicalReadingOf(c); !classical.isEmpty())
        return classical;
    const QStringList readings = m_tables.readingsOf(c);
    return readings.isEmpty() ? QString() : readings.first();
}

// A character alone at the head of a line: the adverb 宁 nìng "how could" (宁知, 宁辞) leads
// its line, the 宁 níng "at peace" of a rhyme ends one.
QString Annotator::lineStartReading(char32_t c) const {
    if (QString reading = m_tables.lineStartReadingOf(c); !reading.isEmpty())
        return reading;
    return aloneReading(c);
}

// A word's syllable for one of its characters, in its citation tone.
QString Annotator::citationReading(char32_t c, const QString &syllable) const {
    if (c == U'一' || (c == U'不' && withoutTone(syllable) == QLatin1String("bu")))
        return aloneReading(c);
    if (toneNumberOf(syllable) != 0)
        return syllable;
    for (const QString &full : m_tables.readingsOf(c))
        if (toneNumberOf(full) != 0 && withoutTone(full) == syllable)
            return full;
    return syllable;
}

std::vector<Syllable> Annotator::annotate(QStringView text) const {
    // The characters: each one code point, kept as the text has it (a lone surrogate too).
    std::vector<char32_t> chars;
    std::vector<qsizetype> starts;
    chars.reserve(size_t(text.size()));
    starts.reserve(size_t(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            chars.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            chars.push_back(c.unicode());
        }
    }
    starts.push_back(text.size());
    const int n = int(chars.size());
    const auto slice = [&](int from, int length) {
        return text.sliced(starts[size_t(from)],
                           starts[size_t(from + length)] - starts[size_t(from)]);
    };
    // The pauses of the verse lines among the text's runs of Han characters: a line of five
    // pauses after its second character, one of seven after its second and fourth (二|三,
    // 二|二|三). A dictionary word across a pause is a modern word across two phrases of the
    // line (人生|长恨 never 生长 zhǎng, 莫言|行路 never 言行), so it is not taken; the
    // classical table's words are.
    std::vector<char> pauseBefore(size_t(n) + 1, 0);
    for (int from = 0; from < n;) {
        if (!han::isHan(slice(from, 1))) {
            ++from;
            continue;
        }
        int to = from;
        while (to < n && han::isHan(slice(to, 1)))
            ++to;
        if (to - from == 5 || to - from == 7)
            for (int pause = from + 2; pause < to - 2; pause += 2)
                pauseBefore[size_t(pause)] = 1;
        from = to;
    }
    // A word of whole feet (草长莺飞 over the first four of seven) crosses nothing.
    const auto boundary = [&](int at) {
        return at == 0 || at == n || pauseBefore[size_t(at)] || !han::isHan(slice(at - 1, 1)) ||
               !han::isHan(slice(at, 1));
    };
    const auto crossesAPause = [&](int from, int length) {
        if (boundary(from) && boundary(from + length))
            return false;
        for (int k = from + 1; k < from + length; ++k)
            if (pauseBefore[size_t(k)])
                return true;
        return false;
    };
    // best[i]: the best cut of chars[i..n).
    std::vector<Cut> best(size_t(n) + 1);
    for (int i = n - 1; i >= 0; --i) {
        Cut chosen = best[size_t(i) + 1];
        chosen.logProbability += unknownCharacter;
        chosen.length = 1;
        chosen.word = nullptr;
        const int longest = m_tables.longestWord();
        for (int length = 2; length <= longest && i + length <= n; ++length) {
            const WordReadings *it = m_tables.wordOf(slice(i, length));
            if (!it || (it->source != WordReadings::Source::Classical && crossesAPause(i, length)))
                continue;
            Cut cut = best[size_t(i + length)];
            if (it->source == WordReadings::Source::Classical)
                cut.classicalCharacters += length;
            cut.logProbability += weightOf(it->source);
            if (it->source != WordReadings::Source::Classical)
                cut.changingWords += changesAReading(chars.data() + i, *it) ? 1 : 0;
            cut.length = length;
            cut.word = it;
            if (cut.betterThan(chosen))
                chosen = cut;
        }
        best[size_t(i)] = chosen;
    }

    std::vector<Syllable> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n;) {
        const Cut &cut = best[size_t(i)];
        for (int k = 0; k < cut.length; ++k) {
            const char32_t c = chars[size_t(i + k)];
            // The classical table's words are read as written, neutral particles too.
            const bool lineStart = i == 0 || !han::isHan(slice(i - 1, 1));
            const QString reading = !cut.word ? (lineStart ? lineStartReading(c) : aloneReading(c))
                                    : cut.word->source == WordReadings::Source::Classical &&
                                            toneNumberOf(cut.word->syllables[k]) == 0
                                        ? cut.word->syllables[k]
                                        : citationReading(c, cut.word->syllables[k]);
            out.push_back({slice(i + k, 1).toString(), reading, cut.word == nullptr});
        }
        i += cut.length;
    }
    return out;
}

QString Annotator::line(QStringView text) const {
    QString out;
    bool lastWasSyllable = false;
    for (const Syllable &s : annotate(text)) {
        const bool syllable = !s.reading.isEmpty();
        const bool letterOrDigit = s.character.at(0).isLetterOrNumber();
        if (!out.isEmpty() && (syllable ? (lastWasSyllable || out.back().isLetterOrNumber())
                                        : (lastWasSyllable && letterOrDigit)))
            out += QLatin1Char(' ');
        out += syllable ? s.reading : s.character;
        lastWasSyllable = syllable;
    }
    return out;
}

} // namespace pinyin
