#pragma once

#include "online/cookiejar.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QTcpSocket;
class HttpReplyReader;

// A small HTTP/1.1 client whose GET goes on the wire exactly as the reader's services
// need it: request line, Content-Type, Host, Accept, User-Agent, Cookie, nothing else.
// A request waits in a local event loop of the thread that calls it; the online services
// call it on a thread of their own, so no handler of the window runs inside that wait.
// Errors are thrown as AppError.
class HttpClient : public QObject {
    Q_OBJECT
  public:
    static const QByteArray userAgent;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // The body of a 2xx reply without Location; any other reply, or a body longer than
    // maxBodySize, is an error.
    QByteArray get(const QString &address, qint64 maxBodySize = 1 << 20);
    // Ends a request that is waiting; get() then throws.
    void abort();

    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    void setErrorPageWait(int ms) { m_errorPageWaitMs = ms; }

    // The request bytes for a path with its query on host:port; the Host header carries
    // the port when it differs from defaultPort.
    static QByteArray request(const QByteArray &pathAndQuery, const QString &host, int port,
                              int defaultPort, const QByteArray &cookie);

  signals:
    void aborted();

  private:
    struct Target {
        QString scheme, host;
        int port = 0;
        QByteArray pathAndQuery;
    };
    static Target parse(const QString &address);
    // Connects unless the connection to that server can carry another request; returns
    // whether it did not have to.
    bool connectTo(const Target &target);
    bool canReuse(const QString &key);
    // Returns false when the wait was given up (abort, or the error page took too long).
    bool readReply(HttpReplyReader &reader);
    void dropConnection();

    std::unique_ptr<QTcpSocket> m_socket;
    QString m_connectedKey;
    CookieJar m_cookies;
    int m_connectTimeoutMs = 120000;
    int m_errorPageWaitMs = 2000;
};
