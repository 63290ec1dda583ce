#include "app/errorguard.h"
#include "desktop/appicon.h"
#include "view/look.h"
#include "app/messages.h"
#include "app/mainwindow.h"
#include "app/qttranslations.h"
#include "catalogue/dberror.h"
#include "online/aboutdialog.h"
#include "online/onlineservices.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <memory>

namespace {

// The design's place and size, unless the screen is too small for them (a high scale
// factor makes a screen small): then the window fills what the screen has free.
void fitOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame(8, 31, 8, 8); // a usual title bar and border, before the window has one
    const QRect wanted = window.geometry().marginsAdded(frame);
    if (available.contains(wanted))
        return;
    window.resize(std::min(window.width(), available.width() - frame.left() - frame.right()),
                  std::min(window.height(), available.height() - frame.top() - frame.bottom()));
    window.move(available.topLeft() + QPoint(frame.left(), frame.top()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(messages::applicationTitle());
    // The task bar finds the desktop entry, and with it the icon, by this name.
    app.setDesktopFileName(QString::fromLatin1(desktop::applicationId));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(desktop::applicationIcon(size)));
    app.setWindowIcon(icon);
    look::applyStyle(app);
    installQtTranslations(app);

    std::unique_ptr<MainWindow> mainWindow;
    try {
        mainWindow = std::make_unique<MainWindow>();
    } catch (const AppError &error) {
        messages::error(nullptr, withFullStop(error.message()));
        return 1;
    }
    AboutDialog aboutDialog(mainWindow.get());
    mainWindow->aboutDialog = &aboutDialog;
    OnlineServices onlineServices(mainWindow->tickerLabel);
    mainWindow->onlineServices = &onlineServices;
    fitOnScreen(*mainWindow);
    mainWindow->show();
    return app.exec();
}
