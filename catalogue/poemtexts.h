#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

class Connection;

// The reader's side of the index's tables of poems and their texts (catalogue/schema.h:
// sici_jj, sici_zb): which collections hold a work's text, and which works are other texts
// of its poem.
namespace poemtexts {

// Whether the catalogue has them; a catalogue built before them has not.
bool present(Connection &index);
// The collections that hold a work's text (catalogue text, joined with 、); empty where the
// catalogue does not say.
QByteArray collectionOf(Connection &index, qint64 id);
// The other texts of a work's poem, main text first, then by id; none for a poem the
// catalogue holds in one text.
std::vector<qint64> otherTextsOf(Connection &index, qint64 id);

} // namespace poemtexts
