#include "app/errorguard.h"
#include "view/look.h"
#include "app/messages.h"
#include "app/mainwindow.h"
#include "catalogue/dberror.h"
#include "online/aboutdialog.h"
#include "online/onlineservices.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(messages::applicationTitle());
    look::applyStyle(app);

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
    mainWindow->show();
    return app.exec();
}
