#pragma once

#include "catalogue/connection.h"
#include "catalogue/query.h"
#include "catalogue/statement.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A poem as the user's data keeps it: its id in the catalogue, and what finds it again in a
// catalogue built with other ids. Catalogue text (GBK), as the lists show it; the file
// keeps it in UTF-8.
struct KeptPoem {
    qint64 id = 0;
    QByteArray title, author, dynasty, firstLine;
};

// The reader's own data, per user: folders of favourites and the reading history, in an
// SQLite file of its own (never in the catalogue folder). Write-ahead log; every change is
// one transaction, done when the call returns; two copies of the reader may write at once.
// Errors are thrown as AppError; after one, nothing of that change is kept. Every text is
// UTF-8 in the file (version 2); a file of version 1 (poems' texts in GBK) is moved to it
// when it opens (userdata/storemigration.h).
class UserStore {
  public:
    static constexpr int historySize = 1000;
    static constexpr int schemaVersion = 2;

    // The file the reader keeps its data in: userdata/reader.sqlite in the user's data
    // folder for the reader ($XDG_DATA_HOME/io.github.molanyinyuan.Reader).
    static QString defaultPath();

    explicit UserStore(QString path);
    UserStore(const UserStore &) = delete;
    UserStore &operator=(const UserStore &) = delete;

    // Opens the file, making it and its folder where there are none. A file that is no
    // database of ours or fails its integrity check, or one of version 1 that cannot be
    // moved to version 2, is renamed aside (name.damaged-DATE) and a new one made;
    // movedAside() then names it, also where making the new one fails. A version 1 moved
    // is kept beside it as name.v1.
    // Throws where no store can be had; a file that cannot be checked for another reason
    // than damage (a full disk, a lock held beyond the wait) is left as it is.
    void open();
    // Where open() failed: opens the file as it is, only to read it, so that what it holds
    // can still be listed and exported (a folder that cannot be written, a full disk).
    // Throws where there is no file, or none of this version or version 1, to read, where its log
    // holds changes not yet written back (the snapshot would lack them), or where another process
    // has it open (its log's index is there). Every change then
    // throws AppError, and nothing is made, not even 我的收藏.
    void openReadOnly();
    bool isOpen() const { return m_db.isOpen(); }
    bool isReadOnly() const { return m_readOnly; }
    const QString &path() const { return m_path; }
    const QString &movedAside() const { return m_movedAside; }

    struct Folder {
        qint64 id = 0;
        QString name;
        int poems = 0;
    };
    // Every folder by name, 我的收藏 first; 我的收藏 is made when there is none.
    QList<Folder> folders();
    qint64 defaultFolder();
    // A folder's name is what a person types: no control characters, at most
    // maxFolderName characters. Names that break that are refused with AppError.
    static constexpr int maxFolderName = 100;
    // What is wrong with a name, in words that follow "收藏夹名字"; empty where nothing is.
    static QString folderNameProblem(const QString &name);
    qint64 addFolder(const QString &name);
    void renameFolder(qint64 folder, const QString &name);
    // Removes the folder and what it holds.
    void deleteFolder(qint64 folder);
    // Removes the folder; what it holds goes to 我的收藏 (a poem there already stays there
    // once). The default folder itself is only emptied: it is always there.
    void deleteFolderKeepingPoems(qint64 folder);

    void addFavourite(qint64 folder, const KeptPoem &poem);
    void removeFavourite(qint64 folder, qint64 work);
    // Out of one folder, several at once, in one transaction.
    void removeFavourites(qint64 folder, const QList<qint64> &works);
    // From one folder into another, in one transaction: a poem the other holds already
    // stays there once, with the date it was added there. Moving into the same folder, or
    // into a folder that is not there (another copy of the reader deleted it), changes
    // nothing; the latter throws AppError.
    void moveFavourites(qint64 from, qint64 to, const QList<qint64> &works);
    // The folders that hold the work, 我的收藏 first, then by name.
    QList<Folder> foldersHolding(qint64 work);

    // The poem opened now: at the top of the history, once; the oldest beyond
    // historySize go. An entry of one of its poem's other texts (otherTexts, by id) gives way
    // to it, so the history has one entry a poem.
    void recordOpened(const KeptPoem &poem, const QList<qint64> &otherTexts = {});
    void clearHistory();
    // Takes poems out of the history, in one transaction.
    void removeFromHistory(const QList<qint64> &works);

    // The lists the window shows, read lazily: id, 作品, 作者, 朝代, and the date added or
    // opened, newest first.
    Query &favouritesList() { return m_favourites; }
    Query &historyList() { return m_history; }
    void listFavourites(qint64 folder);
    void listHistory();

    // Everything, for export, and the merge of an import (see userdata/exchange.h).
    struct Entry {
        KeptPoem poem;
        QString folder;  // empty for history
        qint64 when = 0; // ms since the epoch
    };
    QList<Entry> entries();
    // Every folder's name, the empty ones too, by name.
    QStringList folderNames();
    // What a merge did. A history entry is there already where the one kept is no older;
    // one older than the historySize newest after the merge is not kept.
    struct Merged {
        int favouritesAdded = 0, favouritesPresent = 0;
        int historyAdded = 0, historyPresent = 0, historyTooOld = 0;
    };
    // Adds what is not there yet, in one transaction: the folders named, the favourites not
    // already in their folder, the history entries newer than the ones kept. Times after
    // now are taken as now: a clock that was wrong does not keep entries on top for good.
    // Takes time in proportion to the entries: a large history is read once, and only the
    // entries that stay are written.
    Merged merge(const QList<Entry> &entries, const QStringList &folders = {});

  private:
    void createOrCheck();
    // How the lists read a text column ("%" the column): as GBK from UTF-8 or as it is.
    QByteArray listedText() const;
    KeptPoem keptAt(const Statement &row) const;
    void moveAside(const QString &why);
    template <typename Change> void inTransaction(Change change);
    qint64 folderNamed(const QString &name);

    QString m_path;
    QString m_movedAside;
    bool m_readOnly = false;
    bool m_gbkText = false; // a version 1 read as it is
    Connection m_db;
    Query m_favourites{m_db, QStringLiteral("favourites")};
    Query m_history{m_db, QStringLiteral("history")};
};
