#include "desktop/appicon.h"
#include "desktop/shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString appId = QString::fromLatin1(desktop::applicationId);

void write(const QString &path, const QByteArray &bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test tree");
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup |
                            QFile::ExeOther);
}

struct Run {
    int status = -1;
    QByteArray errors;
};

} // namespace

// The launcher script of an installation, run from a made-up installation whose program
// only notes where it was started and with what.
class TestLauncher : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void firstAndLaterRuns();
    void eachUserHasAFolderOfTheirOwn();
    void copiesWhereLinksCannotBeMade();
    void failures_data();
    void failures();
    void programFindsItsLauncher();
    void keepsTheUsersFilesAndReplacesOnlyLinks_data();
    void keepsTheUsersFilesAndReplacesOnlyLinks();
    void relativeDataHomeIsIgnored();

  private:
    Run run(const QStringList &arguments = {}, const QString &dataHome = {},
            const QString &fakeTools = {});
    QString folderFor(const QString &dataHome) const { return dataHome + QLatin1Char('/') + appId; }
    QString catalogue() const {
        return m_root->filePath(QStringLiteral("usr/share/") + appId +
                                QStringLiteral("/catalogue"));
    }

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_log;
    bool m_onADesktop = false; // a display in the environment, as for a start from the menu
};

void TestLauncher::init() {
    m_root = std::make_unique<QTemporaryDir>();
    m_onADesktop = false;
    QDir().mkpath(m_root->filePath(QStringLiteral("usr/bin")));
    QVERIFY(QFile::copy(QStringLiteral(LAUNCHER_SCRIPT),
                        m_root->filePath(QStringLiteral("usr/bin/molan-yinyuan"))));
    QFile::setPermissions(m_root->filePath(QStringLiteral("usr/bin/molan-yinyuan")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                              QFile::ExeOther);
    m_log = m_root->filePath(QStringLiteral("log"));
    write(m_root->filePath(QStringLiteral("usr/libexec/molanyinyuan/molan")),
          "#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; ls -a; } >> \"$LAUNCH_LOG\"\n", true);
    write(catalogue() + QStringLiteral("/sici.idb"), "index");
    write(catalogue() + QStringLiteral("/sici.dbf"), "content");
    write(catalogue() + QStringLiteral("/readme.txt"), "welcome");
}

Run TestLauncher::run(const QStringList &arguments, const QString &dataHome,
                      const QString &fakeTools) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LAUNCH_LOG"), m_log);
    environment.insert(QStringLiteral("HOME"), m_root->filePath(QStringLiteral("home")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (m_onADesktop)
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    if (dataHome.isEmpty())
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
    else
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    if (!fakeTools.isEmpty())
        environment.insert(QStringLiteral("PATH"), fakeTools + QLatin1Char(':') +
                                                       environment.value(QStringLiteral("PATH")));
    process.setProcessEnvironment(environment);
    process.start(m_root->filePath(QStringLiteral("usr/bin/molan-yinyuan")), arguments);
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError()};
}

void TestLauncher::firstAndLaterRuns() {
    // No XDG_DATA_HOME: the folder goes under ~/.local/share.
    const QString folder = folderFor(m_root->filePath(QStringLiteral("home/.local/share")));
    Run first = run({QStringLiteral("one arg"), QStringLiteral("$two")});
    QCOMPARE(first.status, 0);
    QCOMPARE(first.errors, QByteArray());
    for (const char *name : {"sici.idb", "sici.dbf", "readme.txt"}) {
        const QFileInfo link(folder + QLatin1Char('/') + QLatin1String(name));
        QVERIFY2(link.isSymLink(), name);
        QCOMPARE(
            link.symLinkTarget(),
            QFileInfo(catalogue() + QLatin1Char('/') + QLatin1String(name)).absoluteFilePath());
    }
    QFile log(m_log);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(QString::fromLocal8Bit(lines[0]),
             QFileInfo(folder).canonicalFilePath()); // started in the folder
    QCOMPARE(lines[1], QByteArray("one arg"));
    QCOMPARE(lines[2], QByteArray("$two"));
    log.close();

    // A later run keeps what is there and leaves nothing behind.
    const QDateTime made = QFileInfo(folder + QStringLiteral("/sici.idb")).lastModified();
    QFile(folder + QStringLiteral("/ado.dll")).open(QIODevice::WriteOnly);
    QCOMPARE(run().status, 0);
    QCOMPARE(QFileInfo(folder + QStringLiteral("/sici.idb")).lastModified(), made);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"ado.dll", "readme.txt", "sici.dbf", "sici.idb"}));
}

void TestLauncher::eachUserHasAFolderOfTheirOwn() {
    const QString first = m_root->filePath(QStringLiteral("first"));
    const QString second = m_root->filePath(QStringLiteral("second"));
    QCOMPARE(run({}, first).status, 0);
    QCOMPARE(run({}, second).status, 0);
    QVERIFY(QFileInfo(folderFor(first) + QStringLiteral("/sici.idb")).isSymLink());
    QVERIFY(QFileInfo(folderFor(second) + QStringLiteral("/sici.idb")).isSymLink());
}

void TestLauncher::copiesWhereLinksCannotBeMade() {
    const QString tools = m_root->filePath(QStringLiteral("tools"));
    write(tools + QStringLiteral("/ln"),
          "#!/bin/sh\necho 'ln: Operation not permitted' >&2\nexit 1\n", true);
    const QString data = m_root->filePath(QStringLiteral("data"));
    QCOMPARE(run({}, data, tools).status, 0);
    const QFileInfo copy(folderFor(data) + QStringLiteral("/sici.dbf"));
    QVERIFY(copy.isFile() && !copy.isSymLink());
    QFile file(copy.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("content"));
}

void TestLauncher::failures_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("catalogue missing")
        << "catalogue"
        << "the catalogue file %1/sici.dbf is missing or unreadable: reinstall the package";
    QTest::newRow("program missing") << "program"
                                     << "the reader is not installed at %2: reinstall the package";
    QTest::newRow("folder cannot be made") << "folder"
                                           << "cannot make the folder %3: Not a directory";
    QTest::newRow("disk full") << "disk"
                               << "cannot copy %1/sici.idb into %3: No space left on device";
    // dash's echo would end the message at "\c".
    QTest::newRow("backslashes in the path") << "backslash"
                                             << "cannot make the folder %3: Not a directory";
    QTest::newRow("a folder named sici.idb")
        << "index folder"
        << "%3/sici.idb is a folder, not the catalogue file: move it away and start again";
}

void TestLauncher::failures() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QString data = m_root->filePath(QStringLiteral("data"));
    QString tools;
    if (fault == QLatin1String("catalogue"))
        QFile::remove(catalogue() + QStringLiteral("/sici.dbf"));
    if (fault == QLatin1String("program"))
        QFile::remove(m_root->filePath(QStringLiteral("usr/libexec/molanyinyuan/molan")));
    if (fault == QLatin1String("folder") || fault == QLatin1String("backslash")) {
        if (fault == QLatin1String("backslash"))
            data = m_root->filePath(QStringLiteral("no\\cthing"));
        write(data, "a file where the folder would go");
        data += QStringLiteral("/below");
    }
    if (fault == QLatin1String("index folder"))
        QVERIFY(QDir().mkpath(folderFor(data) + QStringLiteral("/sici.idb/inside")));
    if (fault == QLatin1String("disk")) {
        tools = m_root->filePath(QStringLiteral("tools"));
        write(tools + QStringLiteral("/ln"), "#!/bin/sh\nexit 1\n", true);
        write(tools + QStringLiteral("/cp"),
              "#!/bin/sh\n: > \"$2\"\necho \"cp: error writing '$2': No space left on device\" "
              ">&2\nexit 1\n",
              true);
    }
    m_onADesktop = true;
    const Run result = run({}, data, tools);
    QVERIFY(result.status != 0);
    const QString program =
        QFileInfo(m_root->filePath(QStringLiteral("usr/libexec/molanyinyuan/molan")))
            .absoluteFilePath();
    message.replace(QStringLiteral("%1"), catalogue())
        .replace(QStringLiteral("%2"), program)
        .replace(QStringLiteral("%3"), folderFor(data));
    const QString expected = QStringLiteral("molan-yinyuan: ") + message + QLatin1Char('\n');
    QCOMPARE(QString::fromLocal8Bit(result.errors), expected);
    // On a desktop the reader was started only to show the message in a box (where it is
    // installed at all), not to read.
    QFile log(m_log);
    if (fault == QLatin1String("program")) {
        QVERIFY(!log.exists());
    } else {
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QCOMPARE(lines.value(1), QByteArray("--launcher-error"));
        QCOMPARE(QString::fromLocal8Bit(lines.value(2)), message);
    }
    // Nothing half made: no file under a temporary name, no partial copy in place.
    if (fault == QLatin1String("index folder"))
        QCOMPARE(QDir(folderFor(data) + QStringLiteral("/sici.idb"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"inside"});
    else if (QFileInfo(folderFor(data)).isDir())
        QCOMPARE(
            QDir(folderFor(data)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{});
}

void TestLauncher::programFindsItsLauncher() {
    const QString programDir = m_root->filePath(QStringLiteral("usr/libexec/molanyinyuan"));
    QCOMPARE(
        desktop::installedLauncher(programDir),
        QFileInfo(m_root->filePath(QStringLiteral("usr/bin/molan-yinyuan"))).absoluteFilePath());
    QFile::setPermissions(m_root->filePath(QStringLiteral("usr/bin/molan-yinyuan")),
                          QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(desktop::installedLauncher(programDir), QString()); // not executable
    QCOMPARE(desktop::installedLauncher(m_root->filePath(QStringLiteral("elsewhere"))),
             QString()); // a build tree
}

void TestLauncher::keepsTheUsersFilesAndReplacesOnlyLinks_data() {
    QTest::addColumn<QString>("before"); // what sici.idb is before the start
    QTest::addColumn<bool>("kept");
    QTest::newRow("the user's own catalogue") << "file" << true;
    QTest::newRow("a link to elsewhere") << "link" << false;
    QTest::newRow("a dangling link") << "dangling" << false;
    QTest::newRow("a link to a folder") << "folder link" << false;
}

void TestLauncher::keepsTheUsersFilesAndReplacesOnlyLinks() {
    QFETCH(QString, before);
    QFETCH(bool, kept);
    const QString data = m_root->filePath(QStringLiteral("data"));
    const QString index = folderFor(data) + QStringLiteral("/sici.idb");
    const QString outside = m_root->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(QDir().mkpath(folderFor(data)));
    if (before == QLatin1String("file"))
        write(index, "built by the user");
    else if (before == QLatin1String("link"))
        QVERIFY(QFile::link(m_root->filePath(QStringLiteral("log")), index));
    else if (before == QLatin1String("dangling"))
        QVERIFY(QFile::link(m_root->filePath(QStringLiteral("gone")), index));
    else
        QVERIFY(QFile::link(outside, index));
    QCOMPARE(run({}, data).status, 0);
    const QFileInfo after(index);
    if (kept) {
        QVERIFY(after.isFile() && !after.isSymLink());
        QFile file(index);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("built by the user"));
    } else {
        QVERIFY(after.isSymLink());
        QCOMPARE(after.symLinkTarget(),
                 QFileInfo(catalogue() + QStringLiteral("/sici.idb")).absoluteFilePath());
    }
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{});
    QCOMPARE(
        QDir(folderFor(data)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"readme.txt", "sici.dbf", "sici.idb"}));
}

// The XDG rules: a relative XDG_DATA_HOME is invalid and the default is used.
void TestLauncher::relativeDataHomeIsIgnored() {
    QCOMPARE(run({}, QStringLiteral("relative/share")).status, 0);
    QVERIFY(QFileInfo(folderFor(m_root->filePath(QStringLiteral("home/.local/share"))) +
                      QStringLiteral("/sici.idb"))
                .isSymLink());
    QVERIFY(!QFileInfo::exists(QStringLiteral("relative")));
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
