#include "app/aboutdialog.h"
#include "app/commandline.h"
#include "app/errorguard.h"
#include "app/mainwindow.h"
#include "app/messages.h"
#include "app/qttranslations.h"
#include "app/windowgeometry.h"
#include "base/apperror.h"
#include "base/gbk.h"
#include "desktop/appicon.h"
#include "online/onlineservices.h"
#include "view/look.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The modes that answer on the terminal, before a window could open.
std::optional<int> runWithoutWindow(commandline::Mode mode, const QStringList &arguments) {
    switch (mode) {
    case commandline::Mode::Help:
        return commandline::printUsage();
    case commandline::Mode::Version:
        return commandline::printVersion();
    case commandline::Mode::Export:
        return commandline::runExport(arguments);
    case commandline::Mode::Unknown:
        return commandline::refuse(arguments);
    case commandline::Mode::Window:
    case commandline::Mode::LauncherError:
        break;
    }
    return std::nullopt;
}

// Whether Qt would find no display to open: none named in the environment nor by Qt's own
// options. Qt then ends the program in an abort of its own, before any argument is read.
bool noDisplay(int argc, char *argv[]) {
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return false;
    }
    // A Wayland session's compositor is found by its socket's usual name.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        return false;
    for (int i = 1; i < argc; ++i) {
        QByteArrayView option(argv[i]);
        if (option.startsWith("--"))
            option = option.sliced(1);
        if (option.startsWith("-platform") || option.startsWith("-display"))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
#ifdef Q_OS_UNIX
    // A pipe whose reader goes away mid-write (`molan --card 1 /dev/stdout | head -c 1`, a
    // FIFO chosen in 导出PDF) would end the program by SIGPIPE: the write fails instead, and
    // says so as any failed export does.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    commandline::holdClosedStandardStreams();
    // Help and the version need no display: they are answered before Qt starts.
    const commandline::Mode asked = commandline::modeOf(argc, argv);
    if (asked == commandline::Mode::Help || asked == commandline::Mode::Version)
        return *runWithoutWindow(asked, {});
    // An export needs no display: it draws off screen unless told otherwise.
    if (asked == commandline::Mode::Export && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // An argument no mode takes is refused in its one line where there is no display too: Qt
    // takes its own options out off screen, and what is left is refused or, a window asked
    // for, said to have nowhere to open.
    const bool offScreenToRefuse = asked == commandline::Mode::Unknown && noDisplay(argc, argv);
    if (offScreenToRefuse)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Asked again without Qt's own options (molan -platform offscreen --help).
    const QStringList arguments = app.arguments().mid(1);
    const commandline::Mode mode = commandline::modeOf(arguments);
    if (const std::optional<int> status = runWithoutWindow(mode, arguments))
        return *status;
    if (offScreenToRefuse) {
        std::fprintf(stderr, "molan: no display to open the window on (DISPLAY is not set)\n");
        return 1;
    }
    app.setApplicationName(messages::applicationTitle());
    // The task bar finds the desktop entry, and with it the icon, by this name.
    app.setDesktopFileName(QString::fromLatin1(desktop::applicationId));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(desktop::applicationIcon(size)));
    app.setWindowIcon(icon);
    look::applyStyle(app);
    installQtTranslations(app);

    // The launcher script's failures, shown where a start from the menu can see them.
    if (mode == commandline::Mode::LauncherError) {
        messages::error(nullptr, arguments[1]);
        return 1;
    }

    // Without it every title and poem would show empty: better said once than read so.
    if (!gbk::codecAvailable()) {
        messages::error(nullptr, QStringLiteral("无法读取诗词库：本程序所用的 Qt 没有 GBK 文字编码"
                                                "（构建时未带 ICU），请安装带 ICU 的 Qt 后再试。"));
        return 1;
    }
    std::unique_ptr<MainWindow> mainWindow;
    try {
        mainWindow = std::make_unique<MainWindow>();
    } catch (const AppError &error) {
        messages::error(nullptr, withFullStop(error.message()));
        return 1;
    }
    AboutDialog aboutDialog(mainWindow.get());
    mainWindow->setAboutDialog(&aboutDialog);
    OnlineServices onlineServices;
    mainWindow->setOnlineServices(&onlineServices);
    // Where the user left it, on a screen it fits.
    windowgeometry::restoreWindow(*mainWindow);
    mainWindow->show();
    return app.exec();
}
