#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <utility>

inline constexpr std::size_t fullCatalogueSize = 104862;

struct BuildSummary {
    qint64 works = 0;
    qint64 poets = 0;
    qint64 biographies = 0;
    qint64 replacedCharacters = 0;
    qint64 duplicates = 0; // works a collection repeats from one read before (same author and text)
    qint64 withoutText = 0;      // entries of the data set whose text has no character
    qint64 withTones = 0;        // works whose tones the data set gives, kept
    qint64 tonesNotMatching = 0; // works whose tones do not match their characters, left out
    QList<std::pair<QString, qint64>> worksPerCollection; // in reading order
    QMap<QString, qint64> worksPerDynasty;
    QMap<QString, qint64> worksPerGenre;
    QMap<QString, qint64> worksPerCategory; // "" for works without one
    QMap<QString, qint64> poetsPerDynasty;
};

// Reads the data set, converts it to simplified GBK and writes sici.idb and sici.dbf
// into outDir. progress(done, total) is called as works are read and converted. A scale
// above 1 writes the works that many times over, each copy with ids of its own: a
// larger catalogue for measuring the reader, not one to read.
BuildSummary buildCatalogue(const QString &distDir, const QString &outDir, const QByteArray &key,
                            std::size_t limit = fullCatalogueSize,
                            const std::function<void(std::size_t, std::size_t)> &progress = {},
                            int scale = 1);
