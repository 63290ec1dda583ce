#include "base/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// What failed, in the user's words where the disk is full: where part of the bytes went
// out before the room ran out, Qt has no error of the system to say ("Unknown error").
QString failureOf(const QFileDevice &file, const QString &path, qint64 bytes) {
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < bytes)
        return QStringLiteral("磁盘已满");
    return file.errorString();
}

// Opens a device or a pipe for writing without waiting: a FIFO that no program reads would
// hold the open, and the window or the script with it, until one came. Once open, writes
// wait as usual for the reader to take the bytes. Returns what failed, or an empty string.
QString openStraight(QFile &device, const QString &path) {
#ifndef Q_OS_UNIX
    device.setFileName(path);
    return device.open(QIODevice::WriteOnly) ? QString() : device.errorString();
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat status {};
        if (error == ENXIO && ::stat(QFile::encodeName(path).constData(), &status) == 0 &&
            S_ISFIFO(status.st_mode))
            return QStringLiteral("没有程序在读这个管道");
        return QString::fromLocal8Bit(std::strerror(error));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!device.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return device.errorString();
    }
    return {};
#endif
}

#ifdef Q_OS_UNIX
// Writes every byte to a device or a pipe, saying in the user's words what stopped it: Qt's
// own text for a pipe whose reader went away is "Unknown error".
QString writeAll(int fd, const QByteArray &bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + at, bytes.size() - at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            if (error == EPIPE)
                return QStringLiteral("读这个管道的程序在写完之前退出了");
            if (error == ENOSPC)
                return QStringLiteral("磁盘已满");
            return QString::fromLocal8Bit(std::strerror(error));
        }
        at += written;
    }
    return {};
}
#endif

} // namespace

QString replace(const QString &path, const QByteArray &bytes) {
    const QFileInfo target(path);
    if (isLinkLoop(target))
        return QStringLiteral("Too many levels of symbolic links");
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile device;
        if (const QString error = openStraight(device, path); !error.isEmpty())
            return error;
#ifdef Q_OS_UNIX
        return writeAll(device.handle(), bytes);
#else
        if (device.write(bytes) != bytes.size() || !device.flush())
            return failureOf(device, path, bytes.size());
        device.close();
        return device.error() == QFileDevice::NoError ? QString()
                                                      : failureOf(device, path, bytes.size());
#endif
    }
    QSaveFile file(path);
    // flush() before commit(): commit() does not check the flush it makes itself.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit())
        return failureOf(file, path, bytes.size());
    return {};
}

} // namespace savefile
