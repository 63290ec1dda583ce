#include "tools/builder/classify.h"

#include <QList>
#include <QStringList>

namespace {

bool isClauseBreak(QChar c)
{
    static const QString breaks = QStringLiteral("，。？！；：、,.?!;:\r\n\t ");
    return breaks.contains(c);
}

// Number of Chinese characters in each clause of the text.
QList<int> clauseLengths(const QString &text)
{
    QList<int> lengths;
    int current = 0;
    for (const QChar c : text) {
        if (isClauseBreak(c)) {
            if (current > 0)
                lengths.append(current);
            current = 0;
        } else if (c.script() == QChar::Script_Han || c.isSurrogate()) {
            ++current;
        }
    }
    if (current > 0)
        lengths.append(current);
    return lengths;
}

} // namespace

QString genreOf(WorkKind kind, const QString &title, const QString &text)
{
    if (kind == WorkKind::Ci)
        return QStringLiteral("词");
    if (kind == WorkKind::Qu)
        return QStringLiteral("散曲");
    const QList<int> lengths = clauseLengths(text);
    if (lengths.isEmpty())
        return QStringLiteral("杂言");
    const int first = lengths.first();
    for (const int length : lengths) {
        if (length != first)
            return QStringLiteral("杂言");
    }
    const auto count = lengths.size();
    if (first == 4)
        return QStringLiteral("四古");
    if (first != 5 && first != 7)
        return QStringLiteral("杂言");
    const bool five = first == 5;
    if (count == 4)
        return five ? QStringLiteral("五绝") : QStringLiteral("七绝");
    if (count == 8)
        return five ? QStringLiteral("五律") : QStringLiteral("七律");
    if (count > 8 && title.contains(QStringLiteral("排律")))
        return five ? QStringLiteral("五排") : QStringLiteral("七排");
    return five ? QStringLiteral("五古") : QStringLiteral("七古");
}

QString categoryOf(const QString &title)
{
    struct Rule {
        const char16_t *category;
        QStringList keywords;
    };
    static const QList<Rule> rules = {
        {u"怀古", {QStringLiteral("怀古"), QStringLiteral("咏史"), QStringLiteral("览古")}},
        {u"边塞", {QStringLiteral("塞"), QStringLiteral("边"), QStringLiteral("征"), QStringLiteral("从军")}},
        {u"留别", {QStringLiteral("留别")}},
        {u"送别", {QStringLiteral("送"), QStringLiteral("别")}},
        {u"题画", {QStringLiteral("题画"), QStringLiteral("画图")}},
        {u"田园", {QStringLiteral("田园"), QStringLiteral("田家"), QStringLiteral("村居"), QStringLiteral("农家")}},
        {u"羁旅", {QStringLiteral("旅"), QStringLiteral("客中"), QStringLiteral("客夜")}},
        {u"闺情", {QStringLiteral("闺"), QStringLiteral("宫怨"), QStringLiteral("思妇")}},
        {u"酬赠", {QStringLiteral("赠"), QStringLiteral("酬")}},
        {u"怀人", {QStringLiteral("怀人"), QStringLiteral("忆"), QStringLiteral("寄")}},
        {u"记游", {QStringLiteral("游")}},
        {u"山水", {QStringLiteral("山水")}},
        {u"记时", {QStringLiteral("除夜"), QStringLiteral("元日"), QStringLiteral("寒食"), QStringLiteral("清明"),
                   QStringLiteral("中秋"), QStringLiteral("重阳"), QStringLiteral("七夕")}},
    };
    QStringList matches;
    for (const Rule &rule : rules) {
        for (const QString &keyword : rule.keywords) {
            if (title.contains(keyword)) {
                matches.append(QString::fromUtf16(rule.category));
                break;
            }
        }
    }
    // 留别 is a kind of parting poem of its own; its 别 must not also count as 送别.
    if (matches.contains(QStringLiteral("留别")))
        matches.removeAll(QStringLiteral("送别"));
    return matches.size() == 1 ? matches.first() : QString();
}
