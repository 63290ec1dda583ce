#include "view/poemtext.h"

#include "base/gbk.h"

#include <QRegularExpression>

namespace poemtext {

namespace {

const QByteArray crlf("\r\n");

} // namespace

bool isBlank(const QByteArray &value) {
    return gbk::trimmed(value).isEmpty();
}

QByteArray compose(const PoemRecord &r) {
    QByteArray text;
    text += gbk::encode(u"【标题】：") + r.tm + crlf;
    text += gbk::encode(u"【作者】：") + r.zz + crlf;
    text += gbk::encode(u"【朝代】：") + r.nd + crlf;
    if (!isBlank(r.tc))
        text += gbk::encode(u"【体裁】：") + r.tc + crlf;
    if (!isBlank(r.lb))
        text += gbk::encode(u"【类别】：") + r.lb + crlf;
    text += crlf;
    text += r.nr + crlf;
    if (!isBlank(r.zs))
        text += crlf + gbk::encode(u"【注释】") + crlf + r.zs + crlf;
    if (!isBlank(r.yw))
        text += crlf + gbk::encode(u"【译文】") + crlf + r.yw + crlf;
    if (!isBlank(r.jx))
        text += crlf + gbk::encode(u"【赏析】") + crlf + r.jx + crlf;
    if (r.hasPoet && !isBlank(r.js))
        text += crlf + gbk::encode(u"【作者小传】") + r.js + crlf;
    return text;
}

QByteArray replaceAll(const QByteArray &text, const QByteArray &from, const QByteArray &to) {
    if (from.isEmpty())
        return text;
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (QByteArrayView(text).sliced(i).startsWith(from)) {
            out += to;
            i += from.size();
            continue;
        }
        const qsizetype length = gbk::charLength(text.constData(), size, i);
        out.append(text.constData() + i, length);
        i += length;
    }
    return out;
}

QByteArray normalise(const QByteArray &composed) {
    QByteArray text = replaceAll(composed, "\xA1\xB0", "\"");
    text = replaceAll(text, "\xA1\xB1", "\"");
    text = replaceAll(text, "\xA1\xAA", "- ");
    text = replaceAll(text, "\n", "\r\n");
    return gbk::trimmed(text);
}

QString forView(const QByteArray &text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r+\n|\r"));
    return gbk::decode(text).replace(lineBreak, QStringLiteral("\n"));
}

} // namespace poemtext
