#pragma once

#include <QWidget>

class Anchors;
class DataGrid;
class QListWidget;
class QMenu;
class UserStore;

// The 收藏 page of the lists: the user's folders of favourites, the chosen folder's poems
// and the reading history. Both lists are read lazily, like the catalogue's.
class FavouritesPage : public QWidget {
    Q_OBJECT
  public:
    FavouritesPage(QWidget *parent, UserStore &store);

    // Reads the folders and both lists afresh: another copy of the reader may have changed
    // them. Throws AppError where the store cannot be read.
    void refresh();
    // The folder chosen in the list; 我的收藏 where none is.
    qint64 chosenFolder();
    QList<QWidget *> tabStops() const;

  signals:
    void workChosen(const QByteArray &id);
    void exportRequested();
    void importRequested();
    // The store changed here (a folder made, renamed or deleted, the history cleared).
    void changed();

  private:
    DataGrid *addGrid(const char *name, const char *sourceName, bool history,
                      const QString &accessible);
    void listChosenFolder();
    void makeFolder();
    void renameFolder();
    void deleteFolder();
    void clearHistory();

    UserStore &m_store;
    Anchors *m_anchors;
    QListWidget *m_folders;
    DataGrid *m_favourites, *m_history;
    QMenu *m_menu;
};
