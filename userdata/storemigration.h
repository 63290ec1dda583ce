#pragma once

#include <QString>

// A store of version 1 kept the texts of its poems in GBK; version 2 keeps them in UTF-8,
// as it keeps folder names. The move is made on a copy (name.migrating), in one
// transaction, and checked; only then is the old file copied to name.v1, where it stays,
// and the new one renamed over it in one step. A process that dies or a disk that fills
// midway leaves the old file whole at its name; one copy of the reader moves it at a time
// (name.migrating.lock).
namespace storemigration {

inline constexpr int fromVersion = 1;
inline constexpr int toVersion = 2;

// Where a move was cut short, its copy goes (not while another copy of the reader makes it).
void removeLeftCopy(const QString &path);

enum class Result { Migrated, Damaged };
// Moves the version-1 store at path to version 2. Damaged: what the file holds cannot be
// moved as it is (the copy does not check out); the file is left as it is. Throws AppError
// for any other failure (a full disk, a lock held beyond the wait, another program that has
// the file open), the file left as it is. Migrated also where another copy of the reader
// moved it meanwhile.
Result toUtf8(const QString &path, int busyWaitMs);

} // namespace storemigration
