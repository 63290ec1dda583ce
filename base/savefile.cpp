#include "base/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace savefile {

QString replace(const QString &path, const QByteArray &bytes) {
    const QFileInfo target(path);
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
