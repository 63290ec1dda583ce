#pragma once

#include <QMessageBox>
#include <QString>

// Message boxes with the program's captions and button texts.
namespace messages {

QString applicationTitle(); // 墨澜吟苑

QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                 const QString &text, QMessageBox::StandardButtons buttons);

void warning(QWidget *parent, const QString &text);     // caption 警告
void error(QWidget *parent, const QString &text);       // caption 错误
void information(QWidget *parent, const QString &text); // caption 提示
bool confirm(QWidget *parent, const QString &text);     // caption 确认, 是(&Y) / 否(&N)

} // namespace messages
