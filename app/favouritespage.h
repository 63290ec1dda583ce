#pragma once

#include <QWidget>

class Anchors;
class DataGrid;
class QListWidget;
class QMenu;
class Reader;

// The 收藏 page of the lists: the user's folders of favourites, the chosen folder's poems
// and the reading history, as the reader keeps them. Both lists are read lazily, like the
// catalogue's. The page exports and imports them too.
class FavouritesPage : public QWidget {
    Q_OBJECT
  public:
    FavouritesPage(QWidget *parent, Reader &reader);

    // Reads the folders and both lists afresh: another copy of the reader may have changed
    // them. Throws AppError where the store cannot be read.
    void refresh();
    // The folders and the chosen folder's list afresh, after a favourite was added or removed.
    void refreshFolders();
    // A poem was opened while the page is shown. The history is read afresh unless the poem
    // was opened from it: while the list is in use its rows stay where they are, so the row
    // under the pointer is the poem it shows; it is read again when the page comes to the
    // front or a poem is opened from elsewhere.
    void poemOpened();
    // The folder chosen in the list; 我的收藏 where none is.
    qint64 chosenFolder();
    QList<QWidget *> tabStops() const;

  signals:
    void workChosen(qint64 id);
    void exportRequested();
    void importRequested();
    // The store changed here (a folder made, renamed or deleted, the history cleared).
    void changed();

  private:
    DataGrid *addGrid(const char *name, const char *sourceName, bool history,
                      const QString &accessible);
    void listChosenFolder();
    void listHistory();
    void makeFolder();
    void renameFolder();
    void deleteFolder();
    void clearHistory();
    void exportUserData();
    void importUserData();
    // Says that the store changed here, to the window and the reader.
    void changedHere();

    Reader &m_reader;
    Anchors *m_anchors;
    QListWidget *m_folders;
    DataGrid *m_favourites, *m_history;
    QMenu *m_menu;
    bool m_historyInUse = false; // the last poem opened here came from the history
};
