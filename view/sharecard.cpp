#include "view/sharecard.h"

#include "base/savefile.h"
#include "pinyin/analysis.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace card {

namespace {

const QColor paper{246, 241, 227};
const QColor ink{38, 34, 30};
const QColor frame{160, 140, 110};

// A pause or stop mark in the upper right of its cell, placed by its ink: fonts put a
// mark anywhere in its em square, and Qt sets no text vertically.
void drawMark(QPainter &painter, const QRect &cell, const QString &glyph) {
    const QRectF inked = QFontMetricsF(painter.font()).tightBoundingRect(glyph);
    const qreal inset = cell.width() / 8.0;
    painter.drawText(
        QPointF(cell.x() + cell.width() - inset - inked.right(), cell.y() + inset - inked.top()),
        glyph);
}

// A line of the poem without the notes inside it (variant readings, glosses), as the reading
// mode finds them: on the card they would stand as columns of verse. Empty where only marks
// stand beside the notes, "（《塞上》）。".
QString verseOf(const QString &line) {
    const std::vector<std::pair<qsizetype, qsizetype>> notes = analysis::notesOf(line);
    QString verse;
    qsizetype at = 0;
    for (const auto &[from, to] : notes) {
        verse += QStringView(line).sliced(at, from - at);
        at = to;
    }
    verse += QStringView(line).sliced(at);
    verse = verse.trimmed();
    const bool marksOnly = std::all_of(verse.cbegin(), verse.cend(),
                                       [](QChar c) { return c.isPunct() || c.isSpace(); });
    return notes.empty() || !marksOnly ? verse : QString();
}

} // namespace

QFont font(int pixels) {
    QFont font;
    // Characters LXGW WenKai lacks come from the next family, then from whatever installed
    // font has them: never an empty box.
    font.setFamilies({QStringLiteral("LXGW WenKai"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixels);
    return font;
}

QString cutNotice() {
    return QStringLiteral("此为开篇，全文见墨澜吟苑");
}

Text textOf(const QString &title, const QString &author, const QString &dynasty,
            const QString &poem) {
    Text text{
        title, dynasty.isEmpty() ? author : QStringLiteral("〔%1〕%2").arg(dynasty, author), {}};
    for (const QString &line : poem.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString verse = verseOf(line);
        // A line that is all note goes, not to stand as the blank line between two stanzas.
        if (!verse.isEmpty() || line.trimmed().isEmpty())
            text.lines.append(verse);
    }
    while (!text.lines.isEmpty() && text.lines.first().isEmpty())
        text.lines.removeFirst();
    while (!text.lines.isEmpty() && text.lines.last().isEmpty())
        text.lines.removeLast();
    return text;
}

QImage render(const Text &text, bool horizontal) {
    const Layout layout = horizontal ? card::horizontal(text, maxColumns, maxHorizontalRows)
                                     : vertical(text, maxRows, maxColumns, maxBands);
    const int foot = layout.cut ? cellPixels : 0;
    const int rows = std::max(layout.rows, 1);
    // Bands of columns one under the other, an empty row between them.
    const int bandPixels = (rows + 1) * cellPixels;
    const int w = std::max(width, 2 * marginPixels + layout.columns * cellPixels);
    const int h = 2 * marginPixels + layout.bands * bandPixels - cellPixels + foot;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(frame, 2));
    painter.drawRect(QRectF(marginPixels / 3.0, marginPixels / 3.0, w - 2 * marginPixels / 3.0,
                            h - 2 * marginPixels / 3.0));
    painter.setPen(ink);
    const QFont glyphFont = font(cellPixels * 3 / 4);
    const QFont markFont = font(cellPixels / 2);
    // The text block in the middle of the card; vertical columns count from its right edge.
    const int spare = horizontal ? 0 : (w - 2 * marginPixels - layout.columns * cellPixels) / 2;
    for (const Cell &cell : layout.cells) {
        const int x = horizontal ? marginPixels + cell.column * cellPixels
                                 : w - marginPixels - spare - (cell.column + 1) * cellPixels;
        const int y = marginPixels + cell.band * bandPixels + cell.row * cellPixels;
        const QRect box(x, y, cellPixels, cellPixels);
        if (cell.place == Place::UpperRight) {
            painter.setFont(markFont);
            drawMark(painter, box, cell.glyph);
        } else {
            painter.setFont(glyphFont);
            painter.drawText(box, Qt::AlignCenter, cell.glyph);
        }
    }
    if (layout.cut) {
        painter.setFont(font(cellPixels / 3));
        painter.drawText(
            QRect(marginPixels, h - marginPixels - foot / 2, w - 2 * marginPixels, foot),
            Qt::AlignCenter, cutNotice());
    }
    return image;
}

QByteArray formatOf(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty() || suffix == QLatin1String("png"))
        return "PNG";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "JPEG";
    return {};
}

QString save(const QImage &card, const QString &path) {
    const QByteArray format = formatOf(path);
    if (format.isEmpty())
        return QStringLiteral("a card is written as .png or .jpg, not .%1")
            .arg(QFileInfo(path).suffix());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // JPEG at a quality that keeps the strokes of the characters clean.
    if (!buffer.open(QIODevice::WriteOnly) ||
        !card.save(&buffer, format.constData(), format == "JPEG" ? 92 : -1))
        return QStringLiteral("the image could not be encoded as %1")
            .arg(QString::fromLatin1(format));
    return savefile::replace(path, bytes);
}

} // namespace card
