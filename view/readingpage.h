#pragma once

#include "pinyin/tone.h"
#include "service/poem.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QString>
#include <QTextFormat>
#include <vector>

class QPointF;
class QTextBlock;
class QTextCursor;
class QTextDocument;

// The poem as the reading mode shows it: over each character of the title and the text its
// pinyin, under it its tone class (平 or 仄, none where either will do or it is unknown);
// the places where regulated verse breaks its patterns in orange, with a legend; notes in
// parentheses inside the poem's lines, and every other line, as the plain view shows them.
// Each character of the plain view text is shown once, in the same order, so the search
// term is marked where the plain view marks it.
namespace readingpage {

// A line takes one paragraph of cells per row; a row that goes on with the line of the row
// before it carries this property, true, in its paragraph's format.
inline constexpr int continuationProperty = QTextFormat::UserProperty + 3;

// The most characters of title and text the reading mode lays out: more than twice the
// longest work of the catalogue (6,930 characters, 13.8 KB as stored). A longer one is a
// damaged catalogue's, and laying it out would hold the window for seconds and take
// gigabytes: it is shown as plain text.
inline constexpr qsizetype maxCharacters = 16000;
bool fits(const Poem &poem);

// One character of a line and what is shown with it.
struct Cell {
    QString character;
    QString reading;
    // The catalogue's tone as the cell is made, the tone in verse once it is read; 中 is
    // never a break.
    tone::Class tone = tone::Class::Unknown;
    bool red = false;
    bool fault = false;
    bool rescue = false;   // takes part in a 拗救: marked apart from a break, never orange
    bool note = false;     // in a note inside a line of the poem: shown as text, never read
    bool entering = false; // 入声, marked under its tone
    QString rhyme;         // under a rhyming line end: its group (and 借邻韵, 出韵, 换韵)
    QString toolTip;       // at a break or a rhyme out of its group: the rule, what is wanted
    // In a ci with a pattern (view/cipureading): the pattern's sign (平, 仄 or 中), whether
    // the character's tone departs from it, and whether it is a rhyme place of the pattern
    // and rhymes there.
    QChar sign;
    bool departs = false;
    enum class RhymePlace : char { None, Place, Rhymes, Misses } rhymePlace = RhymePlace::None;
    bool stanzaEnd = false; // a ci's first stanza (上阕) ends here: the next row stands apart
};

class Page {
  public:
    // Reads the poem (pinyin/reading: its text, title and genre, the catalogue's tones as a
    // hint) and lays out the text the plain view shows of it, composed from the poem's parts
    // as the view composes them; term, where not empty, is marked red as the plain view
    // marks it.
    // ciPattern: a ci's pattern the reader chose (reading::Known::pattern), -1 for the one
    // that fits.
    Page(const Poem &poem, const tone::CatalogueTones &tones, const QString &term,
         int ciPattern = -1);

    // The text of the plain view, which the copy commands copy.
    const QString &plainText() const { return m_plainText; }
    // Each line of title and text with its readings, for screen readers.
    const QString &accessible() const { return m_accessible; }
    // The tune a ci was found to be of; empty for none and for other works.
    const QString &ciTune() const { return m_ciTune; }
    // The link of a ci's legend to its tune and pattern ("cipu:念奴娇#1": the tune's name and
    // the pattern's place among the tune's, from 0), the tune of a link (empty for none) and
    // its pattern (-1 for none).
    static QString tuneLink(const QString &tune, int pattern);
    static QString tuneOfLink(const QString &href);
    static int patternOfLink(const QString &href);

    // The widest the text runs, in characters of the view's font: a wider view keeps the
    // text to this measure, in its middle.
    static constexpr int maxMeasureInCharacters = 40;

    // Where the lines of title and text go on in a next row, in a width of the view, for
    // the view's font, and the margin either side of the measure: the page needs laying
    // out again only where these change. A line goes on in a next row after a clause's
    // punctuation; a clause wider than the row goes on where it must, never before a mark.
    std::vector<int> rowBreaks(int width, const QFont &font) const;
    // Lays the page out into the document; returns the row breaks it used.
    std::vector<int> fill(QTextDocument &document, int width, const QFont &font) const;

  private:
    struct Measure {
        int lines; // the width the rows take
        int side;  // the margin either side of them
    };
    static Measure measureOf(int width, const QFont &font);
    struct Layout;
    Layout layout(const QFont &font) const;
    // Each piece's row breaks (none for a piece that is not a line), all of them flattened
    // as rowBreaks gives them.
    std::vector<std::vector<int>> breaksOf(const Layout &layout, int width) const;
    static std::vector<int> flattened(const std::vector<std::vector<int>> &breaks);

    struct Piece {
        enum Kind { Plain, Title, Line, Legend } kind = Plain;
        qsizetype from = 0, to = 0; // in the plain text
        std::vector<Cell> cells;
    };
    QString m_plainText;
    QString m_accessible;
    QString m_legend;
    // A ci's line of the legend (view/cipureading), a link to its tune where one was found.
    QString m_ciLegend, m_ciTune;
    int m_ciPattern = -1; // the pattern's place among its tune's
    bool m_signs = false; // the lines show a pattern's signs under the tones
    std::vector<Piece> m_pieces;
    std::vector<bool> m_red;
};

// A cell of the page as its document holds it (view/readingpagecell), read back by the copy
// commands, the notes under the pointer and the tests.
struct ShownCell {
    int position = -1; // of its object character in the document; -1 for no cell
    QString character, reading, tone;
    QString sign;        // a ci's pattern sign, with 韵 after it at a rhyme place
    QString under;       // the labels under it, a line each
    bool label = false;  // the title's 【标题】：, before its characters
    bool red = false;    // the search term
    bool marked = false; // a break, a departure from a ci's pattern or a missed rhyme
    bool signs = false;  // its row shows a ci's pattern signs
    QString toolTip;
    qreal width = 0;
    QFont characterFont, markFont; // the character's; the reading's, the tone's and the marks'
};
struct ShownRow {
    bool goesOn = false; // with the line of the row before
    std::vector<ShownCell> cells;
};
// Whether a paragraph of the document is a row of cells; its cells.
bool isRow(const QTextBlock &block);
std::vector<ShownCell> cellsOf(const QTextBlock &row);
// The rows of the title and of the poem's lines, in order; whether there are any.
std::vector<ShownRow> shownRows(const QTextDocument &document);
bool showsPage(const QTextDocument &document);
// The cell under a point of the laid out document, in its coordinates; position -1 for none.
ShownCell cellAt(const QTextDocument &document, const QPointF &point);

// The selected text as the plain view would give it: the characters without their
// readings and tones, a line break after each line.
QString selectedText(const QTextCursor &selection);

} // namespace readingpage
