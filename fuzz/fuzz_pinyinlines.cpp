// sici-pinyin's reading of its input (ReadingLines). Input: a byte for the piece size
// (8 to 263 bytes, so that long lines are cut often), a byte for the size of the blocks
// the text comes in, then the text (its first 8 KiB). Checked against the lines read
// whole, one at a time:
// - with pieces longer than the text, the output is those lines exactly;
// - with short pieces, every line comes out once with its line break; a line that fits a
//   piece comes out as read whole, and so does a cut line with no readings in it; every
//   0x00 byte passes through; text that is UTF-8 gets no U+FFFD from a cut.
#include "pinyin/annotator.h"
#include "tools/readinglines.h"

#include <QList>
#include <QString>
#include <algorithm>

namespace {

QByteArray readInBlocks(QByteArrayView text, qsizetype pieceSize, qsizetype blockSize) {
    QByteArray out;
    ReadingLines lines(
        pinyin::Annotator::standard(), [&out](QByteArrayView bytes) { out += bytes; }, pieceSize);
    for (qsizetype at = 0; at < text.size(); at += blockSize)
        lines.feed(text.sliced(at, std::min(blockSize, text.size() - at)));
    lines.finish();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    const qsizetype pieceSize = 8 + data[0];
    const qsizetype blockSize = 1 + data[1];
    // 8 KiB hold many pieces; the annotator would take seconds over 64 KiB, three times.
    const QByteArrayView text(reinterpret_cast<const char *>(data) + 2,
                              std::min<qsizetype>(static_cast<qsizetype>(size) - 2, 8192));

    // The lines as they come, each without its LF and a CR before it, and read whole.
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        lines.append(text.sliced(start, end - start));
        start = end + 1;
    }
    QList<qsizetype> lengths; // with the CR a line may end in
    QList<QByteArray> whole;
    QByteArray expected;
    for (QByteArrayView &line : lines) {
        lengths.append(line.size());
        if (line.endsWith('\r'))
            line.chop(1);
        whole.append(pinyin::Annotator::standard().line(QString::fromUtf8(line)).toUtf8());
        expected += whole.back() + '\n';
    }

    if (readInBlocks(text, text.size() + 1, blockSize) != expected)
        __builtin_trap();

    const QByteArray cut = readInBlocks(text, pieceSize, blockSize);
    if (!cut.endsWith('\n') && !cut.isEmpty())
        __builtin_trap();
    const QList<QByteArray> cutLines =
        cut.isEmpty() ? QList<QByteArray>() : cut.chopped(1).split('\n');
    if (cutLines.size() != lines.size())
        __builtin_trap();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool fits = lengths[i] < pieceSize;
        const bool noReadings = whole[i] == QString::fromUtf8(lines[i]).toUtf8();
        if ((fits || noReadings) && cutLines[i] != whole[i])
            __builtin_trap();
    }
    if (cut.count('\0') != text.count('\0'))
        __builtin_trap();
    if (text.isValidUtf8() && !text.contains("\xEF\xBF\xBD") && cut.contains("\xEF\xBF\xBD"))
        __builtin_trap();
    return 0;
}
