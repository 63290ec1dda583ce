#include "pinyin/cipufit.h"

#include "pinyin/analysis.h"

#include "base/han.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>

namespace cipu {

namespace {

// A character of the verse: a Han character, or the □ that stands for one lost.
bool isVerseCharacter(QChar c) {
    return han::isHan(c) || c == u'□';
}

// Which characters of a text are in a note, as the analysis cuts them (analysis::notesOf,
// line by line).
std::vector<bool> inNotes(QStringView text) {
    std::vector<bool> note(size_t(text.size()), false);
    qsizetype from = 0;
    for (QStringView line : text.tokenize(u'\n')) {
        for (const auto &[start, end] : analysis::notesOf(line))
            std::fill(note.begin() + from + start, note.begin() + from + end, true);
        from += line.size() + 1;
    }
    return note;
}

// Where a pattern wants a sentence to end after a character: always, never, or either way
// (a pause, 读, that editions mark or not).
enum class Want { Cut, NoCut, Either };

Want wantAt(const Pattern &p, int i) {
    if (i == p.length() - 1)
        return Want::Cut;
    switch (p.cuts[size_t(i)]) {
    case Cut::None:
        return Want::NoCut;
    case Cut::Pause:
        return Want::Either;
    default:
        return Want::Cut;
    }
}

// The cut differences between the verse and a pattern of its length, the verse's
// positions after `from` shifted by `shift` (a sentence with characters more or fewer).
int cutDifferences(const Pattern &p, const std::vector<bool> &cutAfter, int from, int shift) {
    int differences = 0;
    const int n = int(cutAfter.size());
    // The pattern's cuts the verse has, and the verse's cuts the pattern has not.
    std::vector<bool> verseCut(size_t(p.length()), false);
    for (int i = 0; i < n; ++i) {
        if (!cutAfter[size_t(i)])
            continue;
        const int at = i >= from ? i + shift : i;
        if (at < 0 || at >= p.length())
            continue;
        verseCut[size_t(at)] = true;
    }
    verseCut.back() = true;
    for (int i = 0; i < p.length(); ++i) {
        const Want want = wantAt(p, i);
        if ((want == Want::Cut && !verseCut[size_t(i)]) ||
            (want == Want::NoCut && verseCut[size_t(i)]))
            ++differences;
    }
    return differences;
}

struct Sentence {
    int from, to; // [from, to) in the verse
};

std::vector<Sentence> sentencesOf(const Verse &verse) {
    std::vector<Sentence> out;
    int from = 0;
    for (int i = 0; i < verse.length(); ++i) {
        if (verse.cutAfter[size_t(i)] || i == verse.length() - 1) {
            out.push_back({from, i + 1});
            from = i + 1;
        }
    }
    return out;
}

constexpr int cutWeight = 2;

// A near fit is only worth naming where the rest of the sentences end where the pattern's
// do: at most this many cut differences.
int nearTolerance(int sentences) {
    return std::max(2, sentences / 6);
}

bool hasLength(const Tune &tune, int length, const Tables &tables) {
    return std::any_of(tune.patterns.begin(), tune.patterns.end(),
                       [&](int k) { return tables.patterns[size_t(k)].length() == length; });
}

// The tune of the same name with or without the mark of its musical form which has a
// pattern of the length (see kinNames).
const Tune *kinOf(const Tune &tune, int length, const Tables &tables) {
    for (const Tune &other : tables.tunes)
        if (&other != &tune && kinNames(tune, other) && hasLength(other, length, tables))
            return &other;
    return nullptr;
}

} // namespace

bool kinNames(const Tune &a, const Tune &b) {
    static const QString forms = QStringLiteral("令慢近引");
    const auto marked = [](const QString &longer, const QString &shorter) {
        return longer.size() == shorter.size() + 1 && longer.startsWith(shorter) &&
               forms.contains(longer.back());
    };
    for (const QString &x : a.names)
        for (const QString &y : b.names)
            if (marked(x, y) || marked(y, x))
                return true;
    return false;
}

const Tune *tuneOfTitle(const QString &title, const Tables &tables) {
    static const QRegularExpression cuts(QStringLiteral("[·・‧•\\s　（）()《》“”\"]+"));
    const QStringList parts = title.split(cuts, Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (tables.isBookName(part))
            return tables.tuneNamed(part);
    for (const QString &part : parts)
        if (const Tune *tune = tables.tuneNamed(part))
            return tune;
    return nullptr;
}

Verse verseOf(QStringView text) {
    Verse verse;
    const std::vector<bool> note = inNotes(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (note[size_t(i)])
            continue;
        const QChar c = text[i];
        if (isVerseCharacter(c)) {
            verse.characters += c;
            verse.cutAfter.push_back(false);
        } else if (!verse.cutAfter.empty() && (!c.isSpace() || c == u'\n' || c == u'\r')) {
            verse.cutAfter.back() = true;
        }
    }
    return verse;
}

bool departsFrom(QChar sign, tone::Class heard) {
    return (sign == level && heard == tone::Class::Oblique) ||
           (sign == oblique && heard == tone::Class::Level);
}

Fit fit(const Tune *tune, const Verse &verse, const std::vector<tone::Class> &tones,
        const Tables &tables) {
    Fit result;
    result.tune = tune;
    if (!tune)
        return result;
    result.kind = Fit::Kind::NoPattern;
    const int n = verse.length();
    if (n == 0)
        return result;
    if (!hasLength(*tune, n, tables)) {
        if (const Tune *kin = kinOf(*tune, n, tables)) {
            tune = kin;
            result.tune = kin;
        }
    }
    const auto toneAt = [&](int i) {
        return i < int(tones.size()) ? tones[size_t(i)] : tone::Class::Unknown;
    };

    // Of the patterns of the verse's length, the one with the fewest cut differences and
    // departures, a cut difference counting as much as two departures: editions punctuate
    // a ci each their own way, so a form whose tones the ci keeps wins over one it differs
    // from only by a comma or two. Then fewer cut differences; the tune's order breaks ties.
    std::tuple<int, int, int> best{INT_MAX, INT_MAX, INT_MAX};
    for (int k : tune->patterns) {
        const Pattern &p = tables.patterns[size_t(k)];
        if (p.length() != n)
            continue;
        const int cuts = cutDifferences(p, verse.cutAfter, 0, 0);
        int departures = 0;
        for (int i = 0; i < n; ++i)
            departures += departsFrom(p.signs[i], toneAt(i)) ? 1 : 0;
        const std::tuple<int, int, int> rank{cutWeight * cuts + departures, cuts, departures};
        if (rank < best) {
            best = rank;
            result.pattern = &p;
        }
    }
    if (result.pattern) {
        result.kind = Fit::Kind::Matched;
        result.cutDifferences = std::get<1>(best);
        result.departures = std::get<2>(best);
        result.departs.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            result.departs[size_t(i)] = departsFrom(result.pattern->signs[i], toneAt(i));
        return result;
    }

    // None of its length: the pattern with one or two characters more or fewer in one of
    // the verse's sentences, the rest of whose sentences end where the pattern's do.
    const std::vector<Sentence> sentences = sentencesOf(verse);
    std::tuple<int, int, int> nearest{INT_MAX, INT_MAX, INT_MAX}; // |d|, cuts, order
    int order = 0;
    for (int k : tune->patterns) {
        const Pattern &p = tables.patterns[size_t(k)];
        ++order;
        const int d = n - p.length();
        if (d == 0 || std::abs(d) > 2)
            continue;
        for (int s = 0; s < int(sentences.size()); ++s) {
            const Sentence &sentence = sentences[size_t(s)];
            if (sentence.to - sentence.from - d < 1)
                continue;
            // The sentence's characters more are left out, or its missing ones come in, at its
            // end: every cut from its last character on moves.
            const int cuts = cutDifferences(p, verse.cutAfter, sentence.to - 1, -d);
            const std::tuple<int, int, int> rank{std::abs(d), cuts, order};
            if (cuts <= nearTolerance(int(sentences.size())) && rank < nearest) {
                nearest = rank;
                result.kind = Fit::Kind::Near;
                result.pattern = &p;
                result.lengthDifference = d;
                result.sentence = s;
                result.sentenceFrom = sentence.from;
                result.sentenceTo = sentence.to;
                result.patternFrom = sentence.from;
                result.patternTo = sentence.to - d;
            }
        }
    }
    return result;
}

QString patternTitle(const Pattern &pattern, const Tables &tables) {
    const Tune &tune = tables.tunes[size_t(pattern.tune)];
    return bookName(pattern.book) + QLatin1Char(' ') + tune.name() + QLatin1Char(' ') +
           pattern.formName() + QStringLiteral("，") + tables.kindOf(pattern) +
           chineseNumber(pattern.length()) + QStringLiteral("字");
}

QString summary(const Fit &fit, const Verse &verse, const Tables &tables) {
    switch (fit.kind) {
    case Fit::Kind::NoTune:
        return QStringLiteral("词谱：标题中未见词谱所收的词牌。");
    case Fit::Kind::NoPattern:
        return QStringLiteral("词谱：%1各体均无%2字者，未能对谱。")
            .arg(fit.tune->name(), chineseNumber(verse.length()));
    case Fit::Kind::Near: {
        const QString signs =
            fit.pattern->signs.mid(fit.patternFrom, fit.patternTo - fit.patternFrom);
        const int d = std::abs(fit.lengthDifference);
        return QStringLiteral(
                   "词谱：%1各体均无%2字者。较%3，第%4句“%5”%6%7字（谱作%8），未能对谱。")
            .arg(fit.tune->name(), chineseNumber(verse.length()),
                 patternTitle(*fit.pattern, tables))
            .arg(fit.sentence + 1)
            .arg(verse.characters.mid(fit.sentenceFrom, fit.sentenceTo - fit.sentenceFrom),
                 fit.lengthDifference > 0 ? QStringLiteral("多") : QStringLiteral("少"),
                 chineseNumber(d), signs);
    }
    case Fit::Kind::Matched:
        break;
    }
    QString line = QStringLiteral("词谱：%1。").arg(patternTitle(*fit.pattern, tables));
    line += fit.departures == 0 ? QStringLiteral("字声皆合谱")
                                : QStringLiteral("不合谱%1字").arg(fit.departures);
    if (fit.cutDifferences > 0)
        line += QStringLiteral("，断句与谱异%1处").arg(fit.cutDifferences);
    return line + QStringLiteral("。");
}

} // namespace cipu
