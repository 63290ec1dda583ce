#pragma once

#include <QString>
#include <vector>

// Where the rhyme of old-style verse falls in its lines, and which verse the rhyme book
// cannot judge at all.
namespace rhymeends {

// Verse of a dynasty before the Tang (先秦, 汉, 魏晋, 南北朝, 隋: 诗经, 楚辞, 汉魏六朝 verse)
// rhymed by the sounds of its own age, which 平水韵 (drawn up from the Tang rhymes) does not
// hold: the rhyme book gives it no group, no 出韵 and no 换韵.
bool isBeforeTang(const QString &dynasty);

// The particles that end a line after its rhyme (虚字脚: 之 兮 也 矣 乎 哉 焉 …).
bool isParticle(const QString &character);

// For each line (its Han characters), the place of the character its rhyme falls on: the
// last, or the one before a closing particle where that particle is 兮, or ends one of the
// two lines before or after too (左右流之 / 窈窕淑女 / 寤寐求之: 流 and 求). A particle alone at a
// line end stays its rhyme: 之 and 焉 are rhymes of their own in 支 and 先 of Tang verse.
std::vector<std::size_t> rhymePlaces(const std::vector<std::vector<QString>> &lines);

} // namespace rhymeends
