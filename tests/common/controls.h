#pragma once

#include "app/datagrid.h"
#include "app/poempane.h"
#include "service/listmodel.h"
#include "service/reader.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QtGlobal>

// The reader below a window, found as its controls are, by its object name.
inline Reader &readerOf(const QWidget &window) {
    Reader *reader = window.findChild<Reader *>(QStringLiteral("reader"));
    if (!reader)
        qFatal("no reader below the window");
    return *reader;
}

// The main window's controls, found by their object names (the designer names) below the
// window's canvas. A name that is not there stops the test at once.
struct Controls {
    template <typename T> static T *find(const QObject *in, const char *name) {
        T *found = in ? in->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!found)
            qFatal("no control named %s", name);
        return found;
    }

    explicit Controls(const QWidget &window)
        : canvas(find<QWidget>(&window, "canvas")),
          listsGroup(find<QGroupBox>(canvas, "GroupBox1")),
          poemGroup(find<QGroupBox>(canvas, "GroupBox2")),
          quickSearchGroup(find<QGroupBox>(canvas, "GroupBox3")),
          advancedSearchGroup(find<QGroupBox>(canvas, "GroupBox4")),
          statusStrip(find<QFrame>(canvas, "Panel1")),
          enterLabel(find<QLabel>(quickSearchGroup, "Label1")),
          authorLabel(find<QLabel>(advancedSearchGroup, "Label2")),
          titleLabel(find<QLabel>(advancedSearchGroup, "Label3")),
          statusLabel(find<QLabel>(statusStrip, "Label4")),
          homePageLink(find<QLabel>(statusStrip, "Label6")),
          tickerLabel(find<QLabel>(statusStrip, "Label15")),
          quickSearchBox(find<QLineEdit>(quickSearchGroup, "eso")),
          authorBox(find<QLineEdit>(advancedSearchGroup, "zz")),
          titleBox(find<QLineEdit>(advancedSearchGroup, "bt")),
          titleFilterBox(find<QLineEdit>(listsGroup, "Edit1")),
          findButton(find<QPushButton>(quickSearchGroup, "Button1")),
          searchButton(find<QToolButton>(advancedSearchGroup, "SpeedButton1")),
          byTitle(find<QRadioButton>(quickSearchGroup, "r1")),
          byContent(find<QRadioButton>(quickSearchGroup, "r2")),
          byAuthor(find<QRadioButton>(quickSearchGroup, "r3")),
          dynastyChoice(find<QComboBox>(advancedSearchGroup, "cd")),
          genreChoice(find<QComboBox>(advancedSearchGroup, "tc")),
          categoryChoice(find<QComboBox>(advancedSearchGroup, "lb")),
          listTabs(find<QTabWidget>(listsGroup, "PageControl1")),
          resultsPage(find<QWidget>(listsGroup, "TabSheet1")),
          byDynastyPage(find<QWidget>(listsGroup, "TabSheet2")),
          allWorksPage(find<QWidget>(listsGroup, "TabSheet3")),
          dynastyList(find<QListWidget>(listsGroup, "ListBox1")),
          allWorksGrid(find<DataGrid>(listsGroup, "DBGridEh1")),
          poetGrid(find<DataGrid>(listsGroup, "DBGridEh2")),
          poetWorksGrid(find<DataGrid>(listsGroup, "DBGridEh3")),
          resultGrid(find<DataGrid>(listsGroup, "DBGridEh4")),
          poemView(find<QTextEdit>(poemGroup, "rc")),
          poemMenu(find<QMenu>(poemGroup, "PopupMenu1")), copyAction(find<QAction>(poemMenu, "N1")),
          selectAllAction(find<QAction>(poemMenu, "N2")),
          lookUpAction(find<QAction>(poemMenu, "N6")),
          copyPoemAction(find<QAction>(poemMenu, "N4")), aboutAction(find<QAction>(poemMenu, "N8")),
          poemPane(qobject_cast<PoemPane *>(poemGroup)) {
        if (!poemPane)
            qFatal("GroupBox2 is not the poem pane");
    }

    QWidget *canvas;
    QGroupBox *listsGroup, *poemGroup, *quickSearchGroup, *advancedSearchGroup;
    QFrame *statusStrip;
    QLabel *enterLabel, *authorLabel, *titleLabel, *statusLabel, *homePageLink, *tickerLabel;
    QLineEdit *quickSearchBox, *authorBox, *titleBox, *titleFilterBox;
    QPushButton *findButton;
    QToolButton *searchButton;
    QRadioButton *byTitle, *byContent, *byAuthor;
    QComboBox *dynastyChoice, *genreChoice, *categoryChoice;
    QTabWidget *listTabs;
    QWidget *resultsPage, *byDynastyPage, *allWorksPage;
    QListWidget *dynastyList;
    DataGrid *allWorksGrid, *poetGrid, *poetWorksGrid, *resultGrid;
    QTextEdit *poemView;
    QMenu *poemMenu;
    QAction *copyAction, *selectAllAction, *lookUpAction, *copyPoemAction, *aboutAction;
    // The poem pane itself: the term it marks.
    PoemPane *poemPane;
};

inline Controls ui(const QWidget &window) {
    return Controls(window);
}

// Brings a page of lists to the front as the program does, not as the user does: the
// handler of a user's page change does not run.
inline void showPageQuietly(const QWidget &window, int page) {
    QTabWidget *tabs = ui(window).listTabs;
    const QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(page);
}

// Clicks a cell of a grid, as the user does.
inline void clickRow(DataGrid *grid, int row, int col = 1) {
    const QModelIndex index = grid->model()->index(row, col);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Shows a work as the user does: a click on its row of 浏览全部, that page brought to the
// front as the program does.
inline void clickWork(const QWidget &window, const QByteArray &id) {
    showPageQuietly(window, 2);
    DataGrid *grid = ui(window).allWorksGrid;
    ListModel *works = grid->listModel();
    works->fetchAll();
    for (int row = 0; row < works->rowCount(); ++row) {
        if (works->rawValue(row, 0) == id) {
            clickRow(grid, row);
            return;
        }
    }
    qFatal("no work with id %s in 浏览全部", id.constData());
}

// Presses keys on the window as the user does: after a dialog the window is made the active
// one again before they reach it.
inline void pressKeys(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window is not active");
    QTest::keyClick(&window, key, modifiers);
}
