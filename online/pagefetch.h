#pragma once

#include "online/cookiejar.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

class HttpReplyReader;
class QTcpSocket;

// Loads web pages for the About dialog's browser, one at a time, on the event loop of the
// thread that asks and without blocking it. Every byte of the reply goes through
// HttpReplyReader as it arrives, so its lines (16 KiB), its headers (64 KiB) and its body
// are bounded before they are kept, and a load that has not ended after its time is given up:
// a server that sends headers, chunk-size lines or one-byte chunks without end is cut off.
// Redirects are followed, except from https to http. Cookies of one run are sent back.
class PageFetch : public QObject {
    Q_OBJECT
  public:
    static constexpr int maxRedirects = 20;

    PageFetch(qint64 maxBodyBytes, int maxMilliseconds, QObject *parent = nullptr);
    ~PageFetch() override;

    // Starts loading an http or https address; a load under way is given up.
    void load(const QUrl &url);

    // The request for a page: what Qt's network access asks for by default, without
    // compression, which the reply reader does not undo.
    static QByteArray request(const QUrl &url, const QByteArray &cookie);

  signals:
    // A whole reply of any status, or nothing at all when the server could not be reached;
    // url is where it came from, after the redirects.
    void loaded(const QUrl &url, const QByteArray &body, const QByteArray &contentType);
    // The reply was above a limit, took too long, was malformed or was cut short.
    void givenUp(const QUrl &url, const QString &reason);

  private:
    void connectToServer();
    void readArrived();
    void connectionEnded();
    void replyDone();
    void giveUp(const QString &reason);
    void dropConnection();

    const qint64 m_maxBodyBytes;
    const int m_maxMilliseconds;
    QUrl m_url;
    int m_redirects = 0;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<HttpReplyReader> m_reader;
    QTimer m_deadline;
    CookieJar m_cookies;
};
