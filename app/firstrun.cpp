// The first-run offer of a desktop launcher.
#include "app/firstrun.h"

#include "app/messages.h"
#include "base/apperror.h"
#include "desktop/appicon.h"
#include "desktop/shortcut.h"
#include "service/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The icon for the launcher: the installed one by its theme name; else the icon drawn into
// the user's icon folder, by its path (a build tree has no installed icon).
QString launcherIcon(bool installed) {
    const QString name = QString::fromLatin1(desktop::applicationId);
    if (installed)
        return name;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/icons/hicolor/256x256/apps");
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    if (QFileInfo(path).isFile() ||
        (QDir().mkpath(folder) && desktop::applicationIcon(256).save(path)))
        return path;
    return {};
}

} // namespace

void offerDesktopLauncher() {
    // The marker keeps the name the first installations gave it, although it is no library:
    // a catalogue folder that was set up before is not asked again.
    const QString marker = QStringLiteral("ado.dll");
    // Only a file is the marker: a folder of that name is not.
    if (QFileInfo(marker).isFile())
        return;
    // Where the marker could not be written (a read-only catalogue folder), the user's
    // settings remember that the offer was answered, so it is not made at every start.
    Settings settings;
    if (settings.firstRunOfferAnswered())
        return;
    if (messages::confirm(nullptr, QStringLiteral("初次运行墨澜吟苑,是否生成桌面快捷方式?"))) {
        // An installed program starts through its launcher script, which runs it in the
        // user's catalogue folder; the program's own folder holds no catalogue. Otherwise
        // the launcher starts it in the folder it runs in now, where its catalogue is.
        const QString launcher = desktop::installedLauncher(QCoreApplication::applicationDirPath());
        const QString desktopFolder =
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QDir().mkpath(desktopFolder); // the XDG rules name it; a fresh account may lack it
        if (!desktop::createShortcut(launcher.isEmpty() ? QCoreApplication::applicationFilePath()
                                                        : launcher,
                                     QStringLiteral("墨澜吟苑"), QString(), -1, QDir::currentPath(),
                                     launcherIcon(!launcher.isEmpty())))
            messages::warning(
                nullptr,
                QStringLiteral("未能在桌面文件夹（%1）中生成快捷方式。").arg(desktopFolder));
    }
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly) || file.write("ok", 2) != 2 || !file.flush()) {
        settings.setFirstRunOfferAnswered();
        throw AppError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(marker, file.errorString()));
    }
}
