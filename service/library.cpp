/*
 * Runs the reader's favourites and reading history: it opens the user's store on first need, does
 * each read or change there and turns failures into signals for the window. userStore() opens the
 * file, read-only if need be; writableStore() and changeableStore() pass on only a store that can
 * be changed. read(), change() and saveUserData() catch what the work handed to them throws.
 * poemShown() must come before toggling, since it keeps the poem that toggling acts on. Export and
 * import throw to their caller instead.
 */
#include "service/library.h"

#include "base/apperror.h"
#include "base/savefile.h"
#include "service/catalogue.h"
#include "service/listmodel.h"
#include "service/userdataimport.h"
#include "userdata/exchange.h"
#include "userdata/userstore.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// Only the store object is made here; its file is opened by userStore(). The reader becomes the
// QObject parent and deletes this object if it is still there.
Library::Library(Reader &reader, Catalogue &catalogue)
    : QObject(&reader), m_reader(reader), m_catalogue(catalogue),
      m_store(std::make_unique<UserStore>(UserStore::defaultPath())) {
    setObjectName(QStringLiteral("library"));
}

// Defined here because deleting the unique_ptr members needs their complete types.
Library::~Library() = default;

// Does not go through userStore(), so making a model neither opens the file nor reports a problem.
// `owner` becomes responsible for the model.
ListModel *Library::listModel(List which, QObject *owner) {
    auto *model = new ListModel(
        which == List::Favourites ? m_store->favouritesList() : m_store->historyList(), owner);
    // A row's tooltip is its work's first line and collection, as in the catalogue's lists.
    model->toolTip = [this, model](int row) {
        bool isId = false;
        const qint64 id = model->keyAt(row).toLongLong(&isId);
        // toLongLong() gives 0 for a key that is no number, so without the check such a row would
        // ask for the tip of work 0.
        return isId ? m_reader.rowTip(id) : QString();
    };
    return model;
}

// The store opened for writing, else opened read-only, else null. Callers that change something
// must go through writableStore() or changeableStore(), as the pointer alone does not say which of
// the first two it is.
UserStore *Library::userStore() {
    // Once both ways of opening have failed they are not tried again, so the problem is said once
    // and not at each call.
    if (m_storeFailed)
        return nullptr;
    if (!m_store->isOpen()) {
        try {
            m_store->open();
        } catch (const AppError &error) {
            // Kept beyond this call: changeableStore(), whyNoExport() and whyNoImport() quote it
            // later.
            m_storeProblem = error.message();
            // A damaged file may have been set aside before the new one failed: where it is
            // must be said, or it looks lost.
            const QString aside = m_store->movedAside().isEmpty()
                                      ? QString()
                                      : QStringLiteral("原来的文件已损坏，已原样保存为 %1。\n")
                                            .arg(QDir::toNativeSeparators(m_store->movedAside()));
            // What the file holds can still be shown and exported where it can be read.
            bool readable = true;
            try {
                m_store->openReadOnly();
            } catch (const AppError &) {
                readable = false;
            }
            // Stays false for a read-only store, so later calls still get it for showing and
            // exporting, and writableStore() is what turns changes away.
            m_storeFailed = !readable;
            emit problem(Reader::Severity::Error,
                         QStringLiteral("无法打开收藏与阅读记录（%1）：%2\n%3阅读不受影响，")
                                 .arg(QDir::toNativeSeparators(m_store->path()),
                                      withFullStop(m_storeProblem), aside) +
                             (readable ? QStringLiteral("已有的收藏与阅读记录可以查看和导出，"
                                                        "但这次运行中的改动不会保存。")
                                       : QStringLiteral("但这次运行中的收藏与阅读记录不会保存。")));
            return readable ? m_store.get() : nullptr;
        }
        // Reached only when open() succeeded; the failing path above puts the same notice into its
        // own message.
        if (!m_store->movedAside().isEmpty())
            emit problem(Reader::Severity::Warning,
                         QStringLiteral("收藏与阅读记录的文件已损坏，已原样保存为 %1，"
                                        "并新建了一个空的。")
                             .arg(QDir::toNativeSeparators(m_store->movedAside())));
    }
    return m_store.get();
}

// Null both when nothing could be opened and when the store is read-only.
UserStore *Library::writableStore() {
    UserStore *store = userStore();
    return store && !store->isReadOnly() ? store : nullptr;
}

// For use inside a try block: it throws where writableStore() returns null, so change() reports an
// unwritable store like any other failure.
UserStore &Library::changeableStore() {
    if (UserStore *store = writableStore())
        return *store;
    // Said in the stop box, which gives it its full stop.
    throw AppError(QStringLiteral("收藏与阅读记录无法打开（%1），没有改动").arg(m_storeProblem));
}

// False only when the reading threw. True does not prove that it ran: without a store it is
// skipped, so a caller that must know tests userStore() first, as poemShown() does.
bool Library::read(const std::function<void(UserStore &)> &reading) {
    UserStore *store = userStore();
    if (!store)
        return true; // nothing to read: why was said once, when it would not open
    try {
        reading(*store);
    } catch (const AppError &error) {
        emit problem(Reader::Severity::Stop, error.message());
        return false;
    }
    return true;
}

// An empty string means export can go ahead. A read-only store is enough here, while whyNoImport()
// asks for a writable one.
QString Library::whyNoExport() {
    return userStore() ? QString()
                       : QStringLiteral("收藏与阅读记录无法打开（%1），没有可以导出的内容。")
                             .arg(m_storeProblem);
}

QString Library::whyNoImport() {
    return writableStore() ? QString()
                           : QStringLiteral("收藏与阅读记录无法打开（%1），没有导入任何内容。")
                                 .arg(m_storeProblem);
}

// Asking opens the store if it is not open yet, and so may emit `problem`.
bool Library::available() {
    return userStore() != nullptr;
}

void Library::saveUserData(const std::function<void(UserStore &)> &change, bool quietAfterFirst) {
    // A store that cannot be changed was said once, when it would not open.
    UserStore *store = writableStore();
    if (!store)
        return;
    try {
        change(*store);
    } catch (const AppError &error) {
        // The flag is touched only for quiet changes: if recording three opened poems fails three
        // times, the first failure is shown and the next two return here, while a failing
        // favourite is reported each time.
        if (quietAfterFirst && std::exchange(m_historyFailureSaid, true))
            return;
        emit problem(Reader::Severity::Error,
                     QStringLiteral("未能保存到收藏与阅读记录：%1\n之前保存的内容没有改变。")
                         .arg(withFullStop(error.message())));
    }
}

// The poem is copied and kept even when the store cannot be opened; toggling works on this copy.
void Library::poemShown(const KeptPoem &poem, const QList<qint64> &otherTexts) {
    m_kept = std::make_unique<KeptPoem>(poem);
    saveUserData([&](UserStore &store) { store.recordOpened(*m_kept, otherTexts); }, true);
    bool favourite = false;
    // userStore() is tested as well because read() also returns true without a store.
    const bool listed = userStore() && read([&](UserStore &store) {
                            favourite = inFavouriteFolder(store, m_kept->id);
                        });
    // Sent even when nothing could be read, as false, so that the mark of the poem shown before
    // does not stay.
    emit shownFavouriteChanged(favourite);
    if (listed)
        emit historyChanged();
}

// False also when no poem has been shown or the store cannot be read.
bool Library::isShownFavourite() {
    bool favourite = false;
    if (m_kept)
        read([&](UserStore &store) { favourite = inFavouriteFolder(store, m_kept->id); });
    return favourite;
}

// Unlike poemShown(), this emits nothing when reading fails: the poem is the same, so the mark it
// has is left alone.
void Library::checkShownFavourite() {
    bool favourite = false;
    if (m_kept && userStore() &&
        read([&](UserStore &store) { favourite = inFavouriteFolder(store, m_kept->id); }))
        emit shownFavouriteChanged(favourite);
}

// saveUserData() catches only what the change itself throws; the folder lookups in toggle() can
// throw too, and those errors end here.
void Library::toggleFavourite(std::optional<qint64> folder) {
    if (!m_kept)
        return;
    try {
        toggle(folder);
    } catch (const AppError &error) {
        emit problem(Reader::Severity::Stop, error.message());
    }
}

void Library::toggle(std::optional<qint64> folder) {
    UserStore *store = writableStore();
    if (!store) {
        // Why was said once in a box; each press says it in the status strip.
        emit said(QStringLiteral("收藏与阅读记录无法打开，没有改动"));
        return;
    }
    qint64 target = folder ? *folder : favouriteFolder(*store);
    QString name;
    const QList<UserStore::Folder> folders = store->folders();
    for (const UserStore::Folder &f : folders) {
        if (f.id == target)
            name = f.name;
    }
    // An empty name means no folder has the target id. The fallback takes the first folder, so it
    // relies on the store having at least one.
    if (name.isEmpty()) {
        // Deleted by another copy of the reader since it was chosen: 我的收藏 takes it.
        target = folders.first().id;
        name = folders.first().name;
    }
    // Read before the change, as it decides between removing and adding. Only the target counts:
    // with the poem in folder 3 and target 1, `was` is false and the poem is added to 1.
    bool was = false;
    for (const UserStore::Folder &holding : store->foldersHolding(m_kept->id))
        was = was || holding.id == target;
    bool done = false;
    saveUserData(
        [this, was, target, &done](UserStore &s) {
            if (was)
                s.removeFavourite(target, m_kept->id);
            else
                s.addFavourite(target, *m_kept);
            // Set last, after the store call returned: saveUserData() swallows the error, so this
            // is how toggle() knows whether to announce success.
            done = true;
        },
        false);
    if (done)
        emit said(was ? QStringLiteral("已从「%1」取消收藏").arg(name)
                      : QStringLiteral("已收藏到「%1」").arg(name));
    // Asked of the store anew, not taken as !was: the mark follows the favourite folder, which
    // need not be the target, and the change may have failed.
    emit shownFavouriteChanged(inFavouriteFolder(*store, m_kept->id));
    emit favouritesChanged();
}

// Nothing when reading failed; an empty list when there is no store.
std::optional<QList<Library::Folder>> Library::folders() {
    QList<Folder> folders;
    if (!read([&](UserStore &store) {
            for (const UserStore::Folder &folder : store.folders())
                folders.append(Folder{folder.id, folder.name, folder.poems});
        }))
        return std::nullopt;
    return folders;
}

// 0 when the store could not be read.
qint64 Library::defaultFolder() {
    qint64 folder = 0;
    read([&](UserStore &store) { folder = store.defaultFolder(); });
    return folder;
}

QString Library::folderNameProblem(const QString &name) {
    return UserStore::folderNameProblem(name);
}

bool Library::listFavourites(qint64 folder) {
    return read([folder](UserStore &store) { store.listFavourites(folder); });
}

bool Library::listHistory() {
    return read([](UserStore &store) { store.listHistory(); });
}

// The chosen folder may have been deleted since, so it is looked up at each call, with the store's
// default folder in its place when it is gone.
qint64 Library::favouriteFolder(UserStore &store) {
    if (m_favouriteFolder) {
        for (const UserStore::Folder &folder : store.folders()) {
            if (folder.id == *m_favouriteFolder)
                return folder.id;
        }
    }
    return store.defaultFolder();
}

bool Library::inFavouriteFolder(UserStore &store, qint64 work) {
    const qint64 folder = favouriteFolder(store);
    for (const UserStore::Folder &holding : store.foldersHolding(work)) {
        if (holding.id == folder)
            return true;
    }
    return false;
}

void Library::setFavouriteFolder(qint64 folder) {
    // An unset choice equals no id, so the first call always goes through.
    if (m_favouriteFolder == folder)
        return;
    m_favouriteFolder = folder;
    checkShownFavourite();
}

QStringList Library::foldersHolding(qint64 work) {
    QStringList names;
    read([&](UserStore &store) {
        for (const UserStore::Folder &folder : store.foldersHolding(work))
            names.append(folder.name);
    });
    return names;
}

// Goes by the poem the reader shows now, not by m_kept.
QStringList Library::shownFavouriteFolders() {
    const Poem *shown = m_reader.shownPoem();
    return shown ? foldersHolding(shown->id) : QStringList();
}

// For changes the user asked for: each failure is shown, an unwritable store included, and the
// result tells the caller whether to go on. saveUserData() passes over an unwritable store in
// silence.
bool Library::change(const std::function<void(UserStore &)> &changing) {
    try {
        changing(changeableStore());
    } catch (const AppError &error) {
        emit problem(Reader::Severity::Stop, error.message());
        return false;
    }
    return true;
}

// Nothing when it failed. This and the next three methods emit no signal on success; the caller
// goes by the return value.
std::optional<qint64> Library::addFolder(const QString &name) {
    std::optional<qint64> folder;
    change([&](UserStore &store) { folder = store.addFolder(name); });
    return folder;
}

bool Library::renameFolder(qint64 folder, const QString &name) {
    return change([&](UserStore &store) { store.renameFolder(folder, name); });
}

bool Library::deleteFolder(qint64 folder) {
    return change([&](UserStore &store) { store.deleteFolder(folder); });
}

bool Library::clearHistory() {
    return change([](UserStore &store) { store.clearHistory(); });
}

bool Library::moveFavourites(qint64 from, qint64 to, const QList<qint64> &works) {
    if (!change([&](UserStore &store) { store.moveFavourites(from, to, works); }))
        return false;
    // The shown poem may be among those moved into or out of the favourite folder.
    checkShownFavourite();
    emit favouritesChanged();
    return true;
}

bool Library::removeFavourites(qint64 folder, const QList<qint64> &works) {
    if (!change([&](UserStore &store) { store.removeFavourites(folder, works); }))
        return false;
    checkShownFavourite();
    emit favouritesChanged();
    return true;
}

bool Library::deleteFolderKeepingPoems(qint64 folder) {
    if (!change([&](UserStore &store) { store.deleteFolderKeepingPoems(folder); }))
        return false;
    // If the deleted folder was the favourite one, favouriteFolder() now falls back to the default
    // folder, which may change the mark of the shown poem.
    checkShownFavourite();
    emit favouritesChanged();
    return true;
}

bool Library::removeFromHistory(const QList<qint64> &works) {
    if (!change([&](UserStore &store) { store.removeFromHistory(works); }))
        return false;
    emit historyChanged();
    return true;
}

// Returns the sentence to show on success and throws AppError on failure, with nothing emitted for
// the export itself.
QString Library::exportUserData(const QString &path) {
    // Writing to a FIFO would wait for a reader, and a device is no file to keep.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        throw AppError(
            QStringLiteral("%1 不是普通文件，没有导出。").arg(QDir::toNativeSeparators(path)));
    if (const QString why = whyNoExport(); !why.isEmpty())
        throw AppError(why);
    // Not null here: whyNoExport() has just opened the store or given a reason to stop.
    UserStore *store = userStore();
    const QList<UserStore::Entry> entries = store->entries();
    const QString error = savefile::replace(path, exchange::toJson(entries, store->folderNames()));
    if (!error.isEmpty())
        throw AppError(QStringLiteral("无法写入 %1：%2，没有导出。")
                           .arg(QDir::toNativeSeparators(path), error));
    // An entry with a folder is a favourite and one without is history: of 5 entries with 2 in
    // folders, the message says 2 and 3.
    const auto favourites = std::count_if(entries.cbegin(), entries.cend(),
                                          [](const auto &e) { return !e.folder.isEmpty(); });
    // The path goes in last: a later arg() would put its number into a path that itself holds %1
    // or %2.
    return QStringLiteral("已导出 %1 条收藏、%2 条阅读记录到 %3。")
        .arg(favourites)
        .arg(entries.size() - favourites)
        .arg(QDir::toNativeSeparators(path));
}

QString Library::importUserData(const QString &path, const ImportProgress &progress) {
    // Must come before *m_store is used: the check is also what opens the store, and it stops a
    // read-only one.
    if (const QString why = whyNoImport(); !why.isEmpty())
        throw AppError(why);
    return userdataimport::run(m_catalogue, *m_store, path,
                               {progress.start, progress.step, progress.finish});
}
