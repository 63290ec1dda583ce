#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One work as stored: every value GBK bytes.
struct CatalogueWork {
    QByteArray tm, zz, nd, tc, lb; // index database
    QByteArray nr, zs, yw, jx;     // content database
};

struct CataloguePoet {
    QByteArray zz, nd, js;
};

// Writes sici.idb (encrypted with key) and sici.dbf into dir, ids 1..n in order. Each
// file is written beside its final name and moved into place when complete. Throws
// std::runtime_error with the library's text on failure.
void writeCatalogue(const QString &dir, const QByteArray &key, const std::vector<CatalogueWork> &works,
                    const std::vector<CataloguePoet> &poets);
