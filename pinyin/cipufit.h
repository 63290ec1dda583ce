#pragma once

#include "pinyin/cipu.h"
#include "pinyin/tone.h"

#include <QString>
#include <QStringView>
#include <vector>

// A ci held against its tune: the tune its title names, and of the tune's patterns in both
// books the one that fits its text.
namespace cipu {

// The tune a ci's title names: the title is cut at ·, blanks and parentheses (浣溪沙·一曲新词
// 酒一杯, 菩萨蛮 其一, 望江南·忆江南·春未老), and the first part that is one of the books'
// names of a tune gives it, else the first that is another name the data set gives a tune.
// Null where no part names a tune (失调名).
const Tune *tuneOfTitle(const QString &title, const Tables &tables = builtIn());

// The verse of a ci: its Han characters in order (a □ for a lost one counts as one) and
// whether a sentence ends after each (any punctuation or line break follows it). Notes in
// parentheses are no part of it.
struct Verse {
    QString characters;
    std::vector<bool> cutAfter;
    int length() const { return int(characters.size()); }
};
Verse verseOf(QStringView text);

struct Fit {
    enum class Kind {
        NoTune,    // the title names no tune the tables know
        NoPattern, // no pattern of the tune has or nearly has the ci's length
        Near,      // the ci lacks or adds characters against every pattern: the nearest
        Matched,   // a pattern of the ci's length
    };
    Kind kind = Kind::NoTune;
    const Pattern *chosen = nullptr; // the reader's choice, the only pattern tried
    // NoPattern and Near: the patterns of the verse's length end their sentences elsewhere
    // than the verse in at least this many places, too many for the verse to be of them.
    int unlikeCuts = 0;
    const Tune *tune = nullptr;
    const Pattern *pattern = nullptr; // Matched: the pattern; Near: the nearest one
    // Matched: the characters whose tone the pattern does not allow (a 中 allows either, an
    // unknown tone proves nothing), and how many they are.
    std::vector<bool> departs;
    int departures = 0;
    // Matched: where the ci's sentences end otherwise than the pattern's (a pause, 读, may
    // be marked or not).
    int cutDifferences = 0;
    // Near: the ci has this many characters more (> 0) or fewer (< 0) than the pattern, in
    // its sentence of this index (from 0), which takes these characters of the ci.
    int lengthDifference = 0;
    int sentence = -1;
    int sentenceFrom = 0, sentenceTo = 0; // in the verse
    int patternFrom = 0, patternTo = 0;   // the pattern's signs for that sentence
    // Matched and Near: for each character of the verse its place in the pattern, -1 for
    // one the pattern has not (a character more, Near).
    std::vector<int> placeInPattern;
};

// The pattern that fits: of the tune's patterns of the verse's length, the one whose
// sentences end where the verse's do, of those the one with the fewest departures (then
// 钦定词谱 before 唐宋词格律, a book's first form before the others). A pattern that lacks
// or adds one or two characters in one sentence is named instead (Near) where no pattern
// has the verse's length, or where each of the verse's length departs from it so much more
// that a character lost or added explains the verse better (a 水调歌头 of 94 is the 正体 of
// 95 with one lost, not a rare form of 94 it departs from 23 times). None where the nearest
// pattern of the verse's length ends more than a quarter of its sentences elsewhere. Where the tune
// has no pattern of the verse's length but the tune of its name with or without the mark of a
// musical form (令, 慢, 近, 引) has, that tune's patterns are taken and the fit names it
// (浪淘沙 of 54 characters is 浪淘沙令). tones: one per character of the verse (shorter:
// the rest unknown). rhymeTones, where given, one per character: the tones the rhyme book
// has it in; at a rhyme place a character that has the tone asked for (凝 níng and nìng) does
// not depart, as it rhymes in that reading.
struct ToneHints {
    std::vector<tone::Class> tones;
    std::vector<tone::Class> rhymeTones;
};
Fit fit(const Tune *tune, const Verse &verse, const std::vector<tone::Class> &tones,
        const Tables &tables = builtIn());
// only: the pattern the reader chose (检测格律, molan --check --pattern), the one tried.
Fit fitWith(const Tune *tune, const Verse &verse, const ToneHints &hints,
            const Tables &tables = builtIn(), const Pattern *only = nullptr);

// The characters' weight against departures: a pattern a character or two away wins over
// one of the verse's length that departs this many times more for each.
inline constexpr int lostCharacterWeight = 4;

// Whether two tunes' names differ only by the mark of a musical form (浪淘沙, 浪淘沙令): a ci
// whose title names one may be of the other.
bool kinNames(const Tune &a, const Tune &b);

// Whether a character's tone departs from a sign.
bool departsFrom(QChar sign, tone::Class heard);

// "钦定词谱 念奴娇 又一体（第2体），双调一百字".
QString patternTitle(const Pattern &pattern, const Tables &tables = builtIn());

// One line that says what the fit found: the tune, book, pattern and departures, or why
// there is none.
QString summary(const Fit &fit, const Verse &verse, const Tables &tables = builtIn());

} // namespace cipu
