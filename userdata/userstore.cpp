#include "userdata/userstore.h"

#include "base/apperror.h"
#include "base/appid.h"
#include "base/gbk.h"
#include "catalogue/opendatabase.h"
#include "catalogue/statement.h"
#include "userdata/storemigration.h"
#include "userdata/storetext.h"
#include "userdata/userstatements.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <sqlite3.h>
#include <tuple>

namespace {

// The texts of a kept poem bound at first, first + 1 ...: title, author, dynasty, first line.
void bindTexts(Statement &statement, int first, const KeptPoem &poem) {
    for (const QByteArray *text : {&poem.title, &poem.author, &poem.dynasty, &poem.firstLine})
        statement.bind(first++, storetext::stored(*text));
}

qint64 now() {
    return QDateTime::currentMSecsSinceEpoch();
}

const QString defaultFolderName = QStringLiteral("我的收藏");

// What a file found at the store's path is.
enum class Health { Good, Damaged, Newer };

// Another copy of the reader may hold the file for a moment: its lock is waited for.
constexpr int busyWaitMs = 5000;

struct Found {
    Health health = Health::Damaged;
    int version = 0;
};

// Only damage moves a file aside: an integrity check that does not say "ok", a file that is
// no database, one SQLite finds malformed, or another program's database. Any other failure
// (a full disk, no room for the log's index, a lock another process keeps beyond the wait,
// no permission) is no damage: it is thrown, and the file stays where it is, whole.
Found healthOf(const QString &path) {
    sqlite3 *db = openDatabase(path, SQLITE_OPEN_READWRITE, {});
    sqlite3_busy_timeout(db, busyWaitMs);
    int failure = SQLITE_OK;
    const auto single = [db, &failure](const char *sql, QByteArray *out) {
        try {
            Statement statement(db, sql);
            if (statement.step())
                *out = statement.bytes(0);
        } catch (const AppError &) {
            failure = sqlite3_extended_errcode(db); // extended: openDatabase turned them on
        }
        return failure == SQLITE_OK;
    };
    QByteArray check, version, objects;
    Found found;
    if (single("PRAGMA integrity_check", &check) && check == "ok" &&
        single("PRAGMA user_version", &version) &&
        single("select count(*) from sqlite_master", &objects)) {
        found.version = version.toInt();
        if (found.version > UserStore::schemaVersion)
            found.health = Health::Newer;
        else if (found.version > 0 || objects == "0")
            found.health = Health::Good; // ours, or a file with nothing in it yet
        // else another program's database: kept aside like a damaged one
    }
    const int primary = failure & 0xff;
    if (primary != SQLITE_OK && primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT) {
        QString message = QString::fromUtf8(sqlite3_errmsg(db));
        // SQLite says "disk I/O error" alone where the log's index cannot be made.
        if (failure == SQLITE_IOERR_SHMOPEN || failure == SQLITE_IOERR_SHMSIZE ||
            failure == SQLITE_IOERR_SHMMAP)
            message += QStringLiteral("（无法建立 %1，磁盘可能已满或不能写入）")
                           .arg(QDir::toNativeSeparators(path + QStringLiteral("-shm")));
        sqlite3_close_v2(db);
        throw AppError(message);
    }
    sqlite3_close_v2(db);
    return found;
}

} // namespace

QString UserStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
           QString::fromLatin1(desktop::applicationId) + QStringLiteral("/userdata/reader.sqlite");
}

UserStore::UserStore(QString path) : m_path(std::move(path)), m_db(m_path) {
    // Another copy of the reader may be writing: wait for it rather than fail. NORMAL in a
    // write-ahead log loses no committed change when the process dies, only at a power cut.
    m_db.setBusyTimeout(busyWaitMs);
    m_db.addOpeningStatement("PRAGMA synchronous = NORMAL");
    m_db.addOpeningSetup(storetext::registerFunctions);
}

void UserStore::open() {
    if (m_db.isOpen())
        return;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    storemigration::removeLeftCopy(m_path);
    if (QFileInfo(m_path).isFile()) {
        const Found found = healthOf(m_path);
        switch (found.health) {
        case Health::Good:
            if (found.version == storemigration::fromVersion &&
                storemigration::toUtf8(m_path, busyWaitMs) == storemigration::Result::Damaged)
                moveAside(QStringLiteral("damaged"));
            break;
        case Health::Newer:
            throw AppError(QStringLiteral("%1 由更新版本的墨澜吟苑写成，本版本不能使用它。")
                               .arg(QDir::toNativeSeparators(m_path)));
        case Health::Damaged:
            moveAside(QStringLiteral("damaged"));
            break;
        }
    }
    if (!QFileInfo::exists(m_path))
        sqlite3_close_v2(openDatabase(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, {}));
    m_db.open();
    try {
        createOrCheck();
    } catch (...) {
        m_db.close();
        throw;
    }
}

void UserStore::openReadOnly() {
    if (m_db.isOpen())
        return;
    if (!QFileInfo(m_path).isFile())
        throw AppError(QStringLiteral("没有 %1").arg(QDir::toNativeSeparators(m_path)));
    // A snapshot reads the file alone and takes no lock: changes still in the log would be
    // missing from it, and a copy of the reader that has the file open (its log's index is
    // there) could change it underneath.
    if (QFileInfo(m_path + QStringLiteral("-wal")).size() > 0)
        throw AppError(QStringLiteral("%1 中还有没有写回的改动")
                           .arg(QDir::toNativeSeparators(m_path + QStringLiteral("-wal"))));
    if (QFileInfo(m_path + QStringLiteral("-shm")).size() > 0)
        throw AppError(
            QStringLiteral("%1 可能正由另一个墨澜吟苑使用").arg(QDir::toNativeSeparators(m_path)));
    m_db.setReadOnlySnapshot(true);
    try {
        m_db.open();
        Statement version(m_db, "PRAGMA user_version");
        version.step();
        // A store not yet moved to UTF-8 is read as it is.
        m_gbkText = version.integer(0) == storemigration::fromVersion;
        if (version.integer(0) != schemaVersion && !m_gbkText)
            throw AppError(QStringLiteral("%1 不是本版本可以读取的收藏与阅读记录")
                               .arg(QDir::toNativeSeparators(m_path)));
    } catch (...) {
        m_db.close();
        m_db.setReadOnlySnapshot(false);
        m_gbkText = false;
        throw;
    }
    m_readOnly = true;
}

void UserStore::moveAside(const QString &why) {
    const QString aside = m_path + u'.' + why + u'-' +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The log and its index go with the file: they hold part of what it held.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(m_path + suffix) && !QFile::rename(m_path + suffix, aside + suffix))
            throw AppError(QStringLiteral("无法把损坏的文件 %1 移到一边").arg(m_path + suffix));
    }
    m_movedAside = aside;
}

template <typename Change> void UserStore::inTransaction(Change change) {
    if (m_readOnly)
        throw AppError(QStringLiteral("收藏与阅读记录现在只能读取，不能改动"));
    open();
    m_db.execute("BEGIN IMMEDIATE");
    try {
        change();
    } catch (...) {
        if (!sqlite3_get_autocommit(m_db.handle()))
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    m_db.commit();
}

// Version 0 is a new, empty file; each step up is one migration, in one transaction.
void UserStore::createOrCheck() {
    m_db.execute("PRAGMA journal_mode = WAL");
    Statement version(m_db, "PRAGMA user_version");
    version.step();
    if (version.integer(0) >= schemaVersion)
        return;
    if (version.integer(0) != 0) // a version 1 is moved before the store opens
        throw AppError(QStringLiteral("%1 不是本版本可以读取的收藏与阅读记录")
                           .arg(QDir::toNativeSeparators(m_path)));
    inTransaction([this] {
        for (const QByteArray &sql : usersql::createTables())
            m_db.execute(sql);
        m_db.execute("PRAGMA user_version = " + QByteArray::number(schemaVersion));
    });
}

qint64 UserStore::folderNamed(const QString &name) {
    Statement find(m_db, usersql::folderByName());
    if (find.bind(1, name).step())
        return find.integer(0);
    Statement add(m_db, usersql::addFolder());
    add.bind(1, name).bind(2, now()).run();
    return add.lastInsertId();
}

qint64 UserStore::defaultFolder() {
    qint64 id = 0;
    open();
    Statement find(m_db, usersql::folderByName());
    if (find.bind(1, defaultFolderName).step())
        return find.integer(0);
    if (m_readOnly)
        return 0; // none, and none can be made
    inTransaction([&] { id = folderNamed(defaultFolderName); });
    return id;
}

QList<UserStore::Folder> UserStore::folders() {
    const qint64 first = defaultFolder();
    QList<Folder> out;
    Statement all(m_db, usersql::foldersCounted());
    while (all.step()) {
        Folder folder{all.integer(0), all.text(1), static_cast<int>(all.integer(2))};
        if (folder.id == first)
            out.prepend(folder);
        else
            out.append(folder);
    }
    return out;
}

QString UserStore::folderNameProblem(const QString &name) {
    qsizetype characters = 0;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("含有控制字符");
        if (!c.isLowSurrogate() && ++characters > maxFolderName)
            return QStringLiteral("超过 %1 个字").arg(maxFolderName);
    }
    return {};
}

namespace {

void checkFolderName(const QString &name) {
    if (const QString problem = UserStore::folderNameProblem(name); !problem.isEmpty())
        throw AppError(QStringLiteral("收藏夹名字%1").arg(problem));
}

} // namespace

qint64 UserStore::addFolder(const QString &name) {
    checkFolderName(name);
    qint64 id = 0;
    inTransaction([&] {
        Statement add(m_db, usersql::addFolder());
        add.bind(1, name).bind(2, now()).run();
        id = add.lastInsertId();
    });
    return id;
}

void UserStore::renameFolder(qint64 folder, const QString &name) {
    checkFolderName(name);
    inTransaction([&] {
        Statement rename(m_db, usersql::renameFolder());
        rename.bind(1, name).bind(2, folder).run();
    });
}

void UserStore::deleteFolder(qint64 folder) {
    inTransaction([&] {
        Statement remove(m_db, usersql::deleteFolder());
        remove.bind(1, folder).run();
    });
}

void UserStore::deleteFolderKeepingPoems(qint64 folder) {
    const qint64 kept = defaultFolder();
    if (folder == kept)
        return;
    inTransaction([&] {
        Statement move(m_db, usersql::copyFolder());
        move.bind(1, kept).bind(2, folder).run();
        Statement remove(m_db, usersql::deleteFolder());
        remove.bind(1, folder).run();
    });
}

void UserStore::addFavourite(qint64 folder, const KeptPoem &poem) {
    inTransaction([&] {
        Statement add(m_db, usersql::addFavourite());
        add.bind(1, folder).bind(2, poem.id).bind(7, now());
        bindTexts(add, 3, poem);
        add.run();
    });
}

void UserStore::removeFavourite(qint64 folder, qint64 work) {
    inTransaction([&] {
        Statement remove(m_db, usersql::removeFavourite());
        remove.bind(1, folder).bind(2, work).run();
    });
}

void UserStore::removeFavourites(qint64 folder, const QList<qint64> &works) {
    inTransaction([&] {
        Statement remove(m_db, usersql::removeFavourite());
        for (const qint64 work : works) {
            remove.bind(1, folder).bind(2, work).run();
            remove.reset();
        }
    });
}

void UserStore::moveFavourites(qint64 from, qint64 to, const QList<qint64> &works) {
    if (from == to)
        return;
    inTransaction([&] {
        Statement there(m_db, usersql::folderExists());
        if (!there.bind(1, to).step())
            throw AppError(QStringLiteral("这个收藏夹已不存在（可能已在另一个窗口中删除）"));
        Statement copy(m_db, usersql::copyFavourite());
        Statement remove(m_db, usersql::removeFavourite());
        for (const qint64 work : works) {
            copy.bind(1, to).bind(2, from).bind(3, work).run();
            copy.reset();
            remove.bind(1, from).bind(2, work).run();
            remove.reset();
        }
    });
}

QList<UserStore::Folder> UserStore::foldersHolding(qint64 work) {
    const qint64 first = defaultFolder();
    QList<Folder> out;
    Statement holding(m_db, usersql::foldersHolding());
    holding.bind(1, work);
    while (holding.step()) {
        const Folder folder{holding.integer(0), holding.text(1), 0};
        if (folder.id == first)
            out.prepend(folder);
        else
            out.append(folder);
    }
    return out;
}

namespace {

// The next number of the history's order: ties of the clock keep the order of the calls.
qint64 nextSeq(Connection &db) {
    Statement next(db, usersql::nextSeq());
    next.step();
    return next.integer(0);
}

// Keeps the newest historySize entries.
void trimHistory(Connection &db) {
    Statement trim(db, usersql::trimHistory());
    trim.bind(1, qint64(UserStore::historySize)).run();
}

} // namespace

void UserStore::recordOpened(const KeptPoem &poem, const QList<qint64> &otherTexts) {
    inTransaction([&] {
        Statement remove(m_db, usersql::removeOpened());
        for (const qint64 work : otherTexts) {
            remove.bind(1, work).run();
            remove.reset();
        }
        // Replaces an older entry of the same poem, which thereby moves to the top.
        Statement record(m_db, usersql::recordOpened());
        record.bind(1, poem.id).bind(6, now()).bind(7, nextSeq(m_db));
        bindTexts(record, 2, poem);
        record.run();
        trimHistory(m_db);
    });
}

void UserStore::clearHistory() {
    inTransaction([this] { m_db.execute(usersql::clearHistory()); });
}

void UserStore::removeFromHistory(const QList<qint64> &works) {
    inTransaction([&] {
        Statement remove(m_db, usersql::removeOpened());
        for (const qint64 work : works) {
            remove.bind(1, work).run();
            remove.reset();
        }
    });
}

namespace {

void reopen(Query &list, const QByteArray &sql) {
    list.close();
    list.setSql(sql);
    list.open();
}

} // namespace

QByteArray UserStore::listedText() const {
    return m_gbkText ? QByteArray() : QByteArray("as_catalogue(%)");
}

void UserStore::listFavourites(qint64 folder) {
    open();
    reopen(m_favourites, usersql::favouritesList(folder, listedText()));
}

void UserStore::listHistory() {
    open();
    reopen(m_history, usersql::historyList(listedText()));
}

KeptPoem UserStore::keptAt(const Statement &row) const {
    const auto text = [&](int column) {
        return m_gbkText ? row.bytes(column) : storetext::catalogue(row.view(column));
    };
    return {row.integer(0), text(1), text(2), text(3), text(4)};
}

QList<UserStore::Entry> UserStore::entries() {
    open();
    QList<Entry> out;
    Statement favourites(m_db, usersql::allFavourites());
    while (favourites.step())
        out.append({keptAt(favourites), favourites.text(5), favourites.integer(6)});
    Statement history(m_db, usersql::allHistory());
    while (history.step())
        out.append({keptAt(history), QString(), history.integer(5)});
    return out;
}

QStringList UserStore::folderNames() {
    open();
    QStringList out;
    Statement all(m_db, usersql::folderNames());
    while (all.step())
        out.append(all.text(0));
    return out;
}

namespace {

// A poem of the history during a merge: as kept, or as an entry of the import has it.
struct HistoryRow {
    qint64 opened = 0;
    qint64 seq = 0;
    const UserStore::Entry *from = nullptr; // null: as kept
    bool kept = false;                      // in the store before the merge
};

// The history with the import's entries, newest first, cut at historySize: the store's rows
// are read once and the entries looked up in a hash, so the work grows with their number
// alone; only what changes is written.
void mergeHistory(Connection &db, const QList<UserStore::Entry> &entries, qint64 latest,
                  UserStore::Merged &merged) {
    QHash<qint64, HistoryRow> rows;
    qint64 seq = 0;
    Statement read(db, usersql::historyOrder());
    while (read.step()) {
        rows.insert(read.integer(0), {read.integer(1), read.integer(2), nullptr, true});
        seq = std::max(seq, read.integer(2));
    }
    // The poems the store holds already, no older than the file's: each counts once, however
    // often the file names it, and not where a newer entry of the file replaces it.
    QSet<qint64> present;
    for (const UserStore::Entry &e : entries) {
        if (!e.folder.isEmpty())
            continue;
        const qint64 when = std::min(e.when, latest);
        auto row = rows.find(e.poem.id);
        if (row != rows.end() && when <= row->opened) {
            if (!row->from)
                present.insert(e.poem.id);
            continue;
        }
        if (row == rows.end())
            row = rows.insert(e.poem.id, {});
        row->opened = when;
        row->seq = ++seq; // ties of the clock keep the order of the file
        row->from = &e;
    }
    for (const qint64 work : std::as_const(present)) {
        if (!rows.value(work).from)
            ++merged.historyPresent;
    }
    QList<std::pair<qint64, const HistoryRow *>> order;
    order.reserve(rows.size());
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        order.append({row.key(), &row.value()});
    const auto newer = [](const auto &a, const auto &b) {
        return std::tie(a.second->opened, a.second->seq) >
               std::tie(b.second->opened, b.second->seq);
    };
    const qsizetype keep = std::min<qsizetype>(order.size(), UserStore::historySize);
    std::nth_element(order.begin(), order.begin() + keep, order.end(), newer);

    Statement write(db, usersql::recordOpened());
    Statement remove(db, usersql::removeOpened());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const auto &[work, row] = order[i];
        if (i < keep && row->from) {
            const KeptPoem &p = row->from->poem;
            write.bind(1, work).bind(6, row->opened).bind(7, row->seq);
            bindTexts(write, 2, p);
            write.run();
            write.reset();
            ++merged.historyAdded;
        } else if (i >= keep) {
            if (row->kept) {
                remove.bind(1, work).run();
                remove.reset();
            }
            if (row->from)
                ++merged.historyTooOld;
        }
    }
}

} // namespace

UserStore::Merged UserStore::merge(const QList<Entry> &entries, const QStringList &folders) {
    const qint64 latest = now();
    Merged merged;
    inTransaction([&] {
        QHash<QString, qint64> folderIds;
        const auto folderId = [&](const QString &name) {
            auto id = folderIds.constFind(name);
            if (id == folderIds.cend()) {
                checkFolderName(name);
                id = folderIds.insert(name, folderNamed(name));
            }
            return *id;
        };
        for (const QString &name : folders)
            folderId(name);
        Statement favourite(m_db, usersql::addFavourite());
        // A poem a file holds twice in one folder counts once: as added, or as there already.
        QSet<std::pair<qint64, qint64>> merging;
        for (const Entry &e : entries) {
            if (e.folder.isEmpty())
                continue;
            const KeptPoem &p = e.poem;
            const qint64 folder = folderId(e.folder);
            if (merging.contains({folder, p.id}))
                continue;
            merging.insert({folder, p.id});
            favourite.bind(1, folder).bind(2, p.id).bind(7, std::min(e.when, latest));
            bindTexts(favourite, 3, p);
            favourite.run();
            favourite.reset();
            ++(favourite.changes() > 0 ? merged.favouritesAdded : merged.favouritesPresent);
        }
        mergeHistory(m_db, entries, latest, merged);
    });
    return merged;
}
