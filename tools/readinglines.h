#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace pinyin {
class Annotator;
}

// What sici-pinyin does with its input: UTF-8 text in, readings out, a line at a time.
// The text may come in blocks of any size; each line goes out as Annotator::line gives it,
// with a line break (LF; a CR before it is dropped). Every character that has no reading
// passes through as it is, a 0x00 byte too; bytes that are no UTF-8 come out as U+FFFD.
//
// A line longer than pieceSize bytes (a file that is not text, an endless line) is read
// in pieces, so that memory stays the same whatever the length: a piece ends after the
// last punctuation mark or blank of its second half, where no word of the readings goes
// on, else (no such mark in half a piece) between two characters.
class ReadingLines {
  public:
    using Writer = std::function<void(QByteArrayView)>;
    static constexpr qsizetype defaultPieceSize = 64 * 1024;

    ReadingLines(const pinyin::Annotator &annotator, Writer write,
                 qsizetype pieceSize = defaultPieceSize);

    void feed(QByteArrayView bytes);
    // The end of the text: a last line without a line break goes out with one.
    void finish();

  private:
    qsizetype pieceEnd() const;
    void writePiece(qsizetype end);
    void writeLine();

    const pinyin::Annotator &m_annotator;
    Writer m_write;
    qsizetype m_pieceSize;
    QByteArray m_pending;     // the part of the current line not yet written
    QByteArray m_lastOfPiece; // the last character written of the current line, if cut
};
