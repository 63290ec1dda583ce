#pragma once

#include <QString>
#include <QWidget>

// A control with its fixed object name: tests, benchmarks, the accessibility tree and
// docs/ARCHITECTURE.md's control table find it by that name, so it never changes.
template <typename Widget> Widget *makeNamed(QWidget *parent, const char *name) {
    auto *w = new Widget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}
