#pragma once

#include "pinyin/cipu.h"

#include <QtGlobal>
#include <vector>

class Connection;

// The catalogue's ci of a tune (本调作品), in the catalogue's order: the works of genre 词
// whose title names the tune. Where a tune of the same name with or without a musical
// form's mark (浪淘沙, 浪淘沙令) is in the books, a ci named by either is the one's whose
// pattern its length fits (cipu::fit).
namespace tuneworks {

std::vector<qint64> find(Connection &index, Connection &content, const cipu::Tune &tune,
                         const cipu::Tables &tables = cipu::builtIn());

} // namespace tuneworks
