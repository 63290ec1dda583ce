#include "app/mainwindow.h"
#include "base/apperror.h"
#include "buildconfig.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <sqlite3.h>

namespace {

void replaceWith(const QString &path, const QByteArray &bytes) {
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the damaged file");
}

// Damages the catalogue in the current folder as the row says. What it returns undoes
// what holds on past the start (a lock).
std::function<void()> damage(const QString &fault) {
    const auto truncate = [](const QString &path) {
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.resize(file.size() / 2 + 100);
    };
    if (fault == QLatin1String("index missing"))
        QFile::remove("sici.idb");
    else if (fault == QLatin1String("index locked")) {
        sqlite3 *other = nullptr;
        sqlite3_open("sici.idb", &other);
        sqlite3_key(other, buildconfig::catalogueKey,
                    static_cast<int>(sizeof buildconfig::catalogueKey - 1));
        if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot lock the index");
        return [other] { sqlite3_close(other); };
    } else if (fault == QLatin1String("index empty"))
        replaceWith("sici.idb", {});
    else if (fault == QLatin1String("index truncated"))
        truncate("sici.idb");
    else if (fault == QLatin1String("index a folder")) {
        QFile::remove("sici.idb");
        QDir().mkdir("sici.idb");
    } else if (fault == QLatin1String("index not a database"))
        replaceWith("sici.idb", QByteArray("just some text\n").repeated(500));
    else if (fault == QLatin1String("index with another key"))
        fixture::execSql("sici.idb", buildconfig::catalogueKey, "PRAGMA rekey = 'abcd1234567Z'");
    else if (fault == QLatin1String("poet missing"))
        fixture::execSql("sici.idb", buildconfig::catalogueKey, "drop table poet");
    else if (fault == QLatin1String("tmpid missing"))
        fixture::execSql("sici.idb", buildconfig::catalogueKey, "drop table tmpid");
    else if (fault == QLatin1String("content lacks a column"))
        fixture::execSql("sici.dbf", {},
                         "create table t as select id, nr, zs, yw from sici; drop table sici; "
                         "alter table t rename to sici");
    else if (fault == QLatin1String("content empty"))
        replaceWith("sici.dbf", {});
    else if (fault == QLatin1String("content truncated"))
        truncate("sici.dbf");
    else if (fault == QLatin1String("content a folder")) {
        QFile::remove("sici.dbf");
        QDir().mkdir("sici.dbf");
    } else if (fault == QLatin1String("content not a database"))
        replaceWith("sici.dbf", QByteArray("just some text\n").repeated(500));
    else if (fault == QLatin1String("readme unreadable")) {
        replaceWith("readme.txt", "secret");
        QFile::setPermissions("readme.txt", {});
    } else if (fault == QLatin1String("readme a folder"))
        QDir().mkdir("readme.txt");
    else if (fault == QLatin1String("readme huge"))
        replaceWith("readme.txt",
                    QByteArray("{\\rtf1 ") + QByteArray("\\b x\\b0  y ").repeated(100000) + "}");
    else if (fault == QLatin1String("readme deeply nested"))
        replaceWith("readme.txt",
                    QByteArray("{\\rtf1 ") + QByteArray("{\\i ").repeated(200000) + "deep");
    return {};
}

} // namespace

// Each fault of the catalogue folder: what the reader says at start, and that it then goes
// on with what still works and changes none of the files.
class TestFaults : public QObject {
    Q_OBJECT
  private slots:
    void catalogueFaults_data();
    void catalogueFaults();
    void contentFileShrinksUnderTheReader_data();
    void contentFileShrinksUnderTheReader();
    void shrinkChild();
};

void TestFaults::catalogueFaults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("atStart");  // the boxes while the window starts
    QTest::addColumn<QStringList>("onSearch"); // a title search, then a content search
    const QString noSici = "墨澜吟苑|no such table: sici.";
    // The index cannot be opened: said once, the lists stay empty, the searches say it again.
    const QString noIndex = "墨澜吟苑|Database \"sici.idb\" does not exist.";
    QTest::newRow("index missing")
        << "index missing" << QStringList{noIndex} << QStringList{noIndex, noIndex};
    // Locked by another program while the window starts, free again when the user searches.
    QTest::newRow("index locked") << "index locked" << QStringList{"墨澜吟苑|database is locked."}
                                  << QStringList{};
    const QStringList searchFine;
    QTest::newRow("index empty") << "index empty" << QStringList{noSici}
                                 << QStringList{noSici, noSici};
    QTest::newRow("index truncated")
        << "index truncated" << QStringList{"墨澜吟苑|database disk image is malformed."}
        << QStringList{"墨澜吟苑|database disk image is malformed.",
                       "墨澜吟苑|database disk image is malformed."};
    QTest::newRow("index a folder")
        << "index a folder" << QStringList{"墨澜吟苑|unable to open database file."}
        << QStringList{"墨澜吟苑|unable to open database file.",
                       "墨澜吟苑|unable to open database file."};
    const QString notADatabase = "墨澜吟苑|file is encrypted or is not a database.";
    QTest::newRow("index not a database") << "index not a database" << QStringList{notADatabase}
                                          << QStringList{notADatabase, notADatabase};
    QTest::newRow("index with another key") << "index with another key" << QStringList{notADatabase}
                                            << QStringList{notADatabase, notADatabase};
    // Said once, in words: the works are still shown, without their biographies.
    QTest::newRow("poet missing")
        << "poet missing"
        << QStringList{"提示|这个诗词库缺少诗人表（可能已损坏）：作品照常显示，但没有作者小传，"
                       "按朝代检索也列不出诗人。用 sici-build 重新生成诗词库后即可恢复。"}
        << searchFine;
    QTest::newRow("tmpid missing") << "tmpid missing" << QStringList{} << searchFine;
    QTest::newRow("content lacks a column")
        << "content lacks a column" << QStringList{} << searchFine;
    const QString contentNotADatabase = "start|file is encrypted or is not a database";
    QTest::newRow("content empty")
        << "content empty" << QStringList{} << QStringList{"墨澜吟苑|no such table: sici."};
    // Half the fixture's content file is gone: the library finds it damaged as the window
    // opens it, and without its content database there is no window.
    QTest::newRow("content truncated")
        << "content truncated" << QStringList{"start|database disk image is malformed"}
        << QStringList{};
    QTest::newRow("content a folder")
        << "content a folder" << QStringList{"start|unable to open database file"} << searchFine;
    QTest::newRow("content not a database")
        << "content not a database" << QStringList{contentNotADatabase} << searchFine;
    // Said once, when the window first shows; the window goes on.
    QTest::newRow("readme unreadable")
        << "readme unreadable"
        << QStringList{"墨澜吟苑|Cannot open file \"readme.txt\". Permission denied."}
        << searchFine;
    QTest::newRow("readme a folder") << "readme a folder" << QStringList{} << searchFine;
    QTest::newRow("readme huge") << "readme huge" << QStringList{} << searchFine;
    QTest::newRow("readme deeply nested") << "readme deeply nested" << QStringList{} << searchFine;
}

void TestFaults::catalogueFaults() {
    QFETCH(QString, fault);
    QFETCH(QStringList, atStart);
    QFETCH(QStringList, onSearch);
    if (fault == QLatin1String("readme unreadable")) {
        RUN_AS_PLAIN_USER(QStringLiteral("catalogueFaults:readme unreadable"));
    }
    QTemporaryDir dir;
    fixture::copyCatalogue(dir.path());
    QDir::setCurrent(dir.path());
    // A first start: where the index fails, the offer must not come and nothing is written.
    QFile::remove("ado.dll");
    const bool indexFails = fault.startsWith(QLatin1String("index"));
    if (!indexFails)
        QVERIFY(QFile("ado.dll").open(QIODevice::WriteOnly));
    std::function<void()> release = damage(fault);
    const QByteArray index = fixture::fileHash("sici.idb");
    const QByteArray content = fixture::fileHash("sici.dbf");

    std::unique_ptr<MainWindow> w;
    QString startError;
    QStringList boxes = fixture::answerBoxes([&] {
        try {
            w = std::make_unique<MainWindow>();
            w->show();
            QTest::qWait(50);
        } catch (const AppError &error) {
            // The content database is part of the window: without it the program ends
            // with this message (and exit code 1).
            startError = "start|" + error.message();
        }
    });
    if (!startError.isEmpty())
        boxes.append(startError);
    if (release)
        release();
    QCOMPARE(boxes, atStart);
    if (!w)
        return;
    if (indexFails) {
        // The start stopped at the index: no lists, 浏览全部 in front, no marker.
        QCOMPARE(w->findChild<QTabWidget *>("PageControl1")->currentIndex(), 2);
        for (const char *grid : {"DBGridEh1", "DBGridEh2", "DBGridEh3", "DBGridEh4"})
            QCOMPARE(w->findChild<QAbstractItemView *>(grid)->model()->rowCount(), 0);
        QVERIFY(!QFile::exists("ado.dll"));
    }
    // The window goes on: a title search, then a content search.
    ui(*w).byTitle->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("静夜"));
    boxes = fixture::answerBoxes([&] { ui(*w).findButton->click(); });
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    boxes += fixture::answerBoxes([&] { ui(*w).findButton->click(); });
    QCOMPARE(boxes, onSearch);
    if (fault == QLatin1String("poet missing")) {
        boxes = fixture::answerBoxes([&] { clickWork(*w, "1"); });
        QCOMPARE(boxes, QStringList());
        const QString shown = ui(*w).poemView->toPlainText();
        QVERIFY2(shown.startsWith(QStringLiteral("【标题】：静夜思")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("床前明月光")));
        QVERIFY(!shown.contains(QStringLiteral("【作者小传】")));
    }
    w.reset();
    QCOMPARE(fixture::fileHash("sici.idb"), index);
    QCOMPARE(fixture::fileHash("sici.dbf"), content);
    QFile::setPermissions("readme.txt", QFile::ReadOwner | QFile::WriteOwner);
}

// A mapped file that shrinks kills the process with SIGBUS at the next read of a page that
// is gone; a file that is read only fails the read. So: the content file is never mapped,
// and a search after it shrank (or was copied over) says what went wrong and the window
// goes on. A child process holds the window, so that a crash is seen as one.
void TestFaults::contentFileShrinksUnderTheReader_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("truncated to one page") << "truncate";
    QTest::newRow("another file copied over it") << "overwrite";
}

void TestFaults::contentFileShrinksUnderTheReader() {
    QFETCH(QString, change);
    QTemporaryDir dir;
    fixture::copyCatalogue(dir.path());
    QProcess child;
    child.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SHRINK_CHILD"), change);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("shrinkChild")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, output.constData());
    QVERIFY2(child.exitCode() == 0, output.constData());
}

// The child's part: runs when the test program is started with "shrinkChild".
void TestFaults::shrinkChild() {
    const QString change = qEnvironmentVariable("SHRINK_CHILD");
    if (change.isEmpty())
        QSKIP("the child's part of contentFileShrinksUnderTheReader");
    MainWindow w;
    w.show();
    auto *box = w.findChild<QLineEdit *>(QStringLiteral("eso"));
    auto *byContent = w.findChild<QRadioButton *>(QStringLiteral("r2"));
    auto *find = w.findChild<QPushButton *>(QStringLiteral("Button1"));
    QVERIFY(box && byContent && find);
    byContent->setChecked(true);
    box->setText(QStringLiteral("明月"));
    QCOMPARE(fixture::answerBoxes([&] { find->click(); }), QStringList{});

    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("sici.dbf"), "the content file is memory-mapped");

    QFile content(QStringLiteral("sici.dbf"));
    QVERIFY(content.open(QIODevice::ReadWrite));
    if (change == QLatin1String("truncate")) {
        QVERIFY(content.resize(4096));
    } else {
        QVERIFY(content.resize(0));
        content.write(QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, '\x7f')));
    }
    content.close();
    box->setText(QStringLiteral("春风"));
    const QStringList boxes = fixture::answerBoxes([&] { find->click(); });
    QCOMPARE(boxes.size(), 1); // an error or "no results", and the window goes on
    box->setText(QStringLiteral("静夜"));
    w.findChild<QRadioButton *>(QStringLiteral("r1"))->setChecked(true);
    QCOMPARE(fixture::answerBoxes([&] { find->click(); }), QStringList{});
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
