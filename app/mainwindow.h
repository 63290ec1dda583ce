#pragma once

#include "app/errorguard.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"
#include "search/cataloguecharacters.h"
#include "search/simplifiedinput.h"

#include <QWidget>
#include <functional>
#include <optional>

class Anchors;
class DataGrid;
class QueryModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QFrame;
class OnlineServices;
class AboutDialog;
class QAction;

// The main window: quick search, advanced search, the three tabs of lists, the poem
// view and the status strip. Constructing it opens the content database (an error
// there is not caught: the program cannot run without it) and then runs loadCatalogue.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget *parent = nullptr);
    // The design's place and size, unless the screen's free area is too small for them (a
    // high scale factor makes a screen small): then the window fills that area, and its
    // contents scroll.
    void fitOnScreen(const QRect &available);
    ~MainWindow() override;

    // Start-up handlers.
    void loadCatalogue();
    void showReadme();
    // The user brought another page to the front.
    void userChangedPage();
    // A page change made by the program runs no handler.
    void showPage(int index);

    // Result list and the grids that show works.
    void showResults(const QByteArray &sql, int mode);
    void showWorkFromAllWorks();
    void showWorkFromPoetWorks();
    void showWorkFromResults();
    // Quick search.
    void runQuickSearch();
    // Advanced search.
    void runAdvancedSearch();
    void clearAuthorPlaceholder();
    void clearTitlePlaceholder();
    // Browsing and the title filter.
    void listDynastyPoets();
    void listPoetWorks();
    void poetTitleClicked() {}
    void filterTitles();
    void clearFilterPlaceholder();
    // The poem display and the marking of the highlight term.
    void showWork(const QByteArray &request);
    void markTerm(const QByteArray &find, const QByteArray &replacement);

    // Marked in every poem shown; set by content, author and title searches.
    QByteArray highlightTerm;

    // What typed text is searched as: folded to simplified characters, then catalogue
    // text, trimmed. The boxes keep what was typed.
    QByteArray searchTerm(const QString &typed);
    SimplifiedInput *simplifiedInput = &SimplifiedInput::shared();
    // Whether the catalogue holds a character as it is: read at the first fold that
    // would change a character (one walk over titles, authors and poems), then kept.
    bool catalogueHolds(char32_t c);
    std::optional<CatalogueCharacters> catalogueCharacters;

    // The link ticker: a click opens the address of the caption shown.
    void openTickerAddress();
    OnlineServices *onlineServices = nullptr;

    // The poem view's popup menu, the home-page link and the About dialog.
    void copySelection();
    void selectAllText();
    void lookUpSelection();
    void copyWholePoem();
    void showAbout();
    void openHomePage();
    AboutDialog *aboutDialog = nullptr;
    QAction *copyAction = nullptr, *selectAllAction = nullptr, *lookUpAction = nullptr,
            *copyPoemAction = nullptr, *aboutAction = nullptr;

    // The first-run offer of a desktop launcher, and the launcher itself.
    void firstRunOffer();
    bool createShortcut(const QString &fileName, const QString &displayName, const QString &folder,
                        int location);

    // Catalogue connections and query slots (all slots on indexDb).
    Connection indexDb{QStringLiteral("sici.idb")};
    Connection contentDb{QStringLiteral("sici.dbf")};
    Query allWorksQuery{indexDb, QStringLiteral("uq1")};
    Query poetsQuery{indexDb, QStringLiteral("uq2")};
    Query poetWorksQuery{indexDb, QStringLiteral("uq3")};
    Query resultQuery{indexDb, QStringLiteral("uq4")};
    Query stagingQuery{indexDb, QStringLiteral("uq5")};

    // Controls. Each keeps its designer name as its object name (docs/ARCHITECTURE.md).
    QGroupBox *listsGroup = nullptr, *poemGroup = nullptr, *quickSearchGroup = nullptr,
              *advancedSearchGroup = nullptr;
    QFrame *statusStrip = nullptr;
    QWidget *canvas = nullptr; // holds every control; scrolls on a screen smaller than the design
    QLabel *enterLabel = nullptr, *authorLabel = nullptr, *titleLabel = nullptr,
           *statusLabel = nullptr;
    QLabel *homePageLink = nullptr, *tickerLabel = nullptr;
    QLineEdit *quickSearchBox = nullptr, *authorBox = nullptr, *titleBox = nullptr,
              *titleFilterBox = nullptr;
    QPushButton *findButton = nullptr;
    QToolButton *searchButton = nullptr;
    QRadioButton *byTitle = nullptr, *byContent = nullptr, *byAuthor = nullptr;
    QComboBox *dynastyChoice = nullptr, *genreChoice = nullptr, *categoryChoice = nullptr;
    QTabWidget *listTabs = nullptr;
    QWidget *resultsPage = nullptr, *byDynastyPage = nullptr, *allWorksPage = nullptr;
    QListWidget *dynastyList = nullptr;
    DataGrid *allWorksGrid = nullptr, *poetGrid = nullptr, *poetWorksGrid = nullptr,
             *resultGrid = nullptr;
    QueryModel *allWorksModel = nullptr, *poetsModel = nullptr, *poetWorksModel = nullptr,
               *resultModel = nullptr;
    QTextEdit *poemView = nullptr;
    QMenu *poemMenu = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void setupWindow();
    void setupQuickSearch();
    void setupAdvancedSearch();
    void setupLists();
    void setupView();
    void setupStatusStrip();
    void setupPopupMenu();
    void setupTabOrder();
    void connectHandlers();
    // Closes the slot, gives it the statement and opens it.
    static void reopen(Query &slot, const QByteArray &sql);
    void showWorkOfRow(DataGrid *grid);
    void stageContentHits(const std::function<void()> &stageEach);
    // Runs a handler through the error guard.
    template <typename Handler> auto guard(Handler handler) {
        return [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); };
    }

    Anchors *m_anchors = nullptr;
    // Every control that can take the focus, in the order Tab visits them.
    QList<QWidget *> m_tabChain;
    bool m_programChangesPage = false;
    bool m_activated = false;
};
