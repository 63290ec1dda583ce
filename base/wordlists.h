#pragma once

#include <QString>
#include <QStringList>

// The words of the window's dynasty, genre and category lists, as the catalogue stores
// them. The builder classifies works into these words and the window offers them; one list
// serves both.
namespace wordlists {

// 秦 … 现代: the dynasty list, and the dynasty condition after its first item.
const QStringList &dynasties();
// 五律 … 六古: the genre condition after its first item.
const QStringList &genres();
// 怀古 … 抒怀: the category condition after its first item.
const QStringList &categories();

// The genres the catalogue stores that the genre list does not offer: 词 and 古文.
const QStringList &unlistedGenres();

// The first item of each condition: no condition.
QString anyDynasty();  // 朝代不限
QString anyGenre();    // 体裁不限
QString anyCategory(); // 类别不限

// What a dynasty item matches in the catalogue's nd: 五代 → 五, 魏晋 → 晋, else itself.
QString dynastyFilterText(const QString &dynasty);

} // namespace wordlists
