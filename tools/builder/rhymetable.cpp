#include "tools/builder/rhymetable.h"

#include "base/gbk.h"
#include "pinyin/analysis.h"
#include "pinyin/rhymebook.h"
#include "pinyin/verseform.h"
#include "tools/builder/parallel.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace rhymetable {

Rows rowsOf(const std::vector<CatalogueWork> &works) {
    // Each poem's rhymes depend on the poem alone: found on every core, each in its own slot,
    // then counted in id order.
    struct Found {
        int group = 0;
        QSet<char32_t> rhyming; // each character once, where it rhymes in the poem's group
    };
    std::vector<Found> found(works.size());
    rhymebook::RhymeBook::standard().members(1); // read whole: the threads look it up unlocked
    parallel::forEach(works.size(), [&](std::size_t i) {
        if (!verseform::isRegulated(gbk::decode(works[i].tc).trimmed()))
            return;
        const std::vector<rhyme::LineEnd> ends = analysis::lineEndsOf(gbk::decode(works[i].nr));
        const rhyme::Rhymes rhymes = rhyme::regulated(ends);
        found[i].group = rhymes.group;
        if (rhymes.group == 0)
            return;
        for (std::size_t k = 0; k < ends.size(); ++k)
            if (rhymes.lines[k] && rhymes.lines[k]->status == rhyme::Status::Rhyme)
                found[i].rhyming.insert(ends[k].character);
    });
    Rows rows;
    QHash<char32_t, int> uses;
    for (std::size_t i = 0; i < works.size(); ++i) {
        if (found[i].group == 0)
            continue;
        rows.groups.emplace_back(qint64(i + 1), found[i].group);
        for (const char32_t c : std::as_const(found[i].rhyming))
            ++uses[c];
    }
    found.clear();
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        const char32_t c = it.key();
        const QByteArray bytes = gbk::encode(QString::fromUcs4(&c, 1));
        if (gbk::decode(bytes) == QString::fromUcs4(&c, 1)) // GBK holds it
            rows.uses.emplace_back(bytes, it.value());
    }
    std::sort(rows.uses.begin(), rows.uses.end());
    // Two characters may fold to the same GBK bytes: one row each, their counts together.
    std::vector<std::pair<QByteArray, int>> merged;
    for (const auto &row : rows.uses) {
        if (!merged.empty() && merged.back().first == row.first)
            merged.back().second += row.second;
        else
            merged.push_back(row);
    }
    rows.uses = std::move(merged);
    return rows;
}

} // namespace rhymetable
