#include "tests/common/httpserver.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <sys/socket.h>

TestHttpServer::TestHttpServer() {
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++connections;
            ++openConnections;
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, this, [this] { --openConnections; });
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
                    if (reply.dripMs > 0) {
                        drip(socket, reply.bytes, reply.dripMs);
                        continue;
                    }
                    socket->write(reply.bytes);
                    sentBytes += reply.bytes.size();
                    socket->flush();
                    if (!reply.strayBytes.isEmpty()) {
                        QTimer::singleShot(50, socket, [socket, stray = reply.strayBytes] {
                            socket->write(stray);
                            socket->flush();
                        });
                    }
                    if (reply.padTo > reply.bytes.size())
                        pad(socket, reply.padTo - reply.bytes.size(), reply.padWith);
                    if (reply.closeAfterMs >= 0) {
                        QTimer::singleShot(reply.closeAfterMs, socket,
                                           [socket] { socket->disconnectFromHost(); });
                        return;
                    }
                    if (reply.reset) {
                        // A zero linger time makes the close a reset.
                        const linger noLinger{1, 0};
                        setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET,
                                   SO_LINGER, &noLinger, sizeof noLinger);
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

void TestHttpServer::pad(QTcpSocket *socket, qint64 count, const QByteArray &with) {
    // A little at a time, as the peer takes it, so that a peer that stops reading or
    // closes ends the stream. The pattern goes on across the pieces.
    auto left = std::make_shared<qint64>(count);
    const QByteArray block = with.repeated(65536 / with.size() + 2);
    auto offset = std::make_shared<qsizetype>(0);
    const auto more = [this, socket, left, block, offset, period = with.size()] {
        if (*left <= 0 || socket->state() != QAbstractSocket::ConnectedState ||
            socket->bytesToWrite() > 65536)
            return;
        const qint64 n = std::min<qint64>(*left, 65536);
        socket->write(block.mid(*offset, n));
        *offset = (*offset + n) % period;
        sentBytes += n;
        *left -= n;
    };
    connect(socket, &QTcpSocket::bytesWritten, this, more);
    more();
}

void TestHttpServer::drip(QTcpSocket *socket, const QByteArray &bytes, int everyMs) {
    auto *timer = new QTimer(socket);
    auto next = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, bytes, next] {
        if (*next >= bytes.size()) {
            timer->stop();
            return;
        }
        socket->write(bytes.mid((*next)++, 1));
        ++sentBytes;
    });
    timer->start(everyMs);
}

QString TestHttpServer::site() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QByteArray TestHttpServer::pathOf(const QByteArray &request) {
    const QList<QByteArray> parts = request.left(request.indexOf("\r\n")).split(' ');
    return parts.size() >= 2 ? parts[1] : QByteArray();
}
