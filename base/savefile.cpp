#include "base/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace savefile {

namespace {

// Whether the path is a symbolic link that never reaches a file or a missing name: a loop
// (a → b → a), or a chain longer than the system follows. Such a path names no file, and the
// rename would put one in the link's place.
bool isLinkLoop(const QFileInfo &target) {
    QFileInfo at = target;
    for (int depth = 0; depth < 40 && at.isSymLink(); ++depth)
        at.setFile(at.symLinkTarget());
    return at.isSymLink();
}

} // namespace

QString replace(const QString &path, const QByteArray &bytes) {
    const QFileInfo target(path);
    if (isLinkLoop(target))
        return QStringLiteral("Too many levels of symbolic links");
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly) || device.write(bytes) != bytes.size() ||
            !device.flush())
            return device.errorString();
        device.close();
        return device.error() == QFileDevice::NoError ? QString() : device.errorString();
    }
    QSaveFile file(path);
    // flush() before commit(): commit() does not check the flush it makes itself.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit())
        return file.errorString();
    return {};
}

} // namespace savefile
