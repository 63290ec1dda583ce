#pragma once

#include "userdata/userstore.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Favourites, folders and history as one JSON file, to keep elsewhere or take to another
// reader:
//
//   { "format": "molanyinyuan-userdata", "version": 1,
//     "folders": [ "我的收藏", "宋词" ],
//     "favourites": [ { "folder": "我的收藏", "added": "2026-12-16T12:00:00.000Z",
//                       "poem": { "id": 1, "title": "静夜思", "author": "李白",
//                                 "dynasty": "唐", "firstLine": "床前明月光，疑是地上霜。" } } ],
//     "history": [ { "opened": "2026-12-16T12:01:00.000Z", "poem": { … } } ] }
//
// Texts are UTF-8, written as they are. "folders" lists every folder, the empty ones too;
// files written before it was there have none, and still import. A poem is found again by
// its id where the title and author there are its own, else by title and author (and first
// line), so a catalogue built with other ids finds it. docs/USERDATA.md describes the file.
namespace exchange {

inline constexpr char format[] = "molanyinyuan-userdata";
inline constexpr int version = 1;
// A larger file is no export of ours.
inline constexpr qint64 maxFileBytes = 64 << 20;

struct Contents {
    QStringList folders;
    QList<UserStore::Entry> entries;
    // For each entry, its poem's title and author as the file writes them (characters GBK
    // lacks too, of any length), for the messages that name a poem.
    QStringList titles, authors;
};

QByteArray toJson(const QList<UserStore::Entry> &entries, const QStringList &folders);
// Throws AppError with one message, in the user's words and ending in its full stop, for a
// file that is not JSON, is cut short, is some other program's, was written by a newer
// version, or names a folder no person would type or an id beyond what the store keeps (the
// line of the file is named).
Contents fromJson(const QByteArray &json);

} // namespace exchange
