#include "view/readingmarks.h"

#include "pinyin/rhymebook.h"
#include "pinyin/tonepattern.h"

#include "base/gbk.h"
#include "base/han.h"

namespace readingmarks {

namespace {

bool isVerseCharacter(const readingpage::Cell &cell) {
    return !cell.note && han::isHan(cell.character);
}

// What a place that breaks a rule of the pattern says as the pointer rests on it: the rule
// and the tone the pattern wants there, the other one.
QString breakNote(const analysis::Char &c) {
    const QString wanted = c.tone == tone::Class::Level     ? QStringLiteral("仄")
                           : c.tone == tone::Class::Oblique ? QStringLiteral("平")
                                                            : QString();
    if (wanted.isEmpty())
        return QStringLiteral("不合律（%1）").arg(c.breaks);
    return QStringLiteral("不合律（%1）：此处宜用%2声字").arg(c.breaks, wanted);
}

// What a place of a 拗救 says: which one, and how the tone out of place is made up for.
QString rescueNote(const analysis::Char &c, std::size_t length) {
    const bool seven = length == 7;
    if (c.rescue == u"孤平拗救")
        return seven ? QStringLiteral(
                           "拗救（孤平拗救）：本句第三字用仄声，第五字改用平声相救，不犯孤平")
                     : QStringLiteral(
                           "拗救（孤平拗救）：本句第一字用仄声，第三字改用平声相救，不犯孤平");
    return seven ? QStringLiteral("拗救（对句相救）：出句第六字用仄声，对句第五字改用平声相救")
                 : QStringLiteral("拗救（对句相救）：出句第四字用仄声，对句第三字改用平声相救");
}

// The most characters of the group a note lists: enough to choose from, short enough to read.
constexpr int listedMembers = 80;

// Of GB2312, the national standard's 6,763 characters in common use: listed first.
bool inCommonUse(const QByteArray &gbk) {
    return gbk.size() == 2 && uchar(gbk[0]) >= 0xB0 && uchar(gbk[0]) <= 0xF7 &&
           uchar(gbk[1]) >= 0xA1;
}

// A line end outside the poem's group: the group it should rhyme in and its characters that
// the catalogue's text can hold, as 查韵 lists them, those in common use first.
QString outOfGroupNote(const analysis::LineRhyme &rhyme, const QString &poemGroup) {
    const QString note = QStringLiteral("出韵：“%1”不在%2中").arg(rhyme.character, poemGroup);
    const int group = rhymebook::RhymeBook::groupNamed(poemGroup);
    if (group <= 0)
        return note;
    QString common, rare;
    for (const char32_t m : rhymebook::RhymeBook::standard().members(group)) {
        const QByteArray bytes = gbk::encodeChar(m);
        if (!bytes.isEmpty())
            (inCommonUse(bytes) ? common : rare) += QString::fromUcs4(&m, 1);
    }
    QString listed = common + rare;
    if (listed.size() > listedMembers)
        listed = listed.left(listedMembers) + QStringLiteral("…");
    return listed.isEmpty() ? note : note + QStringLiteral("，可押：") + listed;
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
            if (cell.fault)
                cell.toolTip = breakNote(c);
            cell.rescue = !c.rescue.isEmpty();
            if (cell.rescue)
                cell.toolTip = rescueNote(c, of.chars.size());
            // The rhyme's group under its character: the last, or the one before a particle.
            const std::size_t place = position++;
            if (of.rhyme && place == of.rhyme->at) {
                cell.rhyme = rhymeLabel(*of.rhyme);
                if (of.rhyme->status == rhyme::Status::OutOfGroup)
                    cell.toolTip = outOfGroupNote(*of.rhyme, verse.rhymeGroup);
            }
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
    if (checked && work.rescues > 0)
        text += tonepattern::rescueLegend();
    if (rhymes)
        text += QStringLiteral("韵脚下注韵部（%1）。").arg(work.book);
    const QString summary = work.summary();
    if (!summary.isEmpty())
        text += QLatin1Char('\n') + summary;
    return text;
}

} // namespace readingmarks
