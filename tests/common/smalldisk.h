#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <unistd.h>

// A full disk made on purpose: a file system of its own, `kib` KiB large, mounted on `folder`
// for the life of the object. Mounting needs root; where it cannot be had, cannotMount()
// says why (for QSKIP).
class SmallDisk {
  public:
    SmallDisk(const QString &folder, int kib) : m_folder(folder) {
        if (::getuid() != 0) {
            m_cannotMount = QStringLiteral("mounting a small file system needs root");
            return;
        }
        QDir().mkpath(folder);
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=%1k").arg(kib), QStringLiteral("tmpfs"),
                               folder}) != 0)
            m_cannotMount = QStringLiteral("mount -t tmpfs failed here (no CAP_SYS_ADMIN?)");
        else
            m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted) // lazily: a file still open on it does not keep it
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    const QString &cannotMount() const { return m_cannotMount; }

    // Takes every byte left with a file of its own; free() gives them back.
    bool fill() {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
        return true;
    }
    void free() { QFile::remove(fillerPath()); }

  private:
    QString fillerPath() const { return m_folder + QStringLiteral("/filler"); }
    QString m_folder;
    QString m_cannotMount;
    bool m_mounted = false;
};
