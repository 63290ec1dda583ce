#include "tests/common/httpserver.h"

#include <QTcpSocket>
#include <sys/socket.h>

TestHttpServer::TestHttpServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++connections;
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                qsizetype end;
                while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                    const QByteArray request = buffer->left(end + 4);
                    buffer->remove(0, end + 4);
                    requests.append(request);
                    const Reply reply = handler ? handler(request) : Reply{};
                    if (reply.silent)
                        continue;
                    socket->write(reply.bytes);
                    socket->flush();
                    if (reply.reset) {
                        // A zero linger time makes the close a reset.
                        const linger noLinger{1, 0};
                        setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                                   &noLinger, sizeof noLinger);
                        socket->abort();
                        return;
                    }
                    if (reply.closeAfter) {
                        socket->disconnectFromHost();
                        return;
                    }
                }
            });
        }
    });
}

QString TestHttpServer::site() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QByteArray TestHttpServer::pathOf(const QByteArray &request)
{
    const QList<QByteArray> parts = request.left(request.indexOf("\r\n")).split(' ');
    return parts.size() >= 2 ? parts[1] : QByteArray();
}
