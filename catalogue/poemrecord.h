#pragma once

#include <QByteArray>

// The values one display reads, as catalogue text.
struct PoemRecord {
    QByteArray tm, zz, nd, tc, lb; // index row
    QByteArray nr, zs, yw, jx;     // content row
    QByteArray js;                 // poet row, when there is one
    bool hasPoet = false;
};
