// The poem view's popup menu, the home-page link and the first-run offer.
#include "app/messages.h"
#include "app/sici.h"
#include "catalogue/dberror.h"
#include "desktop/shortcut.h"
#include "online/browser.h"
#include "online/unit3.h"
#include "settings.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextEdit>

namespace {

// The selection as plain text, its paragraph breaks as line breaks.
QString selectedText(const QTextEdit *view)
{
    return view->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

} // namespace

void Tfsici::N1Click() { QApplication::clipboard()->setText(selectedText(rc)); }

void Tfsici::N2Click() { rc->selectAll(); }

void Tfsici::N6Click() { eso->setText(selectedText(rc)); }

void Tfsici::N4Click()
{
    // One line ending throughout: the view's, made the platform's.
    QString text = rc->toPlainText() + QStringLiteral("\n数据来源：墨澜吟苑");
#ifdef Q_OS_WIN
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    QApplication::clipboard()->setText(text);
    messages::information(this, QStringLiteral("已经成功复制到剪贴板！发给你的好友吧"));
}

void Tfsici::N8Click()
{
    if (Form3)
        Form3->exec();
}

void Tfsici::Label6Click() { browser::openInDefaultBrowser(QString::fromUtf8(settings::vendorSite) + QLatin1Char('/')); }

bool Tfsici::CreateShortcut(const QString &FileName, const QString &DisplayName, const QString &Folder, int Location)
{
    return desktop::createShortcut(FileName, DisplayName, Folder, Location);
}

void Tfsici::firstRunOffer()
{
    const QString marker = QStringLiteral("ado.dll");
    // Only a file is the marker: a folder of that name is not.
    if (QFileInfo(marker).isFile())
        return;
    if (messages::confirm(nullptr, QStringLiteral("初次运行墨澜吟苑,是否生成桌面快捷方式?")))
        CreateShortcut(QCoreApplication::applicationFilePath(), QStringLiteral("墨澜吟苑"), QString(), -1);
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly) || file.write("ok", 2) != 2 || !file.flush())
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(marker, file.errorString()));
}
