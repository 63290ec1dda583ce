#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <utility>
#include <vector>

class Connection;

// The content database's index of neighbouring character pairs: for every pair of
// double-byte characters that stand next to each other in a poem's text (as the GBK-aware
// like steps through it), and for every double-byte character alone, the ids of the works
// whose text holds it. A content search whose term holds a double-byte character reads
// only the works that hold all its pairs and characters instead of every text.
namespace pairindex {

// The table the builder writes into the content database is schema::content::pairs: a pair
// is the two characters' GBK codes, first << 16 | second; a character alone is its code
// (below 0x10000, where no pair is, as a lead byte is at least 0x81); its ids are
// ascending, each the difference to the one before as a base-128 varint. A character's code
// with beforeSingleByte added: the works where it stands before a single-byte character;
// with afterSingleByte, after one (for a '_' between two characters, catalogue/pairbridge.h).
// A catalogue built before the characters' rows has the pairs only.
inline constexpr quint32 beforeSingleByte = 0x10000;
inline constexpr quint32 afterSingleByte = 0x20000;

// The pair keys of a text, in order, with repeats.
std::vector<quint32> pairsOf(const QByteArray &text);
QByteArray encodeIds(const std::vector<qint64> &ascending);
// The rows of the table for the texts of works 1, 2, 3...: each pair and each character
// with its ids encoded, in key order. Built on `threads` threads, the same rows whatever
// their number; 0: one a core, four at most, as each thread's heap adds to the build's peak.
std::vector<std::pair<quint32, QByteArray>> tableRows(const std::vector<const QByteArray *> &texts,
                                                      int threads = 0);
std::vector<qint64> decodeIds(QByteArrayView blob);

// Whether the pairs alone answer a content search for the term, on a catalogue of any
// build: two or more characters, each double-byte (so no wildcard, no letter, no lone byte).
bool canAnswer(const QByteArray &term);
// Whether the index narrows a content search for the term to the works that hold its
// double-byte characters: it holds one (a wildcard or a letter beside it or not). A term
// of one character alone, or of characters apart, needs the characters' rows.
bool narrows(const QByteArray &term);

// The ids of the works whose text holds the term, in id order: exactly what
// `select id from sici where nr like '%term%'` returns, "%" and "_" keeping their meaning;
// the works the index leaves are matched with the GBK-aware like. Nothing where the index
// cannot narrow the term or the catalogue has no index (an older build): then that
// statement must run. Throws AppError when a statement fails.
std::optional<std::vector<qint64>> hits(Connection &content, const QByteArray &term);

// The same for a term that is one key of the index (one double-byte character, or two side
// by side, with nothing else), as the index stores them (encodeIds): a character that every
// other work holds is handed on without decoding its ids. Empty where no work holds it;
// nothing where the term is no single key or the catalogue lacks its row kind (hits()
// answers then).
std::optional<QByteArray> storedHits(Connection &content, const QByteArray &term);

} // namespace pairindex
