#pragma once

#include "service/reader.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Catalogue;
class ListModel;
class UserStore;
struct KeptPoem;

// The user's own library beside the catalogue: favourites in folders, the history of the
// poems read, and their export and import. It owns the user's store, opened at its first
// use (the first poem shown); a store that cannot be had is said once (problem) and reading
// goes on. Where the file can be read but not written (a folder that cannot be written, a
// full disk) it is there to show and export, not to change: a change asked for on the 收藏
// page says the reason (problem), 收藏本诗 says it in the status strip (said), the history
// is not kept. A read or a change of the store that fails is said once (problem, the stop
// box) and reads as empty; only the export and the import throw, to the page that shows
// their own boxes.
// The reader makes it and tells it each poem shown.
class Library : public QObject {
    Q_OBJECT
  public:
    ~Library() override;

    // The lists the 收藏 page shows, owned by owner.
    enum class List { Favourites, History };
    ListModel *listModel(List which, QObject *owner);

    // Whether the store can be had; the reason it cannot is said once.
    bool available();
    // Whether the shown poem is in the folder 收藏本诗 adds to.
    bool isShownFavourite();
    // Says again whether the shown poem is a favourite (shownFavouriteChanged), where a poem
    // is shown and the store can be had: a folder's removal may have changed it.
    void checkShownFavourite();
    // Adds the shown poem to the folder (the one set with setFavouriteFolder, else the
    // default folder, where none is given), or takes it out of that folder where it is in
    // it; says which it did (said). A poem may be in several folders: the others keep it.
    void toggleFavourite(std::optional<qint64> folder);

    struct Folder {
        qint64 id = 0;
        QString name;
        int poems = 0;
    };
    // Every folder by name, 我的收藏 first; 我的收藏 is made when there is none. None where
    // the store cannot be had; nothing where reading it failed.
    std::optional<QList<Folder>> folders();
    qint64 defaultFolder();
    // What is wrong with a folder's name, in words that follow "收藏夹名字"; empty where
    // nothing is.
    static QString folderNameProblem(const QString &name);
    // False where the list could not be read (a store that cannot be had lists nothing).
    bool listFavourites(qint64 folder);
    bool listHistory();
    // The folder that 收藏本诗 adds to and takes out of: the one chosen on the 收藏 page.
    void setFavouriteFolder(qint64 folder);
    // The names of the folders that hold a poem, 我的收藏 first; of the shown poem.
    QStringList foldersHolding(qint64 work);
    QStringList shownFavouriteFolders();

    // Changes asked for on the 收藏 page, where the store was read: each is one transaction
    // of the store and says favouritesChanged or historyChanged. One that cannot be made
    // says why (problem, the stop box) and returns false, or no folder.
    std::optional<qint64> addFolder(const QString &name);
    bool renameFolder(qint64 folder, const QString &name);
    bool deleteFolder(qint64 folder);
    // Deletes the folder; its poems go to 我的收藏.
    bool deleteFolderKeepingPoems(qint64 folder);
    bool moveFavourites(qint64 from, qint64 to, const QList<qint64> &works);
    bool removeFavourites(qint64 folder, const QList<qint64> &works);
    bool removeFromHistory(const QList<qint64> &works);
    bool clearHistory();

    // Writes every favourite, folder and history entry to the file (docs/USERDATA.md);
    // returns what was written, in words for the user; throws AppError where nothing was.
    QString exportUserData(const QString &path);
    // Why nothing can be exported, or imported, now (the store would not open), in a
    // sentence for the user; empty where it can.
    QString whyNoExport();
    QString whyNoImport();
    // How far an import's search of the catalogue has come: told the number of entries at
    // the start, the number looked for now and then, and the end of the search.
    struct ImportProgress {
        std::function<void(int total)> start;
        std::function<void(int looked)> step;
        std::function<void()> finish;
    };
    // Merges an exported file: each poem is looked for in this catalogue, what is new is
    // added. Returns the report for the user; throws AppError with a message that ends in
    // its full stop where nothing was imported.
    QString importUserData(const QString &path, const ImportProgress &progress);

  signals:
    // Whether the shown poem is a favourite, after it was shown or the favourites changed.
    void shownFavouriteChanged(bool favourite);
    // A favourite or a folder was added, changed or removed.
    void favouritesChanged();
    // A poem went into the history, or left it.
    void historyChanged();
    // Something the user is to be told.
    void problem(Reader::Severity severity, const QString &message);
    // A short word of what a request did, for the status strip: 已收藏到「宋词」.
    void said(const QString &message);

  private:
    friend class Reader;
    Library(Reader &reader, Catalogue &catalogue);
    // The reader showed a poem, kept as the user's data keeps it: it goes into the history,
    // then whether it is a favourite is said.
    void poemShown(const KeptPoem &poem, const QList<qint64> &otherTexts);

    // The store where it can be read; writableStore where it can be changed too.
    UserStore *userStore();
    UserStore *writableStore();
    // The writable store; throws AppError with the reason where there is none.
    UserStore &changeableStore();
    // Runs a change of the store; what could not be done is said, and false returned.
    bool change(const std::function<void(UserStore &)> &changing);
    void toggle(std::optional<qint64> folder);
    // Runs a change of the user's data; a failure is said (history: once a run).
    void saveUserData(const std::function<void(UserStore &)> &change, bool quietAfterFirst);
    // Runs a read of the store where it can be had; a failure is said, and false returned.
    bool read(const std::function<void(UserStore &)> &reading);
    // The folder favourites go to: the one set, where it is still there, else 我的收藏.
    qint64 favouriteFolder(UserStore &store);
    bool inFavouriteFolder(UserStore &store, qint64 work);

    Reader &m_reader;
    Catalogue &m_catalogue;
    std::unique_ptr<UserStore> m_store;
    bool m_storeFailed = false; // not even readable
    QString m_storeProblem;     // why it would not open
    bool m_historyFailureSaid = false;
    std::optional<qint64> m_favouriteFolder;
    std::unique_ptr<KeptPoem> m_kept; // the shown poem as the user's data keeps it
};
