// The window's layout as the user makes it, through the window: the splitters beside the
// lists and between the poets and their works, the tabs all in sight, and what comes back at
// the next start (size, place, maximized, splitters, column widths), on any screen.
#include "app/panesplitter.h"
#include "app/windowgeometry.h"
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/dragging.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

QWidget *control(const QWidget &window, const char *name) {
    return Controls::find<QWidget>(&window, name);
}

PaneSplitter *splitter(const QWidget &window, const char *name) {
    return Controls::find<PaneSplitter>(&window, name);
}

// The tab bar's own idea of a tab: protected in QTabBar, so read through a subclass that
// adds nothing.
struct TabOption : QTabBar {
    static QStyleOptionTab of(const QTabBar *bar, int index) {
        QStyleOptionTab option;
        (bar->*(&TabOption::initStyleOption))(&option, index);
        return option;
    }
};

// Whether every tab is whole in the row, its text drawn whole (the room the style leaves it
// inside the tab holds all of it, and nothing is elided), and no scroll button shows.
bool everyTabInSight(QTabWidget *tabs) {
    QTabBar *bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->rect().contains(bar->tabRect(i)) || bar->tabRect(i).right() >= tabs->width())
            return false;
        if (bar->tabRect(i).width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
            return false;
        const QStyleOptionTab option = TabOption::of(bar, i);
        const QRect textRoom = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        const int text = bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(i)).width();
        if (textRoom.width() < text || option.text != bar->tabText(i)) {
            qWarning("tab %d: %s drawn as %s in %d px of %d", i, qPrintable(bar->tabText(i)),
                     qPrintable(option.text), textRoom.width(), text);
            return false;
        }
    }
    for (const QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->isVisible())
            return false;
    }
    return true;
}

void forgetLayout() {
    QSettings settings = userSettings();
    for (const char *group : {"window", "splitters", "columns"})
        settings.remove(QLatin1String(group));
    settings.remove(QStringLiteral("favouritesPageShown"));
}

const char childEnvironment[] = "SICI_WINDOW_LAYOUT_CHILD";

} // namespace

class TestWindowLayout : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void theFirstStartIsTheDesign();
    void theSplitterGivesTheListsTheWidth();
    void theSplitterBetweenPoetsAndWorks();
    void aRestartBringsTheLayoutBack();
    void aMaximizedWindowComesBackMaximized();
    void aPlaceComesBackOnAScreenItFits_data();
    void aPlaceComesBackOnAScreenItFits();
    void aSmallScreen_data();
    void aSmallScreen();

  private:
    void openFavouritesPage();
};

void TestWindowLayout::init() {
    makeCatalogueFolder();
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("data")).toUtf8());
    forgetLayout();
}

void TestWindowLayout::cleanup() {
    w.reset();
    forgetLayout();
}

void TestWindowLayout::openFavouritesPage() {
    Controls::find<QAction>(w.get(), "favouritesPageAction")->trigger();
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("favouritesPage")));
}

// Nothing saved: every control at its 807×585 place, the handles in the gaps, and
// with 收藏 there all four tabs in sight, their texts whole.
void TestWindowLayout::theFirstStartIsTheDesign() {
    QVERIFY(openWindow());
    QCOMPARE(w->size(), QSize(807, 585));
    QCOMPARE(control(*w, "GroupBox1")->geometry(), QRect(8, 96, 273, 464));
    QCOMPARE(control(*w, "GroupBox2")->geometry(), QRect(288, 96, 515, 464));
    QCOMPARE(control(*w, "paneSplitter")->geometry(), QRect(281, 96, 7, 464));
    showPageQuietly(*w, 1);
    QCOMPARE(control(*w, "DBGridEh2")->geometry(), QRect(64, 4, 177, 201));
    QCOMPARE(control(*w, "poetSplitter")->geometry(), QRect(64, 205, 177, 3));
    QCOMPARE(control(*w, "DBGridEh3")->geometry().topLeft(), QPoint(64, 208));
    QCOMPARE(ui(*w).poetGrid->columnWidth(0), 155);
    QTabWidget *tabs = ui(*w).listTabs;
    QVERIFY(everyTabInSight(tabs));
    // Three tabs: as the style draws them, with its own spacing.
    const int threeTabs = tabs->tabBar()->tabRect(2).right();
    openFavouritesPage();
    QCoreApplication::processEvents();
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(3), QStringLiteral("收藏"));
    const QStringList texts = {QStringLiteral("检索结果"), QStringLiteral("按朝代检索"),
                               QStringLiteral("浏览全部"), QStringLiteral("收藏")};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(tabs->tabText(i), texts[i]);
    QVERIFY(everyTabInSight(tabs));
    QVERIFY(tabs->tabBar()->tabRect(2).right() <= threeTabs);
    QCOMPARE(control(*w, "GroupBox1")->geometry(), QRect(8, 96, 273, 464));
}

// Wider, the lists keep their width until the handle beside them is dragged: then they
// take it, their controls and title columns with them; a window made smaller gives the
// poem back its room, and the user's choice comes back when the window grows again.
void TestWindowLayout::theSplitterGivesTheListsTheWidth() {
    QVERIFY(openWindow());
    w->resize(1400, 800);
    QCoreApplication::processEvents();
    QCOMPARE(control(*w, "GroupBox1")->width(), 273);
    QCOMPARE(control(*w, "GroupBox2")->geometry(), QRect(288, 96, 1400 - 292, 800 - 121));
    showPageQuietly(*w, 2);
    const int allWorksWidth = ui(*w).allWorksGrid->width();
    dragHandle(splitter(*w, "paneSplitter"), 200);
    QCOMPARE(control(*w, "GroupBox1")->geometry(), QRect(8, 96, 473, 800 - 121));
    QCOMPARE(control(*w, "paneSplitter")->geometry().left(), 481);
    QCOMPARE(control(*w, "GroupBox2")->geometry(), QRect(488, 96, 1400 - 492, 800 - 121));
    QCOMPARE(userSettings().value("splitters/paneSplitter").toInt(), 200);
    // The lists' controls and their columns of titles and names take the width.
    showPageQuietly(*w, 2);
    QCOMPARE(ui(*w).allWorksGrid->width(), allWorksWidth + 200);
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(1), 355);
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(2), 55);
    showPageQuietly(*w, 0);
    QCOMPARE(ui(*w).titleFilterBox->width(), 433);
    QCOMPARE(ui(*w).resultGrid->width(), 433);
    showPageQuietly(*w, 1);
    QCOMPARE(ui(*w).poetGrid->width(), 377);
    QCOMPARE(ui(*w).poetGrid->columnWidth(0), 355);
    QCOMPARE(ui(*w).poetWorksGrid->width(), 377);
    QCOMPARE(ui(*w).dynastyList->width(), 57);
    // A list reopened keeps the width: a dynasty's poets.
    QTest::mouseClick(ui(*w).dynastyList->viewport(), Qt::LeftButton, {},
                      ui(*w).dynastyList->visualItemRect(ui(*w).dynastyList->item(7)).center());
    QCOMPARE(ui(*w).poetGrid->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("宋作者"));
    QCOMPARE(ui(*w).poetGrid->columnWidth(0), 355);
    // The poem keeps at least 300 pixels: a drag past that stops there.
    dragHandle(splitter(*w, "paneSplitter"), 2000);
    QCOMPARE(control(*w, "GroupBox2")->width(), 300);
    dragHandle(splitter(*w, "paneSplitter"), -200);
    const int chosen = control(*w, "GroupBox1")->width();
    // Smaller, then larger again.
    w->resize(807, 585);
    QCoreApplication::processEvents();
    QCOMPARE(control(*w, "GroupBox2")->width(), 300);
    QCOMPARE(control(*w, "GroupBox1")->width(), 807 - 292 - 300 + 273);
    w->resize(1400, 800);
    QCoreApplication::processEvents();
    QCOMPARE(control(*w, "GroupBox1")->width(), chosen);
    // The 收藏 page, added now, takes the width too.
    openFavouritesPage();
    QCoreApplication::processEvents();
    QCOMPARE(control(*w, "favouritesGrid")->width(), 233 + chosen - 273);
    QCOMPARE(control(*w, "historyGrid")->width(), 233 + chosen - 273);
    // Narrower than 807 pixels it does not go.
    dragHandle(splitter(*w, "paneSplitter"), -5000);
    QCOMPARE(control(*w, "GroupBox1")->width(), 273);
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(1), 155);
    QCOMPARE(control(*w, "favouritesGrid")->width(), 233);
    QVERIFY(everyTabInSight(ui(*w).listTabs));
}

void TestWindowLayout::theSplitterBetweenPoetsAndWorks() {
    QVERIFY(openWindow());
    showPageQuietly(*w, 1);
    const int worksBottom = ui(*w).poetWorksGrid->geometry().bottom();
    dragHandle(splitter(*w, "poetSplitter"), 60);
    QCOMPARE(ui(*w).poetGrid->geometry(), QRect(64, 4, 177, 261));
    QCOMPARE(control(*w, "poetSplitter")->geometry(), QRect(64, 265, 177, 3));
    QCOMPARE(ui(*w).poetWorksGrid->geometry().top(), 268);
    QCOMPARE(ui(*w).poetWorksGrid->geometry().bottom(), worksBottom);
    // Each list keeps room for a few rows.
    dragHandle(splitter(*w, "poetSplitter"), -1000);
    QCOMPARE(ui(*w).poetGrid->height(), 60);
    dragHandle(splitter(*w, "poetSplitter"), 1000);
    QCOMPARE(ui(*w).poetWorksGrid->height(), 60);
    QCOMPARE(ui(*w).poetWorksGrid->geometry().bottom(), worksBottom);
}

// Two runs in sequence on the same settings: the second window opens as the first closed.
void TestWindowLayout::aRestartBringsTheLayoutBack() {
    QVERIFY(openWindow());
    w->setGeometry(60, 70, 1200, 700);
    QCoreApplication::processEvents();
    dragHandle(splitter(*w, "paneSplitter"), 150);
    showPageQuietly(*w, 1);
    dragHandle(splitter(*w, "poetSplitter"), 40);
    showPageQuietly(*w, 2);
    dragColumnEdge(ui(*w).allWorksGrid, 2, 45);
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(2), 100);
    const QRect place = w->geometry();
    w->close();

    QVERIFY(openWindowAsTheProgramDoes());
    QCOMPARE(w->geometry(), place);
    QCOMPARE(control(*w, "GroupBox1")->width(), 273 + 150);
    QCOMPARE(control(*w, "GroupBox2")->x(), 288 + 150);
    showPageQuietly(*w, 1);
    QCOMPARE(ui(*w).poetGrid->height(), 201 + 40);
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(2), 100);
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(1), 155 + 150);
    // A list reopened keeps the width the user gave its column: a dynasty's poets.
    dragColumnEdge(ui(*w).poetGrid, 0, -100);
    QCOMPARE(ui(*w).poetGrid->columnWidth(0), 155 + 150 - 100);
    QListWidget *dynasties = ui(*w).dynastyList;
    QTest::mouseClick(dynasties->viewport(), Qt::LeftButton, {},
                      dynasties->visualItemRect(dynasties->item(7)).center());
    QCOMPARE(ui(*w).poetGrid->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("宋作者"));
    QCOMPARE(ui(*w).poetGrid->columnWidth(0), 155 + 150 - 100);
}

void TestWindowLayout::aMaximizedWindowComesBackMaximized() {
    QVERIFY(openWindow());
    w->setGeometry(40, 50, 900, 620);
    QCoreApplication::processEvents();
    const QRect normal = w->geometry();
    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
    w->close();
    QVERIFY(openWindowAsTheProgramDoes());
    QTRY_VERIFY(w->isMaximized());
    w->showNormal();
    QTRY_COMPARE(w->geometry(), normal);
}

// Where a saved place opens, on the screens there are now (their free areas): the client
// rect, a frame of 8, 31, 8, 8 around it.
void TestWindowLayout::aPlaceComesBackOnAScreenItFits_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens"); // the first is the primary
    QTest::addColumn<QRect>("opens");
    const QList<QRect> one = {{0, 0, 1600, 1000}};
    const QList<QRect> two = {{0, 0, 1600, 1000}, {1600, 0, 1024, 600}};
    QTest::newRow("fits where it was")
        << QRect(100, 100, 900, 700) << one << QRect(100, 100, 900, 700);
    QTest::newRow("partly off the right edge")
        << QRect(1200, 100, 900, 700) << one << QRect(1600 - 8 - 900, 100, 900, 700);
    QTest::newRow("above the top") << QRect(100, -20, 900, 700) << one << QRect(100, 31, 900, 700);
    QTest::newRow("off every screen: centred on the primary")
        << QRect(5000, 3000, 900, 700) << one << QRect(350, 150, 900, 700);
    QTest::newRow("on the second screen, too large for it")
        << QRect(1700, 50, 1200, 800) << two << QRect(1608, 31, 1024 - 16, 600 - 39);
    QTest::newRow("mostly on the second screen")
        << QRect(1500, 100, 800, 400) << two << QRect(1608, 100, 800, 400);
    QTest::newRow("the second screen gone")
        << QRect(1700, 50, 800, 500) << one << QRect(400, 250, 800, 500);
}

void TestWindowLayout::aPlaceComesBackOnAScreenItFits() {
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, opens);
    QCOMPARE(
        windowgeometry::placeOnScreens(saved, screens, screens.first(), windowgeometry::usualFrame),
        opens);
}

// On a screen of 1024×600 the window opens whole, with its canvas scrolling the controls;
// a place saved on a larger screen comes back fitted. Run in a child, whose only screen
// is that size.
void TestWindowLayout::aSmallScreen_data() {
    QTest::addColumn<QRect>("saved");
    QTest::newRow("first start") << QRect();
    QTest::newRow("saved on a larger screen") << QRect(300, 200, 1400, 900);
    QTest::newRow("saved off the screen") << QRect(3000, 2000, 900, 500);
}

void TestWindowLayout::aSmallScreen() {
    QFETCH(QRect, saved);
    if (qEnvironmentVariableIsEmpty(childEnvironment)) {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024,
                       "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(childEnvironment), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + config);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("aSmallScreen:") + QLatin1String(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitCode() == 0, child.readAll().constData());
        return;
    }
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 600));
    if (saved.isValid())
        userSettings().setValue("window/place", saved);
    QVERIFY(openWindowAsTheProgramDoes());
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(free.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(w->frameGeometry().x())
                                                               .arg(w->frameGeometry().y())
                                                               .arg(w->frameGeometry().width())
                                                               .arg(w->frameGeometry().height())));
    // Every control can be scrolled to whole.
    auto *scroller = Controls::find<QScrollArea>(w.get(), "canvasScroller");
    for (const char *name : {"GroupBox3", "GroupBox4", "Panel1", "SpeedButton1"}) {
        QWidget *c = control(*w, name);
        scroller->ensureWidgetVisible(c, 0, 0);
        const QRect inViewport(c->mapTo(scroller->viewport(), QPoint(0, 0)), c->size());
        QVERIFY2(scroller->viewport()->rect().contains(inViewport), name);
    }
}

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
