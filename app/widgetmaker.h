#pragma once

#include <QString>
#include <QWidget>

// A control with its designer name as its object name: tests, the accessibility tree and
// docs/ARCHITECTURE.md's control table find it by that name.
template <typename Widget> Widget *makeNamed(QWidget *parent, const char *name) {
    auto *w = new Widget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}
