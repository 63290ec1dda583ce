#include "view/readingmarks.h"

#include "pinyin/tonepattern.h"
#include "pinyin/versetone.h"

#include "base/han.h"

namespace readingmarks {

namespace {

bool isVerseCharacter(const readingpage::Cell &cell) {
    return !cell.note && han::isHan(cell.character);
}

} // namespace

analysis::Analysis apply(const std::vector<std::vector<readingpage::Cell> *> &lines,
                         const QString &genre) {
    std::vector<analysis::InputLine> input;
    std::vector<std::vector<readingpage::Cell *>> where;
    for (std::vector<readingpage::Cell> *line : lines) {
        bool open = false;
        for (readingpage::Cell &cell : *line) {
            if (cell.note)
                continue;
            if (!isVerseCharacter(cell)) {
                if (open && !cell.character.trimmed().isEmpty())
                    input.back().punctuation += cell.character;
                open = false;
                continue;
            }
            if (!open) {
                input.emplace_back();
                where.emplace_back();
                open = true;
            }
            input.back().chars.push_back({cell.character, cell.reading, cell.tone, cell.alone});
            where.back().push_back(&cell);
        }
    }
    analysis::Analysis work = analysis::analyse({0, QString(), QString(), genre.trimmed()}, input);
    for (std::size_t i = 0; i < work.lines.size(); ++i) {
        const analysis::Line &line = work.lines[i];
        for (std::size_t k = 0; k < line.chars.size(); ++k) {
            readingpage::Cell &cell = *where[i][k];
            const analysis::Char &c = line.chars[k];
            cell.reading = c.reading;
            cell.tone = c.tone;
            cell.entering = c.entering;
            cell.fault = !c.breaks.isEmpty();
        }
        if (line.rhyme && !line.chars.empty())
            where[i].back()->rhyme = rhymeLabel(*line.rhyme);
    }
    return work;
}

void applyTones(std::vector<readingpage::Cell> &cells) {
    for (readingpage::Cell &cell : cells) {
        if (!isVerseCharacter(cell))
            continue;
        const tone::Tone verse =
            versetone::toneInVerse(cell.character.front().unicode(), cell.reading, cell.tone);
        cell.tone = verse.tone;
        cell.entering = verse.entering;
    }
}

QString rhymeLabel(const analysis::LineRhyme &rhyme) {
    switch (rhyme.status) {
    case rhyme::Status::Neighbour:
        return rhyme.group + QStringLiteral("\n首句借邻韵");
    case rhyme::Status::OutOfGroup:
        return rhyme.group + QStringLiteral("\n出韵");
    case rhyme::Status::Rhyme:
        break;
    }
    return rhyme.change ? rhyme.group + QStringLiteral("\n换韵") : rhyme.group;
}

QString legend(const analysis::Analysis &work, bool checked) {
    QString text = tonepattern::legend(checked);
    bool rhymes = false;
    for (const analysis::Line &line : work.lines)
        rhymes = rhymes || line.rhyme.has_value();
    if (rhymes)
        text += QStringLiteral("韵脚下注韵部（%1）。").arg(work.book);
    const QString summary = work.summary();
    if (!summary.isEmpty())
        text += QLatin1Char('\n') + summary;
    return text;
}

} // namespace readingmarks
