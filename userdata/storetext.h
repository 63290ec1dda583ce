#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct sqlite3;

// The user store keeps its texts in UTF-8; the program hands poems' texts about as
// catalogue text (GBK). Every text of a poem passes through here on its way in or out.
namespace storetext {

QByteArray stored(const QByteArray &catalogueText); // GBK to UTF-8
QByteArray catalogue(QByteArrayView storedText);    // UTF-8 to GBK

// The SQL functions of a store's connection: as_catalogue(text), the UTF-8 text as GBK, for
// the lazy lists the window reads as catalogue text; from_catalogue(text), GBK bytes as
// UTF-8, for the move of a version-1 store. Null stays null.
int registerFunctions(sqlite3 *db);

} // namespace storetext
