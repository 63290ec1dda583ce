#pragma once

#include <QtGlobal>
#include <vector>

class Connection;

// A '_' between two double-byte characters of a content search's term, narrowed by the
// index of pairs: the works where the first character stands before some character x that
// stands before the second (the pairs a·x and x·b, for every x that follows a), and those
// where both stand beside a single-byte character (pairindex's rows for that). Every work
// whose text holds a, one character, then b is among them. Ascending ids; throws AppError
// when a statement fails.
namespace pairbridge {

std::vector<qint64> worksWithOneBetween(Connection &content, quint32 a, quint32 b);

} // namespace pairbridge
