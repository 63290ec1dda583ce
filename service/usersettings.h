#pragma once

#include <QSettings>

// The reader's own settings, per user: ~/.config/io.github.molanyinyuan.Reader.conf. Only
// what the user chose is kept there; a user who chose nothing has an empty file.
QSettings userSettings();
