/*
 * Joins the licence notices, held as Qt resources, into one plain text and shows it in a modal,
 * read-only window. show() takes its content from text(), which reads the notices again through
 * resource() at each call.
 */
#include "app/licencesdialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace licences {

namespace {

// A notice that cannot be opened comes back empty, so its heading still stands in the text with
// nothing under it. Trimming leaves the blank lines between notices to text().
QString resource(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

QString text() {
    return QStringLiteral(
               "拼音读音表：pinyin-pro 3.29.5 (https://github.com/zh-lx/pinyin-pro)\n\n") +
           resource(QStringLiteral(":/pinyin/LICENSE.pinyin-pro")) +
           QStringLiteral("\n\n\n韵书（平水韵、词林正韵）：couyun 2.0.0 "
                          "(https://github.com/hulbji/couyun)\n\n") +
           resource(QStringLiteral(":/pinyin/LICENSE.rhymebook")) +
           QStringLiteral("\n\n\n词谱（钦定词谱、唐宋词格律）：couyun 2.0.0 "
                          "(https://github.com/hulbji/couyun)\n\n") +
           resource(QStringLiteral(":/pinyin/LICENSE.cipu")) +
           QStringLiteral("\n\n\n异体字的规范字形：Unihan (Unicode 15.0.0)\n\n") +
           resource(QStringLiteral(":/base/LICENSE.unihan")) + QLatin1Char('\n');
}

void show(QWidget *parent) {
    // The dialog is on the stack and exec() returns only when it closes; the widgets made with new
    // are its children and go with it.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("licencesDialog"));
    dialog.setWindowTitle(QStringLiteral("数据许可"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QPlainTextEdit(text(), &dialog);
    view->setObjectName(QStringLiteral("licencesText"));
    view->setReadOnly(true);
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close has the reject role, so it arrives as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 420);
    dialog.exec();
}

} // namespace licences
