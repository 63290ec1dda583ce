#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <utility>

inline constexpr std::size_t fullCatalogueSize = 104862;

// Which works of the data set the catalogue holds. Full (what a build makes unless told
// otherwise): every work of the collections. Default: the collections in order, the Song
// poems only up to fullCatalogueSize works in all, the smaller catalogue of earlier releases.
enum class Corpus { Default, Full };

struct BuildOptions {
    Corpus corpus = Corpus::Full;
    std::size_t limit = 0; // at most this many works; 0: what the corpus holds
    int scale = 1;         // every work this many times over, with new ids (benchmarks)
    int threads = 0;       // threads for the per-work steps (genres, rhymes); 0: one a core
};

// What the build is doing, for a progress line: the collection read and how far into
// it, then each table written.
struct BuildStep {
    QString what;          // a collection's name, or the file and table written
    qsizetype file = 0;    // reading: the file of the collection, from 1; 0 when writing
    qsizetype files = 0;   // reading: how many files the collection has
    std::size_t works = 0; // works read so far
};

struct BuildSummary {
    qint64 works = 0;
    qint64 poets = 0;
    qint64 biographies = 0;
    qint64 replacedCharacters = 0;
    // Variants of the data set written in their standard form, in the values stored (titles,
    // authors, texts, notes, appreciations, biographies), and the works and biographies
    // that hold them.
    qint64 standardisedCharacters = 0;
    qint64 standardisedWorks = 0;
    qint64 standardisedBiographies = 0;
    qint64 duplicates = 0; // works a collection repeats from one read before (same author and text)
    qint64 withoutText = 0;       // entries of the data set whose text has no character
    qint64 withTones = 0;         // works whose tones the data set gives, kept
    qint64 tonesNotMatching = 0;  // works whose tones do not match their characters, left out
    qint64 rankEntries = 0;       // entries of rank/ read
    qint64 withFame = 0;          // works rank/ knows
    qint64 poemsWithTexts = 0;    // poems the catalogue holds in two texts or more
    qint64 textsOfThesePoems = 0; // their texts, together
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
BuildSummary buildCatalogue(const QString &distDir, const QString &outDir, const QByteArray &key,
                            const BuildOptions &options,
                            const std::function<void(const BuildStep &)> &step = {});
