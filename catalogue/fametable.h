#pragma once

// How well known each work is, as the index file keeps it beside its tables: one row a
// work, rd 0 where nothing is known, higher for better known works (docs/CATALOGUE.md).
// A catalogue of an older build has no such table; its lists keep the order of the ids.
// No index orders it: a search sorts its own matches (a few hundred, a few thousand),
// where walking the whole table in fame order to find them would read every work.
namespace fametable {

inline constexpr const char *table = "fame"; // id INTEGER PRIMARY KEY, rd INTEGER NOT NULL
inline constexpr const char *create = "CREATE TABLE fame(id INTEGER PRIMARY KEY, rd INTEGER NOT "
                                      "NULL)";

} // namespace fametable
