#pragma once

#include <QColor>
#include <QFont>

class QApplication;
class QWidget;

// Fonts, colours and the overall style of the program's windows.
namespace look {

inline const QColor navy{0, 0, 128};
inline const QColor purple{128, 0, 128};
inline const QColor viewBackground{240, 251, 255};

QFont sansSerif(int pixelSize); // "MS Sans Serif" and its stand-ins
QFont songti(int pixelSize);    // "宋体" and its stand-ins
// The main window's own font, which its labels and buttons take unless they have their own.
inline QFont windowFont() {
    return sansSerif(11);
}
void setTextColour(QWidget *widget, const QColor &colour);
void applyStyle(QApplication &app);

} // namespace look
