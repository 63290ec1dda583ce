#include "tools/builder/biography.h"

#include <QSet>
#include <QStringView>
#include <algorithm>
#include <cstdlib>
#include <vector>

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

// Whether two paragraphs' characters are within `most` edits (a character put in, left out
// or changed) of each other. Only a band of that width about the diagonal is counted: a
// cell beyond it needs more edits than that.
bool withinEdits(QStringView a, QStringView b, qsizetype most) {
    if (std::abs(a.size() - b.size()) > most)
        return false;
    const qsizetype beyond = most + 1;
    std::vector<qsizetype> previous(std::size_t(b.size() + 1)), current(previous.size());
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[std::size_t(j)] = std::min(j, beyond);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        const qsizetype from = std::max<qsizetype>(1, i - most);
        const qsizetype to = std::min(b.size(), i + most);
        current[std::size_t(from - 1)] = from == 1 ? std::min(i, beyond) : beyond;
        qsizetype best = current[std::size_t(from - 1)];
        for (qsizetype j = from; j <= to; ++j) {
            const qsizetype edits =
                std::min({previous[std::size_t(j)] + 1, current[std::size_t(j - 1)] + 1,
                          previous[std::size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            current[std::size_t(j)] = std::min(edits, beyond);
            best = std::min(best, current[std::size_t(j)]);
        }
        // The next row reads one cell further right, beyond this row's band.
        if (to < b.size())
            current[std::size_t(to + 1)] = beyond;
        if (best > most)
            return false;
        std::swap(previous, current);
    }
    return previous[std::size_t(b.size())] <= most;
}

// A near-copy of a paragraph before it: the same description with a character or two
// changed, left out or put in (孟泉 for 孟昶, 汉中 for 又中). At most one edit in every
// nearCopyLength characters of the longer one, and at most nearCopyEdits: a short
// paragraph must repeat exactly, as one character may be all that tells two apart.
constexpr qsizetype nearCopyLength = 30;
constexpr qsizetype nearCopyEdits = 5;

bool nearCopy(const QString &paragraph, const std::vector<QString> &before) {
    for (const QString &earlier : before) {
        const qsizetype most =
            std::min(nearCopyEdits, std::max(paragraph.size(), earlier.size()) / nearCopyLength);
        if (most > 0 && withinEdits(paragraph, earlier, most))
            return true;
    }
    return false;
}

} // namespace

QString withoutRepeatedParagraphs(const QString &biography,
                                  const std::function<QString(const QString &)> &comparable) {
    QString out;
    QSet<QString> seen;
    std::vector<QString> kept; // the characters of the paragraphs kept, in order
    qsizetype start = 0;       // of the paragraph being read, with the blanks before it
    const auto paragraphEndsAt = [&](qsizetype end) {
        const QString paragraph = biography.sliced(start, end - start);
        const QString characters = charactersOf(comparable(paragraph));
        if (characters.isEmpty() || (!seen.contains(characters) && !nearCopy(characters, kept))) {
            out += paragraph;
            if (!characters.isEmpty())
                kept.push_back(characters);
        }
        seen.insert(characters);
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
