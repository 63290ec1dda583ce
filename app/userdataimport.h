#pragma once

#include <QString>

class Catalogue;
class QWidget;
class UserStore;

// Imports an exchange file (userdata/exchange.h) into the store: each poem is looked for in
// this catalogue (userdata/resolve.h), what it has is merged, and the report for the user is
// returned: what was added, what was there already or too old to keep, the poems the
// catalogue lacks. Progress shows over window where the poems take more than a moment to
// find. Throws AppError with a message that ends in its full stop where nothing was imported.
QString importUserData(QWidget *window, Catalogue &catalogue, UserStore &store,
                       const QString &path);
