#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// Opens a database file with sqlite3_open_v2's flags, extended result codes on, and gives
// it the key when there is one. The reader and the builder open their files through it.
// Throws AppError with the library's message; nothing stays open then.
sqlite3 *openDatabase(const QString &path, int flags, const QByteArray &key);
