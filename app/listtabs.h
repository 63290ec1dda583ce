#pragma once

#include <QGroupBox>
#include <QSet>
#include <functional>

class Anchors;
class DataGrid;
class PaneSplitter;
class PlaceholderBox;
class PoetFilter;
class QAction;
class QListWidget;
class QTabWidget;
class Reader;

// The three pages of lists: 检索结果 (the title filter and the result list), 按朝代检索
// (dynasties, their poets, a poet's works) and 浏览全部. Each grid shows one of the
// reader's lists; this part keeps every grid's column settings, and asks the reader for
// what the user picks (a dynasty's poets, a poet's works, the title filter).
class ListTabs : public QGroupBox {
    Q_OBJECT
  public:
    enum Page { ResultsPage = 0, DynastyPage = 1, AllWorksPage = 2 };
    // How a grid's columns are set each time its list is opened (listtabs.cpp).
    struct Columns;

    ListTabs(QWidget *parent, Reader &reader);

    // A page change made by the program runs no handler.
    void showPage(int page);
    void showPage(QWidget *page);
    // Adds a page after the three lists (收藏). followWidth, where given, is told how much
    // wider than its design the lists are, now and at each change.
    void addPage(QWidget *page, const QString &title, std::function<void(int)> followWidth = {});
    // The lists as the reader opened them at the start.
    void startListsOpened();
    // The result list was reopened; with rows, its page comes to the front.
    void resultsOpened(bool found);
    void poetsOpened();
    void poetWorksOpened();
    QList<QWidget *> tabStops() const;

  signals:
    // A work was clicked (or chosen with Enter or Space) in any list of works.
    void workChosen(qint64 id);
    void dynastyChosen(const QString &dynasty);
    void poetChosen(const QString &poet);
    // The title filter's text changed, by typing or otherwise.
    void titleFilterChanged(const QString &text);
    // A page came to the front, by the user or the program.
    void pageShown(QWidget *page);

  protected:
    // The lists are made wider than their design only by the splitter beside them: the
    // controls of the pages and the columns of names and titles take the width gained.
    void resizeEvent(QResizeEvent *event) override;

  private:
    // Gives a grid its list's column settings, for the width now.
    void apply(DataGrid *grid, const Columns &columns);
    // The popup menus of the result list and of the poet's works: 按热度排序.
    void addOrderMenus();
    void chooseWork(DataGrid *grid);
    void chooseDynasty();

    Reader &m_reader;
    Anchors *m_anchors;
    QTabWidget *m_tabs;
    PlaceholderBox *m_titleFilter;
    QListWidget *m_dynasties;
    DataGrid *m_results, *m_poets, *m_poetWorks, *m_allWorks;
    PaneSplitter *m_poetSplitter = nullptr;
    PoetFilter *m_poetFilter = nullptr;
    QAction *m_fameOrder = nullptr;
    bool m_programChangesPage = false;
    int m_growth = 0;
    QSet<DataGrid *> m_laidOut; // the grids whose lists gave them their widths
    QList<std::function<void(int)>> m_pageGrowth;
};
