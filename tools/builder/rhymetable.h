#pragma once

#include "tools/builder/catalogwriter.h"

#include <QByteArray>
#include <utility>
#include <vector>

// The rhyme side of the catalogue (catalogue/schema.h: rhyme_group, rhyme_use): the 平水韵
// group of each regulated poem (五绝 … 七排) whose group is found, and how many of them rhyme
// on each character, for the rhyme dictionary's 同韵的诗 and its order of a group's characters.
namespace rhymetable {

struct Rows {
    std::vector<std::pair<qint64, int>> groups;   // a work's id (1..n in order), its group
    std::vector<std::pair<QByteArray, int>> uses; // a character (GBK), the poems rhyming on it
};

Rows rowsOf(const std::vector<CatalogueWork> &works);

} // namespace rhymetable
