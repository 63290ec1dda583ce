#pragma once

#include <QByteArray>
#include <QString>

namespace desktop {

// Makes a launcher for fileName named displayName (empty: the file's name less its
// extension) in the special folder `location`, or in `folder` when location is negative;
// -1 with an empty folder means the desktop. On Linux it is a freedesktop .desktop file,
// made executable; on Windows a shell link (.lnk). It starts the program in
// workingDirectory (empty: the program's folder), with the icon `icon` (a theme name or
// a file; empty: none). True only when the file was written.
bool createShortcut(const QString &fileName, QString displayName, QString folder, int location,
                    const QString &workingDirectory = {}, const QString &icon = {});

// The launcher script of an installation, for a program in programDir: the file to
// start so that the reader runs in the user's catalogue folder. Empty when the program
// is not installed that way (a build tree).
QString installedLauncher(const QString &programDir);

// The folder for a special-folder number: 0 the desktop, 5 documents, 26 the user's
// application data... Empty where this platform has no counterpart.
QString specialFolder(int location);

// Desktop Entry quoting: one argument of an Exec value, and any string value.
QByteArray execArgument(const QString &argument);
QByteArray stringValue(const QString &text);

// The whole launcher file for a program.
QByteArray desktopEntry(const QString &name, const QString &program,
                        const QString &workingDirectory, const QString &icon = {});

} // namespace desktop
