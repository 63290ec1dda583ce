#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QUrl>

// Cookies of the replies of one run, in memory only, sent back where they match.
class CookieJar {
  public:
    // Takes the cookies of a Set-Cookie or Set-Cookie2 header of a reply from url.
    void take(const QByteArray &headerValue, const QUrl &url);
    // The value of a Cookie header for a request to url; empty when none matches.
    QByteArray headerFor(const QUrl &url) const;

  private:
    QList<QNetworkCookie> m_cookies;
};
