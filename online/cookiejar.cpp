#include "online/cookiejar.h"

#include <QDateTime>

namespace {

bool domainMatches(const QString &host, QString domain) {
    if (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    return host.compare(domain, Qt::CaseInsensitive) == 0 ||
           host.endsWith(QLatin1Char('.') + domain, Qt::CaseInsensitive);
}

bool pathMatches(const QString &requestPath, const QString &cookiePath) {
    if (cookiePath.isEmpty() || cookiePath == QLatin1String("/"))
        return true;
    if (!requestPath.startsWith(cookiePath))
        return false;
    return requestPath.size() == cookiePath.size() || cookiePath.endsWith(QLatin1Char('/')) ||
           requestPath.at(cookiePath.size()) == QLatin1Char('/');
}

QString defaultPath(const QUrl &url) {
    const QString path = url.path();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

void CookieJar::take(const QByteArray &headerValue, const QUrl &url) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (QNetworkCookie cookie : QNetworkCookie::parseCookies(headerValue)) {
        if (cookie.domain().isEmpty())
            cookie.setDomain(url.host());
        else if (!domainMatches(url.host(), cookie.domain()))
            continue; // a site sets cookies for itself only
        if (cookie.path().isEmpty())
            cookie.setPath(defaultPath(url));
        m_cookies.removeIf(
            [&cookie](const QNetworkCookie &old) { return old.hasSameIdentifier(cookie); });
        if (cookie.isSessionCookie() || cookie.expirationDate() > now)
            m_cookies.append(cookie);
    }
}

QByteArray CookieJar::headerFor(const QUrl &url) const {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray header;
    for (const QNetworkCookie &cookie : m_cookies) {
        if (!domainMatches(url.host(), cookie.domain()) || !pathMatches(url.path(), cookie.path()))
            continue;
        if (cookie.isSecure() && url.scheme() != QLatin1String("https"))
            continue;
        if (!cookie.isSessionCookie() && cookie.expirationDate() <= now)
            continue;
        if (!header.isEmpty())
            header += "; ";
        header += cookie.name() + '=' + cookie.value();
    }
    return header;
}
