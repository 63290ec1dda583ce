#include "view/poemtext.h"

#include <QRegularExpression>

namespace poemtext {

namespace {

const QString crlf = QStringLiteral("\r\n");

bool isSpaceOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

} // namespace

QString trimmed(const QString &value) {
    qsizetype from = 0;
    qsizetype to = value.size();
    while (from < to && isSpaceOrControl(value[from]))
        ++from;
    while (to > from && isSpaceOrControl(value[to - 1]))
        --to;
    return value.sliced(from, to - from);
}

bool isBlank(const QString &value) {
    return trimmed(value).isEmpty();
}

QString compose(const Poem &p) {
    QString text;
    text += QStringLiteral("【标题】：") + p.title + crlf;
    text += QStringLiteral("【作者】：") + p.author + crlf;
    text += QStringLiteral("【朝代】：") + p.dynasty + crlf;
    if (!isBlank(p.genre))
        text += QStringLiteral("【体裁】：") + p.genre + crlf;
    if (!isBlank(p.category))
        text += QStringLiteral("【类别】：") + p.category + crlf;
    text += crlf;
    text += p.text + crlf;
    if (!isBlank(p.notes))
        text += crlf + QStringLiteral("【注释】") + crlf + p.notes + crlf;
    if (!isBlank(p.translation))
        text += crlf + QStringLiteral("【译文】") + crlf + p.translation + crlf;
    if (!isBlank(p.appreciation))
        text += crlf + QStringLiteral("【赏析】") + crlf + p.appreciation + crlf;
    if (p.hasPoet && !isBlank(p.biography))
        text += crlf + QStringLiteral("【作者小传】") + p.biography + crlf;
    return text;
}

QString normalise(const QString &composed) {
    QString text = composed;
    text.replace(QChar(0x201C), QLatin1Char('"'));
    text.replace(QChar(0x201D), QLatin1Char('"'));
    text.replace(QChar(0x2014), QStringLiteral("- "));
    text.replace(QLatin1Char('\n'), crlf);
    return trimmed(text);
}

QString forView(const QString &text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r+\n|\r"));
    return QString(text).replace(lineBreak, QStringLiteral("\n"));
}

} // namespace poemtext
