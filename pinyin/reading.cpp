#include "pinyin/reading.h"

#include "pinyin/annotator.h"
#include "pinyin/versetone.h"

#include "base/apperror.h"
#include "base/han.h"

namespace reading {

namespace {

// The title is read as the poem's lines are, with the tones the characters' works agree on:
// the work's own tones are its text's.
std::vector<analysis::Char> titleOf(const QString &title, const tone::CatalogueTones &tones) {
    std::vector<analysis::Char> chars;
    for (const pinyin::Syllable &s : pinyin::Annotator::standard().annotate(title)) {
        if (!han::isHan(s.character))
            continue;
        const tone::Class hint =
            tones.characters ? tones.characters->value(s.character.front(), tone::Class::Unknown)
                             : tone::Class::Unknown;
        const tone::Tone heard =
            versetone::toneInVerse(s.character.front().unicode(), s.reading, hint);
        analysis::Char c;
        c.character = s.character;
        c.reading = s.reading;
        c.tone = heard.tone;
        c.entering = heard.entering;
        chars.push_back(std::move(c));
    }
    return chars;
}

} // namespace

Reading read(const QString &text, const Known &known) {
    Reading out;
    const QString genre = known.genre.trimmed();
    const std::vector<analysis::InputLine> lines =
        analysis::linesOf(text, known.tones.work, known.tones.characters);
    out.verse = analysis::analyse(
        {known.id, known.title, known.author, genre, known.genreChosen, known.dynasty}, lines);
    out.title = titleOf(known.title, known.tones);
    if (!cipuanalysis::readsAsCi(genre))
        return out; // the tunes are not read for a work that is no ci
    try {
        out.ci = cipuanalysis::fieldsOf(out.verse, genre, text, known.pattern);
    } catch (const AppError &error) {
        // The tables built in cannot be read: the work is read without its pattern.
        out.ci = {};
        out.ci.ci = true;
        out.ci.legend = QStringLiteral("词谱：无法读取词谱（%1）。").arg(error.message());
    }
    return out;
}

} // namespace reading
