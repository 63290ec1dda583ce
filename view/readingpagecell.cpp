/*
 * Carries a row's cells through a document as character formats: what a cell shows is written into
 * custom properties, and painting and reading back work from those properties alone. One group of
 * functions builds the formats, a text object handler sizes and paints them, and another function
 * turns a format back into a plain record. The row's look is repeated in each of its cells, so
 * sizing and painting work out the same heights without asking the neighbours. The handler has to
 * be registered with the document's layout before the cells can be sized or drawn.
 */
#include "view/readingpagecell.h"

#include "view/cipureading.h"
#include "view/readingrows.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace readingpagecell {

namespace {

using readingpage::Cell;

// The object type ties three places together: the formats made here carry it, the handler is
// registered under it, and isCell tests for it.
constexpr int cellObject = QTextFormat::UserObject + 1;

// What a cell shows, in its format.
enum Property {
    // The values run on from here, clear of continuationProperty (UserProperty + 3), which sits in
    // paragraph formats.
    Character = QTextFormat::UserProperty + 10,
    Reading,
    Tone,
    ToneColour,
    Sign,
    SignColour,
    RhymePlace,
    RhymePlaceColour,
    Marks,
    FirstMarkColour,
    Red,
    Marked,
    Label,
    Width,
    // From here on the values belong to the row, not the cell, and must be equal in all cells of a
    // row or their characters would not line up.
    ReadingPixels,
    RowSigns,
    RowMarkLines,
};

const QColor markRed(255, 0, 0);
const QColor readingColour(0, 0, 128);
const QColor toneColour(128, 128, 128);
const QColor signColour(0, 110, 90); // a ci pattern's signs, apart from the tones above them
const QColor faultColour(204, 85, 0);
const QColor faultBackground(255, 224, 178);
const QColor eitherColour(0, 128, 128);
const QColor enteringColour(153, 51, 51);
const QColor rhymeColour(0, 110, 60);
const QColor rescueColour(30, 90, 200); // a 拗救: accepted, apart from the orange of a break

QTextCharFormat rowFormat(const RowLook &row, qreal width) {
    QTextCharFormat format;
    format.setObjectType(cellObject);
    format.setFont(row.characters);
    format.setProperty(Width, width);
    format.setProperty(ReadingPixels, row.readingPixels);
    format.setProperty(RowSigns, row.signs);
    format.setProperty(RowMarkLines, row.markLines);
    return format;
}

// The small font is the character's font with only its pixel size replaced. It needs a format made
// by rowFormat: without ReadingPixels the size would read as 0, which QFont does not accept.
QFont marksFont(const QTextFormat &format) {
    QFont font = format.toCharFormat().font();
    font.setPixelSize(format.intProperty(ReadingPixels));
    return font;
}

// The heights of a cell's parts, from the top: the reading, the character, the tone, the
// sign where its row has signs, and each line of marks.
struct Heights {
    qreal mark, character;
    int marks;
    bool signs;
    // The 2 stands for the reading and the tone, which take their height even when empty. With
    // marks 10 high, a character 24 high, signs shown and two mark lines: 10 * (2 + 1 + 2) + 24 =
    // 74.
    qreal total() const { return mark * (2 + (signs ? 1 : 0) + marks) + character; }
};

Heights heightsOf(const QTextFormat &format) {
    return {QFontMetricsF(marksFont(format)).height(),
            QFontMetricsF(format.toCharFormat().font()).height(), format.intProperty(RowMarkLines),
            format.boolProperty(RowSigns)};
}

// The layout reaches a handler through its QTextObjectInterface, found by qobject_cast, so both
// macros are needed for registration to work.
class CellDrawing : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
  public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override {
        return {format.doubleProperty(Width), heightsOf(format).total()};
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override {
        const Heights heights = heightsOf(format);
        // A selected cell comes with the selection's colours: all of it is drawn in them.
        const bool selected = format.hasProperty(QTextFormat::ForegroundBrush);
        const QColor selectedColour = format.toCharFormat().foreground().color();
        const QColor text = painter->pen().color();
        const QFont marks = marksFont(format);
        const QFont characters = format.toCharFormat().font();
        qreal top = rect.top();
        // Draws one part and moves down by its height. An empty part moves down too, so that the
        // parts below it stay level with those of the neighbouring cells. Text wider than the cell
        // runs over its edges instead of being cut.
        const auto line = [&](const QString &shown, const QFont &font, const QColor &colour,
                              qreal height) {
            if (!shown.isEmpty()) {
                painter->setFont(font);
                painter->setPen(selected ? selectedColour : colour);
                painter->drawText(QRectF(rect.left(), top, rect.width(), height),
                                  Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, shown);
            }
            top += height;
        };
        painter->save();
        line(format.stringProperty(Reading), marks, readingColour, heights.mark);
        const QString character = format.stringProperty(Character);
        // Filled before the character is drawn, which it would otherwise cover, and only as wide
        // as the character, not the cell. A selected cell goes without it, keeping the selection's
        // background.
        if (format.boolProperty(Marked) && !selected) {
            const qreal advance = QFontMetricsF(characters).horizontalAdvance(character);
            painter->fillRect(
                QRectF(rect.center().x() - advance / 2, top, advance, heights.character),
                faultBackground);
        }
        line(character, characters, format.boolProperty(Red) ? markRed : text, heights.character);
        line(format.stringProperty(Tone), marks, format.colorProperty(ToneColour), heights.mark);
        if (heights.signs) {
            // The sign, and 韵 beside it in bold at a rhyme place.
            QString sign = format.stringProperty(Sign);
            const bool place = format.boolProperty(RhymePlace);
            const QFontMetricsF metrics(marks);
            QFont bold = marks;
            bold.setBold(true);
            const qreal signWidth = metrics.horizontalAdvance(sign);
            const qreal placeWidth =
                place ? QFontMetricsF(bold).horizontalAdvance(QString(cipureading::rhymeMark)) : 0;
            // Sign and 韵 are centred as one piece: with the centre at 50, a sign 12 wide and 韵 14
            // wide, the sign starts at 37 and 韵 at 49, ending at 63. Without a rhyme place the
            // sign is centred alone.
            const qreal left = rect.center().x() - (signWidth + placeWidth) / 2;
            painter->setFont(marks);
            painter->setPen(selected ? selectedColour : format.colorProperty(SignColour));
            painter->drawText(QRectF(left, top, signWidth, heights.mark),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, sign);
            if (place) {
                painter->setFont(bold);
                painter->setPen(selected ? selectedColour : format.colorProperty(RhymePlaceColour));
                painter->drawText(QRectF(left + signWidth, top, placeWidth, heights.mark),
                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                                  QString(cipureading::rhymeMark));
            }
            // Counted for a cell without a sign as well, so that its marks start level with the
            // others in the row.
            top += heights.mark;
        }
        // A cell without marks has no such property, which reads as an empty string; skipping
        // empty parts then leaves no labels to draw.
        const QStringList labels = format.stringProperty(Marks).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype k = 0; k < labels.size(); ++k)
            line(labels[k], marks, k == 0 ? format.colorProperty(FirstMarkColour) : rhymeColour,
                 heights.mark);
        painter->restore();
    }
};

} // namespace

QTextCharFormat formatOf(const Cell &cell, const RowLook &row, qreal width) {
    QTextCharFormat format = rowFormat(row, width);
    format.setProperty(Character, cell.character);
    format.setProperty(Reading, cell.reading);
    format.setProperty(Tone, tone::nameOf(cell.tone));
    // The first case that holds wins: a break shows orange even if the cell also takes part in a
    // 拗救, and either of them hides the colour of 中.
    format.setProperty(ToneColour, cell.fault                         ? faultColour
                                   : cell.rescue                      ? rescueColour
                                   : cell.tone == tone::Class::Either ? eitherColour
                                                                      : toneColour);
    if (row.signs) {
        // A null QChar made into a string would be one character long, not empty, and would be
        // drawn and read back as a sign.
        format.setProperty(Sign, cell.sign.isNull() ? QString() : QString(cell.sign));
        format.setProperty(SignColour, cell.departs ? faultColour : signColour);
        if (cell.rhymePlace != Cell::RhymePlace::None) {
            format.setProperty(RhymePlace, true);
            format.setProperty(RhymePlaceColour, cell.rhymePlace == Cell::RhymePlace::Misses
                                                     ? faultColour
                                                     : signColour);
        }
    }
    const QStringList marks = readingrows::labelsUnder(cell);
    if (!marks.isEmpty()) {
        format.setProperty(Marks, marks.join(u'\n'));
        // labelsUnder puts 入 first where there is one, so only the first label can need its
        // colour; drawing gives the later ones the rhyme colour.
        format.setProperty(FirstMarkColour, cell.entering ? enteringColour : rhymeColour);
    }
    format.setProperty(Red, cell.red);
    // Set from the cell alone: a departure or a missed rhyme gets its background even in a row
    // that shows no signs.
    format.setProperty(Marked,
                       cell.fault || cell.departs || cell.rhymePlace == Cell::RhymePlace::Misses);
    if (!cell.toolTip.isEmpty())
        format.setToolTip(cell.toolTip);
    return format;
}

// The label is stored as the character, so it is drawn on the characters' line in their font. The
// properties left out read back as empty strings or false, while the row's values still give the
// cell its full height.
QTextCharFormat labelFormatOf(const QString &label, bool red, const RowLook &row, qreal width) {
    QTextCharFormat format = rowFormat(row, width);
    format.setProperty(Character, label);
    format.setProperty(Red, red);
    format.setProperty(Label, true);
    return format;
}

bool isCell(const QTextFormat &format) {
    return format.objectType() == cellObject;
}

// Undoes formatOf and labelFormatOf, for formats that pass isCell. The sign and its rhyme place,
// stored apart for their separate colours, come back as one string: 平 at a rhyme place gives 平韵.
readingpage::ShownCell shownOf(const QTextFormat &format, int position) {
    readingpage::ShownCell shown;
    shown.position = position;
    shown.character = format.stringProperty(Character);
    shown.reading = format.stringProperty(Reading);
    shown.tone = format.stringProperty(Tone);
    shown.sign = format.stringProperty(Sign);
    if (format.boolProperty(RhymePlace))
        shown.sign += cipureading::rhymeMark;
    shown.under = format.stringProperty(Marks);
    shown.label = format.boolProperty(Label);
    shown.red = format.boolProperty(Red);
    shown.marked = format.boolProperty(Marked);
    shown.signs = format.boolProperty(RowSigns);
    shown.toolTip = format.toCharFormat().toolTip();
    shown.width = format.doubleProperty(Width);
    shown.characterFont = format.toCharFormat().font();
    shown.markFont = marksFont(format);
    return shown;
}

void drawCellsIn(QTextDocument &document) {
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    // The document owns the handler as its parent, so it is freed with it; the check above keeps a
    // repeated call from adding a second one.
    if (!layout->handlerForObject(cellObject))
        layout->registerHandler(cellObject, new CellDrawing(&document));
}

} // namespace readingpagecell

#include "readingpagecell.moc"
