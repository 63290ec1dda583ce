#include "desktop/shortcut.h"

#include "buildconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shlobj.h>
#include <stdexcept>
#endif

namespace desktop {

namespace {

#ifdef Q_OS_WIN
const QString separators = QStringLiteral("\\:");
const QString linkExtension = QStringLiteral(".lnk");
#else
const QString separators = QStringLiteral("/");
const QString linkExtension = QStringLiteral(".desktop");
#endif

qsizetype lastSeparator(const QString &path) {
    qsizetype at = -1;
    for (const QChar s : separators)
        at = std::max(at, path.lastIndexOf(s));
    return at;
}

} // namespace

QString installedLauncher(const QString &programDir) {
    const QFileInfo launcher(QDir::cleanPath(
        QDir(programDir).filePath(QString::fromUtf8(buildconfig::launcherFromProgramDir))));
    return launcher.isFile() && launcher.isExecutable() ? launcher.absoluteFilePath() : QString();
}

QByteArray stringValue(const QString &text) {
    QByteArray out;
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray execArgument(const QString &argument) {
    // Quoted, with the quoting rule's escapes; "%" doubled so it is no field code. The
    // string escapes apply on top of that, so a backslash ends up as four.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return stringValue(quoted);
}

QByteArray desktopEntry(const QString &name, const QString &program,
                        const QString &workingDirectory, const QString &icon) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           stringValue(name) +
           "\n"
           "Exec=" +
           execArgument(program) +
           "\n"
           "Path=" +
           stringValue(workingDirectory) + "\n" +
           (icon.isEmpty() ? QByteArray() : "Icon=" + stringValue(icon) + "\n") +
           "Terminal=false\n";
}

QString specialFolder(int location) {
#ifdef Q_OS_WIN
    char path[MAX_PATH + 1] = {};
    LPITEMIDLIST items = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, location, &items) != S_OK)
        return {};
    SHGetPathFromIDListA(items, path);
    CoTaskMemFree(items);
    return QString::fromLocal8Bit(path);
#else
    switch (location) {
    case 0:  // CSIDL_DESKTOP
    case 16: // CSIDL_DESKTOPDIRECTORY
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case 5: // CSIDL_PERSONAL
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case 13: // CSIDL_MYMUSIC
        return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    case 14: // CSIDL_MYVIDEO
        return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    case 39: // CSIDL_MYPICTURES
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case 2:  // CSIDL_PROGRAMS
    case 11: // CSIDL_STARTMENU
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    case 7: // CSIDL_STARTUP
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/autostart");
    case 26: // CSIDL_APPDATA
    case 28: // CSIDL_LOCAL_APPDATA
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case 40: // CSIDL_PROFILE
        return QDir::homePath();
    default:
        return {};
    }
#endif
}

#ifdef Q_OS_WIN
namespace {
bool saveShellLink(const QString &target, const QString &workingDirectory, const QString &path) {
    IUnknown *object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                reinterpret_cast<void **>(&object))))
        throw std::runtime_error("Cannot create the shell link object");
    IShellLinkA *link = nullptr;
    IPersistFile *file = nullptr;
    bool saved = false;
    if (SUCCEEDED(object->QueryInterface(IID_IShellLinkA, reinterpret_cast<void **>(&link))) &&
        SUCCEEDED(object->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        link->SetPath(target.toLocal8Bit().constData());
        link->SetWorkingDirectory(workingDirectory.toLocal8Bit().constData());
        saved = file->Save(reinterpret_cast<LPCOLESTR>(path.utf16()), FALSE) == S_OK;
    }
    const bool complete = link && file;
    if (file)
        file->Release();
    if (link)
        link->Release();
    object->Release();
    if (!complete)
        throw std::runtime_error("Interface not supported");
    return saved;
}
} // namespace
#endif

bool createShortcut(const QString &fileName, QString displayName, QString folder, int location,
                    const QString &workingDirectory, const QString &icon) {
    if (!QFileInfo(fileName).isFile())
        return false;
    const qsizetype split = lastSeparator(fileName);
    if (displayName.isEmpty()) {
        displayName = fileName.mid(split + 1);
        const qsizetype dot = displayName.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            displayName.truncate(dot);
    }
    const QString startIn =
        workingDirectory.isEmpty() ? fileName.left(split + 1) : workingDirectory;
    if (folder.isEmpty() && location == -1)
        location = 0;

    QString path;
    if (location < 0) {
        if (folder.endsWith(separators.front()))
            folder.chop(1);
        if (!QFileInfo(folder).isDir())
            return false;
        path = folder + QLatin1Char('/') + displayName + linkExtension;
    } else {
        const QString special = specialFolder(location);
        if (special.isEmpty())
            return false;
        // 26 is the user's application data: the launcher goes into its Quick Launch folder.
        const QString subPath = location == 26
                                    ? QStringLiteral("/Microsoft/Internet Explorer/Quick Launch")
                                    : QString();
        path = special + subPath + QLatin1Char('/') + displayName + linkExtension;
    }

#ifdef Q_OS_WIN
    return saveShellLink(fileName, startIn, path);
#else
    // Written whole or not at all; only a launcher of the same name is replaced.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray entry = desktopEntry(displayName, fileName, startIn, icon);
    // flush() before commit(): commit() does not check the flush it makes itself.
    if (file.write(entry) != entry.size() || !file.flush() || !file.commit())
        return false;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                    QFileDevice::ExeUser | QFileDevice::ExeGroup |
                                    QFileDevice::ExeOther);
    return true;
#endif
}

} // namespace desktop
