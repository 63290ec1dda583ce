#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// One work as stored: every value GBK bytes.
struct CatalogueWork {
    QByteArray tm, zz, nd, tc, lb; // index database
    QByteArray nr, zs, yw, jx;     // content database
    QByteArray sl;       // the tones of nr's Han characters, if known (catalogue/tonetables.h)
    int fame = 0;        // how well known the work is (tools/builder/fame.h); 0 unknown
    QByteArray source;   // the collections that hold the text, joined with 、
    qint64 mainText = 0; // the id of its poem's main text where the poem has other texts
};

struct CataloguePoet {
    QByteArray zz, nd, js;
};

// Writes sici.idb (encrypted with key), sici.dbf and readme.txt into dir, ids 1..n in
// order. All three are written beside their final names first; only when all are
// complete and on disk is each renamed over its final name, which replaces a symbolic
// link there rather than writing through it. A failure before that leaves the folder as
// it was. Throws AppError with the reason on failure. writing("sici.idb: sici") is called
// before each table is written.
void writeCatalogue(const QString &dir, const QByteArray &key,
                    const std::vector<CatalogueWork> &works,
                    const std::vector<CataloguePoet> &poets, const QByteArray &readme,
                    const std::function<void(const QString &)> &writing = {});
