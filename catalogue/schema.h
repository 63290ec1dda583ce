#pragma once

#include <QByteArray>
#include <span>

// The tables and columns of the two catalogue files: the builder makes them from these
// definitions, and the reader's statements name them through them. A column's name is the
// catalogue's own short one; what it holds is said beside it.
namespace schema {

struct Column {
    const char *name;
    const char *type; // as it stands in CREATE TABLE
};

struct Table {
    const char *name;
    std::span<const Column> columns;
};

// Column names, in the files' own words.
inline constexpr char id[] = "id";            // a work's number, the same in both files
inline constexpr char title[] = "tm";         // 标题
inline constexpr char author[] = "zz";        // 作者
inline constexpr char dynasty[] = "nd";       // 朝代
inline constexpr char genre[] = "tc";         // 体裁
inline constexpr char category[] = "lb";      // 类别
inline constexpr char biography[] = "js";     // a poet's 小传
inline constexpr char text[] = "nr";          // the poem
inline constexpr char notes[] = "zs";         // 注释
inline constexpr char translation[] = "yw";   // 译文
inline constexpr char appreciation[] = "jx";  // 赏析
inline constexpr char pair[] = "pair";        // two neighbouring characters as one number
inline constexpr char pairIds[] = "ids";      // the works that hold the pair
inline constexpr char workTones[] = "sl";     // a work's tones, one per Han character
inline constexpr char character[] = "zi";     // one character
inline constexpr char characterTone[] = "sd"; // the tone its works agree on
inline constexpr char fame[] = "rd";          // how well known a work is (docs/CATALOGUE.md)
inline constexpr char fameRank[] = "pm";      // 排名: a work's place in fame order, 1 first
inline constexpr char rhymeGroup[] = "yun";   // a 平水韵 group, 1-106 (pinyin/rhymebook.h)
inline constexpr char rhymeUses[] = "cs";     // how many regulated poems rhyme on a character
inline constexpr char workTotal[] = "n";      // how many works sici holds
inline constexpr char collection[] = "jj";    // the collections (集) that hold a work's text
inline constexpr char mainText[] = "zb";      // the id of a poem's main text (主本)

// sici.idb, the index, keyed: every work's heading, the poets, and tmpid, an empty table
// the reader does not read: the file format has it, and other programs may look for it.
namespace index {
inline constexpr Column workColumns[] = {
    {id, "INTEGER PRIMARY KEY"}, {title, "TEXT"}, {author, "TEXT"},
    {dynasty, "TEXT"},           {genre, "TEXT"}, {category, "TEXT"}};
inline constexpr Table works{"sici", workColumns};
inline constexpr Column poetColumns[] = {{author, "TEXT"}, {dynasty, "TEXT"}, {biography, "TEXT"}};
inline constexpr Table poets{"poet", poetColumns};
inline constexpr Column stagingColumns[] = {{id, "INTEGER PRIMARY KEY"}};
inline constexpr Table staging{"tmpid", stagingColumns};
// A row a work: rd 0 where nothing is known, higher for better known works. A catalogue of
// an older build has none; its lists keep the order of the ids. No index orders it: the
// lists in fame order read the works' copy below instead.
inline constexpr Column fameColumns[] = {{id, "INTEGER PRIMARY KEY"}, {fame, "INTEGER NOT NULL"}};
inline constexpr Table fame{"fame", fameColumns};
// The works' headings again, stored in the order 按热度排序 gives: pm is a work's place,
// 1 the most famous, equal figures by id. A search in fame order reads it in its own order
// and stops at the rows the grid asks for, with no sort; its index on zz gives a poet's
// works in the same order. A catalogue built before it has none: its lists in fame order
// sort their matches.
inline constexpr Column rankedColumns[] = {{fameRank, "INTEGER PRIMARY KEY"},
                                           {id, "INTEGER NOT NULL"},
                                           {title, "TEXT"},
                                           {author, "TEXT"},
                                           {dynasty, "TEXT"},
                                           {genre, "TEXT"},
                                           {category, "TEXT"}};
inline constexpr Table ranked{"sici_rd", rankedColumns};
// One row, the number of works sici holds: the window's caption reads it at the start,
// where counting a table's rows reads every page of it. A catalogue built before it has
// none; then the works are counted.
inline constexpr Column countColumns[] = {{workTotal, "INTEGER NOT NULL"}};
inline constexpr Table count{"sici_count", countColumns};
// A row a work: the collections of the data set that hold its text (全唐诗, 唐诗三百首、千家诗),
// for its tooltip and the poem view's 另见.
inline constexpr Column sourceColumns[] = {{id, "INTEGER PRIMARY KEY"}, {collection, "TEXT"}};
inline constexpr Table sources{"sici_jj", sourceColumns};
// A row for each text of a poem the catalogue holds in several texts: zb is the id of the
// poem's main text (its own row too), the group's smallest id. 另见 and the history join a
// poem's texts through it. A catalogue built before it has neither table.
inline constexpr Column poemTextColumns[] = {{id, "INTEGER PRIMARY KEY"},
                                             {mainText, "INTEGER NOT NULL"}};
inline constexpr Table poemTexts{"sici_zb", poemTextColumns};
inline constexpr char poemTextIndex[] = "sici_zb_zb"; // a poem's texts by its main text
// The title filter's range over titles, and the display's look-up of a poet.
inline constexpr char titleIndex[] = "sici_tm";
inline constexpr char poetIndex[] = "poet_zz";
inline constexpr char rankedAuthorIndex[] = "sici_rd_zz"; // a poet's works in fame order
} // namespace index

// sici.dbf, the content: every work's text and sections, the index of character pairs, and
// the tones of verse.
namespace content {
inline constexpr Column workColumns[] = {{id, "INTEGER PRIMARY KEY"},
                                         {text, "TEXT"},
                                         {notes, "TEXT"},
                                         {translation, "TEXT"},
                                         {appreciation, "TEXT"}};
inline constexpr Table works{"sici", workColumns};
inline constexpr Column pairColumns[] = {{pair, "INTEGER PRIMARY KEY"}, {pairIds, "BLOB"}};
inline constexpr Table pairs{"nr_pairs", pairColumns};
inline constexpr Column workToneColumns[] = {{id, "INTEGER PRIMARY KEY"}, {workTones, "TEXT"}};
inline constexpr Table tones{"strains", workToneColumns};
inline constexpr Column characterToneColumns[] = {{character, "TEXT PRIMARY KEY"},
                                                  {characterTone, "TEXT"}};
inline constexpr Table characterTones{"tone", characterToneColumns};
// The rhyme group of each regulated poem whose group is found, and how often each character
// rhymes in them: the rhyme dictionary's 同韵的诗 and the order of a group's characters. A
// catalogue built before them has neither.
inline constexpr Column workRhymeColumns[] = {{id, "INTEGER PRIMARY KEY"}, {rhymeGroup, "INTEGER"}};
inline constexpr Table workRhymes{"rhyme_group", workRhymeColumns};
inline constexpr Column rhymeUseColumns[] = {{character, "TEXT PRIMARY KEY"},
                                             {rhymeUses, "INTEGER"}};
inline constexpr Table rhymeUses{"rhyme_use", rhymeUseColumns};
} // namespace content

// "name(column TYPE, …)", as CREATE TABLE and CREATE TEMP TABLE take it.
QByteArray definition(const Table &table);
// "CREATE TABLE name(column TYPE, …);"
QByteArray create(const Table &table);
// "INSERT INTO name(column, …) VALUES (?, …)", every column bound in order.
QByteArray insert(const Table &table);

} // namespace schema
