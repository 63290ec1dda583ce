#include "app/aboutdialog.h"
#include "app/commandline.h"
#include "app/errorguard.h"
#include "app/mainwindow.h"
#include "app/messages.h"
#include "app/qttranslations.h"
#include "app/windowgeometry.h"
#include "base/apperror.h"
#include "desktop/appicon.h"
#include "online/onlineservices.h"
#include "view/look.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <memory>

int main(int argc, char *argv[]) {
    // An export needs no display: it draws off screen unless told otherwise.
    const bool exporting = commandline::isExport(argc, argv);
    if (exporting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (exporting)
        return commandline::runExport(app.arguments().mid(1));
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
    if (argc == 3 && qstrcmp(argv[1], "--launcher-error") == 0) {
        messages::error(nullptr, QString::fromLocal8Bit(argv[2]));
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
