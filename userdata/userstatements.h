#pragma once

#include <QByteArray>
#include <QList>

// Every statement run on the user store, its tables and columns named once here. Values
// are bound (?), never written into the text; only the lazy lists, which take no values,
// are given a folder's id as its digits.
namespace usersql {

inline constexpr char folders[] = "folder";       // id, name (UTF-8), made
inline constexpr char favourites[] = "favourite"; // folder, a kept poem, added
inline constexpr char history[] = "history";      // a kept poem, opened, seq

// The text columns of a kept poem (KeptPoem's title, author, dynasty, firstLine), in both
// tables of poems; the work's id beside them is `work`.
inline constexpr const char *poemTexts[] = {"title", "author", "dynasty", "first_line"};

// The tables and indexes of a new store, one statement each.
QList<QByteArray> createTables();

QByteArray folderByName();   // id of the folder ?1
QByteArray addFolder();      // name ?1, made ?2
QByteArray renameFolder();   // name ?1 of folder ?2
QByteArray deleteFolder();   // folder ?1 and what it holds
QByteArray folderExists();   // 1 where folder ?1 is there
QByteArray foldersCounted(); // id, name, poems held; by name
QByteArray foldersHolding(); // id, name of the folders holding work ?1; by name
QByteArray folderNames();    // every name, by name

QByteArray addFavourite();    // folder ?1, work ?2, its texts ?3-?6, added ?7; kept once
QByteArray copyFolder();      // into folder ?1 what folder ?2 holds; kept once
QByteArray copyFavourite();   // into folder ?1 work ?3 of folder ?2; kept once
QByteArray removeFavourite(); // from folder ?1 work ?2

QByteArray nextSeq();      // the next number of the history's order
QByteArray trimHistory();  // keeps the ?1 newest entries
QByteArray recordOpened(); // work ?1, its texts ?2-?5, opened ?6, seq ?7; replaces
QByteArray removeOpened(); // work ?1
QByteArray clearHistory();
QByteArray historyOrder(); // work, opened, seq of every entry

// Everything, for export: work, the texts, folder name, added; then work, the texts,
// opened; each oldest first.
QByteArray allFavourites();
QByteArray allHistory();

// The lists the window shows, their columns named in catalogue text (GBK): id, 作品, 作者,
// 朝代, and the date. `text` wraps a column of poem text as the list gives it.
QByteArray favouritesList(qint64 folder, const QByteArray &text);
QByteArray historyList(const QByteArray &text);

} // namespace usersql
