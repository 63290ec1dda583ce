#pragma once

#include <QStringList>

// molan --pdf ID FILE.pdf and molan --card ID FILE.png [--horizontal]: the work with that id
// of the catalogue in the current folder, written without showing the window; molan
// --analyse ID prints its reading (docs/READINGS.md) as JSON on standard output.
namespace commandline {

// Whether the arguments ask for an export (then no window is shown, nor a display needed).
bool isExport(int argc, char **argv);
// Writes the file; returns the exit status: 0, or 1 after one line on standard error.
int runExport(const QStringList &arguments);

} // namespace commandline
