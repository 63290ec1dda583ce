#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A scripted HTTP server on loopback: every complete request is recorded and answered
// with what the handler returns for it.
class TestHttpServer : public QObject {
    Q_OBJECT
  public:
    struct Reply {
        QByteArray bytes;
        bool closeAfter = false;    // close the connection after writing
        bool silent = false;        // never answer
        bool reset = false;         // reset the connection after writing
        int closeAfterMs = -1;      // close the connection this long after writing
        qint64 padTo = 0;           // then write 'x' until this many bytes were sent
        int dripMs = 0;             // write the bytes one at a time, this far apart
        QByteArray strayBytes = {}; // written on the idle connection a little after the reply
        QByteArray padWith = "x";   // what the padding repeats
    };

    TestHttpServer();
    quint16 port() const { return m_server.serverPort(); }
    QString site() const;

    std::function<Reply(const QByteArray &request)> handler;
    QList<QByteArray> requests;
    int connections = 0;
    int openConnections = 0; // not yet closed by either side
    // Bytes written by the server, over all connections.
    qint64 sentBytes = 0;

    // The path of a request line, e.g. "/en/gdwx.php".
    static QByteArray pathOf(const QByteArray &request);

  private:
    void pad(QTcpSocket *socket, qint64 count, const QByteArray &with);
    void drip(QTcpSocket *socket, const QByteArray &bytes, int everyMs);

    QTcpServer m_server;
};
