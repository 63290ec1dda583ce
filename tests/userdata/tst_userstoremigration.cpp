// A user store of version 1 (its poems' texts in GBK), written by the program before
// version 2, opened now: moved to UTF-8 once, with nothing lost, and whole at its name
// whatever stops the move midway.
#include "base/apperror.h"
#include "base/gbk.h"
#include "catalogue/statement.h"
#include "tests/common/fixture.h"
#include "userdata/userstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>

namespace {

const QString versionOne = QStringLiteral(FIXTURE_DATA_DIR "/../userstore-v1/reader.sqlite");

// What the store holds, as tests/data/README.md describes it: folder|work|title|author|
// dynasty|first line, favourites by folder name then as added, then the history (no folder)
// oldest first.
const QStringList heldInVersionOne = {
    "唐诗 \"精选\" 'A'|2|送友人|李白|唐|青山横北郭，白水绕东城。",
    "唐诗 \"精选\" 'A'|6|将进酒|李白|唐|君不见黄河之水天上来，奔流到海不复回。",
    "唐诗 \"精选\" 'A'|5|O'Hara 的“明月”|无名'氏|唐|春风又绿江南岸，",
    "宋词|8|水调歌头·明月几时有|苏轼|宋|明月几时有？把酒问青天。",
    "宋词|9|如梦令·常记溪亭日暮|李清照|宋|常记溪亭日暮，沉醉不知归路。",
    "宋词|14|虞美人·春花秋月何时了|李煜|五代|春花秋月何时了，往事知多少。",
    "宋词|25|壁上詩|無名氏|宋|一團茅草亂蓬蓬，驀地燒天驀地空。",
    "我的收藏|1|静夜思|李白|唐|床前明月光，疑是地上霜。",
    "我的收藏|3|登高|杜甫|唐|风急天高猿啸哀，渚清沙白鸟飞回。",
    "我的收藏|8|水调歌头·明月几时有|苏轼|宋|明月几时有？把酒问青天。",
    "我的收藏|4|春晓 \"其一\"|孟'浩然|唐|春眠不觉晓，处处闻啼鸟。",
    "|2|送友人|李白|唐|青山横北郭，白水绕东城。",
    "|5|O'Hara 的“明月”|无名'氏|唐|春风又绿江南岸，",
    "|23|题西林壁□|苏轼|宋|横看成岭侧成峰，远近高低各不同。",
    "|24|赋得霍将军辞第|徐铉|宋|汉将承恩久，图勋肯顾私。",
    "|25|壁上詩|無名氏|宋|一團茅草亂蓬蓬，驀地燒天驀地空。",
    "|19|清明|杜牧|唐|清明时节雨纷纷，路上行人欲断魂。",
    "|1|静夜思|李白|唐|床前明月光，疑是地上霜。"};

// Every row of a statement on a file, read with SQLite alone, values joined with '|'; text
// read as UTF-8, or as GBK through Qt's own decoder.
QStringList rawRows(const QString &path, const char *sql, bool gbkText = false) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList rows;
    try {
        Statement statement(db, sql);
        while (statement.step()) {
            QStringList values;
            for (int c = 0; c < statement.columnCount(); ++c) {
                QStringDecoder fromGbk("GBK");
                values.append(gbkText ? QString(fromGbk(statement.view(c))) : statement.text(c));
            }
            rows.append(values.join(u'|'));
        }
    } catch (const AppError &error) {
        rows.append(error.message());
    }
    sqlite3_close(db);
    return rows;
}

QStringList held(UserStore &store) {
    QStringList out;
    for (const UserStore::Entry &e : store.entries()) {
        const KeptPoem &p = e.poem;
        out.append(QStringList{e.folder, QString::number(p.id), gbk::decode(p.title),
                               gbk::decode(p.author), gbk::decode(p.dynasty),
                               gbk::decode(p.firstLine)}
                       .join(u'|'));
    }
    return out;
}

// The times of every entry, in the order of held().
QList<qint64> times(UserStore &store) {
    QList<qint64> out;
    for (const UserStore::Entry &e : store.entries())
        out.append(e.when);
    return out;
}

QStringList listed(Query &list) {
    while (!list.allRowsRead())
        list.fetchBlock();
    QStringList out;
    for (int row = 0; row < list.recordCount(); ++row)
        out.append(QString::number(list.value(row, 0).toLongLong()) + u'|' +
                   gbk::decode(list.value(row, 1)) + u'|' + gbk::decode(list.value(row, 2)));
    return out;
}

QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// A child of this program: opens the store at STORE, having armed the point named by
// KILL_AT to end the process at once (SIGKILL) when the move reaches it, and says
// "opened" or "failed: MESSAGE".
const char *killAt = nullptr;

int killAtCommit(void *) {
    std::raise(SIGKILL);
    return 0;
}

int killAtClose(unsigned, void *, void *, void *) {
    std::raise(SIGKILL);
    return 0;
}

// Arms the point on the connection SQLite opens to the copy the move is made on.
int armOnCopy(sqlite3 *db, char **, const sqlite3_api_routines *) {
    const char *name = sqlite3_db_filename(db, "main");
    if (name && QByteArray(name).endsWith(".migrating")) {
        if (qstrcmp(killAt, "converting") == 0)
            sqlite3_commit_hook(db, killAtCommit, nullptr);
        else
            sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, killAtClose, nullptr);
    }
    return SQLITE_OK;
}

int childMain() {
    static const QByteArray point = qgetenv("KILL_AT");
    killAt = point.constData();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&armOnCopy));
    UserStore store(qEnvironmentVariable("STORE"));
    try {
        store.open();
        std::printf("opened\n");
    } catch (const AppError &error) {
        std::printf("failed: %s\n", error.message().toUtf8().constData());
    }
    return 0;
}

} // namespace

class TestUserStoreMigration : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void nothingIsLost();
    void theSecondOpenMovesNothing();
    void killedMidwayLeavesTheOldFile_data();
    void killedMidwayLeavesTheOldFile();
    void aMoveUnderWayElsewhereIsLeftToIt();
    void aCopyThatCannotBeWrittenLeavesTheOldFile();
    void aStoreThatCannotBeMovedIsSetAside();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QByteArray m_original;
};

void TestUserStoreMigration::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("reader.sqlite"));
    QVERIFY(QFile::copy(versionOne, m_path));
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_original = fixture::fileHash(m_path);
    // The copy is the store the tests describe: read with SQLite alone, in GBK.
    QCOMPARE(rawRows(m_path, "pragma user_version"), QStringList{"1"});
    QCOMPARE(rawRows(m_path, "select title from history where work = 25", true),
             QStringList{"壁上詩"});
}

void TestUserStoreMigration::nothingIsLost() {
    // The times as version 1 keeps them, favourites then history, in held()'s order.
    QList<qint64> before;
    for (const QString &t : rawRows(m_path, "select v.added from favourite v join folder f on "
                                            "f.id = v.folder order by f.name, v.added, v.rowid") +
                                rawRows(m_path, "select opened from history order by opened, seq"))
        before.append(t.toLongLong());

    UserStore store(m_path);
    store.open();
    QCOMPARE(store.movedAside(), QString());
    QCOMPARE(held(store), heldInVersionOne);
    QCOMPARE(times(store), before);
    QCOMPARE(store.folderNames(),
             (QStringList{"唐诗 \"精选\" 'A'", "宋词", "我的收藏", "空的收藏夹"}));
    QStringList folders;
    for (const UserStore::Folder &f : store.folders())
        folders.append(f.name + u'|' + QString::number(f.poems));
    QCOMPARE(folders, (QStringList{"我的收藏|4", "唐诗 \"精选\" 'A'|3", "宋词|4", "空的收藏夹|0"}));
    // The window's lists, newest first, as catalogue text.
    store.listHistory();
    QCOMPARE(
        listed(store.historyList()),
        (QStringList{"1|静夜思|李白", "19|清明|杜牧", "25|壁上詩|無名氏", "24|赋得霍将军辞第|徐铉",
                     "23|题西林壁□|苏轼", "5|O'Hara 的“明月”|无名'氏", "2|送友人|李白"}));
    store.listFavourites(store.defaultFolder());
    QCOMPARE(listed(store.favouritesList()),
             (QStringList{"4|春晓 \"其一\"|孟'浩然", "8|水调歌头·明月几时有|苏轼", "3|登高|杜甫",
                          "1|静夜思|李白"}));

    // The file itself now holds UTF-8, as version 2; the old one is kept beside it, as it was.
    QCOMPARE(rawRows(m_path, "pragma user_version"), QStringList{"2"});
    QCOMPARE(rawRows(m_path, "select title, author, first_line from history where work = 25"),
             QStringList{"壁上詩|無名氏|一團茅草亂蓬蓬，驀地燒天驀地空。"});
    QCOMPARE(rawRows(m_path, "select count(*) from favourite where title = '水调歌头·明月几时有'"),
             QStringList{"2"});
    QCOMPARE(fixture::fileHash(m_path + ".v1"), m_original);
    QCOMPARE(rawRows(m_path, "pragma integrity_check"), QStringList{"ok"});
}

void TestUserStoreMigration::theSecondOpenMovesNothing() {
    {
        UserStore store(m_path);
        store.open();
        store.addFavourite(store.defaultFolder(),
                           {26, gbk::encode(u"題畫"), gbk::encode(u"某"), {}, {}});
    }
    QCOMPARE(rawRows(m_path, "pragma user_version"), QStringList{"2"}); // moved once
    const QByteArray kept = fixture::fileHash(m_path + ".v1");
    QCOMPARE(kept, m_original);
    const QStringList files = filesIn(m_dir->path());
    UserStore store(m_path);
    store.open();
    QCOMPARE(store.movedAside(), QString());
    QCOMPARE(filesIn(m_dir->path()).filter(".v1"), files.filter(".v1"));
    QCOMPARE(fixture::fileHash(m_path + ".v1"), kept);
    QStringList expected = heldInVersionOne;
    expected.insert(heldInVersionOne.indexOf("|2|送友人|李白|唐|青山横北郭，白水绕东城。"),
                    "我的收藏|26|題畫|某||");
    QCOMPARE(held(store), expected);
}

void TestUserStoreMigration::killedMidwayLeavesTheOldFile_data() {
    QTest::addColumn<QString>("point");
    QTest::newRow("while the copy is converted") << "converting";
    QTest::newRow("once the copy checks out") << "checked";
}

void TestUserStoreMigration::killedMidwayLeavesTheOldFile() {
    QFETCH(QString, point);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("STORE", m_path);
    env.insert("KILL_AT", point);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit); // killed where armed, not after
    QVERIFY2(!child.readAllStandardOutput().contains("opened"), "the move went through");

    // The old file is at its name as it was; the next start moves it, whole.
    QCOMPARE(fixture::fileHash(m_path), m_original);
    QVERIFY(!QFile::exists(m_path + ".v1"));
    UserStore store(m_path);
    store.open();
    QCOMPARE(store.movedAside(), QString());
    QCOMPARE(held(store), heldInVersionOne);
    QCOMPARE(filesIn(m_dir->path()).filter("migrating"), QStringList());
}

void TestUserStoreMigration::aMoveUnderWayElsewhereIsLeftToIt() {
    // Another copy of the reader, alive, is moving the store: this one neither moves it nor
    // takes away that one's copy.
    QLockFile other(m_path + ".migrating.lock");
    QVERIFY(other.tryLock(0));
    QFile copy(m_path + ".migrating");
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.close();
    UserStore store(m_path);
    QVERIFY_THROWS_EXCEPTION(AppError, store.open());
    QCOMPARE(store.movedAside(), QString());
    QCOMPARE(fixture::fileHash(m_path), m_original);
    QVERIFY(QFile::exists(m_path + ".migrating"));
    other.unlock();
    store.open();
    QCOMPARE(held(store), heldInVersionOne);
    QVERIFY(!QFile::exists(m_path + ".migrating"));
}

void TestUserStoreMigration::aCopyThatCannotBeWrittenLeavesTheOldFile() {
    // Where the copy would go a folder stands: no copy can be written.
    QVERIFY(QDir().mkdir(m_path + ".migrating"));
    {
        UserStore store(m_path);
        QVERIFY_THROWS_EXCEPTION(AppError, store.open());
        QCOMPARE(store.movedAside(), QString());
        QCOMPARE(fixture::fileHash(m_path), m_original);
        // What it holds can still be read, as it is.
        store.openReadOnly();
        QCOMPARE(held(store), heldInVersionOne);
        store.listHistory();
        QCOMPARE(listed(store.historyList()).first(), QStringLiteral("1|静夜思|李白"));
    }
    QCOMPARE(fixture::fileHash(m_path), m_original);
    QVERIFY(QDir(m_path + ".migrating").removeRecursively());
    UserStore store(m_path);
    store.open();
    QCOMPARE(held(store), heldInVersionOne);
}

void TestUserStoreMigration::aStoreThatCannotBeMovedIsSetAside() {
    // Integrity holds, but a version 1 has a history table: the move fails on the file's
    // own account.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(m_path.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "drop table history", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const QByteArray changed = fixture::fileHash(m_path);
    UserStore store(m_path);
    store.open();
    QVERIFY2(store.movedAside().startsWith(m_path + ".damaged-"), qPrintable(store.movedAside()));
    QCOMPARE(fixture::fileHash(store.movedAside()), changed);
    QCOMPARE(held(store), QStringList());
    QCOMPARE(rawRows(m_path, "pragma user_version"), QStringList{"2"});
    QCOMPARE(filesIn(m_dir->path()).filter("migrating"), QStringList());
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("KILL_AT"))
        return childMain();
    TestUserStoreMigration test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_userstoremigration.moc"
