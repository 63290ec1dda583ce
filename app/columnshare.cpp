#include "app/columnshare.h"

#include <algorithm>

namespace columnshare {

namespace {

// What each column other than the title takes where none grows beyond `cap`, out of
// `available`; in proportion to what each lacks where that is not enough.
QList<int> takings(const QList<Column> &columns, int title, int cap, int available) {
    QList<int> take(columns.size(), 0);
    qint64 wanted = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const Column &column = columns[c];
        if (c == title || !column.shown || column.kept)
            continue;
        take[c] = std::max(0, std::min(column.needed, std::max(column.width, cap)) - column.width);
        wanted += take[c];
    }
    if (wanted <= available)
        return take;
    int given = 0;
    for (int &t : take) {
        t = int(qint64(t) * available / wanted);
        given += t;
    }
    // What rounding left goes a pixel each to the first columns that lack it.
    for (qsizetype c = 0; c < columns.size() && given < available; ++c) {
        const Column &column = columns[c];
        if (c != title && column.shown && !column.kept && column.width + take[c] < column.needed) {
            ++take[c];
            ++given;
        }
    }
    return take;
}

} // namespace

QList<int> share(const QList<Column> &columns, int title, int titleGrowth, int room) {
    QList<int> widths;
    int total = 0;
    for (const Column &column : columns) {
        widths.append(column.width);
        total += column.shown ? column.width : 0;
    }
    if (total > room)
        return widths;
    const int empty = room - total;
    const bool hasTitle = title >= 0 && title < columns.size() && columns[title].shown;
    const bool titleFree = hasTitle && !columns[title].kept;
    const int fromTitle = titleFree ? std::clamp(titleGrowth, 0, columns[title].width) : 0;
    const int available = empty + fromTitle;

    // The widest the other columns may grow to: as far as they need where the room beside
    // holds it; where they take from the title column, no wider than it is left.
    const auto fits = [&](int cap) {
        const QList<int> take = takings(columns, title, cap, available);
        int taken = 0, widest = 0;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            taken += take[c];
            if (take[c] > 0)
                widest = std::max(widest, columns[c].width + take[c]);
        }
        return taken <= empty || !hasTitle || widest <= columns[title].width - (taken - empty);
    };
    int most = 0;
    for (const Column &column : columns)
        most = std::max(most, column.needed);
    int low = 0, high = most; // fits(low) holds: nothing grows
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    const QList<int> take = takings(columns, title, low, available);
    int taken = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        widths[c] += take[c];
        taken += take[c];
    }
    if (!hasTitle)
        return widths;
    widths[title] -= std::max(0, taken - empty);
    const int left = std::max(0, empty - taken);
    if (titleFree)
        widths[title] += std::min(left, std::max(0, columns[title].needed - widths[title]));
    return widths;
}

} // namespace columnshare
