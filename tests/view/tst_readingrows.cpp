// How the reading mode breaks a line of verse into rows: after a clause where the row cannot
// hold the line, inside a clause only where the clause is wider than the row, never before
// a closing mark; and how a wide view keeps the text to a measure in its middle.
#include "service/poem.h"
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/famousci.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"
#include "view/poemtext.h"
#include "view/readingpage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <numeric>

namespace {

QFont pageFont() {
    QFont font;
    font.setPixelSize(16);
    return font;
}

// One row as the page shows it: its characters, and the width its columns take.
struct Row {
    QString characters;
    qreal width = 0;
};

// The rows of the poem's lines, each line's rows together (the title's left out).
QList<QList<Row>> lineRows(const QTextDocument &document) {
    QList<QList<Row>> lines;
    for (const readingpage::ShownRow &shown : readingpage::shownRows(document)) {
        if (lines.isEmpty() || !shown.goesOn)
            lines.append(QList<Row>());
        Row row;
        for (const readingpage::ShownCell &cell : shown.cells) {
            if (cell.label)
                continue;
            row.width += cell.width;
            row.characters += cell.character;
        }
        lines.last().append(row);
    }
    if (!lines.isEmpty())
        lines.removeFirst(); // the title
    return lines;
}

Poem recordOf(const QString &text) {
    Poem poem;
    poem.title = QStringLiteral("题");
    poem.author = QStringLiteral("佚名");
    poem.dynasty = QStringLiteral("唐");
    poem.text = text;
    poem.hasContent = true;
    return poem;
}

// The rows of each line of the text laid out in a width.
QList<QList<Row>> rowsIn(const QString &text, int width, QTextDocument *document = nullptr) {
    const Poem record = recordOf(text);
    const readingpage::Page page(record, {}, QString());
    QTextDocument own;
    QTextDocument &into = document ? *document : own;
    page.fill(into, width, pageFont());
    return lineRows(into);
}

// The widths of a line's columns, read from the line laid out in any rows.
QList<qreal> columnWidths(const QString &line) {
    const Poem record = recordOf(line);
    const readingpage::Page page(record, {}, QString());
    QTextDocument document;
    page.fill(document, 100000, pageFont());
    QList<qreal> widths;
    bool inLine = false;
    for (const readingpage::ShownRow &row : readingpage::shownRows(document)) {
        if (inLine && !row.goesOn)
            break;
        inLine = inLine || (!row.cells.empty() && row.cells.front().character == line.left(1));
        if (inLine)
            for (const readingpage::ShownCell &cell : row.cells)
                widths.append(cell.width);
    }
    return widths;
}

QStringList texts(const QList<Row> &rows) {
    QStringList out;
    for (const Row &row : rows)
        out.append(row.characters);
    return out;
}

const QString closingMarks = QStringLiteral("，。、；：？！）」』”》…—,.;:?!)");
const QString clauseMarks = QStringLiteral("，。、；：？！…—");

bool fontGivesWidths() {
    return QFontMetricsF(pageFont()).horizontalAdvance(QStringLiteral("床前明月光")) >= 5 * 12;
}

} // namespace

class TestReadingRows : public WindowFixture {
    Q_OBJECT
  private slots:
    void aRowEndsAfterAClause_data();
    void aRowEndsAfterAClause();
    void aLongClauseGoesOnWhereItMust_data();
    void aLongClauseGoesOnWhereItMust();
    void everyWidthKeepsClausesThatFit();
    void aWideViewKeepsTheMeasureInTheMiddle();
    void everyMarkStaysOnOneLine_data();
    void everyMarkStaysOnOneLine();
};

// A row that holds one clause and part of the next ends after the first: the clause that
// does not fit starts the next row whole.
void TestReadingRows::aRowEndsAfterAClause_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("clauseColumns"); // the columns of the first clause, its mark too
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("登高") << QStringLiteral("风急天高猿啸哀，渚清沙白鸟飞回。") << 8
                          << QStringList{QStringLiteral("风急天高猿啸哀，"),
                                         QStringLiteral("渚清沙白鸟飞回。")};
    QTest::newRow("将进酒") << QStringLiteral("君不见黄河之水天上来，奔流到海不复回。") << 11
                            << QStringList{QStringLiteral("君不见黄河之水天上来，"),
                                           QStringLiteral("奔流到海不复回。")};
    QTest::newRow("黄鹤楼") << QStringLiteral("昔人已乘黄鹤去，此地空余黄鹤楼。") << 8
                            << QStringList{QStringLiteral("昔人已乘黄鹤去，"),
                                           QStringLiteral("此地空余黄鹤楼。")};
    // A quotation's closing mark stays with the clause it closes, its opening one with the
    // clause it opens; the view shows curly quotes straight.
    QTest::newRow("closing quote")
        << QStringLiteral("「床前明月光。」疑是地上霜。") << 8
        << QStringList{QStringLiteral("「床前明月光。」"), QStringLiteral("疑是地上霜。")};
    QTest::newRow("straight quotes")
        << QStringLiteral("床前明月光，\"疑是地上霜。\"") << 6
        << QStringList{QStringLiteral("床前明月光，"), QStringLiteral("\"疑是地上霜。\"")};
}

void TestReadingRows::aRowEndsAfterAClause() {
    QFETCH(QString, line);
    QFETCH(int, clauseColumns);
    QFETCH(QStringList, rows);
    if (!fontGivesWidths())
        QSKIP("no font here gives the characters their width");
    const QList<qreal> widths = columnWidths(line);
    QVERIFY(widths.size() > clauseColumns + 3);
    // Room for the first clause and three columns of the next, never the whole line.
    qreal width = 0;
    for (int c = 0; c < clauseColumns + 3; ++c)
        width += widths[c];
    const QList<QList<Row>> shown = rowsIn(line, int(width) + 1);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(texts(shown[0]), rows);
    // Where the whole line fits, it takes one row.
    const qreal whole = std::accumulate(widths.cbegin(), widths.cend(), 0.0);
    if (whole <= readingpage::Page::maxMeasureInCharacters * 16)
        QCOMPARE(texts(rowsIn(line, int(whole) + 1)[0]), QStringList{line});
}

// A clause wider than the row goes on in next rows, each as full as it can be without a
// closing mark at its start.
void TestReadingRows::aLongClauseGoesOnWhereItMust_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("columns"); // what the row holds
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("five a row") << QStringLiteral("君不见黄河之水天上来，奔流到海不复回。") << 5
                                << QStringList{QStringLiteral("君不见黄河"),
                                               QStringLiteral("之水天上"), QStringLiteral("来，"),
                                               QStringLiteral("奔流到海不"),
                                               QStringLiteral("复回。")};
    QTest::newRow("a mark after a mark")
        << QStringLiteral("床前明月光！？疑是") << 3
        << QStringList{QStringLiteral("床前明"), QStringLiteral("月光！？"),
                       QStringLiteral("疑是")};
}

void TestReadingRows::aLongClauseGoesOnWhereItMust() {
    QFETCH(QString, line);
    QFETCH(int, columns);
    QFETCH(QStringList, rows);
    if (!fontGivesWidths())
        QSKIP("no font here gives the characters their width");
    // Columns of characters with readings are as wide as each other; a mark's is narrower.
    const QList<qreal> widths = columnWidths(line);
    const qreal widest = *std::max_element(widths.cbegin(), widths.cend());
    const int width = int(widest * columns) + 1;
    const QList<QList<Row>> shown = rowsIn(line, width);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(texts(shown[0]), rows);
    for (const Row &row : shown[0])
        QVERIFY2(row.width <= width, qPrintable(row.characters));
}

// At every width from a few columns to the whole line: the rows hold the line once, in
// order; no row starts with a closing mark; a row that ends inside a clause holds no clause
// end before it (else it would have ended there) and no row is wider than the view.
void TestReadingRows::everyWidthKeepsClausesThatFit() {
    if (!fontGivesWidths())
        QSKIP("no font here gives the characters their width");
    const QStringList lines = {
        QStringLiteral("风急天高猿啸哀，渚清沙白鸟飞回。"),
        QStringLiteral("床前明月光（一作：看月光），疑是地上霜。"),
        QStringLiteral("人生得意须尽欢，莫使金樽空对月；天生我材必有用。"),
        QStringLiteral("\"君不见，黄河之水天上来，奔流到海不复回！\""),
    };
    for (const QString &line : lines) {
        const QList<qreal> widths = columnWidths(line);
        const qreal widest = *std::max_element(widths.cbegin(), widths.cend());
        for (int width = int(widest * 2) + 1; width < 1200; width += 7) {
            const QList<QList<Row>> shown = rowsIn(line, width);
            QCOMPARE(shown.size(), 1);
            const QList<Row> &rows = shown[0];
            const QString context = line + QStringLiteral(" @") + QString::number(width);
            QCOMPARE(texts(rows).join(QString()), line);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const QString &text = rows[r].characters;
                QVERIFY2(rows[r].width <= width, qPrintable(context));
                if (r > 0)
                    QVERIFY2(!closingMarks.contains(text.front()), qPrintable(context));
                if (r + 1 < rows.size() && !clauseMarks.contains(text.back()) &&
                    !closingMarks.contains(text.back()))
                    for (const QChar c : text.chopped(1))
                        QVERIFY2(!clauseMarks.contains(c), qPrintable(context + u' ' + text));
            }
        }
    }
}

// Maximized, the reading mode keeps the lines to a measure in the middle of the view; a
// view narrower than the measure uses its width; the plain view always does.
void TestReadingRows::aWideViewKeepsTheMeasureInTheMiddle() {
    makeCatalogueFolder();
    userSettings().remove(QStringLiteral("readingMode"));
    userSettings().remove(QStringLiteral("poemTextPixels"));
    QVERIFY(openWindow());
    QTextEdit *view = ui(*w).poemView;
    const auto margins = [view] {
        const QTextFrameFormat frame = view->document()->rootFrame()->frameFormat();
        return std::pair{frame.leftMargin(), frame.rightMargin()};
    };
    const qreal documentMargin = view->document()->documentMargin();
    clickWork(*w, "1");
    Controls::find<QAction>(w.get(), "readingModeAction")->trigger();
    QCOMPARE(margins(), (std::pair{documentMargin, documentMargin}));

    w->resize(1800, 700);
    QTRY_VERIFY(margins().first > documentMargin);
    const auto [left, right] = margins();
    QCOMPARE(left, right);
    const qreal measure = view->viewport()->width() - left - right;
    QVERIFY2(measure <= readingpage::Page::maxMeasureInCharacters * 16 + 4 + 16,
             qPrintable(QString::number(measure)));
    QVERIFY2(measure >= readingpage::Page::maxMeasureInCharacters * 16 - 8,
             qPrintable(QString::number(measure)));
    // Every line's rows sit inside the measure.
    for (const QList<Row> &rows : lineRows(*view->document()))
        for (const Row &row : rows)
            QVERIFY(row.width <= measure);

    // The plain view is the view's full width.
    Controls::find<QAction>(w.get(), "readingModeAction")->trigger();
    QCOMPARE(margins(), (std::pair{documentMargin, documentMargin}));
    Controls::find<QAction>(w.get(), "readingModeAction")->trigger();
    QVERIFY(margins().first > documentMargin);
    w->resize(807, 585);
    QTRY_COMPARE(margins(), (std::pair{documentMargin, documentMargin}));
    Controls::find<QAction>(w.get(), "readingModeAction")->trigger();
    w.reset();
}

// Under a rhyme the labels (入, 第十八部, 首句借邻韵) each keep to one line of their cell: a
// label broken inside reads as two.
void TestReadingRows::everyMarkStaysOnOneLine_data() {
    addFamousCiRows();
    // A 七绝 whose first line borrows its rhyme from the neighbouring group.
    QTest::newRow("首句借邻韵") << QStringLiteral("题")
                                << QStringLiteral("清明时节雨纷纷，路上行人欲断魂。\n借问酒家何处"
                                                  "有？牧童遥指杏花村。")
                                << QString() << 0;
}

void TestReadingRows::everyMarkStaysOnOneLine() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, tune);
    if (!fontGivesWidths())
        QSKIP("no font here gives the characters their width");
    Poem record = recordOf(text);
    record.title = title;
    record.genre = tune.isEmpty() ? QStringLiteral("七绝") : QStringLiteral("词");
    const readingpage::Page page(record, {}, QString());
    QTextDocument document;
    document.setDefaultFont(pageFont());
    const int width = 500;
    page.fill(document, width, pageFont());
    document.setTextWidth(width);
    document.documentLayout()->documentSize(); // lays the document out
    int labels = 0;
    // Every cell: readings, characters, tones, a ci's signs (平韵 at a rhyme place) and the
    // marks under them, each within its column.
    for (const readingpage::ShownRow &row : readingpage::shownRows(document)) {
        for (const readingpage::ShownCell &cell : row.cells) {
            if (cell.label)
                continue;
            const QFontMetricsF characters(cell.characterFont), marks(cell.markFont);
            QFont bold = cell.markFont;
            bold.setBold(true);
            QVERIFY2(characters.horizontalAdvance(cell.character) <= cell.width,
                     qPrintable(cell.character));
            QStringList shown{cell.reading, cell.tone};
            for (const QString &label : cell.under.split(u'\n', Qt::SkipEmptyParts)) {
                shown.append(label);
                ++labels;
            }
            for (const QString &part : shown)
                QVERIFY2(marks.horizontalAdvance(part) <= cell.width, qPrintable(part));
            QVERIFY2(QFontMetricsF(bold).horizontalAdvance(cell.sign) <= cell.width,
                     qPrintable(cell.sign));
        }
    }
    QVERIFY(labels > 0);
}

QTEST_MAIN(TestReadingRows)
#include "tst_readingrows.moc"
