/*
 * Filters the tunes by the typed text and sorts what is found. findTunes runs tuneMatches over
 * tables.tunes, keeps the indices of the matches and orders them by the ranks from nameRanks.
 * Those are kept in static storage between calls with the same tables, so a later search compares
 * integers instead of collating names.
 */
#include "pinyin/tuneindex.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace cipu {

namespace {

QString folded(const QString &typed) {
    QString out;
    for (QChar c : typed)
        if (!c.isSpace())
            out += c.toLower();
    return out;
}

// Each tune's place in the order of its usual name, made once.
const std::vector<int> &nameRanks(const Tables &tables) {
    static const Tables *madeFor = nullptr;
    static std::vector<int> ranks;
    if (madeFor != &tables) {
        QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
        std::vector<int> order(tables.tunes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // Stable, so tunes whose names collate as equal keep their order in the table.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return collator.compare(tables.tunes[size_t(a)].name(),
                                    tables.tunes[size_t(b)].name()) < 0;
        });
        // Turns the order inside out: with order {2, 0, 1} tune 2 comes first, so ranks becomes
        // {1, 2, 0}.
        ranks.assign(order.size(), 0);
        for (size_t r = 0; r < order.size(); ++r)
            ranks[size_t(order[r])] = int(r);
        madeFor = &tables;
    }
    return ranks;
}

} // namespace

bool tuneMatches(const Tune &tune, const QString &typed) {
    // Text of blanks alone folds to nothing and so matches too.
    const QString text = folded(typed);
    if (text.isEmpty())
        return true;
    for (const QString &name : tune.names)
        if (name.contains(text))
            return true;
    for (const QString &pinyin : tune.pinyin)
        if (pinyin.startsWith(text))
            return true;
    return false;
}

std::vector<int> findTunes(const QString &typed, TuneOrder order, const Tables &tables) {
    std::vector<int> found;
    for (size_t i = 0; i < tables.tunes.size(); ++i)
        if (tuneMatches(tables.tunes[i], typed))
            found.push_back(int(i));
    const std::vector<int> &ranks = nameRanks(tables);
    std::sort(found.begin(), found.end(), [&](int a, int b) {
        if (order == TuneOrder::ByLength) {
            const int la = tables.tunes[size_t(a)].length, lb = tables.tunes[size_t(b)].length;
            if (la != lb)
                return la < lb;
        }
        // No two tunes share a rank, so this settles every tie in length.
        return ranks[size_t(a)] < ranks[size_t(b)];
    });
    return found;
}

} // namespace cipu
