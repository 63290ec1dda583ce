#include "tests/common/fixture.h"

#include "base/gbk.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// The reader's own data and settings go to a folder of this test program's, never to the
// user's who runs the tests. Set before main(), so before anything reads them.
[[maybe_unused]] const bool userFoldersIsolated = [] {
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    return home.isValid();
}();

} // namespace

namespace fixture {

QString catalogueDir() {
    const QString other = qEnvironmentVariable("SICI_FIXTURE_DIR");
    return other.isEmpty() ? QStringLiteral(FIXTURE_DIR) : other;
}

std::optional<ChildRun> rerunAsPlainUser(const QString &testFunction) {
    if (::getuid() != 0)
        return std::nullopt;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return ChildRun{
            false,
            {},
            QStringLiteral("running as root, where permissions deny nothing, and setpriv "
                           "(util-linux) is missing to run the case as a plain user")};
    // Everything the child needs, where nobody can read it: the project's own folders may
    // be closed to others (a checkout under /root).
    static QTemporaryDir base(QStringLiteral("/tmp/plain-user-XXXXXX"));
    const QString program =
        base.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    const QString fixture = base.filePath(QStringLiteral("fixture"));
    const QString home = base.filePath(QStringLiteral("home"));
    if (!QFileInfo::exists(program)) {
        QDir().mkpath(fixture);
        QDir().mkpath(home);
        QFile::copy(QCoreApplication::applicationFilePath(), program);
        for (const char *name : {"sici.idb", "sici.dbf"})
            QFile::copy(QStringLiteral(FIXTURE_DIR) + u'/' + QLatin1String(name),
                        fixture + u'/' + QLatin1String(name));
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        for (const QString &path : {base.path(), fixture, program})
            QFile::setPermissions(path, open);
        for (const char *name : {"sici.idb", "sici.dbf"})
            QFile::setPermissions(fixture + u'/' + QLatin1String(name),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(home, open | QFile::WriteGroup | QFile::WriteOther);
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SICI_FIXTURE_DIR"), fixture);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("TMPDIR"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(home);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv,
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), QStringLiteral("--"), program, testFunction});
    if (!child.waitForFinished(120000))
        child.kill();
    const QByteArray output = child.readAll();
    return ChildRun{child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                        output.contains("Totals: ") && !output.contains("Totals: 0 passed"),
                    output,
                    {}};
}

void copyCatalogue(const QString &dir) {
    for (const char *name : {"sici.idb", "sici.dbf"}) {
        const QString target = dir + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(target);
        if (!QFile::copy(catalogueDir() + QLatin1Char('/') + QLatin1String(name), target))
            throw std::runtime_error("cannot copy the fixture catalogue");
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Past the first run: no launcher offer in tests that are not about it.
    QFile marker(dir + QStringLiteral("/ado.dll"));
    marker.open(QIODevice::WriteOnly);
    marker.write("ok");
}

QByteArray gbk(const QString &text) {
    return gbk::encode(text);
}

QByteArray fileHash(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QFileInfo(path).isDir() ? QByteArray("folder") : QByteArray("none");
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void execSql(const QString &file, const QByteArray &key, const QByteArray &sql) {
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    if (!key.isEmpty())
        sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(message);
}

void answerFileDialog(const QString &path, const std::function<void()> &action) {
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [path] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    timer.start();
    action();
}

QStringList answerBoxes(const std::function<void()> &action) {
    return answerBoxes(action, QMessageBox::NoButton);
}

QStringList answerBoxes(const std::function<void()> &action, int answer) {
    QStringList seen;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.append(box->windowTitle() + QLatin1Char('|') + box->text());
        QAbstractButton *button = box->button(static_cast<QMessageBox::StandardButton>(answer));
        if (!button)
            button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
    });
    timer.start();
    action();
    return seen;
}

QStringList column(const QAbstractItemView *view, int c) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out.append(view->model()->index(r, c).data().toString());
    return out;
}

QStringList titles(const QAbstractItemView *view) {
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out.append(view->model()->headerData(c, Qt::Horizontal).toString());
    return out;
}

QStringList rows(Connection &connection, const QByteArray &sql) {
    Query query(connection);
    query.setSql(sql);
    query.open();
    QStringList out;
    for (; !query.eof(); query.next()) {
        QStringList values;
        for (const QByteArray &column : query.columnNames())
            values.append(gbk::decode(query.fieldByName(column)));
        out.append(values.join(QLatin1Char('|')));
    }
    return out;
}

} // namespace fixture
