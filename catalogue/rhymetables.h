#pragma once

#include <QHash>
#include <QtGlobal>
#include <vector>

class Connection;

// The reader's side of the rhyme tables of the content database (catalogue/schema.h:
// rhyme_group, rhyme_use), which the rhyme dictionary reads.
namespace rhymetables {

// Whether the catalogue has them; a catalogue built before them has not.
bool present(Connection &content);
// The regulated poems rhymed in a 平水韵 group (1-106), in id order.
std::vector<qint64> worksRhymedIn(Connection &content, int group);
// How many regulated poems rhyme on each character.
QHash<char32_t, int> uses(Connection &content);

} // namespace rhymetables
