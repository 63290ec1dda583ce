#pragma once

#include <QWidget>

#include <QPoint>

class QMimeData;

class Anchors;
class DataGrid;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class Library;

// The 收藏 page of the lists: the user's folders of favourites, the chosen folder's poems
// and the reading history (最近阅读), as the library keeps them. Both lists are read lazily,
// like the catalogue's. The page exports and imports them too. Favourites and history are
// managed where they are listed: each list has its popup menu and keys (Enter opens,
// Delete takes the selected rows out), several rows can be selected, favourites can be
// dragged onto a folder, and a folder is renamed or deleted from the folders' menu.
class FavouritesPage : public QWidget {
    Q_OBJECT
  public:
    FavouritesPage(QWidget *parent, Library &library);

    // Reads the folders and both lists afresh: another copy of the reader may have changed
    // them. False where the store could not be read (the library said why).
    bool refresh();
    // The folders and the chosen folder's list afresh, after a favourite was added or removed.
    bool refreshFolders();
    // A poem was opened while the page is shown. The history is read afresh unless the poem
    // was opened from it: while the list is in use its rows stay where they are, so the row
    // under the pointer is the poem it shows; it is read again when the page comes to the
    // front or a poem is opened from elsewhere.
    void poemOpened();
    // The folder chosen in the list; 我的收藏 where none is.
    qint64 chosenFolder();
    QList<QWidget *> tabStops() const;
    // How much wider than their design the lists are: the page's controls take it.
    void setWidthGrowth(int growth);

    // The type of the data a drag of favourites carries: the folder, then the works' ids.
    static constexpr char dragFormat[] = "application/x-molan-favourites";

  signals:
    void workChosen(qint64 id);
    void exportRequested();
    void importRequested();
    // The store changed here (a folder made, renamed or deleted, the history cleared).
    void changed();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    DataGrid *addGrid(const char *name, const char *sourceName, bool history,
                      const QString &accessible);
    bool listChosenFolder();
    bool listHistory();
    void makeFolder();
    void renameFolder();
    void deleteFolder();
    void clearHistory();
    void exportUserData();
    void importUserData();
    // Says that the store changed here, to the window and the reader.
    void changedHere();
    void makeRowMenus();
    // The ids of the selected rows of a list (the current one where none is selected).
    QList<qint64> chosenWorks(DataGrid *grid) const;
    void openChosen(DataGrid *grid);
    void removeChosenFavourites();
    void moveChosenFavourites(qint64 to);
    void removeChosenHistory();
    void showFavouriteMenu(const QPoint &pos);
    void showHistoryMenu(const QPoint &pos);
    void startDrag();
    // The folder a drag over the folder list would drop onto; nothing where it cannot.
    QListWidgetItem *dropTarget(const QPoint &pos, const QMimeData *carried) const;

    Library &m_library;
    Anchors *m_anchors;
    QListWidget *m_folders;
    DataGrid *m_favourites, *m_history;
    QLabel *m_historyHeading;
    QMenu *m_menu, *m_favouriteMenu, *m_moveMenu, *m_historyMenu;
    QAction *m_deleteFolderAction, *m_favouriteFoldersNote;
    bool m_historyInUse = false; // the last poem opened here came from the history
    bool m_historyStale = false; // read again once the pointer leaves the list
    QPoint m_dragFrom;           // where a press on the favourites began, for a drag
    int m_growth = 0;            // how much wider than their design the lists are
};
