#pragma once

#include <QString>

class QTextEdit;

// A readme is shown up to this size, cut after its last whole line: laying out a 10 MB
// plain text would hold up the start for minutes. A line then says the rest is not shown.
inline constexpr qint64 maxReadmeBytes = 1 << 20;
QString readmeCutNotice();

// Shows the file in the view: RTF with its formatting, anything else as GBK plain text; in
// either, lines are broken and control characters dropped as shownlines.h says.
// Anything but a regular file leaves the view as it is; an unreadable one throws AppError.
void loadReadme(QTextEdit &view, const QString &path);
