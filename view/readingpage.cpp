#include "view/readingpage.h"

#include "pinyin/analysis.h"
#include "pinyin/annotator.h"
#include "pinyin/reading.h"
#include "pinyin/verseform.h"
#include "view/cipureading.h"
#include "view/highlight.h"
#include "view/poemtext.h"
#include "view/readingmarks.h"
#include "view/readingpagecell.h"
#include "view/readingrows.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>

namespace readingpage {

using readingrows::ColumnWidths;
using readingrows::labelsUnder;
using readingrows::lineBreaks;

namespace {

const QString titleLabel = QStringLiteral("【标题】：");

// The legend's text, which the copy commands leave out: it is the reader's, not the poem's.
constexpr int legendProperty = QTextFormat::UserProperty + 1;
// A paragraph that holds a row of cells: of the title or of a line of the poem.
constexpr int rowProperty = QTextFormat::UserProperty + 2;

const QColor toneColour(128, 128, 128);

struct Formats {
    QTextCharFormat legend;
    QFont characterFont;
    int readingPixels = 8;
    qreal gap = 0; // between the readings of neighbouring characters
};

int readingPixels(int textPixels) {
    return std::max(8, textPixels * 5 / 8);
}

Formats formatsFor(const QFont &font) {
    const int textPixels = font.pixelSize() > 0 ? font.pixelSize() : 16;
    Formats f;
    f.characterFont = font;
    f.readingPixels = readingPixels(textPixels);
    f.gap = textPixels / 3.0;
    f.legend.setProperty(QTextFormat::FontPixelSize, std::max(8, textPixels * 3 / 4));
    f.legend.setForeground(toneColour);
    f.legend.setProperty(legendProperty, true);
    return f;
}

// The document's paragraphs are written one after the other: the first into the empty
// paragraph a document starts with.
void beginParagraph(QTextCursor &cursor, const QTextBlockFormat &format, bool first) {
    if (first)
        cursor.setBlockFormat(format);
    else
        cursor.insertBlock(format, QTextCharFormat());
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

void insertText(QTextCursor &cursor, const QString &text, bool red) {
    QTextCharFormat format;
    if (red)
        format.setForeground(QColor(255, 0, 0));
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
    beginParagraph(cursor, QTextBlockFormat(), first);
    qsizetype i = from;
    while (i < to) {
        qsizetype j = i;
        while (j < to && red[size_t(j)] == red[size_t(i)])
            ++j;
        insertText(cursor, plain.mid(i, j - i), red[size_t(i)]);
        i = j;
    }
}

// One row of a line as a paragraph of cells (view/readingpagecell). A label, where given,
// takes a cell of its own before the characters.
void insertRow(QTextCursor &cursor, const Cell *cells, int count, const ColumnWidths &widths,
               const QString &label, qreal labelWidth, bool labelRed, bool continuation, bool signs,
               bool stanzaEnd, const Formats &f, bool first) {
    QTextBlockFormat format;
    format.setProperty(rowProperty, true);
    format.setProperty(continuationProperty, continuation);
    // A ci's second stanza stands apart from its first, as editions print it: a blank
    // line's height below the row that ends the first.
    format.setBottomMargin(stanzaEnd ? 4 + QFontMetricsF(f.characterFont).height() : 4);
    format.setNonBreakableLines(true); // the rows are broken by the page, never by Qt
    beginParagraph(cursor, format, first);
    readingpagecell::RowLook look{f.characterFont, f.readingPixels, signs, 0};
    for (int k = 0; k < count; ++k)
        look.markLines = std::max(look.markLines, int(labelsUnder(cells[k]).size()));
    const QString object(QChar::ObjectReplacementCharacter);
    if (!label.isEmpty())
        cursor.insertText(object,
                          readingpagecell::labelFormatOf(label, labelRed, look, labelWidth));
    for (int k = 0; k < count; ++k)
        cursor.insertText(object, readingpagecell::formatOf(cells[k], look, widths.of(cells[k])));
}

} // namespace

Page::Page(const Poem &poem, const tone::CatalogueTones &tones, const QString &term, int ciPattern)
    : m_plainText(shownText(poemtext::compose(poem))), m_red(redPositions(m_plainText, term)) {
    const reading::Reading work =
        reading::read(poem.text, {poem.id, poem.title, poem.author, poem.genre, tones, false,
                                  ciPattern, poem.dynasty});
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
    QFont readingFont = font;
    readingFont.setPixelSize(formats.readingPixels);
    const QFontMetricsF readings(readingFont), characters(font);
    qreal widestTitle = 0, widestBody = 0;
    QHash<QString, qreal> measured; // a reading is measured once
    for (const Piece &piece : m_pieces) {
        qreal &widest = piece.kind == Piece::Title ? widestTitle : widestBody;
        for (const Cell &cell : piece.cells) {
            auto it = measured.constFind(cell.reading);
            if (it == measured.cend())
                it = measured.insert(cell.reading, readings.horizontalAdvance(cell.reading));
            widest = std::max(widest, *it);
        }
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
    readingpagecell::drawCellsIn(document);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces[i];
        switch (piece.kind) {
        case Piece::Plain:
            insertParagraph(cursor, m_plainText, piece.from, piece.to, m_red, first);
            first = false;
            break;
        case Piece::Legend:
            beginParagraph(cursor, QTextBlockFormat(), first);
            first = false;
            cursor.insertText(m_legend, f.legend);
            if (!m_ciLegend.isEmpty()) {
                if (!m_legend.isEmpty())
                    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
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
                const QString label = isTitle && row == 0 ? titleLabel : QString();
                insertRow(cursor, piece.cells.data() + from, breaks[row] - from, widths, label,
                          layout.labelWidth, m_red.empty() ? false : m_red[0], row > 0,
                          m_signs && !isTitle,
                          std::any_of(piece.cells.begin() + from, piece.cells.begin() + breaks[row],
                                      [](const Cell &c) { return c.stanzaEnd; }),
                          f, first);
                first = false;
                from = breaks[row];
            }
            break;
        }
        }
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

bool isRow(const QTextBlock &block) {
    return block.blockFormat().boolProperty(rowProperty);
}

std::vector<ShownCell> cellsOf(const QTextBlock &row) {
    std::vector<ShownCell> cells;
    for (auto it = row.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Cells alike in every way share a format, and so a fragment.
        if (readingpagecell::isCell(fragment.charFormat()))
            for (int k = 0; k < fragment.length(); ++k)
                cells.push_back(
                    readingpagecell::shownOf(fragment.charFormat(), fragment.position() + k));
    }
    return cells;
}

std::vector<ShownRow> shownRows(const QTextDocument &document) {
    std::vector<ShownRow> rows;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (isRow(block))
            rows.push_back(
                {block.blockFormat().boolProperty(continuationProperty), cellsOf(block)});
    return rows;
}

bool showsPage(const QTextDocument &document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (isRow(block))
            return true;
    return false;
}

ShownCell cellAt(const QTextDocument &document, const QPointF &point) {
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const int near = layout->hitTest(point, Qt::FuzzyHit);
    // The place nearest the point is before or after the cell under it.
    for (const int at : {near, near - 1}) {
        const QTextBlock block = document.findBlock(at);
        if (at < 0 || !isRow(block) || at >= block.position() + block.length() - 1)
            continue;
        const int inBlock = at - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(inBlock);
        if (!line.isValid())
            continue;
        const QPointF origin = block.layout()->position();
        const qreal left = origin.x() + line.cursorToX(inBlock);
        const qreal right = origin.x() + line.cursorToX(inBlock + 1);
        const qreal top = origin.y() + line.y();
        if (point.x() < left || point.x() >= right || point.y() < top ||
            point.y() >= top + line.height())
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().contains(at) && readingpagecell::isCell(it.fragment().charFormat()))
                return readingpagecell::shownOf(it.fragment().charFormat(), at);
    }
    return {};
}

QString selectedText(const QTextCursor &selection) {
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QTextDocument *document = selection.document();
    QString out;
    bool lastWasRow = false;
    bool begun = false;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        QString piece;
        bool onlyReaderText = block.begin() != block.end();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // The legend is the reader's, not the poem's.
            if (format.boolProperty(legendProperty))
                continue;
            onlyReaderText = false;
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            if (readingpagecell::isCell(format))
                piece += readingpagecell::shownOf(format, from).character.repeated(to - from);
            else
                piece += fragment.text().mid(from - fragment.position(), to - from);
        }
        if (onlyReaderText)
            continue;
        const bool row = isRow(block);
        const bool sameLine =
            row && lastWasRow && block.blockFormat().boolProperty(continuationProperty);
        if (begun && !sameLine)
            out += QLatin1Char('\n');
        out += piece;
        begun = true;
        lastWasRow = row;
    }
    return out;
}

} // namespace readingpage
