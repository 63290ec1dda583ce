#include "tools/builder/famechoice.h"

#include "tools/builder/textconverter.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

QString charactersOf(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isSurrogate())
            out.append(c);
    }
    return out;
}

// The tune of a ci as the data set gives it may join its other names: "江神子・江城子".
QString firstName(const QString &tune) {
    static const QRegularExpression dot(QStringLiteral("[・·]"));
    return tune.section(dot, 0, 0).trimmed();
}

} // namespace

FameChoices choicesOfTags(const QStringList &tags) {
    // Anthologies the data set names in its tags, beside the ones it holds as collections.
    static const QStringList anthologies = {
        QStringLiteral("唐诗三百首"), QStringLiteral("宋词三百首"), QStringLiteral("古诗三百首"),
        QStringLiteral("宋词精选")};
    static const QStringList schoolBooks = {QStringLiteral("小学古诗"), QStringLiteral("初中古诗"),
                                            QStringLiteral("高中古诗")};
    // About 9,000 poems carry only the landmark they name, tagged by place rather than by
    // reading: such a tag says nothing of how well the poem is known.
    static const QStringList landmarks = {
        QStringLiteral("西湖"),   QStringLiteral("洞庭湖"), QStringLiteral("庐山"),
        QStringLiteral("长江"),   QStringLiteral("衡山"),   QStringLiteral("泰山"),
        QStringLiteral("太湖"),   QStringLiteral("黄河"),   QStringLiteral("钱塘江"),
        QStringLiteral("岳阳楼"), QStringLiteral("华山"),   QStringLiteral("滕王阁"),
        QStringLiteral("九华山"), QStringLiteral("终南山"), QStringLiteral("黄山"),
        QStringLiteral("黄鹤楼")};
    FameChoices choices;
    for (const QString &tag : tags) {
        if (anthologies.contains(tag))
            choices.anthology = true;
        else if (schoolBooks.contains(tag) || tag.contains(QStringLiteral("年级")))
            choices.school = true;
        else if (!landmarks.contains(tag))
            choices.themed = true;
    }
    return choices;
}

NamedCi::NamedCi(const std::vector<SourcePoet> &poets, TextConverter &converter) {
    static const QRegularExpression bracketed(QStringLiteral("[（(]([^（）()]+)[）)]"));
    static const QRegularExpression titled(QStringLiteral("《([^》]+)》"));
    for (const SourcePoet &poet : poets) {
        if (poet.biography.find("主要作品") == std::string::npos &&
            poet.biography.find("代表作") == std::string::npos)
            continue; // the biographies that name no work
        const QString author = converter.simplify(poet.name);
        const QString text = converter.simplify(poet.biography);
        for (auto it = bracketed.globalMatch(text); it.hasNext();) {
            const QString opening = charactersOf(it.next().captured(1));
            if (opening.size() >= 2)
                m_openings[author].append(opening);
        }
        for (auto it = titled.globalMatch(text); it.hasNext();) {
            QString name = firstName(it.next().captured(1));
            name.remove(QLatin1Char(' '));
            if (!name.isEmpty())
                m_tunes.insert(author + QChar(u'\0') + name);
        }
    }
}

bool NamedCi::byOpening(const QString &author, const QString &text) const {
    const auto it = m_openings.constFind(author);
    if (it == m_openings.constEnd())
        return false;
    const QString characters = charactersOf(text.left(200));
    // A biography may write one character of a longer opening otherwise (觅封候 for 觅封侯).
    const auto begins = [&characters](const QString &opening) {
        if (characters.size() < opening.size())
            return false;
        qsizetype differ = 0;
        for (qsizetype i = 0; i < opening.size(); ++i)
            differ += characters[i] != opening[i] ? 1 : 0;
        return differ == 0 || (differ == 1 && opening.size() >= 4);
    };
    return std::any_of(it->cbegin(), it->cend(), begins);
}

bool NamedCi::byTune(const QString &author, const QString &tune) const {
    return m_tunes.contains(author + QChar(u'\0') + firstName(tune));
}
