#pragma once

#include <QByteArray>
#include <optional>
#include <utility>
#include <vector>

class Connection;

// The content database's index of neighbouring character pairs: for every pair of
// double-byte characters that stand next to each other in a poem's text (as the GBK-aware
// like steps through it), the ids of the works whose text holds it. A content search for
// a term of double-byte characters reads the works that hold all its pairs instead of
// every text.
namespace pairindex {

// The table the builder writes into the content database is schema::content::pairs: a pair
// is the two characters' GBK codes, first << 16 | second; its ids are ascending, each the
// difference to the one before as a base-128 varint.

// The pair keys of a text, in order, with repeats.
std::vector<quint32> pairsOf(const QByteArray &text);
QByteArray encodeIds(const std::vector<qint64> &ascending);
// The rows of the table for the texts of works 1, 2, 3...: each pair with its ids
// encoded, in pair order.
std::vector<std::pair<quint32, QByteArray>> tableRows(const std::vector<const QByteArray *> &texts);
std::vector<qint64> decodeIds(const QByteArray &blob);

// Whether the index can answer a content search for the term: two or more characters,
// each double-byte (so no wildcard, no letter, no lone byte).
bool canAnswer(const QByteArray &term);

// The ids of the works whose text holds the term, in id order: exactly what
// `select id from sici where nr like '%term%'` returns. Nothing where the index cannot
// answer the term or the catalogue has no index (an older build): then that statement
// must run. Throws AppError when a statement fails.
std::optional<std::vector<qint64>> hits(Connection &content, const QByteArray &term);

} // namespace pairindex
