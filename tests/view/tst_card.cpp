// The share card's layout: which cell each character takes, the vertical forms of the
// punctuation, wrapping and limits; and the card's size following its text.
#include "view/cardlayout.h"
#include "view/sharecard.h"

#include <QTest>

namespace {

// The cells as "glyph@column,row" (with "^" for the upper right), in order.
QStringList cells(const card::Layout &layout) {
    QStringList out;
    for (const card::Cell &cell : layout.cells)
        out.append(cell.glyph + u'@' + QString::number(cell.column) + u',' +
                   QString::number(cell.row) +
                   (cell.place == card::Place::UpperRight ? QStringLiteral("^") : QString()));
    return out;
}

} // namespace

class TestCard : public QObject {
    Q_OBJECT
  private slots:
    void vertical_data();
    void vertical();
    void horizontalRowsWrap();
    void verticalForms_data();
    void verticalForms();
    void cardGrowsWithItsText();
};

void TestCard::vertical_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("maxColumns");
    QTest::addColumn<QStringList>("poemCells"); // the cells after title and byline
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("cut");
    QTest::newRow("a line a column, commas upper right")
        << QStringList{"床前，", "举头。"} << 14 << 30
        << QStringList{"床@3,0", "前@3,1", "，@3,2^", "举@4,0", "头@4,1", "。@4,2^"} << 5 << 3
        << false;
    QTest::newRow("a long line goes on in the next column")
        << QStringList{"一二三四五"} << 3 << 30
        << QStringList{"一@3,0", "二@3,1", "三@3,2", "四@4,0", "五@4,1"} << 5 << 3 << false;
    QTest::newRow("a blank line between stanzas is an empty column")
        << QStringList{"甲", "", "乙"} << 14 << 30 << QStringList{"甲@3,0", "乙@5,0"} << 6 << 2
        << false;
    QTest::newRow("a surrogate pair is one character, spaces are none")
        << QStringList{"𠀀 乙"} << 14 << 30 << QStringList{"𠀀@3,0", "乙@3,1"} << 4 << 2 << false;
    QTest::newRow("beyond the limit the card shows the opening")
        << QStringList{"甲", "乙", "丙"} << 14 << 4 << QStringList{"甲@3,0"} << 4 << 2 << true;
    QTest::newRow("the limit reached in the middle of a line")
        << QStringList{"一二三四"} << 2 << 4 << QStringList{"一@3,0", "二@3,1"} << 4 << 2 << true;
}

void TestCard::vertical() {
    QFETCH(QStringList, lines);
    QFETCH(int, maxRows);
    QFETCH(int, maxColumns);
    QFETCH(QStringList, poemCells);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, cut);
    const card::Layout layout = card::vertical(
        {QStringLiteral("题目"), QStringLiteral("李白"), lines}, maxRows, maxColumns);
    const QStringList all = cells(layout);
    // The title in the rightmost column, the byline in the next, then an empty column.
    QCOMPARE(all.mid(0, 2), (QStringList{"题@0,0", "目@0,1"}));
    QCOMPARE(all.mid(2, 2), (QStringList{"李@1,0", "白@1,1"}));
    QCOMPARE(all.mid(4), poemCells);
    QCOMPARE(layout.columns, columns);
    QCOMPARE(layout.rows, rows);
    QCOMPARE(layout.cut, cut);
}

void TestCard::horizontalRowsWrap() {
    const card::Layout layout =
        card::horizontal({QStringLiteral("题"), QStringLiteral("李"), {"一二三，四"}}, 3, 40);
    QCOMPARE(cells(layout),
             (QStringList{"题@0,0", "李@0,1", "一@0,3", "二@1,3", "三@2,3", "，@0,4", "四@1,4"}));
    QCOMPARE(layout.rows, 5);
    QCOMPARE(layout.columns, 3);
}

void TestCard::verticalForms_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("vertical");
    QTest::newRow("brackets") << "（"
                              << "︵";
    QTest::newRow("book title marks") << "《"
                                      << "︽";
    QTest::newRow("quotes") << "“"
                            << "﹁";
    QTest::newRow("closing quotes") << "”"
                                    << "﹂";
    QTest::newRow("dash") << "—"
                          << "︱";
    QTest::newRow("ellipsis") << "…"
                              << "︙";
    QTest::newRow("question mark") << "？"
                                   << "︖";
    QTest::newRow("a character") << "月"
                                 << "月";
}

void TestCard::verticalForms() {
    QFETCH(QString, mark);
    QFETCH(QString, vertical);
    QCOMPARE(card::verticalForm(mark), vertical);
    // Set horizontally, a mark keeps its own form.
    const card::Layout flat = card::horizontal({{}, {}, {mark}}, 10, 10);
    QCOMPARE(flat.cells.constLast().glyph, mark);
}

void TestCard::cardGrowsWithItsText() {
    const card::Text quatrain = card::textOf(
        "静夜思", "李白", "唐", "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。");
    const QImage small = card::render(quatrain, false);
    QCOMPARE(small.width(), card::width);
    // Rows: the longest column, 12 characters.
    QCOMPARE(small.height(), 2 * card::marginPixels + 12 * card::cellPixels);

    // Forty lines: more columns than 1080 px hold, up to the limit, then cut with a note.
    QString long40;
    for (int i = 0; i < 40; ++i)
        long40 += QStringLiteral("一二三四五。\n");
    const QImage wide = card::render(card::textOf("长", "某", "", long40), false);
    QCOMPARE(wide.width(), 2 * card::marginPixels + card::maxColumns * card::cellPixels);
    QCOMPARE(wide.height(), 2 * card::marginPixels + 6 * card::cellPixels + card::cellPixels);

    const QImage flat = card::render(quatrain, true);
    QCOMPARE(flat.width(), card::width);
    // Title, byline, an empty row, and two lines of 12 in rows of 14.
    QCOMPARE(flat.height(), 2 * card::marginPixels + 5 * card::cellPixels);
}

QTEST_MAIN(TestCard)
#include "tst_card.moc"
