#include "view/cipureading.h"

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

// The place's sign, departure and rhyme; at a rhyme the ci misses, the 部 it should be of.
void showSign(readingpage::Cell &cell, const cipuanalysis::Fields::Places &verse, qsizetype at) {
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
        if (const int group = verse.rhymeGroups[size_t(at)]; group > 0)
            cell.toolTip = QStringLiteral("出韵：“%1”不在%2中")
                               .arg(cell.character, rhymebook::RhymeBook::sectionName(group));
        break;
    }
}

} // namespace

void show(const std::vector<std::vector<readingpage::Cell> *> &lines,
          const cipuanalysis::Fields &ci) {
    const cipuanalysis::Fields::Places &verse = ci.verse;
    const bool signs = !verse.signs.isEmpty();
    if (!signs && verse.stanzaEnd < 0)
        return;
    qsizetype at = 0;
    for (std::vector<readingpage::Cell> *cells : lines) {
        for (readingpage::Cell &cell : *cells) {
            if (!isVerseCharacter(cell))
                continue;
            if (at >= verse.characters.size() || verse.characters[at] != cell.character.front())
                return;
            cell.stanzaEnd = at == verse.stanzaEnd;
            if (signs)
                showSign(cell, verse, at);
            ++at;
        }
    }
}

QString signLegend() {
    return QStringLiteral(
        "绿字为谱：平、仄、中（可平可仄），“韵”为韵位；橙色处字声不合谱或韵位不押韵。");
}

} // namespace cipureading
