#pragma once

#include "pinyin/analysis.h"
#include "pinyin/analysisjson.h"
#include "pinyin/cipufit.h"
#include "pinyin/cipurhyme.h"

#include <optional>
#include <vector>

// A ci's analysis held against its tune (molan --analyse): the tune its title names, the
// pattern that fits it and its departures, and each character's sign and departure, on the
// tones the analysis found.
namespace cipuanalysis {

struct Fields {
    bool ci = false; // a work of genre 词: the fields below are said
    QString tune;    // empty for none
    struct Pattern {
        QString book; // 钦定词谱 or 唐宋词格律
        QString name; // 念奴娇 又一体
        int length = 0;
    };
    std::optional<Pattern> pattern;
    int departures = 0;
    int patternIndex = -1; // the pattern's place among its tune's, from 0
    // One line that says what the fit found (cipu::summary), or why nothing was.
    QString legend;
    // By line and character of the analysis: the pattern's sign (empty without a pattern)
    // and whether the character's tone departs from it.
    std::vector<std::vector<QString>> signs;
    std::vector<std::vector<bool>> departs;
    // By place in the ci's verse (cipu::verseOf: a □ for a lost character is one): its
    // characters and, where a pattern was matched, the pattern's signs, the departures and
    // whether the pattern rhymes there and the ci does.
    enum class RhymePlace : char { None, Place, Rhymes, Misses };
    struct Places {
        QString characters;
        QString signs; // empty without a pattern
        std::vector<bool> departs;
        std::vector<RhymePlace> rhymes;
        std::vector<int> rhymeGroups; // the 部 the place's set rhymes in, 0 for none known
        // The last character of the first stanza (上阕) where the pattern has two, else -1.
        int stanzaEnd = -1;
    } verse;
    // By line and character of the analysis: whether the first stanza ends there.
    std::vector<std::vector<bool>> stanzaEnds;
};

// The 部 of 词林正韵 a character rhymes in, from the rhyme book built in: those of its
// readings of the tone its place asks for.
cipu::RhymeGroups rhymeBookGroups();

// The verse of a work's text (cipu::verseOf) and its characters' tones, as the analysis
// of the text found them.
cipu::Verse verseOf(const analysis::Analysis &work, const QString &text,
                    std::vector<tone::Class> *tones);

// Whether a work of this genre is read as a ci: only then are the tunes loaded.
bool readsAsCi(const QString &genre);

// The ci's fields of the analysis of a work of this genre and text; nothing for a work not
// of 词. groups judges the rhymes; without it every rhyme place is a place, none judged.
// Where a pattern is found (matched or near), the analysis is told what it says: the lines
// rhyme where the pattern's rhyme places are (the rhyme group and 换韵 from its sets, not
// from the line ends nearby), and a character at a rhyme place that rhymes there in the tone
// the place asks for is read in that tone (凝 nìng, 观 guàn at an oblique rhyme).
Fields fieldsOf(analysis::Analysis &work, const QString &genre, const QString &text,
                const cipu::Tables &tables = cipu::builtIn(),
                const cipu::RhymeGroups &groups = rhymeBookGroups());
// The fit a chosen pattern gives (the place of the pattern among the tune's, from 0, as
// the 词谱 window lists them), or -1 for the pattern that fits best.
Fields fieldsOf(analysis::Analysis &work, const QString &genre, const QString &text,
                int chosenPattern, const cipu::Tables &tables = cipu::builtIn(),
                const cipu::RhymeGroups &groups = rhymeBookGroups());

// The names the fields add to the JSON of the analysis: "tune", "pattern" {"book", "name",
// "length"} or null, "departures" to the work, "sign", "departs" and "stanza_end" (the
// first stanza ends after it) to each character. None for a work that is no ci. The fields
// must outlive the JSON's making.
analysisjson::Extensions extensions(const Fields &fields);

} // namespace cipuanalysis
