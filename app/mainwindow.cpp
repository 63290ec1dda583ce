#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/advancedsearchpanel.h"
#include "app/anchors.h"
#include "app/browser.h"
#include "app/cipuwindow.h"
#include "app/errorguard.h"
#include "app/favouritespage.h"
#include "app/firstrun.h"
#include "app/idlereading.h"
#include "app/listtabs.h"
#include "app/messages.h"
#include "app/panesplitter.h"
#include "app/poempane.h"
#include "app/quicksearchpanel.h"
#include "app/statusstrip.h"
#include "app/widgetmaker.h"
#include "app/windowgeometry.h"
#include "base/apperror.h"
#include "base/vendor.h"
#include "online/onlineservices.h"
#include "service/library.h"
#include "service/settings.h"
#include "view/look.h"

#include <QApplication>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>
#include <exception>

namespace {

constexpr QSize clientSize{807, 585};

} // namespace

MainWindow::MainWindow(QWidget *parent) : QWidget(parent), m_reader(*new Reader(this)) {
    m_reader.setObjectName(QStringLiteral("reader"));
    setupCanvas();
    connectParts();
    guarded(nullptr, [this] { loadCatalogue(); });
    new IdleReading(this, m_reader); // the works' pages read once the window is idle
    for (PaneSplitter *splitter : m_canvas->findChildren<PaneSplitter *>())
        windowgeometry::keepSplitter(*splitter);
}

MainWindow::~MainWindow() {
    // The lists' models refer to the reader's lists; they go first. The reader, the window's
    // first child, goes next, before the parts, which only follow it.
    delete m_lists;
}

void MainWindow::setupCanvas() {
    setObjectName(QStringLiteral("fsici"));
    setWindowTitle(QStringLiteral("墨澜吟苑  (104862首诗词)"));
    setFont(look::windowFont());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    resize(clientSize);
    move(467, 154);
    m_anchors = new Anchors(this);

    // The controls sit on a canvas that is never smaller than 807×585, so every control
    // stays whole. The window is no smaller either, except on a screen that cannot hold it:
    // there the canvas scrolls instead of squeezing its controls into each other.
    setMinimumSize(clientSize);
    auto *scroller = makeNamed<QScrollArea>(this, "canvasScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus);
    m_canvas = makeNamed<QWidget>(nullptr, "canvas");
    m_canvas->setMinimumSize(clientSize);
    m_canvas->setAutoFillBackground(true);
    m_canvas->setBackgroundRole(QPalette::Button);
    scroller->setWidget(m_canvas);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroller);

    m_quickSearch = new QuickSearchPanel(m_canvas, m_reader);
    m_anchors->attach(m_quickSearch, {8, 8, 369, 81}, Anchors::Left | Anchors::Top, clientSize);
    m_advancedSearch = new AdvancedSearchPanel(m_canvas, m_reader);
    m_anchors->attach(m_advancedSearch, {384, 8, 417, 81},
                      Anchors::Left | Anchors::Top | Anchors::Right, clientSize);
    m_lists = new ListTabs(m_canvas, m_reader);
    m_anchors->attach(m_lists, {8, 96, 273, 464}, Anchors::Left | Anchors::Top | Anchors::Bottom,
                      clientSize);
    m_poem = new PoemPane(m_canvas, m_reader, m_reader.library());
    m_anchors->attach(m_poem, {288, 96, 515, 464}, Anchors::All, clientSize);
    // The gap between the lists and the poem is a splitter: the lists keep their width as
    // the window grows until the user gives them more; the poem keeps some room.
    auto *splitter =
        new PaneSplitter(m_canvas, "paneSplitter", *m_anchors, Qt::Horizontal, {281, 96, 7, 464},
                         Anchors::Left | Anchors::Top | Anchors::Bottom, clientSize);
    splitter->setAccessibleName(QStringLiteral("列表与诗词之间的分隔条"));
    splitter->addPane(m_lists, Anchors::Right);
    splitter->addPane(m_poem, Anchors::Left);
    splitter->setRoom([canvas = m_canvas] {
        constexpr int leastPoemWidth = 300;
        return std::pair{0, std::max(0, canvas->width() - 292 - leastPoemWidth)};
    });
    m_status = new StatusStrip(m_canvas, m_reader);
    m_anchors->attach(m_status, {0, 565, 807, 20}, Anchors::Left | Anchors::Right | Anchors::Bottom,
                      clientSize);
    // The window's font, given to each part on the canvas: under a style sheet a font does
    // not pass through the scroll area's viewport to the canvas's children.
    for (QWidget *part : std::initializer_list<QWidget *>{m_quickSearch, m_advancedSearch, m_lists,
                                                          m_poem, m_status})
        part->setFont(font());

    // Parts in their tab order (lists, view, quick search, advanced search), and within
    // each part the controls in theirs.
    m_tabChain = m_lists->tabStops() + m_poem->tabStops() + m_quickSearch->tabStops() +
                 m_advancedSearch->tabStops();
    for (qsizetype i = 1; i < m_tabChain.size(); ++i)
        setTabOrder(m_tabChain[i - 1], m_tabChain[i]);
}

void MainWindow::connectParts() {
    // Each part asks the reader itself and shows what it says; the window says the problems
    // and joins what one part offers another.
    connect(&m_reader, &Reader::problem, this, &MainWindow::showProblem);
    connect(&m_reader.library(), &Library::problem, this, &MainWindow::showProblem);
    connect(&m_reader.library(), &Library::said, m_status, &StatusStrip::showNote);
    // After the status strip, which follows the reader from its making.
    connect(&m_reader, &Reader::poemShown, m_poem, &PoemPane::followReadingMode);
    connect(m_poem, &PoemPane::readingModeDeclined, m_status, &StatusStrip::showNote);
    connect(m_poem, &PoemPane::lookUpRequested, m_quickSearch, &QuickSearchPanel::setText);
    connect(m_poem, &PoemPane::aboutRequested, this, [this] {
        if (m_aboutDialog)
            m_aboutDialog->exec();
    });
    connect(m_status, &StatusStrip::tickerClicked, this, guard(&MainWindow::openTickerAddress));
    connect(m_status, &StatusStrip::homePageClicked, this,
            [] { browser::openInDefaultBrowser(vendor::homePage()); });

    // The reader's own additions: favourites, the 收藏 page, Ctrl+F.
    connect(m_poem, &PoemPane::favouriteToggleRequested, this, &MainWindow::toggleFavourite);
    connect(m_poem, &PoemPane::favouritesPageRequested, this, [this] { showFavouritesPage(true); });
    connect(&m_reader.library(), &Library::favouritesChanged, this, [this] {
        if (!m_favourites)
            showFavouritesPage(false); // the first favourite brings the page
    });
    connect(m_lists, &ListTabs::pageShown, this, [this](QWidget *page) {
        if (page && page == m_favourites)
            refreshFavourites();
    });
    connect(m_poem, &PoemPane::cipuRequested, this, [this](const QString &tune, int pattern) {
        guardedCall([this, tune, pattern] { showCipuWindow(tune, pattern); });
    });
    auto *findShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(findShortcut, &QShortcut::activated, m_quickSearch, &QuickSearchPanel::focusBox);
    // F8 takes the keys to the splitters, as it does in other desktops' split panes.
    auto *splitterShortcut = new QShortcut(QKeySequence(Qt::Key_F8), this);
    splitterShortcut->setObjectName(QStringLiteral("splitterShortcut"));
    connect(splitterShortcut, &QShortcut::activated, this, [this] {
        PaneSplitter::focusNext(m_canvas->findChildren<PaneSplitter *>(Qt::FindDirectChildrenOnly) +
                                m_lists->findChildren<PaneSplitter *>());
    });
    if (Settings().favouritesPageUsed())
        showFavouritesPage(false);
}

void MainWindow::showCipuWindow(const QString &tune, int pattern) {
    if (!m_cipu) {
        m_cipu = new CipuWindow(this);
        // Where the user left it; the first time, over the middle of this window.
        windowgeometry::placeToolWindow(*m_cipu, *this);
        // 本调作品 lists the tune's ci in this window's result list, in sight.
        connect(m_cipu, &CipuWindow::tuneWorksRequested, this, [this](const QStringList &names) {
            m_reader.listTuneWorks(names.value(0));
            raise();
            activateWindow();
        });
    }
    if (!tune.isEmpty())
        m_cipu->showTune(tune, pattern);
    m_cipu->show();
    m_cipu->raise();
    m_cipu->activateWindow();
}

void MainWindow::showProblem(Reader::Severity severity, const QString &message) {
    switch (severity) {
    case Reader::Severity::Information:
        messages::information(this, message);
        break;
    case Reader::Severity::Warning:
        messages::warning(this, message);
        break;
    case Reader::Severity::Error:
        messages::error(this, message);
        break;
    case Reader::Severity::Stop:
        showErrorBox(this, message);
        break;
    }
}

void MainWindow::guardedCall(const std::function<void()> &handler) {
    guarded(this, handler);
}

void MainWindow::setAboutDialog(AboutDialog *dialog) {
    m_aboutDialog = dialog;
    if (dialog && m_reader.workCount() > 0)
        dialog->setWorkCount(m_reader.workCount());
}

void MainWindow::setOnlineServices(OnlineServices *services) {
    m_onlineServices = services;
    connect(services, &OnlineServices::tickerCaptionChanged, m_status,
            &StatusStrip::showTickerCaption);
    connect(services, &OnlineServices::newerVersionFound, this, &MainWindow::announceNewerVersion);
}

void MainWindow::loadCatalogue() {
    m_reader.openIndex();
    // The caption counts the works of the catalogue read: "墨澜吟苑  (104862首诗词)" for
    // the default one.
    if (m_reader.workCount() > 0)
        setWindowTitle(QStringLiteral("墨澜吟苑  (%1首诗词)").arg(m_reader.workCount()));
    // A marker that cannot be written is said after the window is set up: the rest of the
    // start does not depend on it.
    std::exception_ptr offerFailed;
    try {
        offerDesktopLauncher();
    } catch (const AppError &) {
        offerFailed = std::current_exception();
    }
    m_reader.openStartLists(); // the lists give their grids their columns
    m_poem->clearText();
    m_lists->showPage(ListTabs::DynastyPage);
    if (offerFailed)
        std::rethrow_exception(offerFailed);
}

void MainWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The window is activated once, when it is first shown: the readme is shown then.
    if (!m_activated) {
        m_activated = true;
        guardedCall([this] { m_poem->showReadme(QStringLiteral("readme.txt")); });
    }
}

void MainWindow::toggleFavourite() {
    m_reader.library().toggleFavourite(
        m_favourites ? std::optional<qint64>(m_favourites->chosenFolder()) : std::nullopt);
}

void MainWindow::showFavouritesPage(bool toFront) {
    if (!m_favourites) {
        m_favourites = new FavouritesPage(nullptr, m_reader.library());
        connect(m_favourites, &FavouritesPage::workChosen, &m_reader, &Reader::showWork);
        m_lists->addPage(m_favourites, QStringLiteral("收藏"),
                         [page = m_favourites](int growth) { page->setWidthGrowth(growth); });
        // Its controls follow 浏览全部's in the tab order.
        qsizetype at = m_tabChain.indexOf(m_lists->tabStops().constLast()) + 1;
        for (QWidget *stop : m_favourites->tabStops())
            m_tabChain.insert(at++, stop);
        Settings().setFavouritesPageUsed();
    }
    if (toFront)
        m_lists->showPage(m_favourites); // the page's refresh runs as it comes to the front
}

void MainWindow::refreshFavourites() {
    if (m_favourites && m_reader.library().available())
        m_favourites->refresh();
}

void MainWindow::openTickerAddress() {
    // The address comes from the network: only an http or https address is opened, as
    // one argument to the browser.
    if (m_onlineServices)
        browser::openInSystemBrowser(m_onlineServices->tickerAddress());
}

void MainWindow::announceNewerVersion() {
    messages::show(nullptr, QMessageBox::NoIcon, messages::applicationTitle(),
                   QStringLiteral("发现最新版本，请到官方网站升级！"), QMessageBox::Ok);
    browser::openInSystemBrowser(
        vendor::homePage(m_onlineServices ? m_onlineServices->site() : vendor::site()));
}

void MainWindow::fitOnScreen(const QRect &available) {
    const QRect fitted = windowgeometry::fitInto(geometry(), available, windowgeometry::usualFrame);
    setMinimumSize(minimumSize().boundedTo(fitted.size()));
    setGeometry(fitted);
}

void MainWindow::closeEvent(QCloseEvent *event) {
    windowgeometry::saveWindow(*this);
    // Still open, it goes with this window without being hidden first.
    if (m_cipu && m_cipu->isVisible())
        windowgeometry::saveToolWindow(*m_cipu);
    QWidget::closeEvent(event);
}

namespace {

// Of a group of radio buttons only the chosen one is a tab stop; controls on pages not
// in front are skipped.
bool takesTabFocus(const QWidget *control) {
    if (!control->isVisible() || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    const auto *radio = qobject_cast<const QRadioButton *>(control);
    return !radio || !radio->autoExclusive() || radio->isChecked();
}

} // namespace

bool MainWindow::focusNextPrevChild(bool next) {
    // Qt's own chain gets caught in the page control's tab bar; the window walks its own.
    QWidget *focus = QApplication::focusWidget();
    if (focus && qobject_cast<QTabBar *>(focus))
        focus = focus->parentWidget();
    // From a splitter, Tab goes on from the control that had the keys before it.
    if (const auto *handle = qobject_cast<PaneSplitter *>(focus); handle && handle->focusBefore())
        focus = handle->focusBefore();
    const qsizetype at = m_tabChain.indexOf(focus);
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    const qsizetype count = m_tabChain.size();
    for (qsizetype step = 1; step < count; ++step) {
        QWidget *candidate = m_tabChain[(at + (next ? step : count - step)) % count];
        if (takesTabFocus(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}
