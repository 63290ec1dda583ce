#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "desktop/shortcut.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray read(const QString &path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void touch(const QString &path, const QByteArray &content = "x") {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// The value of a key of the launcher, as a reader of Desktop Entry files sees it.
QString entryValue(const QByteArray &entry, const QByteArray &key) {
    for (const QByteArray &line : entry.split('\n')) {
        if (!line.startsWith(QByteArray(key + '=')))
            continue;
        const QByteArray raw = line.mid(key.size() + 1);
        QByteArray unescaped;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                const char c = raw[++i];
                unescaped += c == 's'   ? ' '
                             : c == 'n' ? '\n'
                             : c == 't' ? '\t'
                             : c == 'r' ? '\r'
                                        : c;
            } else {
                unescaped += raw[i];
            }
        }
        return QString::fromUtf8(unescaped);
    }
    return {};
}

// The one argument of an Exec value, unquoted as a launcher would.
QString execProgram(const QString &exec) {
    if (!exec.startsWith(QLatin1Char('"')) || !exec.endsWith(QLatin1Char('"')))
        return QStringLiteral("<not quoted>");
    QString out;
    for (qsizetype i = 1; i + 1 < exec.size(); ++i) {
        QChar c = exec[i];
        if (c == QLatin1Char('\\'))
            c = exec[++i];
        else if (c == QLatin1Char('%'))
            ++i; // "%%" is a literal "%"
        out += c;
    }
    return out;
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void createShortcut_data();
    void createShortcut();
    void launcherStartsExactlyThatProgram_data();
    void launcherStartsExactlyThatProgram();
    void quickLaunchNeedsItsFolder();
    void firstRun_data();
    void firstRun();
    void unwritableMarkerIsSaidOnceAndStartUpGoesOn_data();
    void unwritableMarkerIsSaidOnceAndStartUpGoesOn();

  private:
    QTemporaryDir m_home;
    QString m_desktop;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestDesktop::initTestCase() {
    // Every special folder points into a temporary home: nothing reaches the real desktop.
    m_desktop = m_home.filePath("Desktop");
    QDir().mkpath(m_desktop);
    QDir().mkpath(m_home.filePath("config"));
    touch(m_home.filePath("config/user-dirs.dirs"),
          "XDG_DESKTOP_DIR=\"" + m_desktop.toUtf8() + "\"\n");
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), m_desktop);
}

void TestDesktop::init() {
    m_work = std::make_unique<QTemporaryDir>();
    QDir(m_desktop).removeRecursively();
    QDir().mkpath(m_desktop);
    QFile::remove(
        m_home.filePath("config/io.github.molanyinyuan.Reader.conf")); // no answer remembered
}

void TestDesktop::createShortcut_data() {
    QTest::addColumn<QString>("target"); // relative to the work folder; "" for none
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("folder"); // "@" stands for the work folder
    QTest::addColumn<int>("location");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("written"); // where the launcher is; "@" work folder, "~" desktop
    QTest::newRow("desktop") << "prog"
                             << "墨澜吟苑"
                             << "" << -1 << true << "~/墨澜吟苑.desktop";
    QTest::newRow("missing target") << ""
                                    << "x"
                                    << "" << -1 << false << "";
    QTest::newRow("directory as target") << "dir"
                                         << "x"
                                         << "" << -1 << false << "";
    QTest::newRow("name from a file with two dots") << "my.prog.bin"
                                                    << ""
                                                    << "" << -1 << true << "~/my.prog.desktop";
    QTest::newRow("trailing separator on folder") << "prog"
                                                  << "p"
                                                  << "@/" << -2 << true << "@/p.desktop";
    QTest::newRow("negative location, empty folder") << "prog"
                                                     << "p"
                                                     << "" << -2 << false << "";
    QTest::newRow("folder that does not exist") << "prog"
                                                << "p"
                                                << "@/nothere" << -5 << false << "";
    QTest::newRow("folder ignored for a special folder") << "prog"
                                                         << "p"
                                                         << "@" << 0 << true << "~/p.desktop";
    QTest::newRow("unknown special folder") << "prog"
                                            << "p"
                                            << "" << 1234 << false << "";
    QTest::newRow("invalid name") << "prog"
                                  << "a/b"
                                  << "" << 0 << false << "";
}

void TestDesktop::createShortcut() {
    QFETCH(QString, target);
    QFETCH(QString, displayName);
    QFETCH(QString, folder);
    QFETCH(int, location);
    QFETCH(bool, result);
    QFETCH(QString, written);
    const QString work = m_work->path();
    QDir(work).mkdir("dir");
    touch(work + "/prog");
    touch(work + "/my.prog.bin");
    folder.replace("@", work);
    const QString file = work + '/' + (target.isEmpty() ? QStringLiteral("missing") : target);
    QCOMPARE(desktop::createShortcut(file, displayName, folder, location), result);
    if (!result) {
        QCOMPARE(QDir(m_desktop).entryList(QDir::Files), QStringList{});
        return;
    }
    written.replace("~", m_desktop).replace("@", work);
    QVERIFY2(QFile::exists(written), qPrintable(written));
    QVERIFY(QFile::permissions(written) & QFileDevice::ExeOwner);
    const QByteArray entry = read(written);
    QVERIFY(entry.startsWith("[Desktop Entry]\nType=Application\n"));
    QCOMPARE(entryValue(entry, "Path"), work + '/');
    QCOMPARE(execProgram(entryValue(entry, "Exec")), file);
    // Saved again under the same path, without a test for the existing file.
    QCOMPARE(desktop::createShortcut(file, displayName, folder, location), true);
}

void TestDesktop::launcherStartsExactlyThatProgram_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << "my program";
    QTest::newRow("quotes") << "say \"hi\" it's";
    QTest::newRow("shell characters") << "a$HOME`id`;b&c|d";
    QTest::newRow("backslashes") << "back\\slash\\\\two";
    QTest::newRow("percent field codes") << "100% %f %u";
    QTest::newRow("Chinese") << "墨澜 吟苑";
}

void TestDesktop::launcherStartsExactlyThatProgram() {
    QFETCH(QString, name);
    const QString program = m_work->filePath(name);
    touch(program);
    QVERIFY(desktop::createShortcut(program, "p", m_work->path(), -2));
    const QByteArray entry = read(m_work->filePath("p.desktop"));
    QCOMPARE(execProgram(entryValue(entry, "Exec")), program);
    QCOMPARE(entryValue(entry, "Name"), QStringLiteral("p"));
}

void TestDesktop::quickLaunchNeedsItsFolder() {
    const QString program = m_work->filePath("prog");
    touch(program);
    QVERIFY(!desktop::createShortcut(program, "p", {}, 26));
    const QString quickLaunch = m_home.filePath("data/Microsoft/Internet Explorer/Quick Launch");
    QVERIFY(QDir().mkpath(quickLaunch));
    QVERIFY(desktop::createShortcut(program, "p", {}, 26));
    QVERIFY(QFile::exists(quickLaunch + "/p.desktop"));
}

void TestDesktop::firstRun_data() {
    QTest::addColumn<QByteArray>("marker"); // "none" when there is none
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<bool>("desktopExists");
    QTest::newRow("marker present, even empty")
        << QByteArray("") << int(QMessageBox::Yes) << false << false << true;
    QTest::newRow("answer no") << QByteArray("none") << int(QMessageBox::No) << true << false
                               << true;
    QTest::newRow("answer yes") << QByteArray("none") << int(QMessageBox::Yes) << true << true
                                << true;
    // A fresh account may have no desktop folder yet: the one the XDG rules name is made.
    QTest::newRow("answer yes, no desktop folder")
        << QByteArray("none") << int(QMessageBox::Yes) << true << true << false;
}

void TestDesktop::firstRun() {
    QFETCH(QByteArray, marker);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, launcher);
    QFETCH(bool, desktopExists);
    if (!desktopExists)
        QVERIFY(QDir(m_desktop).removeRecursively());
    fixture::copyCatalogue(m_work->path());
    QDir::setCurrent(m_work->path());
    QFile::remove("ado.dll");
    if (marker != "none")
        touch("ado.dll", marker);
    std::unique_ptr<MainWindow> w;
    const QStringList boxes =
        fixture::answerBoxes([&] { w = std::make_unique<MainWindow>(); }, answer);
    QCOMPARE(boxes,
             asked ? QStringList{"确认|初次运行墨澜吟苑,是否生成桌面快捷方式?"} : QStringList{});
    QCOMPARE(read("ado.dll"), marker == "none" ? QByteArray("ok") : marker);
    const QString link = m_desktop + "/墨澜吟苑.desktop";
    QCOMPARE(QFile::exists(link), launcher);
    if (launcher) {
        const QByteArray entry = read(link);
        QCOMPARE(execProgram(entryValue(entry, "Exec")), QCoreApplication::applicationFilePath());
        // Started where the reader runs now, where its catalogue is, with the reader's icon.
        QCOMPARE(entryValue(entry, "Path"), QDir::currentPath());
        const QString icon = entryValue(entry, "Icon");
        QCOMPARE(icon, m_home.filePath(
                           "data/icons/hicolor/256x256/apps/io.github.molanyinyuan.Reader.png"));
        QCOMPARE(QImage(icon).size(), QSize(256, 256));
    }
    // Written in the current directory, not the program's.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/ado.dll"));
    // Start-up went on: the Tang poets are listed and their tab is in front.
    QCOMPARE(ui(*w).listTabs->currentIndex(), 1);
    QVERIFY(ui(*w).poetGrid->model()->rowCount() > 0);
}

void TestDesktop::unwritableMarkerIsSaidOnceAndStartUpGoesOn_data() {
    QTest::addColumn<bool>("folder");
    // A marker that cannot be written, even by root: a link into a missing folder, or a
    // folder of that name (which is no marker either).
    QTest::newRow("link into a missing folder") << false;
    QTest::newRow("a folder named ado.dll") << true;
}

void TestDesktop::unwritableMarkerIsSaidOnceAndStartUpGoesOn() {
    QFETCH(bool, folder);
    fixture::copyCatalogue(m_work->path());
    QDir::setCurrent(m_work->path());
    QFile::remove("ado.dll");
    if (folder)
        QVERIFY(QDir().mkdir("ado.dll"));
    else
        QVERIFY(QFile::link(m_work->filePath("missing/ado.dll"), "ado.dll"));
    const auto removeFolder = qScopeGuard([] { QDir().rmdir("ado.dll"); });
    for (int start = 0; start < 2; ++start) {
        std::unique_ptr<MainWindow> w;
        const QStringList boxes =
            fixture::answerBoxes([&] { w = std::make_unique<MainWindow>(); }, QMessageBox::No);
        if (start == 0) {
            QCOMPARE(boxes.size(), 2);
            QCOMPARE(boxes[0], QStringLiteral("确认|初次运行墨澜吟苑,是否生成桌面快捷方式?"));
            QVERIFY2(boxes[1].startsWith("墨澜吟苑|Cannot create file \"ado.dll\"."),
                     qPrintable(boxes[1]));
        } else {
            QCOMPARE(boxes, QStringList{}); // the answer was remembered in the user's settings
        }
        // Set up as after a start that wrote the marker: the Tang poets and 李白's works
        // listed, 按朝代检索 in front, no id column showing.
        QCOMPARE(w->findChild<QTabWidget *>("PageControl1")->currentIndex(), 1);
        QVERIFY(w->findChild<QAbstractItemView *>("DBGridEh2")->model()->rowCount() > 0);
        auto *poetWorks = w->findChild<QTableView *>("DBGridEh3");
        QVERIFY(poetWorks->model()->rowCount() > 0 && poetWorks->isColumnHidden(0));
        QVERIFY(w->findChild<QTableView *>("DBGridEh4")->isColumnHidden(0));
        QCOMPARE(w->findChild<QTableView *>("DBGridEh1")->columnWidth(1), 155);
    }
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
