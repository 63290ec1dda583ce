#pragma once

#include <QString>

// A store of version 1 kept the texts of its poems in GBK; version 2 keeps them in UTF-8,
// as it keeps folder names. The move is made on a copy (name.migrating), in one
// transaction, and checked; only then is the old file renamed to name.v1, where it stays,
// and the copy put in its place. A process that dies or a disk that fills midway leaves
// the old file whole at its name (or at name.v1, with the copy beside it, which
// recoverCutMigration() puts right).
namespace storemigration {

inline constexpr int fromVersion = 1;
inline constexpr int toVersion = 2;

// Where a migration was cut short: the copy goes, and an old file already renamed comes
// back to its name. Throws AppError where a file cannot be moved.
void recoverCutMigration(const QString &path);

enum class Result { Migrated, Damaged };
// Moves the version-1 store at path to version 2. Damaged: what the file holds cannot be
// moved as it is (the copy does not check out); the file is left as it is. Throws AppError
// for any other failure (a full disk, a lock held beyond the wait), the file left as it is.
Result toUtf8(const QString &path, int busyWaitMs);

} // namespace storemigration
