/*
 * Finds the character each line rhymes on, stepping back over a closing particle, and tells by
 * name whether a dynasty comes before the Tang.
 */
#include "pinyin/rhymeends.h"

#include <QStringList>

namespace rhymeends {

// Matches the whole name, spaces around it aside; an empty or unlisted name gives false.
bool isBeforeTang(const QString &dynasty) {
    static const QStringList early = {
        QStringLiteral("先秦"),   QStringLiteral("秦"),   QStringLiteral("周"),
        QStringLiteral("汉"),     QStringLiteral("两汉"), QStringLiteral("魏晋"),
        QStringLiteral("魏"),     QStringLiteral("晋"),   QStringLiteral("三国"),
        QStringLiteral("南北朝"), QStringLiteral("南朝"), QStringLiteral("北朝"),
        QStringLiteral("隋")};
    return early.contains(dynasty.trimmed());
}

bool isParticle(const QString &character) {
    static const QString particles = QStringLiteral("之兮也矣乎哉焉耳者欤与耶邪夫");
    return character.size() == 1 && particles.contains(character.front());
}

// Gives one index per line, in order; an empty line gets 0 too, so check for characters before
// using it.
std::vector<std::size_t> rhymePlaces(const std::vector<std::vector<QString>> &lines) {
    std::vector<std::size_t> places;
    const auto endOf = [&](std::size_t i) {
        return i < lines.size() && !lines[i].empty() ? lines[i].back() : QString();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<QString> &line = lines[i];
        const std::size_t last = line.empty() ? 0 : line.size() - 1;
        const QString end = endOf(i);
        // Alternate lines rhyme as often as neighbouring ones (左右流之 / 窈窕淑女 / 寤寐求之).
        const bool repeated = (i > 0 && endOf(i - 1) == end) || (i > 1 && endOf(i - 2) == end) ||
                              endOf(i + 1) == end || endOf(i + 2) == end;
        // Two characters at least, so last - 1 stays valid. 左右流之 with 之 ending the line two below
        // gives 2 (流); without such a repeat it gives 3.
        const bool particle = line.size() >= 2 && isParticle(end) && (end == u"兮" || repeated);
        places.push_back(particle ? last - 1 : last);
    }
    return places;
}

} // namespace rhymeends
