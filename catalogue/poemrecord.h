#pragma once

#include <QByteArray>

// The rest of a work beyond its heading, as catalogue text.
struct PoemRecord {
    QByteArray nr, zs, yw, jx; // content row
    QByteArray js;             // poet row, when there is one
    bool hasPoet = false;
};
