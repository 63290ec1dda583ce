#include "app/messages.h"

#include <QAbstractButton>

namespace messages {

QString applicationTitle() {
    return QStringLiteral("墨澜吟苑");
}

QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                 const QString &text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, parent);
    // Messages carry the library's text and what the user typed: never read as markup.
    box.setTextFormat(Qt::PlainText);
    const struct {
        QMessageBox::StandardButton button;
        const char16_t *text;
    } labels[] = {{QMessageBox::Ok, u"确定"},
                  {QMessageBox::Cancel, u"取消"},
                  {QMessageBox::Yes, u"是(&Y)"},
                  {QMessageBox::No, u"否(&N)"}};
    for (const auto &label : labels) {
        if (QAbstractButton *b = box.button(label.button))
            b->setText(QString::fromUtf16(label.text));
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void warning(QWidget *parent, const QString &text) {
    show(parent, QMessageBox::Warning, QStringLiteral("警告"), text, QMessageBox::Ok);
}

void error(QWidget *parent, const QString &text) {
    show(parent, QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::Ok);
}

void information(QWidget *parent, const QString &text) {
    show(parent, QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok);
}

bool confirm(QWidget *parent, const QString &text) {
    return show(parent, QMessageBox::Question, QStringLiteral("确认"), text,
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace messages
