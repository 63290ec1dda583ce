#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

// The benchmarks run on a copy of the catalogue folder they are given, made here with the
// first-run marker, and never write into the original nor into the user's own data. Returns false
// when a file cannot be copied, after saying which.
inline bool enterWorkCopy(const QString &catalogue, const QTemporaryDir &copy) {
    if (!copy.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder for the catalogue copy\n");
        return false;
    }
    for (const char *name : {"sici.idb", "sici.dbf", "readme.txt"}) {
        const QString from = QDir(catalogue).filePath(QLatin1String(name));
        const bool needed = qstrcmp(name, "readme.txt") != 0;
        if (!QFile::exists(from) && !needed)
            continue;
        if (!QFile::copy(from, copy.filePath(QLatin1String(name)))) {
            std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(from),
                         qPrintable(copy.path()));
            return false;
        }
    }
    // The reader's own data and settings stay in the copy too.
    qputenv("XDG_DATA_HOME", copy.filePath(QStringLiteral("userdata")).toUtf8());
    qputenv("XDG_CONFIG_HOME", copy.filePath(QStringLiteral("config")).toUtf8());
    QFile marker(copy.filePath(QStringLiteral("ado.dll")));
    if (marker.open(QIODevice::WriteOnly))
        marker.write("ok");
    return QDir::setCurrent(copy.path());
}
