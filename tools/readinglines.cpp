#include "tools/readinglines.h"

#include "pinyin/annotator.h"

#include <QString>
#include <algorithm>

namespace {

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the UTF-8 character at `at`, with the character in `c`; 0 where the
// bytes there are no UTF-8 (a stray byte, a cut-off or overlong sequence, a surrogate).
int characterAt(QByteArrayView bytes, qsizetype at, char32_t &c) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const int length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 0 || lead > 0xF4 || at + length > bytes.size())
        return 0;
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(bytes[at + k]))
            return 0;
        c = (c << 6) | (static_cast<unsigned char>(bytes[at + k]) & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return 0;
    return length;
}

// A piece may end after this character: a punctuation mark, a blank or a control
// character, which no word of the readings spans. Not a CR, which may belong to the
// line break that follows.
bool piecesMayPartAfter(char32_t c) {
    return c != U'\r' && !QChar::isLetterOrNumber(c) && !QChar::isMark(c);
}

// The start of the last character of the bytes (a character is at most four bytes).
qsizetype lastCharacterStart(QByteArrayView bytes) {
    for (qsizetype k = bytes.size() - 1; k >= std::max<qsizetype>(0, bytes.size() - 4); --k) {
        if (!isContinuation(bytes[k]))
            return k;
    }
    return std::max<qsizetype>(0, bytes.size() - 1);
}

qsizetype spaces(const QString &text) {
    return text.count(QLatin1Char(' '));
}

} // namespace

ReadingLines::ReadingLines(const pinyin::Annotator &annotator, Writer write, qsizetype pieceSize)
    : m_annotator(annotator), m_write(std::move(write)),
      m_pieceSize(std::max<qsizetype>(pieceSize, 8)) {}

void ReadingLines::feed(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qsizetype room = m_pieceSize - m_pending.size();
        // Looks no further than the piece can hold: an endless line is not searched again
        // for every piece.
        const qsizetype lineEnd = bytes.first(std::min(bytes.size(), room + 1)).indexOf('\n');
        if (lineEnd >= 0) {
            m_pending += bytes.first(lineEnd);
            bytes = bytes.sliced(lineEnd + 1);
            writeLine();
            continue;
        }
        const qsizetype taken = std::min(bytes.size(), room);
        m_pending += bytes.first(taken);
        bytes = bytes.sliced(taken);
        if (m_pending.size() == m_pieceSize) {
            const qsizetype end = pieceEnd();
            writePiece(end);
            m_pending.remove(0, end);
        }
    }
}

void ReadingLines::finish() {
    if (!m_pending.isEmpty() || !m_lastOfPiece.isEmpty())
        writeLine();
}

// After the last punctuation mark or blank in the second half of the piece, so that each
// piece takes at least half; else before its last character, which may be cut off.
qsizetype ReadingLines::pieceEnd() const {
    const QByteArrayView bytes(m_pending);
    qsizetype end = -1;
    for (qsizetype at = bytes.size() / 2; at < bytes.size();) {
        char32_t c = 0;
        const int length = characterAt(bytes, at, c);
        at += std::max(length, 1);
        if (length > 0 && piecesMayPartAfter(c))
            end = at;
    }
    return end > 0 ? end : std::max<qsizetype>(lastCharacterStart(bytes), 1);
}

void ReadingLines::writePiece(qsizetype end) {
    const QByteArrayView piece = QByteArrayView(m_pending).first(end);
    if (piece.isEmpty())
        return;
    const QString text = QString::fromUtf8(piece);
    QByteArray out;
    if (!m_lastOfPiece.isEmpty()) {
        // Where a piece was cut between two characters, the space the whole line would have
        // between their readings.
        char32_t c = 0;
        const QString first = QString::fromUtf8(piece.first(std::max(characterAt(piece, 0, c), 1)));
        const QString last = QString::fromUtf8(m_lastOfPiece);
        if (spaces(m_annotator.line(QString(last + first))) >
            spaces(m_annotator.line(last)) + spaces(m_annotator.line(first)))
            out += ' ';
    }
    out += m_annotator.line(text).toUtf8();
    m_write(out);
    m_lastOfPiece = piece.sliced(lastCharacterStart(piece)).toByteArray();
}

void ReadingLines::writeLine() {
    if (m_pending.endsWith('\r'))
        m_pending.chop(1);
    writePiece(m_pending.size());
    m_write("\n");
    m_pending.clear();
    m_lastOfPiece.clear();
}
