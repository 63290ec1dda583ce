#include "view/readingmarks.h"

#include "pinyin/tonepattern.h"

#include "base/han.h"

namespace readingmarks {

namespace {

bool isVerseCharacter(const readingpage::Cell &cell) {
    return !cell.note && han::isHan(cell.character);
}

} // namespace

void show(const std::vector<std::vector<readingpage::Cell> *> &lines,
          const analysis::Analysis &verse) {
    std::size_t line = 0, position = 0;
    for (std::vector<readingpage::Cell> *cells : lines) {
        for (readingpage::Cell &cell : *cells) {
            if (!isVerseCharacter(cell))
                continue;
            while (line < verse.lines.size() && position >= verse.lines[line].chars.size()) {
                ++line;
                position = 0;
            }
            if (line >= verse.lines.size())
                return;
            const analysis::Line &of = verse.lines[line];
            const analysis::Char &c = of.chars[position];
            if (c.character != cell.character)
                return;
            cell.reading = c.reading;
            cell.tone = c.tone;
            cell.entering = c.entering;
            cell.fault = !c.breaks.isEmpty();
            if (++position == of.chars.size() && of.rhyme)
                cell.rhyme = rhymeLabel(*of.rhyme);
        }
    }
}

void showTitle(std::vector<readingpage::Cell> &cells, const std::vector<analysis::Char> &title) {
    std::size_t next = 0;
    for (readingpage::Cell &cell : cells) {
        if (!isVerseCharacter(cell))
            continue;
        if (next >= title.size() || title[next].character != cell.character)
            return;
        const analysis::Char &c = title[next++];
        cell.reading = c.reading;
        cell.tone = c.tone;
        cell.entering = c.entering;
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
