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

// A pattern of the verse's length is one the verse is of only where most of its sentences
// end where the pattern's do: at most a quarter of them (and three) elsewhere. Beyond that
// the tones would be held against a form the ci is not of. A text with far fewer sentences
// than the pattern (typed without punctuation) tells nothing by its cuts.
bool cutsUnlike(const Pattern &p, int cuts, int sentences) {
    return sentences * 2 >= int(p.sentences().size()) && cuts > std::max(3, sentences / 4);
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

namespace {

// Whether the character at a verse place departs from the pattern's sign at its place: as
// its tone departs, unless the place rhymes and the rhyme book has the character in the tone
// the sign asks for (it rhymes in that reading).
struct Hearing {
    const ToneHints &hints;
    tone::Class toneAt(int i) const {
        return i < int(hints.tones.size()) ? hints.tones[size_t(i)] : tone::Class::Unknown;
    }
    bool departs(const Pattern &p, int place, int i) const {
        const QChar sign = p.judgedSigns[place];
        if (!departsFrom(sign, toneAt(i)))
            return false;
        if (!p.rhymesAt(place) || i >= int(hints.rhymeTones.size()))
            return true;
        const tone::Class book = hints.rhymeTones[size_t(i)];
        return !(book == tone::Class::Either || (sign == level && book == tone::Class::Level) ||
                 (sign == oblique && book == tone::Class::Oblique));
    }
    int departures(const Pattern &p, const std::vector<int> &places) const {
        int n = 0;
        for (int i = 0; i < int(places.size()); ++i)
            n += places[size_t(i)] >= 0 && departs(p, places[size_t(i)], i) ? 1 : 0;
        return n;
    }
};

// The places in the pattern of a verse with characters more or fewer in one sentence: the
// sentences before and after it keep theirs, its last character takes the pattern's last of
// that sentence, and of the rest the characters lost or added are where the fewest depart.
std::vector<int> nearPlaces(const Pattern &p, int n, const Sentence &sentence, int d,
                            const Hearing &hearing) {
    std::vector<int> places(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        places[size_t(i)] = i < sentence.from ? i : i >= sentence.to ? i - d : -1;
    const int inVerse = sentence.to - sentence.from, inPattern = inVerse - d;
    places[size_t(sentence.to - 1)] = sentence.from + inPattern - 1;
    // The one or two characters skipped, never the last: in the pattern where the verse
    // lacks them (d < 0), in the verse where it adds them (d > 0).
    const int among = std::max(inVerse, inPattern) - 1;
    std::vector<int> best;
    int fewest = INT_MAX;
    const auto tryWithout = [&](int first, int second) {
        std::vector<int> trial = places;
        for (int k = 0, next = 0; k < among; ++k) {
            const bool skipped = k == first || k == second;
            if (d < 0 && !skipped)
                trial[size_t(sentence.from + next++)] = sentence.from + k;
            else if (d > 0)
                trial[size_t(sentence.from + k)] = skipped ? -1 : sentence.from + next++;
        }
        const int departures = hearing.departures(p, trial);
        if (departures < fewest) {
            fewest = departures;
            best = std::move(trial);
        }
    };
    for (int first = 0; first < among; ++first) {
        if (std::abs(d) == 1)
            tryWithout(first, -1);
        else
            for (int second = first + 1; second < among; ++second)
                tryWithout(first, second);
    }
    return best.empty() ? places : best;
}

} // namespace

Fit fit(const Tune *tune, const Verse &verse, const std::vector<tone::Class> &tones,
        const Tables &tables) {
    return fitWith(tune, verse, ToneHints{tones, {}}, tables);
}

Fit fitWith(const Tune *tune, const Verse &verse, const ToneHints &hints, const Tables &tables,
            const Pattern *only) {
    Fit result;
    result.tune = tune;
    if (!tune)
        return result;
    result.kind = Fit::Kind::NoPattern;
    result.chosen = only;
    result.pattern = nullptr;
    const int n = verse.length();
    if (n == 0)
        return result;
    if (!only && !hasLength(*tune, n, tables)) {
        if (const Tune *kin = kinOf(*tune, n, tables)) {
            tune = kin;
            result.tune = kin;
        }
    }
    const Hearing hearing{hints};
    std::vector<int> identity(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        identity[size_t(i)] = i;

    // Of the patterns of the verse's length, the one with the fewest cut differences and
    // departures, a cut difference counting as much as two departures: editions punctuate
    // a ci each their own way, so a form whose tones the ci keeps wins over one it differs
    // from only by a comma or two. Then fewer departures; the tune's order breaks ties.
    std::tuple<int, int, int> best{INT_MAX, INT_MAX, INT_MAX};
    const auto considered = [&](const Pattern &p) { return !only || &p == only; };
    for (int k : tune->patterns) {
        const Pattern &p = tables.patterns[size_t(k)];
        if (p.length() != n || !considered(p))
            continue;
        const int cuts = cutDifferences(p, verse.cutAfter, 0, 0);
        const int departures = hearing.departures(p, identity);
        const std::tuple<int, int, int> rank{cutWeight * cuts + departures, departures, cuts};
        if (rank < best) {
            best = rank;
            result.pattern = &p;
        }
    }
    const int bestCuts = std::get<2>(best), bestDepartures = std::get<1>(best);

    // The pattern with one or two characters more or fewer in one of the verse's sentences,
    // the rest of whose sentences end where the pattern's do.
    const std::vector<Sentence> sentences = sentencesOf(verse);
    Fit near = result;
    near.pattern = nullptr;
    std::tuple<int, int, int, int> nearest{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    int order = 0, nearCuts = 0, nearDepartures = 0;
    for (int k : tune->patterns) {
        const Pattern &p = tables.patterns[size_t(k)];
        ++order;
        const int d = n - p.length();
        if (d == 0 || std::abs(d) > 2 || !considered(p))
            continue;
        for (int s = 0; s < int(sentences.size()); ++s) {
            const Sentence &sentence = sentences[size_t(s)];
            if (sentence.to - sentence.from - d < 1)
                continue;
            // The sentence's characters more are left out, or its missing ones come in: every
            // cut from its last character on moves.
            const int cuts = cutDifferences(p, verse.cutAfter, sentence.to - 1, -d);
            if (cuts > nearTolerance(int(sentences.size())))
                continue;
            std::vector<int> places = nearPlaces(p, n, sentence, d, hearing);
            const int departures = hearing.departures(p, places);
            const std::tuple<int, int, int, int> rank{std::abs(d), cutWeight * cuts + departures,
                                                      cuts, order};
            if (rank < nearest) {
                nearest = rank;
                nearCuts = cuts;
                nearDepartures = departures;
                near.kind = Fit::Kind::Near;
                near.pattern = &p;
                near.lengthDifference = d;
                near.sentence = s;
                near.sentenceFrom = sentence.from;
                near.sentenceTo = sentence.to;
                near.patternFrom = sentence.from;
                near.patternTo = sentence.to - d;
                near.placeInPattern = std::move(places);
            }
        }
    }

    // A pattern of the verse's length, unless the verse departs from it so much more than
    // from the nearest pattern, its sentences cut no worse, that the characters lost or
    // added explain it better.
    const bool nearIsBetter =
        near.pattern && result.pattern && nearCuts <= bestCuts &&
        nearDepartures + lostCharacterWeight * std::abs(near.lengthDifference) < bestDepartures;
    if (result.pattern && !only && cutsUnlike(*result.pattern, bestCuts, int(sentences.size()))) {
        result.unlikeCuts = bestCuts;
        result.pattern = nullptr;
    }
    if (result.pattern && !nearIsBetter) {
        result.kind = Fit::Kind::Matched;
        result.cutDifferences = bestCuts;
        result.departures = bestDepartures;
        result.departs.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            result.departs[size_t(i)] = hearing.departs(*result.pattern, i, i);
        result.placeInPattern = std::move(identity);
        return result;
    }
    near.unlikeCuts = result.unlikeCuts;
    return near.pattern ? near : result;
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
        if (fit.chosen)
            return QStringLiteral("词谱：所选%1，此词%2字，未能对谱。")
                .arg(patternTitle(*fit.chosen, tables), chineseNumber(verse.length()));
        if (fit.unlikeCuts > 0)
            return QStringLiteral("词谱：%1%2字之体断句与此词多不合（%3处），未能对谱。")
                .arg(fit.tune->name(), chineseNumber(verse.length()))
                .arg(fit.unlikeCuts);
        return QStringLiteral("词谱：%1各体均无%2字者，未能对谱。")
            .arg(fit.tune->name(), chineseNumber(verse.length()));
    case Fit::Kind::Near: {
        const QString signs =
            fit.pattern->signs.mid(fit.patternFrom, fit.patternTo - fit.patternFrom);
        const int d = std::abs(fit.lengthDifference);
        // Why the pattern is one a character or two away: the reader chose it, the tune has
        // none of the verse's length, or those it has the verse departs from far more.
        const QString why = fit.chosen ? QString()
                            : fit.unlikeCuts > 0
                                ? QStringLiteral("%1%2字之体断句与此词多不合（%3处）。")
                                      .arg(fit.tune->name(), chineseNumber(verse.length()))
                                      .arg(fit.unlikeCuts)
                            : hasLength(*fit.tune, verse.length(), tables)
                                ? QStringLiteral("%1%2字之体与此词字声多不合。")
                                      .arg(fit.tune->name(), chineseNumber(verse.length()))
                                : QStringLiteral("%1各体均无%2字者。")
                                      .arg(fit.tune->name(), chineseNumber(verse.length()));
        return QStringLiteral("词谱：%1较%2%3，第%4句“%5”%6%7字（谱作%8），未能对谱。")
            .arg(why, fit.chosen ? QStringLiteral("所选") : QString(),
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
