#include "tools/builder/biography.h"

#include <QSet>
#include <QStringView>

namespace {

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// A sentence ends at 。！？ (or ?!…), and at a closing quote or bracket right after one.
bool endsSentence(QStringView text) {
    static const QString ends = QStringLiteral("。！？!?…");
    static const QString closing = QStringLiteral("”’」』）)】》");
    if (text.isEmpty())
        return false;
    if (ends.contains(text.back()))
        return true;
    return text.size() > 1 && closing.contains(text.back()) && ends.contains(text[text.size() - 2]);
}

QString charactersOf(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isSurrogate())
            out.append(c);
    }
    return out;
}

} // namespace

QString withoutRepeatedParagraphs(const QString &biography,
                                  const std::function<QString(const QString &)> &comparable) {
    QString out;
    QSet<QString> seen;
    qsizetype start = 0; // of the paragraph being read, with the blanks before it
    const auto paragraphEndsAt = [&](qsizetype end) {
        const QString paragraph = biography.sliced(start, end - start);
        const QString characters = charactersOf(comparable(paragraph));
        if (characters.isEmpty() || !seen.contains(characters)) {
            out += paragraph;
            seen.insert(characters);
        }
        start = end;
    };
    for (qsizetype i = 0; i < biography.size();) {
        if (!biography[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype blanksEnd = i;
        bool lineBreak = false;
        for (; blanksEnd < biography.size() && biography[blanksEnd].isSpace(); ++blanksEnd)
            lineBreak = lineBreak || isLineBreak(biography[blanksEnd]);
        if (lineBreak || endsSentence(QStringView(biography).first(i)))
            paragraphEndsAt(i);
        i = blanksEnd;
    }
    paragraphEndsAt(biography.size());
    return out;
}
