#include "pinyin/annotator.h"

#include <cmath>

namespace pinyin {

namespace {

// pinyin-pro's probabilities of a dictionary word, a number rule and a character alone.
const double dictionaryWord = std::log(2e-8);
const double numberRule = std::log(1e-12);
const double unknownCharacter = std::log(1e-13);

// A cut of the text from one position to its end: the characters it covers with
// classical words first, then its log-probability.
struct Cut {
    int classicalCharacters = 0;
    double logProbability = 0;
    int length = 1; // of its first piece, in characters
    const WordReadings *word = nullptr;

    bool betterThan(const Cut &other) const {
        if (classicalCharacters != other.classicalCharacters)
            return classicalCharacters > other.classicalCharacters;
        return logProbability > other.logProbability;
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

const Annotator &Annotator::standard() {
    static const Annotator annotator(builtInTables());
    return annotator;
}

QString Annotator::aloneReading(char32_t c) const {
    if (c == U'一')
        return QStringLiteral("yī");
    if (c == U'不')
        return QStringLiteral("bù");
    if (const auto it = m_tables.classicalDefaults.constFind(c);
        it != m_tables.classicalDefaults.cend())
        return *it;
    if (const auto it = m_tables.characters.constFind(c); it != m_tables.characters.cend())
        return it->first();
    return {};
}

// A word's syllable for one of its characters, in its citation tone.
QString Annotator::citationReading(char32_t c, const QString &syllable) const {
    if (c == U'一' || (c == U'不' && withoutTone(syllable) == QLatin1String("bu")))
        return aloneReading(c);
    if (toneOf(syllable) != 0)
        return syllable;
    const auto it = m_tables.characters.constFind(c);
    if (it != m_tables.characters.cend())
        for (const QString &full : *it)
            if (toneOf(full) != 0 && withoutTone(full) == syllable)
                return full;
    return syllable;
}

std::vector<Syllable> Annotator::annotate(QStringView text) const {
    const QList<char32_t> chars = codePoints(text);
    const int n = int(chars.size());
    // best[i]: the best cut of chars[i..n).
    std::vector<Cut> best(size_t(n) + 1);
    for (int i = n - 1; i >= 0; --i) {
        Cut alone = best[size_t(i) + 1];
        alone.logProbability += unknownCharacter;
        alone.length = 1;
        alone.word = nullptr;
        Cut chosen = alone;
        QString word = QString::fromUcs4(&chars[i], 1);
        for (int length = 2; length <= m_tables.longestWord && i + length <= n; ++length) {
            word += QString::fromUcs4(&chars[i + length - 1], 1);
            const auto it = m_tables.words.constFind(word);
            if (it == m_tables.words.cend())
                continue;
            Cut cut = best[size_t(i + length)];
            if (it->source == WordReadings::Source::Classical)
                cut.classicalCharacters += length;
            cut.logProbability += weightOf(it->source);
            cut.length = length;
            cut.word = &*it;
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
            const char32_t c = chars[i + k];
            const QString reading =
                cut.word ? citationReading(c, cut.word->syllables[k]) : aloneReading(c);
            out.push_back({QString::fromUcs4(&c, 1), reading});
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
