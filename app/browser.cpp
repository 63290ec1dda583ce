#include "app/browser.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace browser {

namespace {
Opener &opener() {
    static Opener instance;
    return instance;
}
} // namespace

bool isWebAddress(const QString &address) {
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void setOpener(Opener replacement) {
    opener() = std::move(replacement);
}

void openInSystemBrowser(const QString &address) {
    if (!isWebAddress(address))
        return;
    if (opener()) {
        opener()(QStringLiteral("system"), address);
        return;
    }
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("iexplore.exe"), {address});
#else
    const QString program = QStandardPaths::findExecutable(QStringLiteral("x-www-browser"));
    if (program.isEmpty() || !QProcess::startDetached(program, {address}))
        QDesktopServices::openUrl(QUrl(address));
#endif
}

void openInDefaultBrowser(const QString &address) {
    if (!isWebAddress(address))
        return;
    if (opener()) {
        opener()(QStringLiteral("default"), address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace browser
