#include "userdata/userstore.h"

#include "base/apperror.h"
#include "base/appid.h"
#include "base/gbk.h"
#include "catalogue/opendatabase.h"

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

// One prepared statement with bound values; text binds as it is given (catalogue text as
// its GBK bytes, folder names as UTF-8).
class Statement {
  public:
    Statement(Connection &db, const char *sql) : m_db(db.handle()) {
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int i, qint64 value) {
        sqlite3_bind_int64(m_stmt, i, value);
        return *this;
    }
    Statement &bind(int i, const QByteArray &value) {
        sqlite3_bind_text(m_stmt, i, value.constData(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int i, const QString &value) { return bind(i, value.toUtf8()); }
    // Ready to run again with new values.
    void reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // True with a row to read, false when done.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QByteArray bytes(int column) const {
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    }
    QString text(int column) const { return QString::fromUtf8(bytes(column)); }

  private:
    [[noreturn]] void fail() { throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db))); }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

qint64 now() {
    return QDateTime::currentMSecsSinceEpoch();
}

const QString defaultFolderName = QStringLiteral("我的收藏");

// What a file found at the store's path is.
enum class Health { Good, Damaged, Newer };

// Another copy of the reader may hold the file for a moment: its lock is waited for.
constexpr int busyWaitMs = 5000;

// Only damage moves a file aside: an integrity check that does not say "ok", a file that is
// no database, one SQLite finds malformed, or another program's database. Any other failure
// (a full disk, no room for the log's index, a lock another process keeps beyond the wait,
// no permission) is no damage: it is thrown, and the file stays where it is, whole.
Health healthOf(const QString &path) {
    sqlite3 *db = openDatabase(path, SQLITE_OPEN_READWRITE, {});
    sqlite3_busy_timeout(db, busyWaitMs);
    int failure = SQLITE_OK;
    const auto single = [db, &failure](const char *sql, QByteArray *out) {
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            *out = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            failure = rc; // extended: openDatabase turned them on
        return failure == SQLITE_OK;
    };
    QByteArray check, version, objects;
    Health health = Health::Damaged;
    if (single("PRAGMA integrity_check", &check) && check == "ok" &&
        single("PRAGMA user_version", &version) &&
        single("select count(*) from sqlite_master", &objects)) {
        const int v = version.toInt();
        if (v > UserStore::schemaVersion)
            health = Health::Newer;
        else if (v > 0 || objects == "0")
            health = Health::Good; // ours, or a file with nothing in it yet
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
    return health;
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
}

void UserStore::open() {
    if (m_db.isOpen())
        return;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    if (QFileInfo(m_path).isFile()) {
        switch (healthOf(m_path)) {
        case Health::Good:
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
        if (version.integer(0) != schemaVersion)
            throw AppError(QStringLiteral("%1 不是本版本可以读取的收藏与阅读记录")
                               .arg(QDir::toNativeSeparators(m_path)));
    } catch (...) {
        m_db.close();
        m_db.setReadOnlySnapshot(false);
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
    inTransaction([this] {
        m_db.execute("CREATE TABLE IF NOT EXISTS folder(id INTEGER PRIMARY KEY, "
                     "name TEXT NOT NULL UNIQUE, made INTEGER NOT NULL)");
        m_db.execute("CREATE TABLE IF NOT EXISTS favourite(folder INTEGER NOT NULL "
                     "REFERENCES folder(id) ON DELETE CASCADE, work INTEGER NOT NULL, "
                     "title TEXT, author TEXT, dynasty TEXT, first_line TEXT, "
                     "added INTEGER NOT NULL, PRIMARY KEY(folder, work))");
        m_db.execute("CREATE INDEX IF NOT EXISTS favourite_added ON favourite(folder, added)");
        m_db.execute("CREATE TABLE IF NOT EXISTS history(work INTEGER PRIMARY KEY, title TEXT, "
                     "author TEXT, dynasty TEXT, first_line TEXT, opened INTEGER NOT NULL, "
                     "seq INTEGER NOT NULL)");
        m_db.execute("CREATE INDEX IF NOT EXISTS history_opened ON history(opened, seq)");
        m_db.execute("PRAGMA user_version = " + QByteArray::number(schemaVersion));
    });
}

qint64 UserStore::folderNamed(const QString &name) {
    Statement find(m_db, "select id from folder where name = ?");
    if (find.bind(1, name).step())
        return find.integer(0);
    Statement add(m_db, "insert into folder(name, made) values(?, ?)");
    add.bind(1, name).bind(2, now()).step();
    return sqlite3_last_insert_rowid(m_db.handle());
}

qint64 UserStore::defaultFolder() {
    qint64 id = 0;
    open();
    Statement find(m_db, "select id from folder where name = ?");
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
    Statement all(m_db, "select f.id, f.name, count(v.work) from folder f left join favourite v "
                        "on v.folder = f.id group by f.id order by f.name");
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
        Statement add(m_db, "insert into folder(name, made) values(?, ?)");
        add.bind(1, name).bind(2, now()).step();
        id = sqlite3_last_insert_rowid(m_db.handle());
    });
    return id;
}

void UserStore::renameFolder(qint64 folder, const QString &name) {
    checkFolderName(name);
    inTransaction([&] {
        Statement rename(m_db, "update folder set name = ? where id = ?");
        rename.bind(1, name).bind(2, folder).step();
    });
}

void UserStore::deleteFolder(qint64 folder) {
    inTransaction([&] {
        Statement remove(m_db, "delete from folder where id = ?");
        remove.bind(1, folder).step();
    });
}

void UserStore::deleteFolderKeepingPoems(qint64 folder) {
    const qint64 kept = defaultFolder();
    if (folder == kept)
        return;
    inTransaction([&] {
        Statement move(m_db, "insert or ignore into favourite(folder, work, title, author, "
                             "dynasty, first_line, added) select ?, work, title, author, "
                             "dynasty, first_line, added from favourite where folder = ?");
        move.bind(1, kept).bind(2, folder).step();
        Statement remove(m_db, "delete from folder where id = ?");
        remove.bind(1, folder).step();
    });
}

void UserStore::addFavourite(qint64 folder, const KeptPoem &poem) {
    inTransaction([&] {
        Statement add(m_db, "insert or ignore into favourite(folder, work, title, author, "
                            "dynasty, first_line, added) values(?, ?, ?, ?, ?, ?, ?)");
        add.bind(1, folder).bind(2, poem.id).bind(3, poem.title).bind(4, poem.author);
        add.bind(5, poem.dynasty).bind(6, poem.firstLine).bind(7, now()).step();
    });
}

void UserStore::removeFavourite(qint64 folder, qint64 work) {
    inTransaction([&] {
        Statement remove(m_db, "delete from favourite where folder = ? and work = ?");
        remove.bind(1, folder).bind(2, work).step();
    });
}

void UserStore::removeFavourites(qint64 folder, const QList<qint64> &works) {
    inTransaction([&] {
        Statement remove(m_db, "delete from favourite where folder = ? and work = ?");
        for (const qint64 work : works) {
            remove.bind(1, folder).bind(2, work).step();
            remove.reset();
        }
    });
}

void UserStore::moveFavourites(qint64 from, qint64 to, const QList<qint64> &works) {
    if (from == to)
        return;
    inTransaction([&] {
        Statement there(m_db, "select 1 from folder where id = ?");
        if (!there.bind(1, to).step())
            throw AppError(QStringLiteral("这个收藏夹已不存在（可能已在另一个窗口中删除）"));
        Statement copy(m_db, "insert or ignore into favourite(folder, work, title, author, "
                             "dynasty, first_line, added) select ?, work, title, author, "
                             "dynasty, first_line, added from favourite where folder = ? and "
                             "work = ?");
        Statement remove(m_db, "delete from favourite where folder = ? and work = ?");
        for (const qint64 work : works) {
            copy.bind(1, to).bind(2, from).bind(3, work).step();
            copy.reset();
            remove.bind(1, from).bind(2, work).step();
            remove.reset();
        }
    });
}

QList<UserStore::Folder> UserStore::foldersHolding(qint64 work) {
    const qint64 first = defaultFolder();
    QList<Folder> out;
    Statement holding(m_db, "select f.id, f.name from folder f join favourite v on v.folder = "
                            "f.id where v.work = ? order by f.name");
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
    Statement next(db, "select coalesce(max(seq), 0) + 1 from history");
    next.step();
    return next.integer(0);
}

// Keeps the newest historySize entries.
void trimHistory(Connection &db) {
    Statement trim(db, "delete from history where work not in (select work from history "
                       "order by opened desc, seq desc limit ?)");
    trim.bind(1, qint64(UserStore::historySize)).step();
}

} // namespace

void UserStore::recordOpened(const KeptPoem &poem, const QList<qint64> &otherTexts) {
    inTransaction([&] {
        Statement remove(m_db, "delete from history where work = ?");
        for (const qint64 work : otherTexts) {
            remove.bind(1, work).step();
            remove.reset();
        }
        // Replaces an older entry of the same poem, which thereby moves to the top.
        Statement record(m_db, "insert or replace into history(work, title, author, dynasty, "
                               "first_line, opened, seq) values(?, ?, ?, ?, ?, ?, ?)");
        record.bind(1, poem.id).bind(2, poem.title).bind(3, poem.author).bind(4, poem.dynasty);
        record.bind(5, poem.firstLine).bind(6, now()).bind(7, nextSeq(m_db)).step();
        trimHistory(m_db);
    });
}

void UserStore::clearHistory() {
    inTransaction([this] { m_db.execute("delete from history"); });
}

void UserStore::removeFromHistory(const QList<qint64> &works) {
    inTransaction([&] {
        Statement remove(m_db, "delete from history where work = ?");
        for (const qint64 work : works) {
            remove.bind(1, work).step();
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

void UserStore::listFavourites(qint64 folder) {
    open();
    reopen(m_favourites,
           gbk::encode(
               QStringLiteral(
                   "select work as id, title as 作品, author as 作者, dynasty as 朝代, "
                   "strftime('%Y-%m-%d %H:%M', added / 1000, 'unixepoch', 'localtime') as 收藏时间 "
                   "from favourite where folder = %1 order by added desc, rowid desc"))
               .replace("%1", QByteArray::number(folder)));
}

void UserStore::listHistory() {
    open();
    reopen(m_history,
           gbk::encode(QStringLiteral(
               "select work as id, title as 作品, author as 作者, dynasty as 朝代, "
               "strftime('%Y-%m-%d %H:%M', opened / 1000, 'unixepoch', 'localtime') as 阅读时间 "
               "from history order by opened desc, seq desc")));
}

QList<UserStore::Entry> UserStore::entries() {
    open();
    QList<Entry> out;
    Statement favourites(m_db, "select v.work, v.title, v.author, v.dynasty, v.first_line, "
                               "f.name, v.added from favourite v join folder f on f.id = "
                               "v.folder order by f.name, v.added, v.rowid");
    while (favourites.step()) {
        out.append({{favourites.integer(0), favourites.bytes(1), favourites.bytes(2),
                     favourites.bytes(3), favourites.bytes(4)},
                    favourites.text(5),
                    favourites.integer(6)});
    }
    Statement history(m_db, "select work, title, author, dynasty, first_line, opened from "
                            "history order by opened, seq");
    while (history.step()) {
        out.append({{history.integer(0), history.bytes(1), history.bytes(2), history.bytes(3),
                     history.bytes(4)},
                    QString(),
                    history.integer(5)});
    }
    return out;
}

QStringList UserStore::folderNames() {
    open();
    QStringList out;
    Statement all(m_db, "select name from folder order by name");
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
    Statement read(db, "select work, opened, seq from history");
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

    Statement write(db, "insert or replace into history(work, title, author, dynasty, "
                        "first_line, opened, seq) values(?, ?, ?, ?, ?, ?, ?)");
    Statement remove(db, "delete from history where work = ?");
    for (qsizetype i = 0; i < order.size(); ++i) {
        const auto &[work, row] = order[i];
        if (i < keep && row->from) {
            const KeptPoem &p = row->from->poem;
            write.bind(1, work).bind(2, p.title).bind(3, p.author).bind(4, p.dynasty);
            write.bind(5, p.firstLine).bind(6, row->opened).bind(7, row->seq).step();
            write.reset();
            ++merged.historyAdded;
        } else if (i >= keep) {
            if (row->kept) {
                remove.bind(1, work).step();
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
        Statement favourite(m_db, "insert or ignore into favourite(folder, work, title, author, "
                                  "dynasty, first_line, added) values(?, ?, ?, ?, ?, ?, ?)");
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
            favourite.bind(1, folder).bind(2, p.id).bind(3, p.title);
            favourite.bind(4, p.author).bind(5, p.dynasty).bind(6, p.firstLine);
            favourite.bind(7, std::min(e.when, latest)).step();
            favourite.reset();
            ++(sqlite3_changes(m_db.handle()) > 0 ? merged.favouritesAdded
                                                  : merged.favouritesPresent);
        }
        mergeHistory(m_db, entries, latest, merged);
    });
    return merged;
}
