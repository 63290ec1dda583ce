#pragma once

// How well known each work is, as the index file keeps it beside its tables: one row a
// work, rd 0 where nothing is known, higher for better known works (docs/CATALOGUE.md).
// A catalogue of an older build has no such table; its lists keep the order of the ids.
namespace fametable {

inline constexpr const char *table = "fame"; // id INTEGER PRIMARY KEY, rd INTEGER NOT NULL
inline constexpr const char *create = "CREATE TABLE fame(id INTEGER PRIMARY KEY, rd INTEGER NOT "
                                      "NULL)";
// Reads the ids most famous first, ties by id, without sorting.
inline constexpr const char *createIndex = "CREATE INDEX fame_rd ON fame(rd DESC, id)";

} // namespace fametable
