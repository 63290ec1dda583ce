// The poem view's popup menu, the home-page link and the first-run offer.
#include "app/messages.h"
#include "app/mainwindow.h"
#include "catalogue/dberror.h"
#include "desktop/shortcut.h"
#include "online/browser.h"
#include "online/aboutdialog.h"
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

void MainWindow::copySelection() { QApplication::clipboard()->setText(selectedText(poemView)); }

void MainWindow::selectAllText() { poemView->selectAll(); }

void MainWindow::lookUpSelection() { quickSearchBox->setText(selectedText(poemView)); }

void MainWindow::copyWholePoem()
{
    // One line ending throughout: the view's, made the platform's.
    QString text = poemView->toPlainText() + QStringLiteral("\n数据来源：墨澜吟苑");
#ifdef Q_OS_WIN
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    QApplication::clipboard()->setText(text);
    messages::information(this, QStringLiteral("已经成功复制到剪贴板！发给你的好友吧"));
}

void MainWindow::showAbout()
{
    if (aboutDialog)
        aboutDialog->exec();
}

void MainWindow::openHomePage() { browser::openInDefaultBrowser(QString::fromUtf8(settings::vendorSite) + QLatin1Char('/')); }

bool MainWindow::createShortcut(const QString &fileName, const QString &displayName, const QString &folder, int location)
{
    return desktop::createShortcut(fileName, displayName, folder, location);
}

void MainWindow::firstRunOffer()
{
    const QString marker = QStringLiteral("ado.dll");
    // Only a file is the marker: a folder of that name is not.
    if (QFileInfo(marker).isFile())
        return;
    if (messages::confirm(nullptr, QStringLiteral("初次运行墨澜吟苑,是否生成桌面快捷方式?"))) {
        // An installed program starts through its launcher script, which runs it in the
        // user's catalogue folder; the program's own folder holds no catalogue.
        const QString launcher = desktop::installedLauncher(QCoreApplication::applicationDirPath());
        createShortcut(launcher.isEmpty() ? QCoreApplication::applicationFilePath() : launcher, QStringLiteral("墨澜吟苑"),
                       QString(), -1);
    }
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly) || file.write("ok", 2) != 2 || !file.flush())
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(marker, file.errorString()));
}
