#pragma once

#include <QString>

class QTextEdit;

// Shows the file in the view: RTF with its formatting, anything else as GBK plain text.
// An absent file (or a folder of that name) leaves the view as it is; an unreadable one
// throws AppError.
void loadReadme(QTextEdit &view, const QString &path);
