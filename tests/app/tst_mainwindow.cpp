#include "app/datagrid.h"
#include "app/errorguard.h"
#include "app/mainwindow.h"
#include "app/qttranslations.h"
#include "base/apperror.h"
#include "base/gbk.h"
#include "buildconfig.h"
#include "service/listmodel.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "view/look.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTranslator>
#include <sqlite3.h>

namespace {

using fixture::column;
using fixture::titles;

// The designer name of the control that has the focus; the tab bar stands for its page control.
QString focusName() {
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (qobject_cast<QTabBar *>(focus))
        focus = focus->parentWidget();
    return focus->objectName();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void startUpFillsTheLists();
    void everyControlHasItsNameAndPlace();
    void everyControlSitsInItsPlace_data();
    void everyControlSitsInItsPlace();
    void userPageChangeHidesBrowseAllId();
    void stripSaysHowManyASearchFound();
    void missingContentDatabaseStopsStartUp();
    void readmeShownOnceWhenFirstShown();
    void anchorsFollowResize();
    void everyControlHasItsFont_data();
    void everyControlHasItsFont();
    void tabWalksEveryControl_data();
    void tabWalksEveryControl();
    void fullStopRule_data();
    void fullStopRule();
    void qtTextsInTheWindowsLanguage_data();
    void qtTextsInTheWindowsLanguage();
    void everyControlWholeAndReachableOnSmallScreens_data();
    void everyControlWholeAndReachableOnSmallScreens();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMainWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::copyCatalogue(m_dir->path());
    QDir::setCurrent(m_dir->path());
}

void TestMainWindow::startUpFillsTheLists() {
    QStringList boxes;
    std::unique_ptr<MainWindow> w;
    boxes = fixture::answerBoxes([&] { w = std::make_unique<MainWindow>(); });
    QCOMPARE(boxes, QStringList());

    QCOMPARE(ui(*w).listTabs->currentIndex(), 1);
    QVERIFY(ui(*w).dynastyList->selectedItems().isEmpty());
    QVERIFY(ui(*w).poemView->toPlainText().isEmpty());

    QCOMPARE(titles(ui(*w).resultGrid),
             (QStringList{QStringLiteral("id"), QStringLiteral("作品")}));
    QVERIFY(ui(*w).resultGrid->isColumnHidden(0));
    QCOMPARE(ui(*w).resultGrid->model()->rowCount(), 24);

    QCOMPARE(titles(ui(*w).allWorksGrid),
             (QStringList{QStringLiteral("id"), QStringLiteral("作品"), QStringLiteral("作者")}));
    // The id column shows: the program's own page change at start ran no handler.
    QVERIFY(!ui(*w).allWorksGrid->isColumnHidden(0));
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(1), 155);
    QCOMPARE(ui(*w).allWorksGrid->columnWidth(2), 55);

    // Tang poets, in the order of their first work.
    QCOMPARE(titles(ui(*w).poetGrid), QStringList{QStringLiteral("作者")});
    QCOMPARE(
        column(ui(*w).poetGrid, 0),
        (QStringList{QStringLiteral("李白"), QStringLiteral("杜甫"), QStringLiteral("孟'浩然"),
                     QStringLiteral("无名'氏"), QStringLiteral("王昌龄"), QStringLiteral("杜牧")}));
    QCOMPARE(ui(*w).poetGrid->columnWidth(0), 155);

    QCOMPARE(titles(ui(*w).poetWorksGrid),
             (QStringList{QStringLiteral("id"), QStringLiteral("作品")}));
    QCOMPARE(column(ui(*w).poetWorksGrid, 1),
             (QStringList{QStringLiteral("静夜思"), QStringLiteral("送友人"),
                          QStringLiteral("将进酒")}));
    QVERIFY(ui(*w).poetWorksGrid->isColumnHidden(0));
}

// The count in the strip's note, until the next poem: at once for a content search, once
// counted for a list longer than a block.
void TestMainWindow::stripSaysHowManyASearchFound() {
    QByteArray sql;
    for (int i = 1; i <= 60; ++i)
        sql += "insert into sici(id, tm, zz) values(" + QByteArray::number(1000 + i) + ", '" +
               fixture::gbk(QStringLiteral("甲%1").arg(i)) + "', 'a');";
    fixture::execSql("sici.idb", buildconfig::catalogueKey, sql);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *note = Controls::find<QLabel>(&w, "statusNote");
    QCOMPARE(note->text(), QString()); // nothing said before a search
    ui(w).byContent->setChecked(true);
    ui(w).quickSearchBox->setText(QStringLiteral("明月"));
    QCOMPARE(fixture::answerBoxes([&] { ui(w).findButton->click(); }), QStringList{});
    QCOMPARE(note->text(), QStringLiteral("找到 5 首"));
    clickWork(w, "1");
    QCOMPARE(note->text(), QString());
    ui(w).byTitle->setChecked(true);
    ui(w).quickSearchBox->setText(QStringLiteral("甲"));
    QCOMPARE(fixture::answerBoxes([&] { ui(w).findButton->click(); }), QStringList{});
    QCOMPARE(ui(w).resultGrid->model()->rowCount() % 25, 0); // not read whole
    QTRY_COMPARE(note->text(), QStringLiteral("找到 60 首"));
}

void TestMainWindow::everyControlHasItsNameAndPlace() {
    MainWindow w;
    QCOMPARE(w.objectName(), QStringLiteral("fsici"));
    // The caption counts the catalogue's works: the fixture's 24 (tst_corpuswindow: the
    // default catalogue's 104862).
    QCOMPARE(w.windowTitle(), QStringLiteral("墨澜吟苑  (24首诗词)"));
    QCOMPARE(w.size(), QSize(807, 585));
    for (const char *name :
         {"eso", "zz", "bt", "Edit1", "DBGridEh1", "DBGridEh2", "DBGridEh3", "DBGridEh4", "rc"})
        QVERIFY2(!w.findChild<QWidget *>(QLatin1String(name))->accessibleName().isEmpty(), name);
    QCOMPARE(ui(w).dynastyChoice->count(), 16);
    QCOMPARE(ui(w).dynastyChoice->itemText(6), QStringLiteral("唐"));
    QCOMPARE(ui(w).genreChoice->itemText(15), QStringLiteral("六古"));
    QCOMPARE(ui(w).categoryChoice->count(), 28);
    QCOMPARE(ui(w).categoryChoice->itemText(27), QStringLiteral("抒怀"));
    QVERIFY(!ui(w).dynastyChoice->isEditable());
    QCOMPARE(ui(w).dynastyList->count(), 15);
    QCOMPARE(ui(w).authorBox->text(), QStringLiteral("包含字"));
    QCOMPARE(ui(w).titleFilterBox->text(), QStringLiteral("请输入作品名称"));
    QCOMPARE(ui(w).tickerLabel->text(), QStringLiteral("www.example.com"));
    QCOMPARE(ui(w).poemGroup->title(), QStringLiteral("墨澜吟苑"));
    QCOMPARE(ui(w).allWorksGrid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QVERIFY(!ui(w).allWorksGrid->horizontalHeader()->sectionsMovable());
    QCOMPARE(ui(w).allWorksGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!ui(w).allWorksGrid->verticalHeader()->isVisible());
    QCOMPARE(ui(w).searchButton->focusPolicy(), Qt::NoFocus);
}

// The window's design at its first start: each control's place and size inside its parent
// (a group box's from its outer corner, a page's from its client area). A page's client
// area is the design's 249 x 409 where the style draws the tab frame as Windows does; the
// controls anchored to its right or bottom edge keep their distance to it.
void TestMainWindow::everyControlSitsInItsPlace_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("anchoredEdges"); // Qt::RightEdge, Qt::BottomEdge of a page
    const auto row = [](const char *name, const char *parent, int left, int top, int width,
                        int height, int edges = 0) {
        QTest::newRow(name) << QString::fromLatin1(parent) << QRect(left, top, width, height)
                            << edges;
    };
    row("GroupBox3", "canvas", 8, 8, 369, 81);
    row("GroupBox4", "canvas", 384, 8, 417, 81);
    row("GroupBox1", "canvas", 8, 96, 273, 464);
    row("GroupBox2", "canvas", 288, 96, 515, 464);
    row("Panel1", "canvas", 0, 565, 807, 20);
    row("Label1", "GroupBox3", 24, 44, 76, 19);
    row("eso", "GroupBox3", 104, 40, 145, 28);
    row("Button1", "GroupBox3", 264, 34, 81, 34);
    row("r1", "GroupBox3", 72, 18, 57, 17);
    row("r3", "GroupBox3", 136, 18, 57, 17);
    row("r2", "GroupBox3", 200, 18, 57, 17);
    row("cd", "GroupBox4", 56, 16, 81, 24);
    row("tc", "GroupBox4", 144, 16, 81, 24);
    row("lb", "GroupBox4", 232, 16, 81, 24);
    row("Label2", "GroupBox4", 16, 51, 36, 16);
    row("zz", "GroupBox4", 56, 48, 81, 24);
    row("Label3", "GroupBox4", 152, 51, 36, 16);
    row("bt", "GroupBox4", 200, 48, 113, 24);
    row("SpeedButton1", "GroupBox4", 328, 24, 73, 41);
    row("PageControl1", "GroupBox1", 8, 16, 257, 440);
    row("Edit1", "TabSheet1", 8, 4, 233, 24);
    row("DBGridEh4", "TabSheet1", 8, 31, 233, 377, Qt::BottomEdge);
    row("ListBox1", "TabSheet2", 0, 4, 57, 404, Qt::BottomEdge);
    row("DBGridEh2", "TabSheet2", 64, 4, 177, 201);
    row("DBGridEh3", "TabSheet2", 64, 208, 177, 198, Qt::BottomEdge);
    row("DBGridEh1", "TabSheet3", 8, 4, 233, 401, Qt::RightEdge | Qt::BottomEdge);
    row("rc", "GroupBox2", 8, 24, 499, 432);
    row("Label4", "Panel1", 8, 0, 273, 18);
    row("Label15", "Panel1", 294, 0, 307, 16);
    row("Label6", "Panel1", 742, 0, 65, 16);
}

void TestMainWindow::everyControlSitsInItsPlace() {
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(int, anchoredEdges);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(807, 585));
    auto *holder = w.findChild<QWidget *>(parent);
    QVERIFY(holder);
    auto *control = holder->findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    if (parent.startsWith(QLatin1String("TabSheet"))) {
        // A page lays its controls out as it comes to the front.
        ui(w).listTabs->setCurrentWidget(holder);
        const QSize beyondDesign = holder->size() - QSize(249, 409);
        if (anchoredEdges & Qt::RightEdge)
            place.setWidth(place.width() + beyondDesign.width());
        if (anchoredEdges & Qt::BottomEdge)
            place.setHeight(place.height() + beyondDesign.height());
    }
    QCOMPARE(control->mapTo(holder, QPoint(0, 0)), place.topLeft());
    QCOMPARE(control->size(), place.size());
}

void TestMainWindow::userPageChangeHidesBrowseAllId() {
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    showPageQuietly(w, 0);
    QVERIFY(!ui(w).allWorksGrid->isColumnHidden(0));
    QTabBar *bar = ui(w).listTabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(ui(w).listTabs->currentIndex(), 2);
    QVERIFY(ui(w).allWorksGrid->isColumnHidden(0));
}

void TestMainWindow::missingContentDatabaseStopsStartUp() {
    QFile::remove(QStringLiteral("sici.dbf"));
    try {
        MainWindow w;
        QFAIL("the window came up without its content database");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QStringLiteral("Database \"sici.dbf\" does not exist"));
    }
    QVERIFY(!QFile::exists(QStringLiteral("sici.dbf")));
}

void TestMainWindow::readmeShownOnceWhenFirstShown() {
    {
        MainWindow w;
        w.show();
        QVERIFY(ui(w).poemView->toPlainText().isEmpty()); // no readme.txt
    }
    QFile file(QStringLiteral("readme.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(gbk::encode(QStringLiteral("欢迎使用墨澜吟苑")));
    file.close();
    MainWindow w;
    QVERIFY(ui(w).poemView->toPlainText().isEmpty());
    w.show();
    QCOMPARE(ui(w).poemView->toPlainText(), QStringLiteral("欢迎使用墨澜吟苑"));
    ui(w).poemView->setPlainText(QStringLiteral("a poem"));
    w.hide();
    w.show();
    QCOMPARE(ui(w).poemView->toPlainText(), QStringLiteral("a poem"));
}

void TestMainWindow::anchorsFollowResize() {
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A tab page takes its size when it comes to the front.
    const auto geometry = [&w](const QString &name) {
        QWidget *control = w.findChild<QWidget *>(name);
        for (int page = 0; page < ui(w).listTabs->count(); ++page) {
            if (ui(w).listTabs->widget(page)->isAncestorOf(control))
                showPageQuietly(w, page);
        }
        return control->geometry();
    };
    QHash<QString, QRect> before;
    const QStringList names = {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4", "Panel1",
                               "Label6",    "Label15",   "rc",        "DBGridEh1", "DBGridEh2",
                               "DBGridEh3", "DBGridEh4", "ListBox1",  "Edit1"};
    for (const QString &name : names)
        before[name] = geometry(name);
    w.resize(w.width() + 100, w.height() + 50);
    QCoreApplication::processEvents();
    const auto delta = [&](const QString &name) {
        const QRect now = geometry(name);
        const QRect was = before[name];
        return QList<int>{now.x() - was.x(), now.y() - was.y(), now.width() - was.width(),
                          now.height() - was.height()};
    };
    // dx, dy, dwidth, dheight
    QCOMPARE(delta("GroupBox1"), (QList<int>{0, 0, 0, 50}));
    QCOMPARE(delta("GroupBox2"), (QList<int>{0, 0, 100, 50}));
    QCOMPARE(delta("GroupBox3"), (QList<int>{0, 0, 0, 0}));
    QCOMPARE(delta("GroupBox4"), (QList<int>{0, 0, 100, 0}));
    QCOMPARE(delta("Panel1"), (QList<int>{0, 50, 100, 0}));
    QCOMPARE(delta("Label6"), (QList<int>{100, 0, 0, 0}));
    QCOMPARE(delta("Label15"), (QList<int>{0, 0, 0, 0}));
    QCOMPARE(delta("rc"), (QList<int>{0, 0, 100, 50}));
    QCOMPARE(delta("DBGridEh1"), (QList<int>{0, 0, 0, 50}));
    QCOMPARE(delta("DBGridEh2"), (QList<int>{0, 0, 0, 0}));
    QCOMPARE(delta("DBGridEh3"), (QList<int>{0, 0, 0, 50}));
    QCOMPARE(delta("DBGridEh4"), (QList<int>{0, 0, 0, 50}));
    QCOMPARE(delta("ListBox1"), (QList<int>{0, 0, 0, 50}));
    QCOMPARE(delta("Edit1"), (QList<int>{0, 0, 0, 0}));
}

void TestMainWindow::everyControlHasItsFont_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    // The window's 11 px unless the layout gives a control its own.
    for (const char *name : {"r1", "r2", "r3", "Label4", "GroupBox1", "GroupBox2", "GroupBox3",
                             "GroupBox4", "Panel1", "Label6"})
        QTest::newRow(name) << name << 11;
    for (const char *name : {"eso", "Button1"})
        QTest::newRow(name) << name << 16;
    for (const char *name : {"cd", "zz", "bt", "Label2", "PageControl1", "Edit1", "DBGridEh2"})
        QTest::newRow(name) << name << 13;
    QTest::newRow("Label1") << "Label1" << 19;
    QTest::newRow("rc") << "rc" << 16;
}

void TestMainWindow::everyControlHasItsFont() {
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    look::applyStyle(*qApp);
    const auto unstyle = qScopeGuard([] { qApp->setStyleSheet({}); });
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *control = w.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(QFontInfo(control->font()).pixelSize(), pixelSize);
}

void TestMainWindow::tabWalksEveryControl_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("chain");
    const QStringList rest = {"rc", "eso", "Button1", "r1", "cd", "tc", "lb", "zz", "bt"};
    QTest::newRow("by dynasty in front")
        << 1 << "r1" << QStringList{"PageControl1", "ListBox1", "DBGridEh2", "DBGridEh3"} + rest;
    QTest::newRow("results in front")
        << 0 << "r1" << QStringList{"PageControl1", "DBGridEh4", "Edit1"} + rest;
    QStringList content = QStringList{"PageControl1", "DBGridEh1"} + rest;
    content.replace(content.indexOf("r1"), "r2");
    QTest::newRow("browse-all in front, content chosen") << 2 << "r2" << content;
}

void TestMainWindow::tabWalksEveryControl() {
    QFETCH(int, page);
    QFETCH(QString, radio);
    QFETCH(QStringList, chain);
    MainWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ui(w).listTabs->setCurrentIndex(page);
    w.findChild<QRadioButton *>(radio)->setChecked(true);

    // From every control, Tab walks the whole chain forward and Shift+Tab backward.
    for (qsizetype start = 0; start < chain.size(); ++start) {
        QWidget *control = w.findChild<QWidget *>(chain[start]);
        control->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusName(), chain[start]);
        for (qsizetype step = 1; step <= chain.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focusName(), chain[(start + step) % chain.size()]);
        }
        for (qsizetype step = 1; step <= chain.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(focusName(),
                     chain[((start - step) % chain.size() + chain.size()) % chain.size()]);
        }
    }
}

void TestMainWindow::fullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "no such table: sici"
                           << "no such table: sici.";
    QTest::newRow("ends with full stop") << "done."
                                         << "done.";
    QTest::newRow("ends below full stop") << "what!"
                                          << "what!";
    QTest::newRow("ends with CR") << "line\r"
                                  << "line\r";
    QTest::newRow("ends with slash") << "a/"
                                     << "a/.";
    QTest::newRow("Chinese") << "错误"
                             << "错误.";
    QTest::newRow("empty") << ""
                           << ".";
}

void TestMainWindow::fullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

// Qt's own texts, as in a text box's context menu, speak the window's language whatever
// the user's locale: Traditional Chinese for a locale written in it. The expected texts are
// those of Qt's translators (qt6-translations-l10n).
void TestMainWindow::qtTextsInTheWindowsLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("undo");
    QTest::newRow("zh_CN") << "zh_CN"
                           << "撤消(&U)";
    QTest::newRow("en_US") << "en_US"
                           << "撤消(&U)";
    QTest::newRow("C") << "C"
                       << "撤消(&U)";
    QTest::newRow("zh_TW") << "zh_TW"
                           << "復原(&U)";
    QTest::newRow("zh_HK") << "zh_HK"
                           << "復原(&U)";
}

void TestMainWindow::qtTextsInTheWindowsLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, undo);
    QTranslator *translator = installQtTranslations(*QCoreApplication::instance(), QLocale(locale));
    QVERIFY2(translator,
             "no Qt translations: scripts/install-deps.sh installs qt6-translations-l10n");
    const auto remove = qScopeGuard([translator] {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QCOMPARE(menu->actions().first()->text().section(u'\t', 0, 0), undo); // less the shortcut
}

// The window is never smaller than 807×585, where every control is whole; on a screen
// whose free area is smaller (1366×768 at a scale of 1.75, 800×600) it fills that area and
// its contents scroll, so every control keeps its size and can be scrolled to.
void TestMainWindow::everyControlWholeAndReachableOnSmallScreens_data() {
    QTest::addColumn<QRect>("screen"); // the free area, in device-independent pixels
    QTest::addColumn<QSize>("resizedTo");
    QTest::newRow("large screen, shrunk to 1×1") << QRect(0, 0, 1920, 1040) << QSize(1, 1);
    QTest::newRow("large screen, 780 wide") << QRect(0, 0, 1920, 1040) << QSize(780, 585);
    QTest::newRow("1366×768 at 1.75") << QRect(0, 0, 780, 411) << QSize();
    QTest::newRow("800×600") << QRect(0, 0, 800, 570) << QSize();
    QTest::newRow("800×600, shrunk to 1×1") << QRect(0, 0, 800, 570) << QSize(1, 1);
}

void TestMainWindow::everyControlWholeAndReachableOnSmallScreens() {
    QFETCH(QRect, screen);
    QFETCH(QSize, resizedTo);
    MainWindow w;
    w.fitOnScreen(screen);
    if (resizedTo.isValid())
        w.resize(resizedTo);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    const QSize room = screen.size() - QSize(16, 39);
    QCOMPARE(w.size(), QSize(807, 585).boundedTo(room).expandedTo(w.minimumSize()));
    QVERIFY(w.width() <= std::max(807, room.width()) && w.height() <= std::max(585, room.height()));
    auto *scroller = w.findChild<QScrollArea *>();
    QVERIFY(scroller);
    // Controls of a fixed design size keep it; each can be brought into view whole.
    const QList<std::pair<const char *, QSize>> fixed = {
        {"SpeedButton1", {73, 41}}, {"Button1", {81, 34}}, {"eso", {145, 28}},
        {"bt", {113, 24}},          {"cd", {81, 24}},      {"GroupBox3", {369, 81}},
        {"DBGridEh2", {177, 201}}};
    for (const auto &[name, size] : fixed) {
        auto *control = w.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(control, name);
        if (name == QByteArray("DBGridEh2"))
            showPageQuietly(w, 1);
        QCOMPARE(control->size(), size);
        scroller->ensureWidgetVisible(control, 0, 0);
        const QRect inViewport(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
        QVERIFY2(scroller->viewport()->rect().contains(inViewport), name);
    }
    // No list is squeezed below its laid-out size.
    showPageQuietly(w, 1);
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("DBGridEh3"))->height() >= 198);
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("ListBox1"))->height() >= 404);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
