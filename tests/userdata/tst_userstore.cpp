// The reader's own data: folders, favourites and history, the exchange file, and what
// happens to the store when processes die, share it, run out of room or find it damaged.
#include "base/apperror.h"
#include "base/gbk.h"
#include "catalogue/statement.h"
#include "tests/common/fixture.h"
#include "tests/common/smalldisk.h"
#include "userdata/exchange.h"
#include "userdata/resolve.h"
#include "userdata/storetext.h"
#include "userdata/userstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// Whether any folder holds the work, as the poem pane asks.
bool held(UserStore &store, qint64 work) {
    return !store.foldersHolding(work).isEmpty();
}

KeptPoem poem(qint64 id) {
    const QByteArray n = QByteArray::number(id);
    return {id, "title" + n, "author" + n, "dynasty", "line" + n};
}

QStringList column(Query &list, int c) {
    QStringList out;
    while (!list.allRowsRead())
        list.fetchBlock();
    for (int row = 0; row < list.recordCount(); ++row)
        out.append(QString::fromLatin1(list.value(row, c)));
    return out;
}

QString integrity(const QString &path) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString result = QStringLiteral("unreadable");
    try {
        Statement check(db, "PRAGMA integrity_check");
        if (check.step())
            result = check.text(0);
    } catch (const AppError &) {
    }
    sqlite3_close(db);
    return result;
}

int count(const QString &path, const char *sql) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    int n = -1;
    try {
        Statement counting(db, sql);
        if (counting.step())
            n = static_cast<int>(counting.integer(0));
    } catch (const AppError &) {
    }
    sqlite3_close(db);
    return n;
}

// A child process of this program: adds favourites FIRST.. FIRST+COUNT-1 one by one and
// says "done ID" after each add has returned; "failed: MESSAGE" ends it at an error. With
// LIMIT, files it writes may not grow beyond LIMIT bytes.
int childMain() {
    const QStringList args = qEnvironmentVariable("USERSTORE_CHILD").split(u'|');
    const QString path = args.value(0);
    const qint64 first = args.value(1).toLongLong();
    const qint64 n = args.value(2).toLongLong();
    if (const qint64 limit = args.value(3).toLongLong(); limit > 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        setrlimit(RLIMIT_FSIZE, &size);
    }
    UserStore store(path);
    try {
        store.open();
        const qint64 folder = store.defaultFolder();
        for (qint64 id = first; id < first + n; ++id) {
            store.addFavourite(folder, poem(id));
            std::printf("done %lld\n", static_cast<long long>(id));
            std::fflush(stdout);
        }
    } catch (const AppError &error) {
        std::printf("failed: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}

QProcess *startChild(const QString &path, qint64 first, qint64 n, qint64 limit = 0) {
    auto *child = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("USERSTORE_CHILD"),
               QStringLiteral("%1|%2|%3|%4").arg(path).arg(first).arg(n).arg(limit));
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {});
    return child;
}

QList<qint64> reported(const QByteArray &output) {
    QList<qint64> ids;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("done "))
            ids.append(line.mid(5).toLongLong());
    }
    return ids;
}

} // namespace

class TestUserStore : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void favouritesInFolders();
    void historyKeepsTheNewestThousandOnce();
    void exportThenImportGivesTheSameContent();
    void importMergesWithoutDuplicates();
    void badExchangeFiles_data();
    void badExchangeFiles();
    void idsOfEveryLengthAreKeptExactly_data();
    void idsOfEveryLengthAreKeptExactly();
    void filesWithoutTheFolderListStillImport();
    void folderNamesAsAPersonTypesThem_data();
    void folderNamesAsAPersonTypesThem();
    void importKeepsTheNewestHistory();
    void futureDatesDoNotHoldTheTop();
    void importLooksOnlyForWhatCanStay();
    void damagedFileIsKeptAside_data();
    void damagedFileIsKeptAside();
    void newerStoreIsLeftAlone();
    void unwritableFolderSaysSo();
    void storeHeldByAnotherProcessIsNotTakenForDamaged();
    void storedTextReadsAsTheCodecWritesIt_data();
    void storedTextReadsAsTheCodecWritesIt();
    void everyCharacterReadsAsTheCodecWritesIt();
    void checkFailingForAnotherCauseLeavesTheFile_data();
    void checkFailingForAnotherCauseLeavesTheFile();
    void twoProcessesAddAtOnce();
    void killedProcessLosesNothingConfirmed();
    void fullDiskLosesNothingConfirmed();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestUserStore::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("user/reader.sqlite"));
}

void TestUserStore::favouritesInFolders() {
    UserStore store(m_path);
    store.open();
    QCOMPARE(store.folders().size(), 1);
    QCOMPARE(store.folders().first().name, QStringLiteral("我的收藏"));
    const qint64 mine = store.defaultFolder();
    const qint64 songs = store.addFolder(QStringLiteral("宋词"));
    QVERIFY_THROWS_EXCEPTION(AppError, store.addFolder(QStringLiteral("宋词")));

    QVERIFY(!held(store, 7));
    store.addFavourite(mine, poem(7));
    store.addFavourite(songs, poem(7)); // one poem, two folders
    store.addFavourite(songs, poem(9));
    store.addFavourite(songs, poem(9)); // again: once
    QVERIFY(held(store, 7));
    store.listFavourites(songs);
    QCOMPARE(column(store.favouritesList(), 0), (QStringList{"9", "7"})); // newest first
    QCOMPARE(store.folders().constLast().poems, 2);

    store.renameFolder(songs, QStringLiteral("词"));
    QCOMPARE(store.folders().constLast().name, QStringLiteral("词"));
    store.removeFavourite(songs, 9);
    store.listFavourites(songs);
    QCOMPARE(column(store.favouritesList(), 0), QStringList{"7"});
    store.removeFavourite(mine, 7);
    QVERIFY(held(store, 7)); // still in the other folder
    store.removeFavourite(songs, 7);
    QVERIFY(!held(store, 7));
    store.addFavourite(songs, poem(3));
    store.deleteFolder(songs); // and what it held
    QVERIFY(!held(store, 3));
    QCOMPARE(store.folders().size(), 1);
}

void TestUserStore::historyKeepsTheNewestThousandOnce() {
    UserStore store(m_path);
    for (qint64 id = 1; id <= 1005; ++id)
        store.recordOpened(poem(id));
    store.recordOpened(poem(500)); // read again: to the top, not twice
    store.listHistory();
    const QStringList ids = column(store.historyList(), 0);
    QCOMPARE(ids.size(), UserStore::historySize);
    QCOMPARE(ids.mid(0, 3), (QStringList{"500", "1005", "1004"}));
    QCOMPARE(ids.count("500"), 1);
    QCOMPARE(ids.constLast(), QStringLiteral("6")); // 1 to 5 went; 500 was among the kept
    store.clearHistory();
    store.listHistory();
    QCOMPARE(store.historyList().recordCount(), 0);
}

void TestUserStore::exportThenImportGivesTheSameContent() {
    UserStore store(m_path);
    store.open();
    store.addFavourite(store.defaultFolder(), {1, fixture::gbk("静夜思"), fixture::gbk("李白"),
                                               fixture::gbk("唐"), fixture::gbk("床前明月光，")});
    store.addFavourite(store.addFolder(QStringLiteral("宋")), poem(2));
    store.addFolder(QStringLiteral("空的")); // comes back, though it holds nothing
    store.recordOpened(poem(3));
    store.recordOpened(poem(1));
    const QList<UserStore::Entry> before = store.entries();
    const QByteArray json = exchange::toJson(before, store.folderNames());
    // Written for people too: the characters as they are, in UTF-8.
    QVERIFY2(json.contains(QStringLiteral("\"title\": \"静夜思\"").toUtf8()), json.constData());
    QVERIFY2(!json.contains("\\u"), json.constData());

    UserStore other(m_dir->filePath(QStringLiteral("other/reader.sqlite")));
    const exchange::Contents back = exchange::fromJson(json);
    other.merge(back.entries, back.folders);
    QCOMPARE(other.folderNames(), store.folderNames());
    QCOMPARE(other.folderNames(), (QStringList{"宋", "我的收藏", "空的"}));
    const QList<UserStore::Entry> after = other.entries();
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].folder, before[i].folder);
        QCOMPARE(after[i].when, before[i].when);
        QCOMPARE(after[i].poem.id, before[i].poem.id);
        QCOMPARE(after[i].poem.title, before[i].poem.title);
        QCOMPARE(after[i].poem.author, before[i].poem.author);
        QCOMPARE(after[i].poem.firstLine, before[i].poem.firstLine);
    }
}

void TestUserStore::importMergesWithoutDuplicates() {
    UserStore store(m_path);
    store.open();
    store.addFavourite(store.defaultFolder(), poem(1));
    store.recordOpened(poem(1));
    const QList<UserStore::Entry> once = store.entries();
    // Each merge says what was there already: the favourite in its folder, the history entry
    // no newer than the one kept.
    for (int round = 0; round < 2; ++round) {
        const UserStore::Merged merged = store.merge(once);
        QCOMPARE(merged.favouritesAdded, 0);
        QCOMPARE(merged.favouritesPresent, 1);
        QCOMPARE(merged.historyAdded, 0);
        QCOMPARE(merged.historyPresent, 1);
    }
    QCOMPARE(store.entries().size(), once.size());
    // An older history entry does not move a newer one down.
    UserStore::Entry old = once.constLast();
    old.when -= 100000;
    QCOMPARE(store.merge({old}).historyPresent, 1);
    QCOMPARE(store.entries().constLast().when, once.constLast().when);
}

void TestUserStore::badExchangeFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    UserStore::Entry entry{poem(1), QStringLiteral("我的收藏"), 1700000000000};
    const QByteArray good = exchange::toJson({entry}, {QStringLiteral("我的收藏")});
    QTest::newRow("not JSON") << QByteArray("PK\x03\x04 zip") << "不是墨澜吟苑导出的";
    QTest::newRow("cut short") << good.left(good.size() / 2) << "不是墨澜吟苑导出的";
    QTest::newRow("empty") << QByteArray() << "不是墨澜吟苑导出的";
    QTest::newRow("another program's")
        << QByteArray(R"({"format":"other","version":1,"favourites":[],"history":[]})")
        << "不是墨澜吟苑导出的";
    QTest::newRow("a newer version")
        << QByteArray(good).replace("\"version\": 1", "\"version\": 2") << "更新版本";
    QTest::newRow("an id that is no integer")
        << QByteArray(good).replace("\"id\": 1", "\"id\": 1.5") << "不是墨澜吟苑导出的";
    QTest::newRow("a negative id")
        << QByteArray(good).replace("\"id\": 1", "\"id\": -1") << "id 不是整数";
    // 20 digits: beyond every id the store keeps, said as such.
    QTest::newRow("an id beyond the largest")
        << QByteArray(good).replace("\"id\": 1", "\"id\": 10000000000000000000")
        << "第 10 行的作品编号 10000000000000000000 超出范围（最大 9223372036854775807）";
    QTest::newRow("a poem without its title")
        << QByteArray(good).replace("\"title\"", "\"name\"") << "不是墨澜吟苑导出的";
    QTest::newRow("no history list")
        << QByteArray(good).replace("\"history\"", "\"past\"") << "不是墨澜吟苑导出的";
    QTest::newRow("a time that is none")
        << QByteArray(good).replace("2023-11-14", "yesterday") << "不是墨澜吟苑导出的";
    QTest::newRow("folders that are no list")
        << QByteArray(good).replace("\"folders\": [", "\"folders\": \"我的收藏\", \"x\": [")
        << "不是墨澜吟苑导出的";
    QTest::newRow("a folder without a name")
        << QByteArray(good).replace("\"folder\": \"我的收藏\"", "\"folder\": \"  \"")
        << "收藏夹名字是空的";
}

void TestUserStore::badExchangeFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    UserStore store(m_path);
    store.open();
    store.addFavourite(store.defaultFolder(), poem(5));
    const QList<UserStore::Entry> before = store.entries();
    try {
        store.merge(exchange::fromJson(file).entries);
        QFAIL("the file was taken");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("没有导入任何内容")),
                 qPrintable(error.message()));
    }
    QCOMPARE(store.entries().size(), before.size());
}

void TestUserStore::idsOfEveryLengthAreKeptExactly_data() {
    QTest::addColumn<QByteArray>("digits");
    QTest::newRow("0") << QByteArray("0");
    QTest::newRow("beyond a double's whole numbers") << QByteArray("9007199254740993");
    QTest::newRow("19 digits, the largest") << QByteArray("9223372036854775807");
}

void TestUserStore::idsOfEveryLengthAreKeptExactly() {
    QFETCH(QByteArray, digits);
    const UserStore::Entry entry{poem(1), QStringLiteral("我的收藏"), 1700000000000};
    const QByteArray file =
        exchange::toJson({entry}, {}).replace("\"id\": 1", QByteArray("\"id\": " + digits));
    const exchange::Contents contents = exchange::fromJson(file);
    QCOMPARE(contents.entries.size(), 1);
    QCOMPARE(contents.entries[0].poem.id, digits.toLongLong());
    // And back out as the same digits.
    QVERIFY(exchange::toJson(contents.entries, {}).contains(QByteArray("\"id\": " + digits + ',')));
}

void TestUserStore::filesWithoutTheFolderListStillImport() {
    // A file of the version before the folder list: the folders come from the favourites.
    const QByteArray file = R"({"format": "molanyinyuan-userdata", "version": 1,
        "favourites": [{"folder": "宋词", "added": "2023-11-14T22:13:20.000Z",
                        "poem": {"id": 1, "title": "t", "author": "a", "dynasty": "d",
                                 "firstLine": "l"}}],
        "history": []})";
    const exchange::Contents contents = exchange::fromJson(file);
    QCOMPARE(contents.folders, QStringList{});
    UserStore store(m_path);
    QCOMPARE(store.merge(contents.entries, contents.folders).favouritesAdded, 1);
    QCOMPARE(store.folderNames(), QStringList{"宋词"});
}

void TestUserStore::folderNamesAsAPersonTypesThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    const QString ci = QStringLiteral("词");
    QTest::newRow("100 characters") << ci.repeated(100) << true;
    QTest::newRow("100 characters, one outside the BMP")
        << ci.repeated(99) + QString::fromUcs4(U"\U00020000") << true;
    QTest::newRow("101 characters") << ci.repeated(101) << false;
    QTest::newRow("5,000,000 characters") << QString(5000000, u'a') << false;
    for (const auto &[what, control] : {std::pair{"NUL", u'\0'},
                                        {"BEL", u'\a'},
                                        {"ESC", u'\x1b'},
                                        {"a line break", u'\n'},
                                        {"DEL", u'\x7f'},
                                        {"a C1 control", u'\x85'}})
        QTest::newRow(what) << QStringLiteral("宋") + QChar(control) + QStringLiteral("词")
                            << false;
}

void TestUserStore::folderNamesAsAPersonTypesThem() {
    QFETCH(QString, name);
    QFETCH(bool, taken);
    const auto lineAt = [](const QByteArray &text, qsizetype at) {
        return text.left(at).count('\n') + 1;
    };
    UserStore store(m_path);
    store.open();
    store.addFavourite(store.defaultFolder(), poem(5));
    const QList<UserStore::Entry> before = store.entries();

    // In the favourites, and in the list of folders: the message names the line.
    const QByteArray inFavourites =
        exchange::toJson({{poem(1), name, 1700000000000}}, {QStringLiteral("我的收藏")});
    const QByteArray inFolders = exchange::toJson({}, {QStringLiteral("我的收藏"), name});
    const QList<std::pair<QByteArray, qsizetype>> files{
        {inFavourites, lineAt(inFavourites, inFavourites.indexOf("\"folder\""))},
        {inFolders, lineAt(inFolders, inFolders.indexOf("\"我的收藏\"")) + 1}};
    for (const auto &[file, line] : files) {
        try {
            const exchange::Contents contents = exchange::fromJson(file);
            QVERIFY2(taken, "a name no person types was taken");
            store.merge(contents.entries, contents.folders);
            QVERIFY(store.folderNames().contains(name));
        } catch (const AppError &error) {
            QVERIFY2(!taken, qPrintable(error.message()));
            const QString expected = QStringLiteral("第 %1 行的收藏夹名字").arg(line);
            QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
            QVERIFY2(error.message().endsWith(QStringLiteral("没有导入任何内容。")),
                     qPrintable(error.message()));
            QCOMPARE(store.entries().size(), before.size());
        }
    }
    // Made in the window, the same rule: what is exported can be imported again.
    UserStore fresh(m_dir->filePath(QStringLiteral("fresh/reader.sqlite")));
    const qint64 made = fresh.addFolder(QStringLiteral("新"));
    if (taken) {
        fresh.renameFolder(made, name);
        QCOMPARE(fresh.folderNames(), QStringList{name});
    } else {
        QVERIFY_THROWS_EXCEPTION(AppError, fresh.addFolder(name));
        QVERIFY_THROWS_EXCEPTION(AppError, fresh.renameFolder(made, name));
        QCOMPARE(fresh.folderNames(), QStringList{"新"});
    }
}

void TestUserStore::importKeepsTheNewestHistory() {
    UserStore store(m_path);
    for (qint64 id = 1; id <= 5; ++id)
        store.recordOpened(poem(id)); // read now, after anything the file has
    const qint64 base = 1700000000000;
    QList<UserStore::Entry> file;
    for (qint64 id = 1; id <= 3000; ++id)
        file.append({poem(id), QString(), base + id * 1000});
    file.append({poem(3000), QString(), base}); // again, older: the newer stays
    const UserStore::Merged merged = store.merge(file);
    QCOMPARE(merged.historyPresent, 5);
    QCOMPARE(merged.historyAdded, UserStore::historySize - 5);
    QCOMPARE(merged.historyTooOld, 3000 - UserStore::historySize); // 6 to 2005

    QStringList newest{"5", "4", "3", "2", "1"};
    for (qint64 id = 3000; newest.size() < UserStore::historySize; --id)
        newest.append(QString::number(id));
    store.listHistory();
    QCOMPARE(column(store.historyList(), 0), newest);
    const QList<UserStore::Entry> kept = store.entries();
    const auto last = std::find_if(kept.cbegin(), kept.cend(),
                                   [](const UserStore::Entry &e) { return e.poem.id == 3000; });
    QVERIFY(last != kept.cend());
    QCOMPARE(last->when, base + 3000 * 1000);
}

void TestUserStore::futureDatesDoNotHoldTheTop() {
    // An export from a machine whose clock was wrong: a full history and a favourite, in 2100.
    const qint64 year2100 = QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    QList<UserStore::Entry> file;
    for (qint64 id = 1; id <= UserStore::historySize; ++id)
        file.append({poem(id), QString(), year2100 + id});
    file.append({poem(5000), QStringLiteral("我的收藏"), year2100});
    UserStore store(m_path);
    store.merge(file);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const UserStore::Entry &e : store.entries())
        QVERIFY2(e.when <= now, qPrintable(QString::number(e.poem.id)));

    // What is read or added from now on goes to the top.
    store.recordOpened(poem(2000));
    store.recordOpened(poem(2001));
    store.listHistory();
    const QStringList ids = column(store.historyList(), 0);
    QCOMPARE(ids.size(), UserStore::historySize);
    QCOMPARE(ids.mid(0, 3), (QStringList{"2001", "2000", "1000"})); // the file's order kept
    store.addFavourite(store.defaultFolder(), poem(6000));
    store.listFavourites(store.defaultFolder());
    QCOMPARE(column(store.favouritesList(), 0), (QStringList{"6000", "5000"}));
}

void TestUserStore::importLooksOnlyForWhatCanStay() {
    const qint64 base = 1700000000000;
    const qint64 year2100 = QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    QList<UserStore::Entry> file;
    for (qint64 id = 1; id <= 3; ++id)
        file.append({poem(id), QStringLiteral("我的收藏"), base});
    for (qint64 id = 1; id <= 3000; ++id) // two entries at each time
        file.append({poem(id), QString(), base + (id % 1500) * 1000});
    for (qint64 id = 5001; id <= 5003; ++id) // after now: taken as now
        file.append({poem(id), QString(), year2100});
    file.append({poem(2999), QString(), base}); // again, older
    // A catalogue that has each poem at an id of its own, and lacks every seventh.
    int lookups = 0;
    const importing::Find find = [&lookups](const KeptPoem &p) -> std::optional<qint64> {
        ++lookups;
        return p.id % 7 == 0 ? std::nullopt : std::optional<qint64>(p.id + 100000);
    };
    // Two stores with the same history read now; one takes every entry found, the other
    // what resolve() looked for.
    const auto storeAt = [this](const char *name) {
        auto store = std::make_unique<UserStore>(m_dir->filePath(QLatin1String(name)));
        for (qint64 id = 10; id <= 14; ++id)
            store->recordOpened(poem(100000 + id));
        return store;
    };
    const std::unique_ptr<UserStore> everything = storeAt("everything.sqlite");
    QList<UserStore::Entry> found;
    for (UserStore::Entry e : file) {
        if (const std::optional<qint64> id = find(e.poem)) {
            e.poem.id = *id;
            found.append(e);
        }
    }
    const UserStore::Merged all = everything->merge(found);

    lookups = 0;
    const importing::Resolved resolved = importing::resolve(file, find);
    QVERIFY2(lookups < 3 + UserStore::historySize * 2, qPrintable(QString::number(lookups)));
    QVERIFY(resolved.olderThanKept > 0);
    for (const qsizetype place : resolved.missing)
        QCOMPARE(file[place].poem.id % 7, 0);
    QVERIFY(std::is_sorted(resolved.missing.cbegin(), resolved.missing.cend()));
    const std::unique_ptr<UserStore> looked = storeAt("looked.sqlite");
    const UserStore::Merged some = looked->merge(resolved.entries);

    QCOMPARE(some.historyAdded, all.historyAdded);
    QCOMPARE(some.favouritesAdded, all.favouritesAdded);
    everything->listHistory();
    looked->listHistory();
    const QStringList newest = column(everything->historyList(), 0);
    QCOMPARE(newest.size(), UserStore::historySize);
    QCOMPARE(newest.mid(0, 8), (QStringList{"105003", "105002", "105001", "100014", "100013",
                                            "100012", "100011", "100010"}));
    QCOMPARE(newest.mid(8, 2), (QStringList{"102999", "101499"})); // equal times: the file's order
    QCOMPARE(column(looked->historyList(), 0), newest);
    QCOMPARE(looked->entries().size(), everything->entries().size());
}

void TestUserStore::damagedFileIsKeptAside_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("prefix"); // the bytes overwrite the start of a real store
    QTest::newRow("not a database") << QByteArray("these are no database pages") << false;
    QTest::newRow("a damaged header") << QByteArray(100, 'x') << true;
}

void TestUserStore::damagedFileIsKeptAside() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, prefix);
    {
        UserStore store(m_path);
        store.addFavourite(store.defaultFolder(), poem(1));
    }
    QFile file(m_path);
    QVERIFY(file.open(prefix ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QVERIFY(QFile::remove(m_path + "-wal") || !QFile::exists(m_path + "-wal"));
    const QByteArray damaged = fixture::fileHash(m_path);

    UserStore store(m_path);
    store.open();
    QVERIFY(!store.movedAside().isEmpty());
    QVERIFY(store.movedAside().startsWith(m_path + ".damaged-"));
    QCOMPARE(fixture::fileHash(store.movedAside()), damaged); // kept as it was
    QVERIFY(!held(store, 1));
    store.addFavourite(store.defaultFolder(), poem(2)); // a new store works
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

void TestUserStore::newerStoreIsLeftAlone() {
    {
        UserStore store(m_path);
        store.addFavourite(store.defaultFolder(), poem(1));
    }
    fixture::execSql(m_path, {}, "PRAGMA user_version = 99"); // a later reader's store
    const QByteArray before = fixture::fileHash(m_path);
    UserStore store(m_path);
    QVERIFY_THROWS_EXCEPTION(AppError, store.open());
    QCOMPARE(fixture::fileHash(m_path), before);
    QCOMPARE(QDir(QFileInfo(m_path).path()).entryList(QDir::Files).size(), 1);
}

void TestUserStore::unwritableFolderSaysSo() {
    RUN_AS_PLAIN_USER(QStringLiteral("unwritableFolderSaysSo"));
    const QString folder = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    UserStore store(folder + QStringLiteral("/user/reader.sqlite"));
    try {
        store.open();
        QFAIL("a store in a folder that cannot be written");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(folder), qPrintable(error.message()));
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestUserStore::storeHeldByAnotherProcessIsNotTakenForDamaged() {
    {
        UserStore store(m_path);
        store.addFavourite(store.defaultFolder(), poem(1));
    }
    // Another connection keeps the file locked beyond the wait.
    sqlite3 *holder = nullptr;
    QCOMPARE(sqlite3_open(m_path.toUtf8().constData(), &holder), SQLITE_OK);
    QCOMPARE(sqlite3_exec(holder,
                          "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                          "insert into folder(name, made) values('held', 0);",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    UserStore store(m_path);
    try {
        store.open();
        QFAIL("a store held by another process was opened");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("locked")), qPrintable(error.message()));
    }
    QVERIFY(store.movedAside().isEmpty());
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    QCOMPARE(QDir(QFileInfo(m_path).path()).entryList({"*damaged*"}, QDir::Files), QStringList{});
    UserStore again(m_path);
    QVERIFY(held(again, 1)); // the file was left where it was, whole
}

void TestUserStore::checkFailingForAnotherCauseLeavesTheFile_data() {
    QTest::addColumn<bool>("fullDisk");
    // The store on a file system of 256 KiB of its own, filled after one favourite.
    QTest::newRow("a full disk") << true;
    // A child whose files may not grow beyond 16 KiB: no room for the log's index (32 KiB).
    QTest::newRow("files that may not grow") << false;
}

void TestUserStore::checkFailingForAnotherCauseLeavesTheFile() {
    QFETCH(bool, fullDisk);
    std::unique_ptr<SmallDisk> disk;
    if (fullDisk) {
        disk = std::make_unique<SmallDisk>(QFileInfo(m_path).path(), 256);
        if (!disk->cannotMount().isEmpty())
            QSKIP(qPrintable(disk->cannotMount()));
    }
    {
        UserStore store(m_path);
        store.addFavourite(store.defaultFolder(), poem(1));
    }
    QVERIFY(!QFile::exists(m_path + "-shm")); // made again at the next open
    const QByteArray before = fixture::fileHash(m_path);

    QString failure;
    if (fullDisk) {
        QVERIFY(disk->fill());
        UserStore store(m_path);
        try {
            store.open();
        } catch (const AppError &error) {
            failure = error.message();
        }
        QVERIFY(store.movedAside().isEmpty());
    } else {
        std::unique_ptr<QProcess> child(startChild(m_path, 1, 0, 16 * 1024));
        QVERIFY(child->waitForFinished(60000));
        failure = QString::fromUtf8(child->readAllStandardOutput());
        QCOMPARE(child->exitCode(), 1);
    }
    // Said, and the file left where it was, whole.
    QVERIFY2(!failure.isEmpty(), "the store opened");
    QCOMPARE(QDir(QFileInfo(m_path).path()).entryList({"*damaged*"}, QDir::Files), QStringList{});
    QCOMPARE(fixture::fileHash(m_path), before);
    if (disk)
        disk->free();
    UserStore again(m_path);
    again.open();
    QVERIFY(again.movedAside().isEmpty());
    QVERIFY(held(again, 1));
}

void TestUserStore::twoProcessesAddAtOnce() {
    UserStore(m_path).open(); // the file and its schema, before the race
    std::unique_ptr<QProcess> a(startChild(m_path, 1, 500));
    std::unique_ptr<QProcess> b(startChild(m_path, 1001, 500));
    QVERIFY(a->waitForFinished(60000) && b->waitForFinished(60000));
    QCOMPARE(a->exitCode(), 0);
    QCOMPARE(b->exitCode(), 0);
    QCOMPARE(count(m_path, "select count(*) from favourite"), 1000);
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

void TestUserStore::killedProcessLosesNothingConfirmed() {
    std::unique_ptr<QProcess> child(startChild(m_path, 1, 100000));
    QByteArray output;
    while (reported(output).size() < 200 && child->waitForReadyRead(10000))
        output += child->readAllStandardOutput();
    ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
    QVERIFY(child->waitForFinished(10000));
    output += child->readAllStandardOutput();
    const QList<qint64> done = reported(output);
    QVERIFY(done.size() >= 200);
    UserStore store(m_path);
    store.open();
    for (const qint64 id : done)
        QVERIFY2(held(store, id), qPrintable(QString::number(id)));
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

void TestUserStore::fullDiskLosesNothingConfirmed() {
    UserStore(m_path).open();
    // 64 KiB: the store and its log run out of room after a few hundred adds.
    std::unique_ptr<QProcess> child(startChild(m_path, 1, 100000, 64 * 1024));
    QVERIFY(child->waitForFinished(60000));
    const QByteArray output = child->readAllStandardOutput();
    QCOMPARE(child->exitCode(), 1);
    QVERIFY2(output.contains("failed: "), output.right(200).constData());
    const QList<qint64> done = reported(output);
    QVERIFY(!done.isEmpty());
    UserStore store(m_path);
    store.open();
    QVERIFY(store.movedAside().isEmpty()); // not damaged
    for (const qint64 id : done)
        QVERIFY2(held(store, id), qPrintable(QString::number(id)));
    QCOMPARE(count(m_path, "select count(*) from favourite"), done.size());
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

void TestUserStore::storedTextReadsAsTheCodecWritesIt_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("letters and Han") << QStringLiteral("O'Hara 的“明月” 壁上詩").toUtf8();
    QTest::newRow("beyond GBK, in the plane") << QStringLiteral("ก ﷽ 한").toUtf8();
    QTest::newRow("beyond the plane") << QString::fromUcs4(U"明\U00020000月").toUtf8();
    QTest::newRow("euro sign, one byte in GBK") << QStringLiteral("€5").toUtf8();
    QTest::newRow("a byte no UTF-8 starts with") << QByteArray("\xE6\x98\x8E\xFF\x41");
    QTest::newRow("cut short") << QByteArray("\xE6\x98");
    QTest::newRow("overlong") << QByteArray("\xC0\xAF\xE0\x80\xAF");
    QTest::newRow("a lone continuation byte") << QByteArray("\x80\xE6\x98\x8E");
    QTest::newRow("a surrogate written out") << QByteArray("\xED\xA0\x80");
    QTest::newRow("control characters") << QByteArray("\x01\n\r\t\x7F");
}

void TestUserStore::storedTextReadsAsTheCodecWritesIt() {
    QFETCH(QByteArray, stored);
    QCOMPARE(storetext::catalogue(stored), gbk::encode(QString::fromUtf8(stored)));
}

void TestUserStore::everyCharacterReadsAsTheCodecWritesIt() {
    QString all;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString one{QChar(char16_t(c))};
        const QByteArray codec = gbk::encode(one);
        if (storetext::catalogue(one.toUtf8()) != codec)
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'))));
        all += one;
    }
    QCOMPARE(storetext::catalogue(all.toUtf8()), gbk::encode(all));
}

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsSet("USERSTORE_CHILD")) {
        QCoreApplication app(argc, argv);
        return childMain();
    }
    QCoreApplication app(argc, argv);
    TestUserStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_userstore.moc"
