#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Every statement run on the content file sici.dbf: the texts and sections of the works,
// the index of character pairs, the tones of verse. Tables and columns are named by
// catalogue/schema.h; values enter as SQL string literals with quotes doubled.
namespace contentsql {

// Run when the content file opens: a page cache of 64 MiB, which holds every text of the
// full catalogue (its table of texts is 50.5 MiB).
QList<QByteArray> openingStatements();

// One work's content by id, at most one row: the same text as the index's
// indexsql::displayRequest.
QByteArray displayRequest(const QByteArray &id);
// The ids whose text contains the term (a like, "%" and "_" keep their meaning), by id.
QByteArray contentHits(const QByteArray &text);
// One work's text, its id bound as the statement's one parameter.
QByteArray textById();
// The works that hold a pair of characters, or one character (pairindex::characterKey).
QByteArray pairIds(quint32 pair);
// The ids of two keys side by side (one row, none where either has no row), the keys bound
// as the statement's two parameters.
QByteArray twoPairIdsBound();
// For each pair a·x whose key lies between the first two bound (the pairs that start with
// one character a), the ids of a·x and of x·b, b the third bound; only where both exist.
QByteArray pairsBridging();
// Whether the pair index also holds the rows of single characters; and those of a
// character beside a single byte (pairindex::beforeSingleByte).
QByteArray anyCharacterRow();
QByteArray anySingleByteNeighbourRow();
// A work's own tones, and every character's agreed tone.
QByteArray workTones(qint64 id);
QByteArray characterTones();
// Every text, for the characters the catalogue holds.
QByteArray texts();

} // namespace contentsql
