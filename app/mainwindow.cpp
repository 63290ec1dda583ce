#include "app/mainwindow.h"

#include "app/datagrid.h"
#include "app/errorguard.h"
#include "catalogue/dberror.h"
#include "catalogue/gbk.h"
#include "catalogue/querymodel.h"
#include "catalogue/statements.h"
#include "online/browser.h"
#include "online/onlineservices.h"
#include "settings.h"
#include "view/readme.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <exception>

MainWindow::MainWindow(QWidget *parent) : QWidget(parent) {
    setupWindow();
    setupQuickSearch();
    setupAdvancedSearch();
    setupLists();
    setupView();
    setupStatusStrip();
    setupPopupMenu();
    setupTabOrder();
    connectHandlers();
    allWorksQuery.setSql(statements::browseAll());
    resultQuery.setSql(statements::firstResultList());
    indexDb.setCacheWholeFile(true);
    for (const QByteArray &sql : statements::indexOpeningStatements())
        indexDb.addOpeningStatement(sql);
    // The content database is read into SQLite's own page cache, not through a memory map:
    // a mapped file that shrinks under the reader (a copy over it, a sync tool) kills the
    // process with SIGBUS, where a read only fails with an error. The cache is bounded: a
    // search that reads every text (one the index of character pairs cannot answer) reads
    // it again from the system's file cache rather than keep the whole file in the program.
    for (const QByteArray &sql : statements::contentOpeningStatements())
        contentDb.addOpeningStatement(sql);

    // The content database is part of loading the window: without it there is no window.
    contentDb.open();
    guarded(nullptr, [this] { loadCatalogue(); });
}

MainWindow::~MainWindow() {
    // The models refer to the slots; let them go before the slots and connections.
    for (QueryModel *source : {allWorksModel, poetsModel, poetWorksModel, resultModel})
        delete source;
}

void MainWindow::connectHandlers() {
    connect(listTabs, &QTabWidget::currentChanged, this, [this] {
        if (!m_programChangesPage)
            guarded(this, [this] { userChangedPage(); });
    });
    for (QueryModel *source : {allWorksModel, poetsModel, poetWorksModel, resultModel})
        source->errorSink = [this](const QString &message) { showErrorBox(this, message); };

    connect(allWorksGrid, &DataGrid::cellClicked, this, guard(&MainWindow::showWorkFromAllWorks));
    connect(poetWorksGrid, &DataGrid::cellClicked, this, guard(&MainWindow::showWorkFromPoetWorks));
    connect(resultGrid, &DataGrid::cellClicked, this, guard(&MainWindow::showWorkFromResults));
    connect(poetGrid, &DataGrid::cellClicked, this, guard(&MainWindow::listPoetWorks));
    connect(poetGrid, &DataGrid::titleClicked, this, guard(&MainWindow::poetTitleClicked));
    connect(findButton, &QPushButton::clicked, this, guard(&MainWindow::runQuickSearch));
    // Enter in the box clicks the find button, exactly as a mouse click would.
    connect(quickSearchBox, &QLineEdit::returnPressed, findButton, &QPushButton::click);
    connect(searchButton, &QToolButton::clicked, this, guard(&MainWindow::runAdvancedSearch));
    // Enter in either box of the advanced search runs it, as Enter in the quick-search box
    // runs the quick search: the search needs no mouse.
    connect(authorBox, &QLineEdit::returnPressed, searchButton, &QToolButton::click);
    connect(titleBox, &QLineEdit::returnPressed, searchButton, &QToolButton::click);
    connect(titleFilterBox, &QLineEdit::textChanged, this, guard(&MainWindow::filterTitles));
    // A mouse click picks an item; moving the selection with the keyboard does too.
    connect(dynastyList, &QListWidget::itemClicked, this, guard(&MainWindow::listDynastyPoets));
    connect(dynastyList, &QListWidget::currentRowChanged, this, [this] {
        // Focus entering the list makes an item current without selecting it: no pick.
        const QListWidgetItem *item = dynastyList->currentItem();
        if (QApplication::mouseButtons() == Qt::NoButton && item && item->isSelected())
            guarded(this, [this] { listDynastyPoets(); });
    });
    connect(copyAction, &QAction::triggered, this, guard(&MainWindow::copySelection));
    connect(selectAllAction, &QAction::triggered, this, guard(&MainWindow::selectAllText));
    connect(lookUpAction, &QAction::triggered, this, guard(&MainWindow::lookUpSelection));
    connect(copyPoemAction, &QAction::triggered, this, guard(&MainWindow::copyWholePoem));
    connect(aboutAction, &QAction::triggered, this, guard(&MainWindow::showAbout));
    for (QWidget *clickable :
         {static_cast<QWidget *>(authorBox), static_cast<QWidget *>(titleBox),
          static_cast<QWidget *>(titleFilterBox), static_cast<QWidget *>(tickerLabel),
          static_cast<QWidget *>(homePageLink)})
        clickable->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == authorBox)
            guarded(this, [this] { clearAuthorPlaceholder(); });
        else if (watched == titleBox)
            guarded(this, [this] { clearTitlePlaceholder(); });
        else if (watched == titleFilterBox)
            guarded(this, [this] { clearFilterPlaceholder(); });
        else if (watched == tickerLabel)
            guarded(this, [this] { openTickerAddress(); });
        else if (watched == homePageLink)
            guarded(this, [this] { openHomePage(); });
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::reopen(Query &slot, const QByteArray &sql) {
    slot.close();
    slot.setSql(sql);
    slot.open();
}

void MainWindow::loadCatalogue() {
    indexDb.setEncryptionKey(QByteArray(settings::catalogueKey));
    indexDb.open();
    resultQuery.open();
    allWorksQuery.open();
    // A marker that cannot be written is said after the window is set up: the rest of the
    // start does not depend on it.
    std::exception_ptr offerFailed;
    try {
        firstRunOffer();
    } catch (const AppError &) {
        offerFailed = std::current_exception();
    }
    reopen(poetsQuery, statements::tangPoets());
    poetGrid->setColumnWidth(0, 155);
    reopen(poetWorksQuery, statements::liBaiWorks());
    allWorksGrid->setColumnWidth(1, 155);
    allWorksGrid->setColumnWidth(2, 55);
    poetWorksGrid->setColumnHidden(0, true);
    resultGrid->setColumnHidden(0, true);
    poemView->clear();
    showPage(1);
    if (offerFailed)
        std::rethrow_exception(offerFailed);
}

void MainWindow::showReadme() {
    poemView->clear();
    loadReadme(*poemView, QStringLiteral("readme.txt"));
}

void MainWindow::openTickerAddress() {
    // The address comes from the network: only an http or https address is opened, as
    // one argument to the browser.
    if (onlineServices)
        browser::openInSystemBrowser(gbk::decode(onlineServices->tickerUrl));
}

void MainWindow::userChangedPage() {
    allWorksGrid->setColumnHidden(0, true);
}

void MainWindow::showPage(int index) {
    m_programChangesPage = true;
    listTabs->setCurrentIndex(index);
    m_programChangesPage = false;
}

void MainWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The window is activated once, when it is first shown.
    if (!m_activated) {
        m_activated = true;
        guarded(this, [this] { showReadme(); });
    }
}
