#pragma once

#include <QString>
#include <functional>

class QWidget;

// The text as the stop box shows it: a full stop is added unless the text already ends
// in "." or in a character whose code is below that of ".".
QString withFullStop(const QString &message);

// The stop box for an error no handler caught: stop icon, one "确定" button, caption 墨澜吟苑.
void showErrorBox(QWidget *parent, const QString &message);

// Runs a handler; an error it raises ends it and is shown in the stop box, and the
// program goes on. No exception crosses the event loop.
void guarded(QWidget *parent, const std::function<void()> &handler);
