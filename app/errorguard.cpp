#include "app/errorguard.h"

#include "app/messages.h"
#include "base/apperror.h"

#include <exception>

void showErrorBox(QWidget *parent, const QString &message) {
    messages::show(parent, QMessageBox::Critical, messages::applicationTitle(),
                   withFullStop(message), QMessageBox::Ok);
}

void guarded(QWidget *parent, const std::function<void()> &handler) {
    try {
        handler();
    } catch (const AppError &error) {
        showErrorBox(parent, error.message());
    } catch (const std::exception &error) {
        showErrorBox(parent, QString::fromLocal8Bit(error.what()));
    }
}
