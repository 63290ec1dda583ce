/*
 * Loads a table of words with a tone mark for each character, and finds those words in a line of
 * verse. load checks each entry and notes the longest word; inLine starts from that length at each
 * position and tries shorter pieces until one is in the table. Both count in code points, so a
 * character outside the basic plane is still one character with one mark.
 */
#include "pinyin/wordtones.h"
#include "pinyin/readings.h"
#include "pinyin/tablefile.h"

namespace wordtones {

namespace {

// An empty result has two meanings, which known tells apart: · is a valid mark that sets no tone,
// any other character is an error.
std::optional<tone::Tone> markOf(char32_t mark, bool &known) {
    known = true;
    switch (mark) {
    case U'平':
        return tone::Tone{tone::Class::Level, false};
    case U'仄':
        return tone::Tone{tone::Class::Oblique, false};
    case U'入':
        return tone::Tone{tone::Class::Oblique, true};
    case U'中':
        return tone::Tone{tone::Class::Either, false};
    case U'·':
        return std::nullopt;
    default:
        break;
    }
    known = false;
    return std::nullopt;
}

} // namespace

WordTones WordTones::load(const QString &path) {
    WordTones table;
    tablefile::forEachLine(
        path, QStringLiteral("the table of word tones"),
        [&](const QStringList &fields, int number) {
            // value() gives an empty string for a field that is absent, so a short line reaches
            // the check below instead of reading past the list.
            const QList<char32_t> chars = pinyin::codePoints(fields.value(0));
            const QList<char32_t> marks = pinyin::codePoints(fields.value(1));
            std::vector<std::optional<tone::Tone>> tones;
            bool allKnown = true, anySet = false;
            for (const char32_t m : marks) {
                bool known = false;
                tones.push_back(markOf(m, known));
                allKnown = allKnown && known;
                anySet = anySet || tones.back().has_value();
            }
            // Equal counts here are what lets inLine read one tone for each character of a word it
            // finds. A word marked only with · is refused, as it would set nothing.
            if (fields.size() != 3 || chars.size() < 2 || chars.size() != marks.size() ||
                !allKnown || !anySet || fields[2].trimmed().isEmpty())
                tablefile::badLine(path, number,
                                   QStringLiteral("a word, one of 平, 仄, 入, 中 or · per "
                                                  "character, and the reason expected"));
            table.m_longest = std::max(table.m_longest, int(chars.size()));
            table.m_words.insert(fields[0], std::move(tones));
        });
    return table;
}

const WordTones &WordTones::standard() {
    static const WordTones table = load(QStringLiteral(":/pinyin/tonewords.txt"));
    return table;
}

std::vector<std::optional<tone::Tone>> WordTones::inLine(const std::vector<char32_t> &chars) const {
    std::vector<std::optional<tone::Tone>> out(chars.size());
    for (std::size_t i = 0; i < chars.size();) {
        std::size_t taken = 1;
        // With a longest word of 3 and 2 characters left, the first try is 2. In an empty table
        // the longest is 0 and the loop never runs.
        for (std::size_t length = std::min(std::size_t(m_longest), chars.size() - i); length >= 2;
             --length) {
            const auto it =
                m_words.constFind(QString::fromUcs4(chars.data() + i, qsizetype(length)));
            if (it == m_words.cend())
                continue;
            for (std::size_t k = 0; k < length; ++k)
                out[i + k] = (*it)[k];
            // The whole word is passed over, its · characters too, so no other word can begin
            // inside it.
            taken = length;
            break;
        }
        i += taken;
    }
    return out;
}

} // namespace wordtones
