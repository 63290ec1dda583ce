// The reader's requests that manage favourites and history where the 收藏 page lists them.
#include "service/reader.h"
#include "userdata/userstore.h"

#include <QStringList>

// The chosen folder is looked up among the store's folders at each call, so an id whose folder is
// gone falls back to the default folder, while m_favouriteFolder itself stays as it was.
qint64 Reader::favouriteFolder(UserStore &store) {
    if (m_favouriteFolder) {
        for (const UserStore::Folder &folder : store.folders()) {
            if (folder.id == *m_favouriteFolder)
                return folder.id;
        }
    }
    return store.defaultFolder();
}

// Looks only at the folder favouriteFolder picks: a work held by other folders alone gives false.
bool Reader::inFavouriteFolder(UserStore &store, qint64 work) {
    const qint64 folder = favouriteFolder(store);
    for (const UserStore::Folder &holding : store.foldersHolding(work)) {
        if (holding.id == folder)
            return true;
    }
    return false;
}

void Reader::setFavouriteFolder(qint64 folder) {
    if (m_favouriteFolder == folder)
        return;
    // Set before the check, so that the check runs with the new folder in place.
    m_favouriteFolder = folder;
    checkShownFavourite();
}

// An empty list means either that no folder holds the work or that there is no store.
QStringList Reader::foldersHolding(qint64 work) {
    UserStore *store = userStore();
    QStringList names;
    if (!store)
        return names;
    for (const UserStore::Folder &folder : store->foldersHolding(work))
        names.append(folder.name);
    return names;
}

QStringList Reader::shownFavouriteFolders() {
    const Poem *shown = shownPoem();
    return shown ? foldersHolding(shown->id) : QStringList();
}

// Each is asked for on the 收藏 page, where the store was read: one that cannot be changed
// says so.
void Reader::moveFavourites(qint64 from, qint64 to, const QList<qint64> &works) {
    // The store changes first; if that throws, neither the check nor the signal follows.
    changeableStore().moveFavourites(from, to, works);
    checkShownFavourite();
    emit favouritesChanged();
}

void Reader::removeFavourites(qint64 folder, const QList<qint64> &works) {
    changeableStore().removeFavourites(folder, works);
    checkShownFavourite();
    emit favouritesChanged();
}

void Reader::deleteFolderKeepingPoems(qint64 folder) {
    changeableStore().deleteFolderKeepingPoems(folder);
    checkShownFavourite();
    emit favouritesChanged();
}

void Reader::removeFromHistory(const QList<qint64> &works) {
    // History leaves the favourites alone, so checkShownFavourite is not needed here.
    changeableStore().removeFromHistory(works);
    emit historyChanged();
}
