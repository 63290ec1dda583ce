// The columns of the lists as the user widens them with the splitter beside them: at the
// first start every list keeps its layout; wider, its columns share the width (the title
// column widest, no value cut while room is left), and a column the user sized keeps the
// width chosen.
#include "app/columnshare.h"
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/dragging.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"

#include <QStyle>
#include <QTabBar>

namespace {

PaneSplitter *paneSplitter(const QWidget &window) {
    return Controls::find<PaneSplitter>(&window, "paneSplitter");
}

// Brings a page of lists to the front as the user does, by a click on its tab.
void clickTab(const QWidget &window, int page) {
    QTabBar *bar = ui(window).listTabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QCOMPARE(ui(window).listTabs->currentIndex(), page);
    // The grids lay their columns out once the events of the change have run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The values read into the shown columns that the grid draws cut: wider than the room the
// style leaves the text inside its cell. Each as "column: value".
QStringList cutValues(DataGrid *grid) {
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const QFontMetrics metrics(grid->font());
    QStringList cut;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        for (int row = 0; row < grid->model()->rowCount() && !grid->isColumnHidden(c); ++row) {
            const QModelIndex index = grid->model()->index(row, c);
            const QString text = index.data().toString();
            if (metrics.horizontalAdvance(text) > grid->visualRect(index).width() - 2 * margin)
                cut.append(QStringLiteral("%1: %2").arg(c).arg(text));
        }
    }
    return cut;
}

int shownWidth(DataGrid *grid) {
    int width = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        width += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    return width;
}

// Shows the work of a title, as a click on its row of 浏览全部 does.
void showTitled(const QWidget &window, const QString &title) {
    showPageQuietly(window, 2);
    DataGrid *grid = ui(window).allWorksGrid;
    grid->listModel()->fetchAll();
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, 1).data().toString() == title) {
            clickRow(grid, row);
            return;
        }
    }
    qFatal("no work titled %s", qPrintable(title));
}

void forgetLayout() {
    QSettings settings = userSettings();
    for (const char *group : {"window", "splitters", "columns"})
        settings.remove(QLatin1String(group));
}

} // namespace

class TestColumns : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void aWiderListShowsItsValuesWhole_data();
    void aWiderListShowsItsValuesWhole();
    void aColumnTheUserSizedKeepsItsWidth();
    void aFavouritesColumnTheUserSizedStaysOverAListing();
    void theColumnsComeBackAsTheListNarrows();
    void theRoomIsShared_data();
    void theRoomIsShared();
};

void TestColumns::init() {
    makeCatalogueFolder();
    forgetLayout();
    QVERIFY(openWindow());
    w->resize(1400, 800);
    QCoreApplication::processEvents();
}

void TestColumns::cleanup() {
    closeWindow();
    forgetLayout();
}

// A list widened: the author 纳兰性德, the long 虞美人·春花秋月何时了 and the times of
// 收藏 take the room beside them; the columns stay within the list, the title widest.
void TestColumns::aWiderListShowsItsValuesWhole_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("search"); // a title searched first, or none
    QTest::addColumn<int>("distance");   // how far the splitter is dragged
    QTest::newRow("浏览全部") << 2 << "DBGridEh1" << QString() << 200;
    QTest::newRow("检索结果, a little wider") << 0 << "DBGridEh4" << QStringLiteral("虞美人") << 10;
    QTest::newRow("收藏: favourites") << 3 << "favouritesGrid" << QString() << 200;
    QTest::newRow("收藏: history") << 3 << "historyGrid" << QString() << 200;
}

void TestColumns::aWiderListShowsItsValuesWhole() {
    QFETCH(int, page);
    QFETCH(QString, grid);
    QFETCH(QString, search);
    QFETCH(int, distance);
    if (page == 3) {
        for (const QString &title :
             {QStringLiteral("虞美人·春花秋月何时了"), QStringLiteral("静夜思")}) {
            showTitled(*w, title);
            Controls::find<QAction>(w.get(), "favouriteAction")->trigger();
        }
    }
    if (!search.isEmpty()) {
        ui(*w).quickSearchBox->setText(search);
        QTest::keyClick(ui(*w).quickSearchBox, Qt::Key_Return);
    }
    dragHandle(paneSplitter(*w), distance);
    QCOMPARE(ui(*w).listsGroup->width(), 273 + distance);
    clickTab(*w, page);
    auto *list = Controls::find<DataGrid>(w.get(), qPrintable(grid));
    QVERIFY(list->model()->rowCount() > 0);
    QCOMPARE(cutValues(list), QStringList());
    QVERIFY(shownWidth(list) <= list->viewport()->width());
    for (int c = 2; c < list->model()->columnCount(); ++c)
        QVERIFY2(list->columnWidth(1) >= list->columnWidth(c), qPrintable(QString::number(c)));
}

// At its design width 浏览全部 keeps its widths; wider, it shows its names whole; the
// author's column the user then narrows stays as narrow as the list grows, and the title
// column keeps what the list gained.
void TestColumns::aColumnTheUserSizedKeepsItsWidth() {
    // At its design width the list keeps its own widths, though a name is cut there.
    clickTab(*w, 2);
    DataGrid *grid = ui(*w).allWorksGrid;
    QVERIFY(grid->isColumnHidden(0));
    QCOMPARE(grid->columnWidth(1), 155);
    QCOMPARE(grid->columnWidth(2), 55);
    QVERIFY(cutValues(grid).contains(QStringLiteral("2: 纳兰性德")));
    dragHandle(paneSplitter(*w), 200);
    QCoreApplication::processEvents();
    QCOMPARE(cutValues(grid), QStringList());
    const int shared = grid->columnWidth(2);
    dragColumnEdge(grid, 2, -20);
    QCoreApplication::processEvents();
    QCOMPARE(grid->columnWidth(2), shared - 20);
    dragHandle(paneSplitter(*w), 50);
    QCoreApplication::processEvents();
    QCOMPARE(grid->columnWidth(2), shared - 20);
    QCOMPARE(grid->columnWidth(1), 155 + 250);
}

// The width the user gives a column of 收藏 stays when the folder is listed again (a
// favourite added), as the widths of the other lists do.
void TestColumns::aFavouritesColumnTheUserSizedStaysOverAListing() {
    showTitled(*w, QStringLiteral("静夜思"));
    Controls::find<QAction>(w.get(), "favouriteAction")->trigger();
    clickTab(*w, 3);
    auto *favourites = Controls::find<DataGrid>(w.get(), "favouritesGrid");
    QCOMPARE(favourites->columnWidth(4), 105);
    dragColumnEdge(favourites, 4, 30);
    QCOMPARE(favourites->columnWidth(4), 135);
    showTitled(*w, QStringLiteral("登高"));
    Controls::find<QAction>(w.get(), "favouriteAction")->trigger();
    clickTab(*w, 3);
    QCOMPARE(favourites->model()->rowCount(), 2);
    QCOMPARE(favourites->columnWidth(4), 135);
}

// Back at their design width, the lists have their own widths again: 浏览全部's shared
// columns, and the poet's works the width the grid gives a column.
void TestColumns::theColumnsComeBackAsTheListNarrows() {
    showTitled(*w, QStringLiteral("静夜思"));
    Controls::find<QAction>(w.get(), "favouriteAction")->trigger();
    dragHandle(paneSplitter(*w), 200);
    clickTab(*w, 1);
    QCOMPARE(ui(*w).poetWorksGrid->columnWidth(1), 100 + 200);
    clickTab(*w, 2);
    QVERIFY(ui(*w).allWorksGrid->columnWidth(2) > 55);
    clickTab(*w, 3);
    dragHandle(paneSplitter(*w), -5000);
    QCOMPARE(ui(*w).listsGroup->width(), 273);
    auto *favourites = Controls::find<DataGrid>(w.get(), "favouritesGrid");
    for (const auto &[column, px] : {std::pair{1, 100}, {2, 50}, {3, 30}, {4, 105}})
        QCOMPARE(favourites->columnWidth(column), px);
    clickTab(*w, 2);
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(1), 155);
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(2), 55);
    clickTab(*w, 1);
    QCOMPARE(ui(*w).poetWorksGrid->columnWidth(1),
             ui(*w).poetWorksGrid->horizontalHeader()->defaultSectionSize());
}

// The rule alone, on widths worked out by hand: each column as width/needed, "h" hidden,
// "k" kept by the user; the title is column 1.
void TestColumns::theRoomIsShared_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("titleGrowth");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("wider than the list already: as set")
        << QStringList{"100/27", "355/172", "55/70"} << 200 << 431 << QList<int>{100, 355, 55};
    QTest::newRow("a name takes the room beside")
        << QStringList{"0/0h", "355/172", "55/70"} << 200 << 431 << QList<int>{0, 355, 70};
    QTest::newRow("then what the title gained")
        << QStringList{"0/0h", "315/534", "55/70"} << 160 << 379 << QList<int>{0, 309, 70};
    QTest::newRow("never wider than the title by it")
        << QStringList{"0/0h", "315/534", "55/198"} << 160 << 379 << QList<int>{0, 190, 189};
    QTest::newRow("a title too narrow takes what is left")
        << QStringList{"0/0h", "100/150", "50/40", "30/34", "105/125"} << 0 << 389
        << QList<int>{0, 150, 50, 34, 125};
    QTest::newRow("the user's width stays")
        << QStringList{"0/0h", "355/172", "55/70k"} << 200 << 431 << QList<int>{0, 355, 55};
    QTest::newRow("the user's title gives nothing")
        << QStringList{"0/0h", "315/534k", "55/70"} << 160 << 379 << QList<int>{0, 315, 64};
    QTest::newRow("too little room: shared by what each lacks")
        << QStringList{"0/0h", "155/300", "55/95", "30/50"} << 0 << 250
        << QList<int>{0, 155, 62, 33};
    QTest::newRow("no room at all")
        << QStringList{"155/300", "55/95"} << 0 << 0 << QList<int>{155, 55};
}

void TestColumns::theRoomIsShared() {
    QFETCH(QStringList, columns);
    QFETCH(int, titleGrowth);
    QFETCH(int, room);
    QFETCH(QList<int>, widths);
    QList<columnshare::Column> set;
    for (const QString &column : columns) {
        const QString sizes = QString(column).remove(u'h').remove(u'k');
        set.append({sizes.section(u'/', 0, 0).toInt(), sizes.section(u'/', 1, 1).toInt(),
                    !column.contains(u'h'), column.contains(u'k')});
    }
    QCOMPARE(columnshare::share(set, 1, titleGrowth, room), widths);
}

QTEST_MAIN(TestColumns)
#include "tst_columns.moc"
