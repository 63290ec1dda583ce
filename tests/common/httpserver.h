#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <functional>

// A scripted HTTP server on loopback: every complete request is recorded and answered
// with what the handler returns for it.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        QByteArray bytes;
        bool closeAfter = false; // close the connection after writing
        bool silent = false;     // never answer
        bool reset = false;      // reset the connection after writing
    };

    TestHttpServer();
    quint16 port() const { return m_server.serverPort(); }
    QString site() const;

    std::function<Reply(const QByteArray &request)> handler;
    QList<QByteArray> requests;
    int connections = 0;

    // The path of a request line, e.g. "/en/gdwx.php".
    static QByteArray pathOf(const QByteArray &request);

private:
    QTcpServer m_server;
};
