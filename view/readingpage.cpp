#include "view/readingpage.h"

#include "pinyin/analysis.h"
#include "pinyin/annotator.h"
#include "pinyin/reading.h"
#include "pinyin/verseform.h"
#include "view/cipureading.h"
#include "view/highlight.h"
#include "view/poemtext.h"
#include "view/readingmarks.h"
#include "view/readingrows.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

namespace readingpage {

using readingrows::ColumnWidths;
using readingrows::labelsUnder;
using readingrows::lineBreaks;

namespace {

const QString titleLabel = QStringLiteral("【标题】：");

// What a piece of text is, for the copy commands: readings and tone marks are not copied.
constexpr int roleProperty = QTextFormat::UserProperty + 1;
enum Role { Character = 0, Reading = 1, ToneMark = 2, Legend = 3 };
// An empty paragraph the tables need around them, which holds no line of the text.
constexpr int spacerProperty = QTextFormat::UserProperty + 2;

QTextBlockFormat spacer() {
    QTextBlockFormat format;
    format.setProperty(spacerProperty, true);
    return format;
}

bool isSpacer(const QTextBlock &block) {
    return block.blockFormat().boolProperty(spacerProperty);
}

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

struct Formats {
    QTextCharFormat character, reading, tone, legend;
    QFont characterFont, readingFont;
    qreal gap = 0; // between the readings of neighbouring characters
};

int readingPixels(int textPixels) {
    return std::max(8, textPixels * 5 / 8);
}

Formats formatsFor(const QFont &font) {
    const int textPixels = font.pixelSize() > 0 ? font.pixelSize() : 16;
    Formats f;
    f.characterFont = font;
    f.readingFont = font;
    f.readingFont.setPixelSize(readingPixels(textPixels));
    f.gap = textPixels / 3.0;
    f.reading.setProperty(QTextFormat::FontPixelSize, readingPixels(textPixels));
    f.reading.setForeground(readingColour);
    f.reading.setProperty(roleProperty, Reading);
    f.tone = f.reading;
    f.tone.setForeground(toneColour);
    f.tone.setProperty(roleProperty, ToneMark);
    f.legend.setProperty(QTextFormat::FontPixelSize, std::max(8, textPixels * 3 / 4));
    f.legend.setForeground(toneColour);
    f.legend.setProperty(roleProperty, Legend);
    return f;
}

// Which characters of the plain text the plain view marks red.
std::vector<bool> redPositions(const QString &plain, const QString &term) {
    std::vector<bool> red(size_t(plain.size()), false);
    if (term.isEmpty())
        return red;
    for (qsizetype at = indexOfFoldingAscii(plain, term, 0); at >= 0;
         at = indexOfFoldingAscii(plain, term, at + term.size()))
        std::fill_n(red.begin() + at, term.size(), true);
    return red;
}

// The cells of a piece of the plain text starting at offset, with their readings.
std::vector<Cell> cellsOf(const QString &plain, qsizetype offset, qsizetype length,
                          const std::vector<bool> &red) {
    std::vector<Cell> cells;
    qsizetype at = offset;
    for (pinyin::Syllable &s :
         pinyin::Annotator::standard().annotate(QStringView(plain).sliced(offset, length))) {
        Cell cell;
        cell.red = red[size_t(at)];
        at += s.character.size();
        cell.character = std::move(s.character);
        cell.reading = std::move(s.reading);
        cells.push_back(std::move(cell));
    }
    return cells;
}

void insertText(QTextCursor &cursor, const QString &text, QTextCharFormat format, bool red) {
    if (red)
        format.setForeground(markRed);
    cursor.insertText(text, format);
}

// The cells of a line of the poem, from..to in the plain text: its notes are shown as
// they are, without readings, and the verse on either side of a note is read on its own.
std::vector<Cell> lineCells(const QString &plain, qsizetype from, qsizetype to,
                            const std::vector<bool> &red) {
    std::vector<Cell> cells;
    qsizetype at = from;
    const auto append = [&](qsizetype end, bool note) {
        if (end <= at)
            return;
        for (Cell &cell : cellsOf(plain, at, end - at, red)) {
            if (note) {
                cell.reading.clear();
                cell.note = true;
            }
            cells.push_back(std::move(cell));
        }
        at = end;
    };
    for (const auto &[noteFrom, noteTo] :
         analysis::notesOf(QStringView(plain).sliced(from, to - from))) {
        append(from + noteFrom, false);
        append(from + noteTo, true);
    }
    append(to, false);
    return cells;
}

// The text the plain view shows of a composed text (PoemPane::showPoem).
QString shownText(const QString &composed) {
    return poemtext::forView(poemtext::normalise(composed));
}

// The line breaks the view shows for a part of the composed text, counted on the text as
// shown; a character either side keeps the part's own ends from being trimmed.
qsizetype shownBreaks(const QString &part) {
    return shownText(QLatin1Char('|') + part + QLatin1Char('|')).count(QLatin1Char('\n'));
}

// The lines of the view's text that hold the poem, counted, never searched for: the
// header's lines and an empty one come before them.
struct LineRange {
    qsizetype first = 0, count = 0;
    bool holds(qsizetype line) const { return line >= first && line < first + count; }
};

LineRange poemLinesOf(const Poem &poem) {
    Poem header = poem;
    header.text.clear();
    header.notes.clear();
    header.translation.clear();
    header.appreciation.clear();
    header.biography.clear();
    // Composed alone, the header ends with the empty poem's line break.
    return {shownBreaks(poemtext::compose(header)) - 1, shownBreaks(poem.text) + 1};
}

// A paragraph of the plain text, its marks red.
void insertParagraph(QTextCursor &cursor, const QString &plain, qsizetype from, qsizetype to,
                     const std::vector<bool> &red, bool first) {
    if (isSpacer(cursor.block()))
        cursor.setBlockFormat(QTextBlockFormat());
    else if (!first)
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    qsizetype i = from;
    while (i < to) {
        qsizetype j = i;
        while (j < to && red[size_t(j)] == red[size_t(i)])
            ++j;
        insertText(cursor, plain.mid(i, j - i), QTextCharFormat(), red[size_t(i)]);
        i = j;
    }
}

// Under a ci's tone, its pattern's sign, "韵" at a rhyme place; orange where the tone
// departs or the rhyme misses.
void insertSign(QTextCursor at, const Cell &cell, const Formats &f) {
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    at.setBlockFormat(centred);
    QTextCharFormat sign = f.tone;
    sign.setForeground(signColour);
    sign.setProperty(patternSignProperty, true);
    if (cell.departs)
        sign.setForeground(faultColour);
    at.insertText(cell.sign.isNull() ? QStringLiteral(" ") : QString(cell.sign), sign);
    if (cell.rhymePlace != Cell::RhymePlace::None) {
        QTextCharFormat rhyme = f.tone;
        rhyme.setForeground(signColour);
        rhyme.setProperty(patternSignProperty, true);
        rhyme.setFontWeight(QFont::Bold);
        if (cell.rhymePlace == Cell::RhymePlace::Misses)
            rhyme.setForeground(faultColour);
        at.insertText(QString(cipureading::rhymeMark), rhyme);
    }
}

// One row of a line as a table: the readings, the characters and the tones. A label, where
// given, takes a first column of its own, beside the characters.
void insertRow(QTextCursor &cursor, const Cell *cells, int count, const ColumnWidths &widths,
               const QString &label, bool labelRed, bool continuation, bool signs,
               const Formats &f) {
    const int first = label.isEmpty() ? 0 : 1;
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setCellPadding(0);
    format.setCellSpacing(0);
    format.setMargin(0);
    format.setBottomMargin(4);
    format.setProperty(continuationProperty, continuation);
    QList<QTextLength> columnWidths(first, QTextLength());
    for (int k = 0; k < count; ++k)
        columnWidths.append(QTextLength(QTextLength::FixedLength, widths.of(cells[k])));
    format.setColumnWidthConstraints(columnWidths);
    // Under the tones, a ci's pattern signs (view/cipureading), then a row for the
    // entering-tone marks and the rhyme, where the row of characters has any
    // (view/readingmarks).
    const bool anyRhyme =
        std::any_of(cells, cells + count, [](const Cell &c) { return !c.rhyme.isEmpty(); });
    const bool anyEntering =
        std::any_of(cells, cells + count, [](const Cell &c) { return c.entering; });
    const int marksRow = signs ? 4 : 3;
    const int rows = marksRow + (anyEntering || anyRhyme ? 1 : 0);
    QTextTable *table = cursor.insertTable(rows, std::max(1, count + first), format);
    if (first) {
        QTextCursor c = table->cellAt(1, 0).firstCursorPosition();
        insertText(c, label, QTextCharFormat(), labelRed);
    }
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    for (int k = 0; k < count; ++k) {
        const Cell &cell = cells[k];
        const int column = first + k;
        QTextCursor over = table->cellAt(0, column).firstCursorPosition();
        over.setBlockFormat(centred);
        over.insertText(cell.reading.isEmpty() ? QStringLiteral(" ") : cell.reading, f.reading);
        QTextCursor at = table->cellAt(1, column).firstCursorPosition();
        at.setBlockFormat(centred);
        QTextCharFormat character = f.character;
        if (cell.fault || cell.departs || cell.rhymePlace == Cell::RhymePlace::Misses)
            character.setBackground(faultBackground);
        if (!cell.toolTip.isEmpty())
            character.setToolTip(cell.toolTip);
        insertText(at, cell.character, character, cell.red);
        QTextCursor under = table->cellAt(2, column).firstCursorPosition();
        under.setBlockFormat(centred);
        QTextCharFormat toneFormat = f.tone;
        if (cell.fault)
            toneFormat.setForeground(faultColour);
        else if (cell.rescue)
            toneFormat.setForeground(rescueColour);
        else if (cell.tone == tone::Class::Either)
            toneFormat.setForeground(eitherColour);
        const QString mark = tone::nameOf(cell.tone);
        under.insertText(mark.isEmpty() ? QStringLiteral(" ") : mark, toneFormat);
        if (signs)
            insertSign(table->cellAt(3, column).firstCursorPosition(), cell, f);
        if (rows > marksRow) {
            QTextCursor marks = table->cellAt(marksRow, column).firstCursorPosition();
            marks.setBlockFormat(centred);
            const QStringList parts = labelsUnder(cell);
            for (qsizetype p = 0; p < parts.size(); ++p) {
                if (p > 0)
                    marks.insertBlock(centred);
                QTextCharFormat labelFormat = f.tone;
                labelFormat.setForeground(p == 0 && cell.entering ? enteringColour : rhymeColour);
                marks.insertText(parts[p], labelFormat);
            }
        }
    }
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.setBlockFormat(spacer());
}

} // namespace

Page::Page(const Poem &poem, const tone::CatalogueTones &tones, const QString &term)
    : m_plainText(shownText(poemtext::compose(poem))), m_red(redPositions(m_plainText, term)) {
    const reading::Reading work = reading::read(
        poem.text, {poem.id, poem.title, poem.author, poem.genre, tones, false, poem.dynasty});
    // The lines of the plain text; the title is the first, the poem's text the lines that
    // hold the poem's text as the plain view shows it.
    const LineRange poemLines = poemLinesOf(poem);
    for (qsizetype from = 0, line = 0; from <= m_plainText.size(); ++line) {
        qsizetype to = m_plainText.indexOf(QLatin1Char('\n'), from);
        if (to < 0)
            to = m_plainText.size();
        Piece piece{Piece::Plain, from, to, {}};
        if (from == 0 && m_plainText.startsWith(titleLabel)) {
            piece.kind = Piece::Title;
            piece.cells = cellsOf(m_plainText, titleLabel.size(), to - titleLabel.size(), m_red);
            readingmarks::showTitle(piece.cells, work.title);
        } else if (poemLines.holds(line) && to > from) {
            piece.kind = Piece::Line;
            piece.cells = lineCells(m_plainText, from, to, m_red);
        }
        m_pieces.push_back(std::move(piece));
        from = to + 1;
    }
    std::vector<std::vector<Cell> *> bodyLines;
    for (Piece &piece : m_pieces) {
        if (piece.kind == Piece::Line)
            bodyLines.push_back(&piece.cells);
    }
    readingmarks::show(bodyLines, work.verse);
    if (work.ci.ci) {
        cipureading::show(bodyLines, work.ci);
        m_ciLegend = work.ci.legend;
        m_ciTune = work.ci.tune;
        m_ciPattern = work.ci.patternIndex;
        m_signs = work.ci.pattern.has_value();
        if (m_signs)
            m_ciLegend += cipureading::signLegend();
    }
    bool anyTone = false;
    for (const std::vector<Cell> *cells : bodyLines)
        for (const Cell &cell : *cells)
            anyTone = anyTone || cell.tone != tone::Class::Unknown;
    // The legend follows the poem's last line.
    if (anyTone || !m_ciLegend.isEmpty()) {
        const auto last = std::find_if(m_pieces.rbegin(), m_pieces.rend(),
                                       [](const Piece &p) { return p.kind == Piece::Line; });
        m_pieces.insert(last.base(), Piece{Piece::Legend, 0, 0, {}});
        m_legend = readingmarks::legend(work.verse, verseform::keepsPatterns(work.verse.form));
    }
    for (const Piece &piece : m_pieces) {
        if (piece.kind != Piece::Title && piece.kind != Piece::Line)
            continue;
        QString text, readings;
        for (const Cell &cell : piece.cells) {
            text += cell.character;
            readings += cell.reading.isEmpty() ? cell.character : QLatin1Char(' ') + cell.reading;
        }
        m_accessible += text + QStringLiteral("（") + readings.trimmed() + QStringLiteral("）\n");
    }
}

struct Page::Layout {
    Formats formats;
    ColumnWidths title, body;
    qreal labelWidth;
};

Page::Layout Page::layout(const QFont &font) const {
    const Formats formats = formatsFor(font);
    const QFontMetricsF readings(formats.readingFont), characters(font);
    qreal widestTitle = 0, widestBody = 0;
    for (const Piece &piece : m_pieces) {
        qreal &widest = piece.kind == Piece::Title ? widestTitle : widestBody;
        for (const Cell &cell : piece.cells)
            widest = std::max(widest, readings.horizontalAdvance(cell.reading));
    }
    return {formats,
            {widestTitle, characters, readings, formats.gap},
            {widestBody, characters, readings, formats.gap},
            characters.horizontalAdvance(titleLabel) + formats.gap};
}

std::vector<std::vector<int>> Page::breaksOf(const Layout &layout, int width) const {
    std::vector<std::vector<int>> breaks(m_pieces.size());
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces[i];
        if (piece.kind == Piece::Title)
            breaks[i] = lineBreaks(piece.cells, layout.title, width, layout.labelWidth);
        else if (piece.kind == Piece::Line)
            breaks[i] = lineBreaks(piece.cells, layout.body, width, 0);
    }
    return breaks;
}

std::vector<int> Page::flattened(const std::vector<std::vector<int>> &breaks) {
    std::vector<int> all;
    for (const std::vector<int> &piece : breaks) {
        all.insert(all.end(), piece.begin(), piece.end());
        all.push_back(-1);
    }
    return all;
}

Page::Measure Page::measureOf(int width, const QFont &font) {
    const int textPixels = font.pixelSize() > 0 ? font.pixelSize() : 16;
    const int measure = maxMeasureInCharacters * textPixels;
    if (width <= measure)
        return {width, 0};
    // The margin in steps of 8 pixels: a window or splitter dragged wider lays a long poem
    // out again every few pixels, not at every one.
    constexpr int step = 8;
    return {measure, (width - measure) / 2 / step * step};
}

std::vector<int> Page::rowBreaks(int width, const QFont &font) const {
    const Measure measure = measureOf(width, font);
    std::vector<int> all = flattened(breaksOf(layout(font), measure.lines));
    all.push_back(measure.side);
    return all;
}

std::vector<int> Page::fill(QTextDocument &document, int width, const QFont &font) const {
    const Layout layout = this->layout(font);
    const Formats &f = layout.formats;
    const Measure measure = measureOf(width, font);
    const std::vector<std::vector<int>> allBreaks = breaksOf(layout, measure.lines);

    document.clear();
    document.setUndoRedoEnabled(false);
    // A wide view keeps the text to its measure, in the middle: the root frame's margins,
    // which the plain view gets back when the document is cleared for it.
    if (measure.side > 0) {
        QTextFrameFormat frame = document.rootFrame()->frameFormat();
        frame.setLeftMargin(document.documentMargin() + measure.side);
        frame.setRightMargin(document.documentMargin() + measure.side);
        document.rootFrame()->setFrameFormat(frame);
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setBlockFormat(spacer());
    bool first = true;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces[i];
        switch (piece.kind) {
        case Piece::Plain:
            insertParagraph(cursor, m_plainText, piece.from, piece.to, m_red, first);
            break;
        case Piece::Legend:
            if (isSpacer(cursor.block()))
                cursor.setBlockFormat(QTextBlockFormat());
            else
                cursor.insertBlock(QTextBlockFormat());
            cursor.insertText(m_legend, f.legend);
            if (!m_ciLegend.isEmpty()) {
                if (!m_legend.isEmpty())
                    cursor.insertBlock(QTextBlockFormat());
                QTextCharFormat ci = f.legend;
                if (!m_ciTune.isEmpty()) {
                    ci.setAnchor(true);
                    ci.setAnchorHref(tuneLink(m_ciTune, m_ciPattern));
                }
                cursor.insertText(m_ciLegend, ci);
            }
            break;
        case Piece::Title:
        case Piece::Line: {
            const bool isTitle = piece.kind == Piece::Title;
            const ColumnWidths &widths = isTitle ? layout.title : layout.body;
            std::vector<int> breaks = allBreaks[i];
            breaks.push_back(int(piece.cells.size()));
            int from = 0;
            for (std::size_t row = 0; row < breaks.size(); ++row) {
                if (!isSpacer(cursor.block()))
                    cursor.insertBlock(spacer());
                const QString label = isTitle && row == 0 ? titleLabel : QString();
                insertRow(cursor, piece.cells.data() + from, breaks[row] - from, widths, label,
                          m_red.empty() ? false : m_red[0], row > 0, m_signs && !isTitle, f);
                from = breaks[row];
            }
            break;
        }
        }
        first = false;
    }
    cursor.endEditBlock();
    std::vector<int> all = flattened(allBreaks);
    all.push_back(measure.side);
    return all;
}

QString Page::tuneLink(const QString &tune, int pattern) {
    return QStringLiteral("cipu:") + tune +
           (pattern >= 0 ? QStringLiteral("#") + QString::number(pattern) : QString());
}

QString Page::tuneOfLink(const QString &href) {
    return href.startsWith(QStringLiteral("cipu:")) ? href.mid(5).section(u'#', 0, 0) : QString();
}

int Page::patternOfLink(const QString &href) {
    bool ok = false;
    const int pattern = href.section(u'#', 1, 1).toInt(&ok);
    return href.startsWith(QStringLiteral("cipu:")) && ok && pattern >= 0 ? pattern : -1;
}

bool fits(const Poem &poem) {
    return poem.title.size() + poem.text.size() <= maxCharacters;
}

int marksRowOf(const QTextTable &table) {
    if (table.rows() <= 3)
        return 3;
    for (int c = 0; c < table.columns(); ++c) {
        const QTextBlock block = table.cellAt(3, c).firstCursorPosition().block();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().boolProperty(patternSignProperty))
                return 4;
    }
    return 3;
}

QString selectedText(const QTextCursor &selection) {
    // A selection from one cell of a line into another takes whole cells: the characters of
    // the rows of characters among them.
    if (selection.hasComplexSelection() && selection.currentTable()) {
        QTextTable *table = selection.currentTable();
        int firstRow = 0, rows = 0, firstColumn = 0, columns = 0;
        selection.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
        QString out;
        for (int r = firstRow; r < firstRow + rows; ++r) {
            for (int c = firstColumn; c < firstColumn + columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // a merged cell, taken where it starts
                const QTextBlock block = cell.firstCursorPosition().block();
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    if (it.fragment().charFormat().intProperty(roleProperty) == Character)
                        out += it.fragment().text();
                }
            }
        }
        return out;
    }
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QTextDocument *document = selection.document();
    QString out;
    QTextTable *lastTable = nullptr;
    bool begun = false;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        if (isSpacer(block))
            continue;
        QTextTable *table = QTextCursor(block).currentTable();
        QString piece;
        bool onlyReaderText = block.begin() != block.end();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().intProperty(roleProperty) != Character)
                continue;
            onlyReaderText = false;
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                piece += fragment.text().mid(from - fragment.position(), to - from);
        }
        // Readings, tone marks and the legend are the reader's, not the poem's.
        if (onlyReaderText)
            continue;
        const bool sameLine =
            table != nullptr &&
            (table == lastTable ||
             (lastTable != nullptr && table->format().boolProperty(continuationProperty)));
        if (begun && !sameLine)
            out += QLatin1Char('\n');
        out += piece;
        begun = true;
        lastTable = table;
    }
    return out;
}

} // namespace readingpage
