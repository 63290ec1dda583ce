#include "online/httpclient.h"

#include "base/apperror.h"
#include "online/httpreply.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

const QByteArray HttpClient::userAgent =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0; SLCC2; .NET CLR 2.0.50727; "
    ".NET CLR 3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0; Tablet PC 2.0; .NET4.0C; "
    ".NET4.0E)";

HttpClient::HttpClient(QObject *parent) : QObject(parent) {}

HttpClient::~HttpClient() {
    dropConnection();
}

QByteArray HttpClient::request(const QByteArray &pathAndQuery, const QString &host, int port,
                               int defaultPort, const QByteArray &cookie) {
    QByteArray hostHeader = host.toUtf8();
    if (port != defaultPort)
        hostHeader += ':' + QByteArray::number(port);
    QByteArray text = "GET " + pathAndQuery + " HTTP/1.1\r\n";
    text += "Content-Type: text/html\r\n";
    text += "Host: " + hostHeader + "\r\n";
    text += "Accept: text/html, */*\r\n";
    text += "User-Agent: " + userAgent + "\r\n";
    if (!cookie.isEmpty())
        text += "Cookie: " + cookie + "\r\n";
    text += "\r\n";
    return text;
}

HttpClient::Target HttpClient::parse(const QString &address) {
    // The path and query go out as written: split by hand, not through QUrl.
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    Target t;
    t.scheme = schemeEnd > 0 ? address.left(schemeEnd).toLower() : QString();
    if (t.scheme != QLatin1String("http") && t.scheme != QLatin1String("https"))
        throw AppError(QStringLiteral("Unknown protocol"));
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype pathStart = address.indexOf(QLatin1Char('/'), authorityStart);
    const qsizetype queryStart = address.indexOf(QLatin1Char('?'), authorityStart);
    if (queryStart >= 0 && (pathStart < 0 || queryStart < pathStart))
        pathStart = queryStart;
    const QString authority =
        address.mid(authorityStart, pathStart < 0 ? -1 : pathStart - authorityStart);
    QString path = pathStart < 0 ? QStringLiteral("/") : address.mid(pathStart);
    if (path.startsWith(QLatin1Char('?')))
        path.prepend(QLatin1Char('/'));
    const QUrl url(t.scheme + QLatin1String("://") + authority);
    if (!url.isValid() || url.host().isEmpty())
        throw AppError(QStringLiteral("Invalid address"));
    t.host = url.host();
    t.port = url.port(t.scheme == QLatin1String("https") ? 443 : 80);
    t.pathAndQuery = path.toUtf8();
    return t;
}

void HttpClient::dropConnection() {
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket.release()->deleteLater();
    }
    m_connectedKey.clear();
}

void HttpClient::abort() {
    emit aborted();
}

bool HttpClient::canReuse(const QString &key) {
    if (!m_socket || m_connectedKey != key)
        return false;
    // Takes in a close by the server that has arrived but not been seen yet. Bytes on an
    // idle connection are no reply to anything: it is out of step and not used again.
    m_socket->waitForReadyRead(0);
    return m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0;
}

bool HttpClient::connectTo(const Target &target) {
    const QString key = target.scheme + QLatin1Char('|') + target.host + QLatin1Char('|') +
                        QString::number(target.port);
    if (canReuse(key))
        return true;
    dropConnection();
    const bool tls = target.scheme == QLatin1String("https");
    m_socket = tls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QString error;
    connect(&timeout, &QTimer::timeout, &loop, [&] {
        error = QStringLiteral("Connect timed out.");
        loop.quit();
    });
    connect(m_socket.get(), &QAbstractSocket::errorOccurred, &loop, [&] {
        error = m_socket->errorString();
        loop.quit();
    });
    connect(this, &HttpClient::aborted, &loop, [&] {
        error = QStringLiteral("Request aborted.");
        loop.quit();
    });
    if (tls) {
        auto *ssl = static_cast<QSslSocket *>(m_socket.get());
        connect(ssl, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
        ssl->connectToHostEncrypted(target.host, static_cast<quint16>(target.port));
    } else {
        connect(m_socket.get(), &QAbstractSocket::connected, &loop, &QEventLoop::quit);
        m_socket->connectToHost(target.host, static_cast<quint16>(target.port));
    }
    timeout.start(m_connectTimeoutMs);
    loop.exec();
    const bool ready = tls ? static_cast<QSslSocket *>(m_socket.get())->isEncrypted()
                           : m_socket->state() == QAbstractSocket::ConnectedState;
    if (!ready) {
        dropConnection();
        throw AppError(error.isEmpty() ? QStringLiteral("Connection was not made.") : error);
    }
    m_connectedKey = key;
    return false;
}

bool HttpClient::readReply(HttpReplyReader &reader) {
    QEventLoop loop;
    QTimer errorPageWait;
    errorPageWait.setSingleShot(true);
    bool gaveUp = false;
    const auto success = [&reader] {
        return reader.status() / 100 == 2 && !reader.hasHeader("Location");
    };
    const auto pump = [&] {
        const QByteArray data = m_socket->readAll();
        if (!data.isEmpty())
            reader.feed(data.constData(), data.size());
        if (reader.isComplete() || reader.hasError()) {
            loop.quit();
            return;
        }
        // The page that comes with an error reply is read and dropped, each wait 2 s at most.
        if (reader.headersDone() && !success())
            errorPageWait.start(m_errorPageWaitMs);
    };
    const auto closed = [&] {
        pump();
        reader.closed();
        loop.quit();
    };
    connect(m_socket.get(), &QIODevice::readyRead, &loop, pump);
    connect(m_socket.get(), &QAbstractSocket::disconnected, &loop, closed);
    connect(m_socket.get(), &QAbstractSocket::errorOccurred, &loop,
            [&](QAbstractSocket::SocketError e) {
                if (e == QAbstractSocket::RemoteHostClosedError) {
                    closed();
                    return;
                }
                pump();
                if (!reader.isComplete())
                    reader.closed();
                loop.quit();
            });
    connect(&errorPageWait, &QTimer::timeout, &loop, [&] {
        gaveUp = true;
        loop.quit();
    });
    connect(this, &HttpClient::aborted, &loop, [&] {
        gaveUp = true;
        loop.quit();
    });
    pump();
    if (!reader.isComplete() && !reader.hasError()) {
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            loop.exec();
        else
            closed();
    }
    if (!reader.isComplete() && !reader.hasError() && !gaveUp)
        reader.closed(); // the loop ended for another reason (the program is closing)
    return !gaveUp;
}

QByteArray HttpClient::get(const QString &address, qint64 maxBodySize) {
    const Target target = parse(address);
    const QUrl url(address);
    const QByteArray requestBytes =
        request(target.pathAndQuery, target.host, target.port, 80, m_cookies.headerFor(url));
    // The Host header names the port whenever it is not 80, for https as well.
    const auto exchange = [&](HttpReplyReader &reader) {
        m_socket->write(requestBytes);
        try {
            return readReply(reader);
        } catch (...) {
            dropConnection();
            throw;
        }
    };

    HttpReplyReader reader(maxBodySize);
    const bool reused = connectTo(target);
    const bool waited = exchange(reader);
    if (reused && waited && !reader.hasStarted() && !reader.isComplete()) {
        // The server closed the idle connection before the request reached it: nothing
        // of it was handled, so it goes once more on a new connection.
        dropConnection();
        reader = HttpReplyReader(maxBodySize);
        connectTo(target);
        exchange(reader);
    }
    for (const auto &[name, value] : reader.headers()) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ||
            name.compare("Set-Cookie2", Qt::CaseInsensitive) == 0)
            m_cookies.take(value, url);
    }
    const bool keep = reader.keepsConnection() && m_socket &&
                      m_socket->state() == QAbstractSocket::ConnectedState;
    if (!keep)
        dropConnection();
    if (reader.headersDone() && (reader.status() / 100 != 2 || reader.hasHeader("Location")))
        throw AppError(QStringLiteral("HTTP/1.1 %1").arg(reader.status()));
    if (reader.hasError())
        throw AppError(reader.errorText());
    if (!reader.isComplete())
        throw AppError(QStringLiteral("Request aborted."));
    return reader.body();
}
