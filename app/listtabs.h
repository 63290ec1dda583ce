#pragma once

#include <QGroupBox>

class Anchors;
class DataGrid;
class PlaceholderBox;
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

    ListTabs(QWidget *parent, Reader &reader);

    // A page change made by the program runs no handler.
    void showPage(int page);
    void showPage(QWidget *page);
    // Adds a page after the three lists (收藏).
    void addPage(QWidget *page, const QString &title);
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

  private:
    void chooseWork(DataGrid *grid);
    void chooseDynasty();

    Reader &m_reader;
    Anchors *m_anchors;
    QTabWidget *m_tabs;
    PlaceholderBox *m_titleFilter;
    QListWidget *m_dynasties;
    DataGrid *m_results, *m_poets, *m_poetWorks, *m_allWorks;
    bool m_programChangesPage = false;
};
