#include "userdata/resolve.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>

namespace importing {

namespace {

// The places of the history entries, newest first as the history orders them.
QList<qsizetype> historyNewestFirst(const QList<UserStore::Entry> &entries) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<qsizetype> order;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].folder.isEmpty())
            order.append(i);
    }
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const qint64 ta = std::min(entries[a].when, now), tb = std::min(entries[b].when, now);
        return ta != tb ? ta > tb : a > b;
    });
    return order;
}

} // namespace

Resolved resolve(const QList<UserStore::Entry> &entries, const Find &find) {
    QList<qsizetype> lookups;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i].folder.isEmpty())
            lookups.append(i);
    }
    const qsizetype favourites = lookups.size();
    lookups += historyNewestFirst(entries);

    Resolved out;
    QSet<qint64> read; // the poems of the history found
    QList<std::pair<qsizetype, qint64>> found;
    qsizetype at = 0;
    for (; at < lookups.size(); ++at) {
        if (at >= favourites && read.size() >= UserStore::historySize)
            break;
        const std::optional<qint64> id = find(entries[lookups[at]].poem);
        if (!id) {
            out.missing.append(lookups[at]);
            continue;
        }
        found.append({lookups[at], *id});
        if (at >= favourites)
            read.insert(*id);
    }
    out.olderThanKept = static_cast<int>(lookups.size() - at);
    // In the order of the file, which the merge keeps for entries of equal times.
    std::sort(found.begin(), found.end());
    std::sort(out.missing.begin(), out.missing.end());
    for (const auto &[place, id] : found) {
        out.entries.append(entries[place]);
        out.entries.last().poem.id = id;
    }
    return out;
}

} // namespace importing
