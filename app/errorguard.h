#pragma once

#include "base/apperror.h" // withFullStop

#include <QString>
#include <functional>

class QWidget;

// The stop box for an error no handler caught: stop icon, one "确定" button, caption 墨澜吟苑.
void showErrorBox(QWidget *parent, const QString &message);

// Runs a handler; an error it raises ends it and is shown in the stop box, and the
// program goes on. No exception crosses the event loop.
void guarded(QWidget *parent, const std::function<void()> &handler);
