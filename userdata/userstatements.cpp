/*
 * Builds the SQL text the user store runs, as byte strings put together from the table and column
 * names in the header; nothing here touches a database. The insert and export statements share one
 * column order, the work and its four texts first, then what belongs to the table. Callers bind
 * and read by number, so a change of order here must be matched where the statements are used.
 */
#include "userdata/userstatements.h"

#include "base/gbk.h"

namespace usersql {

namespace {

const QByteArray folderTable = folders;
const QByteArray favouriteTable = favourites;
const QByteArray historyTable = history;

// "work, title, author, dynasty, first_line", each text column through `wrap` ("%" the
// column) where one is given.
QByteArray poemColumns(const QByteArray &prefix = {}, const QByteArray &wrap = {}) {
    QByteArray out = prefix + "work";
    for (const char *column : poemTexts) {
        const QByteArray name = prefix + column;
        // replace() changes its object in place, so each column works on a fresh copy of the
        // pattern: "f(%)" gives f(title), then f(author).
        out += ", " + (wrap.isEmpty() ? name : QByteArray(wrap).replace("%", name));
    }
    return out;
}

// For favourites this gives "favourite(work, title, author, dynasty, first_line, folder, added)".
// Naming the columns frees the inserts from the table's own order, where folder comes first.
QByteArray kept(const char *table, const char *when) {
    return QByteArray(table) + '(' + poemColumns() + ", " + when + ')';
}

} // namespace

// The primary keys carry rules other statements lean on: a work once per folder, and once in the
// history. SQLite carries out the cascade only on a connection with foreign keys on.
QList<QByteArray> createTables() {
    QByteArray texts;
    for (const char *column : poemTexts)
        texts += QByteArray(", ") + column + " TEXT";
    return {"CREATE TABLE IF NOT EXISTS " + folderTable +
                "(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, made INTEGER NOT NULL)",
            "CREATE TABLE IF NOT EXISTS " + favouriteTable + "(folder INTEGER NOT NULL " +
                "REFERENCES " + folderTable + "(id) ON DELETE CASCADE, work INTEGER NOT NULL" +
                texts + ", added INTEGER NOT NULL, PRIMARY KEY(folder, work))",
            "CREATE INDEX IF NOT EXISTS favourite_added ON " + favouriteTable + "(folder, added)",
            "CREATE TABLE IF NOT EXISTS " + historyTable + "(work INTEGER PRIMARY KEY" + texts +
                ", opened INTEGER NOT NULL, seq INTEGER NOT NULL)",
            "CREATE INDEX IF NOT EXISTS history_opened ON " + historyTable + "(opened, seq)"};
}

QByteArray folderByName() {
    return "select id from " + folderTable + " where name = ?";
}

QByteArray addFolder() {
    return "insert into " + folderTable + "(name, made) values(?, ?)";
}

QByteArray renameFolder() {
    return "update " + folderTable + " set name = ? where id = ?";
}

QByteArray deleteFolder() {
    return "delete from " + folderTable + " where id = ?";
}

QByteArray folderExists() {
    return "select 1 from " + folderTable + " where id = ?";
}

// The left join keeps empty folders, and count(v.work) skips their null row, giving 0 where
// count(*) would give 1.
QByteArray foldersCounted() {
    return "select f.id, f.name, count(v.work) from " + folderTable + " f left join " +
           favouriteTable + " v on v.folder = f.id group by f.id order by f.name";
}

QByteArray foldersHolding() {
    return "select f.id, f.name from " + folderTable + " f join " + favouriteTable +
           " v on v.folder = f.id where v.work = ? order by f.name";
}

QByteArray folderNames() {
    return "select name from " + folderTable + " order by name";
}

// The folder is ?1 but stands sixth, after the texts. A poem already in the folder keeps its old
// row and date, and the statement then reports no change, which merge() counts as present.
QByteArray addFavourite() {
    return "insert or ignore into " + kept(favourites, "folder, added") +
           " values(?2, ?3, ?4, ?5, ?6, ?1, ?7)";
}

// The first ? is the target folder, the second the source; the date of adding is copied along.
QByteArray copyFolder() {
    return "insert or ignore into " + kept(favourites, "folder, added") + " select " +
           poemColumns() + ", ?, added from " + favouriteTable + " where folder = ?";
}

QByteArray copyFavourite() {
    return "insert or ignore into " + kept(favourites, "folder, added") + " select " +
           poemColumns() + ", ?1, added from " + favouriteTable +
           " where folder = ?2 and work = ?3";
}

QByteArray removeFavourite() {
    return "delete from " + favouriteTable + " where folder = ? and work = ?";
}

// On an empty history max is null, so the first number is 1; after 41 comes 42.
QByteArray nextSeq() {
    return "select coalesce(max(seq), 0) + 1 from " + historyTable;
}

QByteArray trimHistory() {
    return "delete from " + historyTable + " where work not in (select work from " + historyTable +
           " order by opened desc, seq desc limit ?)";
}

// The primary key on work makes the replacement drop the poem's older row, texts and all.
QByteArray recordOpened() {
    return "insert or replace into " + kept(history, "opened, seq") +
           " values(?, ?, ?, ?, ?, ?, ?)";
}

QByteArray removeOpened() {
    return "delete from " + historyTable + " where work = ?";
}

QByteArray clearHistory() {
    return "delete from " + historyTable;
}

QByteArray historyOrder() {
    return "select work, opened, seq from " + historyTable;
}

// The rowid settles equal dates in the order the rows were inserted.
QByteArray allFavourites() {
    return "select " + poemColumns("v.") + ", f.name, v.added from " + favouriteTable + " v join " +
           folderTable + " f on f.id = v.folder order by f.name, v.added, v.rowid";
}

QByteArray allHistory() {
    return "select " + poemColumns() + ", opened from " + historyTable + " order by opened, seq";
}

namespace {

// id, 作品, 作者, 朝代 and the date of `when` as the lists name them.
QByteArray listColumns(const QByteArray &text, const char *when, const char16_t *whenName) {
    const auto wrapped = [&text](const char *column) {
        return text.isEmpty() ? QByteArray(column) : QByteArray(text).replace("%", column);
    };
    // SQLite takes bytes from 0x80 up as part of a name, so these GBK names stand unquoted; a
    // character whose second byte is ASCII might not. The stored milliseconds become whole seconds
    // by integer division: 1999 / 1000 is 1.
    return "select work as id, " + wrapped("title") + " as " + gbk::encode(u"作品") + ", " +
           wrapped("author") + " as " + gbk::encode(u"作者") + ", " + wrapped("dynasty") + " as " +
           gbk::encode(u"朝代") + ", strftime('%Y-%m-%d %H:%M', " + when +
           " / 1000, 'unixepoch', 'localtime') as " + gbk::encode(whenName);
}

} // namespace

// Sorts by the stored milliseconds, not the displayed minute, so poems added within one minute
// keep their order.
QByteArray favouritesList(qint64 folder, const QByteArray &text) {
    // A number the program holds, as its digits: the list's statement takes no values.
    return listColumns(text, "added", u"收藏时间") + " from " + favouriteTable +
           " where folder = " + QByteArray::number(folder) + " order by added desc, rowid desc";
}

QByteArray historyList(const QByteArray &text) {
    return listColumns(text, "opened", u"阅读时间") + " from " + historyTable +
           " order by opened desc, seq desc";
}

} // namespace usersql
