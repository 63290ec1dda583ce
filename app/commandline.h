#pragma once

#include <QStringList>

// molan --pdf ID FILE.pdf and molan --card ID FILE.png [--horizontal]: the work with that id
// of the catalogue in the current folder, written without showing the window; molan
// --analyse ID prints its reading (docs/READINGS.md) as JSON on standard output. --help and
// --version answer on standard output; any other argument is refused before a window opens.
namespace commandline {

// Before anything opens a file: a standard stream the program was started without (molan
// >&-) is held open on /dev/null, so that no file the program opens takes its number and
// gets what is written to the stream; standard output is then known to be closed, and
// what would be written to it fails.
void holdClosedStandardStreams();

// What the arguments ask for, Qt's own options (-platform, -style…) taken out.
enum class Mode { Window, Help, Version, Export, LauncherError, Unknown };
Mode modeOf(const QStringList &arguments);
// The same for the arguments as main() gets them, before Qt has taken its own out.
Mode modeOf(int argc, char **argv);

// Writes the file; returns the exit status: 0, or 1 after one line on standard error.
int runExport(const QStringList &arguments);

// The usage of every mode, or the version, on standard output; status 0, or 1 where it
// cannot be written.
int printUsage();
int printVersion();
// An argument no mode takes: one line on standard error, status 2.
int refuse(const QStringList &arguments);

} // namespace commandline
