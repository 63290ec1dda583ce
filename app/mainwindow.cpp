#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/advancedsearchpanel.h"
#include "app/anchors.h"
#include "app/browser.h"
#include "app/errorguard.h"
#include "app/favouritespage.h"
#include "app/firstrun.h"
#include "app/listtabs.h"
#include "app/messages.h"
#include "app/panesplitter.h"
#include "app/poempane.h"
#include "app/sharecarddialog.h"
#include "app/statusstrip.h"
#include "app/userdataimport.h"
#include "app/usersettings.h"
#include "app/widgetmaker.h"
#include "app/windowgeometry.h"
#include "base/apperror.h"
#include "base/gbk.h"
#include "base/savefile.h"
#include "base/vendor.h"
#include "online/onlineservices.h"
#include "userdata/exchange.h"
#include "view/look.h"
#include "view/poemprint.h"
#include "view/poemtext.h"
#include "view/sharecard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <exception>

namespace {

constexpr QSize clientSize{807, 585};

const QString noResults = QStringLiteral("没有检索结果,请检查输入内容是否有误?");
// Set once the user first used the 收藏 page: from then on it is there at every start.
const QString favouritesPageShown = QStringLiteral("favouritesPageShown");

} // namespace

MainWindow::MainWindow(QWidget *parent) : QWidget(parent) {
    setupCanvas();
    connectParts();
    // The content database is part of loading the window: without it there is no window.
    m_catalogue.openContent();
    guarded(nullptr, [this] { loadCatalogue(); });
    for (PaneSplitter *splitter : m_canvas->findChildren<PaneSplitter *>())
        windowgeometry::keepSplitter(*splitter);
}

MainWindow::~MainWindow() {
    // The lists' models refer to the catalogue's lists; they go first.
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

    m_quickSearch = new QuickSearchPanel(m_canvas);
    m_anchors->attach(m_quickSearch, {8, 8, 369, 81}, Anchors::Left | Anchors::Top, clientSize);
    m_advancedSearch = new AdvancedSearchPanel(m_canvas);
    m_anchors->attach(m_advancedSearch, {384, 8, 417, 81},
                      Anchors::Left | Anchors::Top | Anchors::Right, clientSize);
    m_lists = new ListTabs(m_canvas, m_catalogue);
    m_anchors->attach(m_lists, {8, 96, 273, 464}, Anchors::Left | Anchors::Top | Anchors::Bottom,
                      clientSize);
    m_poem = new PoemPane(m_canvas);
    m_anchors->attach(m_poem, {288, 96, 515, 464}, Anchors::All, clientSize);
    // The gap between the lists and the poem is a splitter: the lists keep their width as
    // the window grows until the user gives them more; the poem keeps some room.
    auto *splitter =
        new PaneSplitter(m_canvas, "paneSplitter", *m_anchors, Qt::Horizontal, {281, 96, 7, 464},
                         Anchors::Left | Anchors::Top | Anchors::Bottom, clientSize);
    splitter->addPane(m_lists, Anchors::Right);
    splitter->addPane(m_poem, Anchors::Left);
    splitter->setRoom([canvas = m_canvas] {
        constexpr int leastPoemWidth = 300;
        return std::pair{0, std::max(0, canvas->width() - 292 - leastPoemWidth)};
    });
    m_status = new StatusStrip(m_canvas);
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
    connect(m_quickSearch, &QuickSearchPanel::searchRequested, this,
            guard(&MainWindow::runQuickSearch));
    connect(m_advancedSearch, &AdvancedSearchPanel::searchRequested, this,
            guard(&MainWindow::runAdvancedSearch));
    connect(m_lists, &ListTabs::titleFilterChanged, this, guard(&MainWindow::filterTitles));
    connect(m_lists, &ListTabs::workChosen, this, guard(&MainWindow::showWork));
    connect(m_lists, &ListTabs::dynastyChosen, this, [this](const QString &dynasty) {
        guardedCall([&] {
            m_catalogue.listDynastyPoets(dynasty);
            m_lists->poetsOpened();
        });
    });
    connect(m_lists, &ListTabs::poetChosen, this, [this](const QByteArray &poet) {
        guardedCall([&] {
            m_catalogue.listPoetWorks(poet);
            m_lists->poetWorksOpened();
        });
    });
    connect(m_poem, &PoemPane::lookUpRequested, m_quickSearch, &QuickSearchPanel::setText);
    connect(m_poem, &PoemPane::aboutRequested, this, [this] {
        if (m_aboutDialog)
            m_aboutDialog->exec();
    });
    connect(m_status, &StatusStrip::tickerClicked, this, guard(&MainWindow::openTickerAddress));
    connect(m_status, &StatusStrip::homePageClicked, this,
            [] { browser::openInDefaultBrowser(vendor::homePage()); });

    // The reader's own additions: favourites, the 收藏 page, Ctrl+F.
    connect(m_poem, &PoemPane::favouriteToggleRequested, this,
            [this] { guardedCall([this] { toggleFavourite(); }); });
    connect(m_poem, &PoemPane::favouritesPageRequested, this,
            [this] { guardedCall([this] { showFavouritesPage(true); }); });
    connect(m_lists, &ListTabs::pageShown, this, [this](QWidget *page) {
        if (page && page == m_favourites)
            guardedCall([this] { refreshFavourites(); });
    });
    connect(m_poem, &PoemPane::readingModeChanged, this,
            [this] { guardedCall([this] { showReadingMode(); }); });
    connect(m_poem, &PoemPane::printRequested, this,
            [this] { guardedCall([this] { printPoem(); }); });
    connect(m_poem, &PoemPane::pdfRequested, this,
            [this] { guardedCall([this] { exportPdf(); }); });
    connect(m_poem, &PoemPane::cardRequested, this,
            [this] { guardedCall([this] { shareCard(); }); });
    auto *findShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(findShortcut, &QShortcut::activated, m_quickSearch, &QuickSearchPanel::focusBox);
    if (userSettings().value(favouritesPageShown).toBool())
        showFavouritesPage(false);
}

void MainWindow::guardedCall(const std::function<void()> &handler) {
    guarded(this, handler);
}

void MainWindow::setAboutDialog(AboutDialog *dialog) {
    m_aboutDialog = dialog;
}

void MainWindow::setOnlineServices(OnlineServices *services) {
    m_onlineServices = services;
    connect(services, &OnlineServices::tickerCaptionChanged, m_status,
            &StatusStrip::showTickerCaption);
    connect(services, &OnlineServices::newerVersionFound, this, &MainWindow::announceNewerVersion);
}

void MainWindow::loadCatalogue() {
    m_catalogue.openIndex();
    // A marker that cannot be written is said after the window is set up: the rest of the
    // start does not depend on it.
    std::exception_ptr offerFailed;
    try {
        offerDesktopLauncher();
    } catch (const AppError &) {
        offerFailed = std::current_exception();
    }
    m_catalogue.openStartLists();
    m_lists->startListsOpened();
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

QByteArray MainWindow::searchTerm(const QString &typed) {
    const QByteArray term = m_catalogue.searchTerm(typed);
    if (const std::optional<QString> problem = m_catalogue.takeFoldProblem()) {
        messages::error(
            this,
            QStringLiteral("无法加载繁体转简体的数据（%1），繁体字将按原样查找。").arg(*problem));
    }
    return term;
}

void MainWindow::showResults(const Catalogue::Outcome &outcome, bool warnWhenEmpty) {
    if (outcome.listed)
        m_lists->resultsOpened(outcome.found);
    if (!outcome.found && warnWhenEmpty)
        messages::warning(this, noResults);
}

void MainWindow::runQuickSearch(QuickSearchPanel::By by, const QString &typed) {
    const QByteArray text = searchTerm(typed);
    if (text.isEmpty()) {
        messages::warning(this, QStringLiteral("请输入要查询的内容?"));
        return;
    }
    switch (by) {
    case QuickSearchPanel::By::Title:
        m_poem->setHighlightTerm({});
        showResults(m_catalogue.titleSearch(text), true);
        break;
    case QuickSearchPanel::By::Author:
        m_poem->setHighlightTerm({});
        showResults(m_catalogue.authorSearch(text), true);
        break;
    case QuickSearchPanel::By::Content:
        if (text.size() < 4) {
            messages::warning(this, QStringLiteral("查内容至少要输入两个汉字！"));
            return;
        }
        m_poem->setHighlightTerm(text);
        showResults(m_catalogue.contentSearch(text), true);
        break;
    }
}

void MainWindow::runAdvancedSearch() {
    const AdvancedSearchPanel::Choices choices = m_advancedSearch->choices();
    searchsql::AdvancedConditions conditions;
    conditions.dynasty = gbk::encode(choices.dynasty);
    conditions.genre = gbk::encode(choices.genre);
    conditions.category = gbk::encode(choices.category);
    // A box that still shows its hint, even with spaces around it, sets no condition.
    const QByteArray hint = gbk::encode(AdvancedSearchPanel::hint());
    const QByteArray author = searchTerm(choices.author);
    if (!author.isEmpty() && author != hint) {
        m_poem->setHighlightTerm(author);
        conditions.author = author;
    }
    const QByteArray title = searchTerm(choices.title);
    if (!title.isEmpty() && title != hint) {
        m_poem->setHighlightTerm(title);
        conditions.title = title;
    }
    if (conditions.dynasty.isEmpty() && conditions.genre.isEmpty() &&
        conditions.category.isEmpty() && conditions.author.isEmpty() &&
        conditions.title.isEmpty()) {
        messages::warning(this, QStringLiteral("请设置要搜索的内容?"));
        return;
    }
    showResults(m_catalogue.advancedSearch(conditions), true);
}

void MainWindow::filterTitles(const QString &typed) {
    const QByteArray text = searchTerm(typed);
    m_poem->setHighlightTerm({});
    // Typing a letter or a digit alone lists nothing: the filter waits for a character.
    if (!gbk::hasDoubleByteChar(text))
        return;
    showResults(m_catalogue.filterTitles(text), false);
}

void MainWindow::showWork(const QByteArray &id) {
    const std::optional<Catalogue::Heading> heading = m_catalogue.heading(id);
    if (!heading)
        return;
    const QString status = gbk::decode(heading->zz + " : " + heading->tm);
    m_poem->setHeading(status);
    // The content request's own text stays in the view where the content database has no
    // row for the work (or cannot be read): it tells a damaged catalogue from an empty
    // poem.
    m_poem->showText(heading->contentRequest);
    const std::optional<PoemRecord> record = m_catalogue.record(*heading);
    if (record)
        m_poem->showText(poemtext::normalise(poemtext::compose(*record)));
    m_status->showWork(status);
    m_poem->markHighlightTerm();
    m_shownContentId = record ? std::optional<QByteArray>(heading->id) : std::nullopt;

    m_shownRecord = record.value_or(Catalogue::recordOf(*heading));
    m_shownPoem = KeptPoem{heading->id.toLongLong(), heading->tm, heading->zz, heading->nd,
                           record ? Catalogue::firstLineOf(record->nr) : QByteArray()};
    if (record && m_poem->readingMode())
        showReadingMode();
    saveUserData([this](UserStore &store) { store.recordOpened(*m_shownPoem); }, true);
    UserStore *store = userStore();
    m_poem->setFavouriteState(true, store && store->isFavourite(m_shownPoem->id));
    if (store && m_favourites && m_favourites->isVisible())
        m_favourites->poemOpened();
}

UserStore *MainWindow::userStore() {
    if (m_userDataFailed)
        return nullptr;
    if (!m_userData.isOpen()) {
        try {
            m_userData.open();
        } catch (const AppError &error) {
            m_userDataFailed = true;
            // A damaged file may have been set aside before the new one failed: where it is
            // must be said, or it looks lost.
            const QString aside = m_userData.movedAside().isEmpty()
                                      ? QString()
                                      : QStringLiteral("原来的文件已损坏，已原样保存为 %1。\n")
                                            .arg(QDir::toNativeSeparators(m_userData.movedAside()));
            messages::error(this,
                            QStringLiteral("无法打开收藏与阅读记录（%1）：%2\n%3阅读不受影响，"
                                           "但这次运行中的收藏与阅读记录不会保存。")
                                .arg(QDir::toNativeSeparators(m_userData.path()),
                                     withFullStop(error.message()), aside));
            return nullptr;
        }
        if (!m_userData.movedAside().isEmpty())
            messages::warning(this, QStringLiteral("收藏与阅读记录的文件已损坏，已原样保存为 %1，"
                                                   "并新建了一个空的。")
                                        .arg(QDir::toNativeSeparators(m_userData.movedAside())));
    }
    return &m_userData;
}

void MainWindow::saveUserData(const std::function<void(UserStore &)> &change,
                              bool quietAfterFirst) {
    UserStore *store = userStore();
    if (!store)
        return;
    try {
        change(*store);
    } catch (const AppError &error) {
        if (quietAfterFirst && std::exchange(m_historyFailureSaid, true))
            return;
        messages::error(this,
                        QStringLiteral("未能保存到收藏与阅读记录：%1\n之前保存的内容没有改变。")
                            .arg(withFullStop(error.message())));
    }
}

void MainWindow::toggleFavourite() {
    if (!m_shownPoem)
        return;
    UserStore *store = userStore();
    if (!store)
        return;
    const bool was = store->isFavourite(m_shownPoem->id);
    saveUserData(
        [this, was](UserStore &s) {
            if (was)
                s.removeFavourite(m_shownPoem->id);
            else
                s.addFavourite(m_favourites ? m_favourites->chosenFolder() : s.defaultFolder(),
                               *m_shownPoem);
        },
        false);
    m_poem->setFavouriteState(true, store->isFavourite(m_shownPoem->id));
    if (!m_favourites)
        showFavouritesPage(false); // the first favourite brings the page
    else if (m_favourites->isVisible())
        m_favourites->refreshFolders();
}

void MainWindow::showFavouritesPage(bool toFront) {
    if (!m_favourites) {
        m_favourites = new FavouritesPage(nullptr, m_userData);
        m_lists->addPage(m_favourites, QStringLiteral("收藏"));
        connect(m_favourites, &FavouritesPage::workChosen, this, guard(&MainWindow::showWork));
        connect(m_favourites, &FavouritesPage::exportRequested, this,
                [this] { guardedCall([this] { exportUserData(); }); });
        connect(m_favourites, &FavouritesPage::importRequested, this,
                [this] { guardedCall([this] { importUserData(); }); });
        connect(m_favourites, &FavouritesPage::changed, this, [this] {
            if (m_shownPoem && userStore())
                m_poem->setFavouriteState(true, m_userData.isFavourite(m_shownPoem->id));
        });
        // Its controls follow 浏览全部's in the tab order.
        qsizetype at = m_tabChain.indexOf(m_lists->tabStops().constLast()) + 1;
        for (QWidget *stop : m_favourites->tabStops())
            m_tabChain.insert(at++, stop);
        userSettings().setValue(favouritesPageShown, true);
    }
    if (toFront)
        m_lists->showPage(m_favourites); // the page's refresh runs as it comes to the front
}

void MainWindow::refreshFavourites() {
    if (m_favourites && userStore())
        m_favourites->refresh();
}

void MainWindow::exportUserData() {
    UserStore *store = userStore();
    if (!store)
        return;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("导出收藏与阅读记录"),
                                     QDir::home().filePath(QStringLiteral("墨澜吟苑收藏.json")),
                                     QStringLiteral("JSON (*.json)"));
    if (path.isEmpty())
        return;
    const QList<UserStore::Entry> entries = store->entries();
    const QString error = savefile::replace(path, exchange::toJson(entries, store->folderNames()));
    if (!error.isEmpty())
        throw AppError(
            QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), error));
    const auto favourites = std::count_if(entries.cbegin(), entries.cend(),
                                          [](const auto &e) { return !e.folder.isEmpty(); });
    messages::information(this, QStringLiteral("已导出 %1 条收藏、%2 条阅读记录到 %3。")
                                    .arg(favourites)
                                    .arg(entries.size() - favourites)
                                    .arg(QDir::toNativeSeparators(path)));
}

void MainWindow::importUserData() {
    UserStore *store = userStore();
    if (!store)
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("导入收藏与阅读记录"), QDir::homePath(),
                                     QStringLiteral("JSON (*.json)"));
    if (path.isEmpty())
        return;
    QString report;
    try {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        report = ::importUserData(this, m_catalogue, *store, path);
    } catch (const AppError &error) {
        // Its own box, not the stop box, whose full stop would follow the message's own.
        const QString &message = error.message();
        messages::error(this, message.endsWith(u'。')
                                  ? message
                                  : message + QStringLiteral("\n没有导入任何内容。"));
        return;
    }
    refreshFavourites();
    messages::information(this, report);
}

void MainWindow::openTickerAddress() {
    // The address comes from the network: only an http or https address is opened, as
    // one argument to the browser.
    if (m_onlineServices)
        browser::openInSystemBrowser(gbk::decode(m_onlineServices->tickerUrl()));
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

void MainWindow::showReadingMode() {
    if (!m_shownContentId || !m_shownRecord)
        return;
    if (!m_poem->readingMode()) {
        m_poem->showText(poemtext::normalise(poemtext::compose(*m_shownRecord)));
        m_poem->markHighlightTerm();
        return;
    }
    if (!m_catalogue.hasTones()) {
        // A catalogue built before the readings were: the mode stays off, said once a run.
        m_poem->refuseReadingMode();
        if (!m_noReadingsSaid) {
            m_noReadingsSaid = true;
            messages::information(this,
                                  QStringLiteral("这个诗词库没有读音数据（由较早的程序生成），"
                                                 "不能显示拼音。用新版的 sici-build "
                                                 "重新生成诗词库后即可显示。"));
        }
        return;
    }
    m_poem->showReading(*m_shownRecord,
                        {m_catalogue.workTones(*m_shownContentId), &m_catalogue.characterTones()});
}

void MainWindow::printPoem() {
    if (!m_shownRecord)
        return;
    // The printer's own page size; the platform's dialog, with a preview.
    QPrinter printer(QPrinter::HighResolution);
    const std::unique_ptr<QTextDocument> document = poemprint::document(*m_shownRecord);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("printPreview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&document](QPrinter *target) { poemprint::print(*document, target); });
    preview.exec();
}

void MainWindow::exportPdf() {
    if (!m_shownRecord)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出PDF"),
        QDir::home().filePath(gbk::decode(m_shownRecord->tm) + QStringLiteral(".pdf")),
        QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    const QString error = poemprint::writePdf(*m_shownRecord, path);
    if (!error.isEmpty())
        throw AppError(
            QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), error));
}

void MainWindow::shareCard() {
    if (!m_shownRecord)
        return;
    const PoemRecord &r = *m_shownRecord;
    ShareCardDialog dialog(this, card::textOf(gbk::decode(r.tm), gbk::decode(r.zz),
                                              gbk::decode(r.nd), gbk::decode(r.nr)));
    dialog.exec();
}
