#pragma once

#include <QString>
#include <functional>

class Catalogue;
class UserStore;

namespace userdataimport {

// Imports an exchange file (userdata/exchange.h) into the store: each poem is looked for in
// this catalogue (userdata/resolve.h), what it has is merged, and the report for the user is
// returned: what was added, what was there already or too old to keep, the poems the
// catalogue lacks. progress.start is told how many entries are looked for, progress.step
// how many were, now and then, progress.finish that the search is over. Throws AppError with a
// message that ends in its full stop where nothing was imported.
struct Progress {
    std::function<void(int total)> start;
    std::function<void(int looked)> step;
    std::function<void()> finish;
};
QString run(Catalogue &catalogue, UserStore &store, const QString &path, const Progress &progress);

} // namespace userdataimport
