#pragma once

#include "service/reader.h"

#include <memory>

#include <QWidget>

class AboutDialog;
class CipuWindow;
class AdvancedSearchPanel;
class FavouritesPage;
class Anchors;
class ListTabs;
class OnlineServices;
class PoemPane;
class QuickSearchPanel;
class StatusStrip;

// The main window: quick search, advanced search, the tabs of lists, the poem pane and the
// status strip, each a part of its own (docs/ARCHITECTURE.md), over the reader they all ask.
// The window only composes the parts and connects them. Constructing it opens the content
// database (an error there is not caught: the program cannot run without it), then the
// index and the first lists.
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

  protected:
    void showEvent(QShowEvent *event) override;
    // The size and place the window closes with come back at the next start.
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void setupCanvas();
    void connectParts();
    void loadCatalogue();

    void openTickerAddress();
    void announceNewerVersion();
    void showProblem(Reader::Severity severity, const QString &message);

    void toggleFavourite();
    void showFavouritesPage(bool toFront);
    void refreshFavourites();
    // 词谱: the window of tunes, at a tune where one is given.
    void showCipuWindow(const QString &tune, int pattern);
    // Runs a handler through the error guard.
    template <typename Handler> auto guard(Handler handler) {
        return [this, handler](auto &&...args) { guardedCall([&] { (this->*handler)(args...); }); };
    }
    void guardedCall(const std::function<void()> &handler);

    // The reader below the window: its first child, named "reader".
    Reader &m_reader;
    FavouritesPage *m_favourites = nullptr;
    Anchors *m_anchors = nullptr;
    QWidget *m_canvas = nullptr;
    QuickSearchPanel *m_quickSearch = nullptr;
    AdvancedSearchPanel *m_advancedSearch = nullptr;
    ListTabs *m_lists = nullptr;
    PoemPane *m_poem = nullptr;
    StatusStrip *m_status = nullptr;
    AboutDialog *m_aboutDialog = nullptr;
    CipuWindow *m_cipu = nullptr; // 词谱, made at its first use
    OnlineServices *m_onlineServices = nullptr;
    // Every control that can take the focus, in the order Tab visits them.
    QList<QWidget *> m_tabChain;
    bool m_activated = false;
};
