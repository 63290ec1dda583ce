#pragma once

#include "app/quicksearchpanel.h"
#include "service/catalogue.h"
#include "userdata/userstore.h"

#include <memory>
#include <optional>

#include <QWidget>

class AboutDialog;
class AdvancedSearchPanel;
class FavouritesPage;
class Anchors;
class ListTabs;
class OnlineServices;
class PoemPane;
class StatusStrip;

// The main window: quick search, advanced search, the tabs of lists, the poem pane and the
// status strip, each a part of its own (docs/ARCHITECTURE.md), connected here to the
// catalogue. Constructing it opens the content database (an error there is not caught: the
// program cannot run without it), then the index and the first lists.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window's own place and size (807×585, centred), unless the screen's free area is
    // too small for them (a high scale factor makes a screen small): then the window fills
    // that area, and its contents scroll.
    void fitOnScreen(const QRect &available);

    // The About dialog that 关于 shows, and the services whose ticker the strip shows and
    // whose version notice the window gives. Either may be left out: the window works
    // without them.
    void setAboutDialog(AboutDialog *dialog);
    void setOnlineServices(OnlineServices *services);

    // The catalogue the window shows. Tests and benchmarks run their own statements beside
    // the window's on its connections.
    Catalogue &catalogue() { return m_catalogue; }

  protected:
    void showEvent(QShowEvent *event) override;
    // The size and place the window closes with come back at the next start.
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void setupCanvas();
    void connectParts();
    void loadCatalogue();

    void runQuickSearch(QuickSearchPanel::By by, const QString &typed);
    void runAdvancedSearch();
    void filterTitles(const QString &typed);
    void showResults(const Catalogue::Outcome &outcome, bool warnWhenEmpty);
    void showWork(const QByteArray &id);
    void openTickerAddress();
    void announceNewerVersion();

    // The user's own data: opened at its first use, so the start does not wait for it.
    // Nothing where it cannot be had; the reason is said once and reading goes on.
    UserStore *userStore();
    // Runs a change of the user's data; a failure is said (history: once a run).
    void saveUserData(const std::function<void(UserStore &)> &change, bool quietAfterFirst);
    void toggleFavourite();
    void showFavouritesPage(bool toFront);
    void refreshFavourites();
    void exportUserData();
    void importUserData();
    void printPoem();
    void exportPdf();
    void shareCard();
    // The shown poem in the reading mode, or back in the plain view, as the mode now is.
    void showReadingMode();
    // The search term of typed text; a folding problem is said once, here.
    QByteArray searchTerm(const QString &typed);
    // Runs a handler through the error guard.
    template <typename Handler> auto guard(Handler handler) {
        return [this, handler](auto &&...args) { guardedCall([&] { (this->*handler)(args...); }); };
    }
    void guardedCall(const std::function<void()> &handler);

    Catalogue m_catalogue;
    UserStore m_userData{UserStore::defaultPath()};
    bool m_userDataFailed = false;
    bool m_historyFailureSaid = false;
    std::optional<KeptPoem> m_shownPoem;
    std::optional<PoemRecord> m_shownRecord;    // what printing and sharing show
    std::optional<QByteArray> m_shownContentId; // the work shown with its content, if one is
    bool m_noReadingsSaid = false;
    FavouritesPage *m_favourites = nullptr;
    Anchors *m_anchors = nullptr;
    QWidget *m_canvas = nullptr;
    QuickSearchPanel *m_quickSearch = nullptr;
    AdvancedSearchPanel *m_advancedSearch = nullptr;
    ListTabs *m_lists = nullptr;
    PoemPane *m_poem = nullptr;
    StatusStrip *m_status = nullptr;
    AboutDialog *m_aboutDialog = nullptr;
    OnlineServices *m_onlineServices = nullptr;
    // Every control that can take the focus, in the order Tab visits them.
    QList<QWidget *> m_tabChain;
    bool m_activated = false;
};
