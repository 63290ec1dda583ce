#pragma once

#include <QByteArrayView>

struct sqlite3;

// LIKE over GBK text: '%' matches any run of characters, '_' exactly one character,
// ASCII letters match either case. A double-byte character is one unit, so its trail
// byte is never taken for a wildcard or a letter.
bool gbkLike(QByteArrayView pattern, QByteArrayView value);

// Replaces SQLite's built-in like(X,Y), which steps through UTF-8, on one connection.
// Returns the SQLite result code.
int registerGbkLike(sqlite3 *db);
