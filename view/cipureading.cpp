#include "view/cipureading.h"

#include "base/apperror.h"
#include "base/han.h"
#include "pinyin/rhymebook.h"
#include "view/readingpage.h"

namespace cipureading {

namespace {

bool isVerseCharacter(const readingpage::Cell &cell) {
    if (cell.note || cell.character.size() != 1)
        return false;
    const QChar c = cell.character.front();
    return han::isHan(c) || c == u'□';
}

} // namespace

Reading mark(const QString &title, const std::vector<std::vector<readingpage::Cell> *> &lines,
             const cipu::RhymeGroups &groups) {
    Reading reading;
    reading.ci = true;
    // The verse as the fit reads it: the verse characters of the lines, a sentence ending
    // at punctuation and at the end of each line; notes are no part of it.
    std::vector<readingpage::Cell *> cells;
    std::vector<tone::Class> tones;
    cipu::Verse &verse = reading.verse;
    for (std::vector<readingpage::Cell> *line : lines) {
        for (readingpage::Cell &cell : *line) {
            if (isVerseCharacter(cell)) {
                verse.characters += cell.character.front();
                verse.cutAfter.push_back(false);
                tones.push_back(cell.tone);
                cells.push_back(&cell);
            } else if (!cell.note && !verse.cutAfter.empty() &&
                       !cell.character.trimmed().isEmpty()) {
                verse.cutAfter.back() = true;
            }
        }
        if (!verse.cutAfter.empty())
            verse.cutAfter.back() = true;
    }
    try {
        const cipu::Tune *tune = cipu::tuneOfTitle(title);
        reading.fit = cipu::fit(tune, verse, tones);
    } catch (const AppError &error) {
        // The tables built in cannot be read: the page is shown without its pattern.
        reading.legend = QStringLiteral("词谱：无法读取词谱（%1）。").arg(error.message());
        return reading;
    }
    reading.tune = reading.fit.tune ? reading.fit.tune->name() : QString();
    reading.legend = cipu::summary(reading.fit, verse);
    if (reading.fit.kind != cipu::Fit::Kind::Matched)
        return reading;
    const cipu::Pattern &pattern = *reading.fit.pattern;
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i]->sign = pattern.signs[qsizetype(i)];
        cells[i]->departs = reading.fit.departs[i];
    }
    for (const cipu::RhymePlace &place : cipu::rhymePlaces(reading.fit, verse, groups)) {
        readingpage::Cell &cell = *cells[size_t(place.position)];
        cell.rhymePlace = !place.rhymes   ? readingpage::Cell::RhymePlace::Place
                          : *place.rhymes ? readingpage::Cell::RhymePlace::Rhymes
                                          : readingpage::Cell::RhymePlace::Misses;
    }
    // Without a rhyme book every rhyme place is shown, none judged.
    if (!groups) {
        for (size_t i = 0; i < cells.size(); ++i)
            if (pattern.rhymesAt(int(i)))
                cells[i]->rhymePlace = readingpage::Cell::RhymePlace::Place;
    }
    return reading;
}

cipu::RhymeGroups rhymeBookGroups() {
    return [](QChar c, QChar sign) {
        QList<int> sections;
        for (const rhymebook::Reading &r : rhymebook::RhymeBook::standard().readings(c.unicode())) {
            // A level place rhymes in a level reading, an oblique one in an oblique reading.
            const bool level = r.tone == rhymebook::BookTone::Level;
            if ((sign == cipu::level && !level) || (sign == cipu::oblique && level))
                continue;
            if (!sections.contains(r.section))
                sections.append(r.section);
        }
        return sections;
    };
}

QString signLegend() {
    return QStringLiteral(
        "绿字为谱：平、仄、中（可平可仄），“韵”为韵位；橙色处字声不合谱或韵位不押韵。");
}

} // namespace cipureading
