#include "view/cipureading.h"

#include "base/han.h"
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

void show(const std::vector<std::vector<readingpage::Cell> *> &lines,
          const cipuanalysis::Fields &ci) {
    const cipuanalysis::Fields::Places &verse = ci.verse;
    if (verse.signs.isEmpty())
        return;
    qsizetype at = 0;
    for (std::vector<readingpage::Cell> *cells : lines) {
        for (readingpage::Cell &cell : *cells) {
            if (!isVerseCharacter(cell))
                continue;
            if (at >= verse.signs.size() || verse.characters[at] != cell.character.front())
                return;
            cell.sign = verse.signs[at];
            cell.departs = verse.departs[size_t(at)];
            switch (verse.rhymes[size_t(at)]) {
            case cipuanalysis::Fields::RhymePlace::None:
                break;
            case cipuanalysis::Fields::RhymePlace::Place:
                cell.rhymePlace = readingpage::Cell::RhymePlace::Place;
                break;
            case cipuanalysis::Fields::RhymePlace::Rhymes:
                cell.rhymePlace = readingpage::Cell::RhymePlace::Rhymes;
                break;
            case cipuanalysis::Fields::RhymePlace::Misses:
                cell.rhymePlace = readingpage::Cell::RhymePlace::Misses;
                break;
            }
            ++at;
        }
    }
}

QString signLegend() {
    return QStringLiteral(
        "绿字为谱：平、仄、中（可平可仄），“韵”为韵位；橙色处字声不合谱或韵位不押韵。");
}

} // namespace cipureading
