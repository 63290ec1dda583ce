#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>

inline constexpr std::size_t fullCatalogueSize = 104862;

struct BuildSummary {
    QMap<QString, qint64> worksPerDynasty;
    qint64 works = 0;
    qint64 poets = 0;
    qint64 biographies = 0;
    qint64 replacedCharacters = 0;
};

// Reads the data set, converts it to simplified GBK and writes sici.idb and sici.dbf
// into outDir. progress(done, total) is called as works are read and converted. A scale
// above 1 writes the works that many times over, each copy with ids of its own: a
// larger catalogue for measuring the reader, not one to read.
BuildSummary buildCatalogue(const QString &distDir, const QString &outDir, const QByteArray &key,
                            std::size_t limit = fullCatalogueSize,
                            const std::function<void(std::size_t, std::size_t)> &progress = {}, int scale = 1);
