#include "online/pagefetch.h"

#include "online/httpreply.h"

#include <QLocale>
#include <QSslSocket>

namespace {

bool isWebUrl(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

int defaultPort(const QUrl &url) {
    return url.scheme().toLower() == QLatin1String("https") ? 443 : 80;
}

// The languages Qt's network access names for the system's locale.
QByteArray acceptLanguage() {
    QString locale = QLocale::system().name();
    if (locale == QLatin1String("C"))
        locale = QStringLiteral("en");
    locale.replace(QLatin1Char('_'), QLatin1Char('-'));
    return (locale.startsWith(QLatin1String("en")) ? locale + QLatin1String(",*")
                                                   : locale + QLatin1String(",en,*"))
        .toLatin1();
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Read in pieces of this size at most: the socket holds no more than that unread.
constexpr qint64 socketBufferBytes = 256 * 1024;

} // namespace

PageFetch::PageFetch(qint64 maxBodyBytes, int maxMilliseconds, QObject *parent)
    : QObject(parent), m_maxBodyBytes(maxBodyBytes), m_maxMilliseconds(maxMilliseconds) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { giveUp(QStringLiteral("The page took too long.")); });
}

PageFetch::~PageFetch() {
    // Not inside one of the socket's signals here: it goes now, not at a later turn of an
    // event loop that may not come.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QByteArray PageFetch::request(const QUrl &url, const QByteArray &cookie) {
    QByteArray path =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (path.isEmpty())
        path = "/";
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port(defaultPort(url));
    if (port != defaultPort(url))
        host += ':' + QByteArray::number(port);
    QByteArray text = "GET " + path + " HTTP/1.1\r\n";
    text += "Host: " + host + "\r\n";
    text += "Connection: Keep-Alive\r\n";
    text += "Accept-Language: " + acceptLanguage() + "\r\n";
    text += "User-Agent: Mozilla/5.0\r\n";
    if (!cookie.isEmpty())
        text += "Cookie: " + cookie + "\r\n";
    text += "\r\n";
    return text;
}

void PageFetch::load(const QUrl &url) {
    dropConnection();
    m_url = url;
    m_redirects = 0;
    if (!isWebUrl(url))
        return;
    // One deadline for the whole load, redirects included.
    m_deadline.start(m_maxMilliseconds);
    connectToServer();
}

void PageFetch::connectToServer() {
    const bool tls = m_url.scheme().toLower() == QLatin1String("https");
    m_socket = tls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    m_socket->setReadBufferSize(socketBufferBytes);
    m_reader = std::make_unique<HttpReplyReader>(m_maxBodyBytes);
    const QByteArray requestBytes = request(m_url, m_cookies.headerFor(m_url));
    QTcpSocket *socket = m_socket.get();
    const auto send = [socket, requestBytes] { socket->write(requestBytes); };
    connect(socket, &QIODevice::readyRead, this, &PageFetch::readArrived);
    connect(socket, &QAbstractSocket::disconnected, this, &PageFetch::connectionEnded);
    connect(socket, &QAbstractSocket::errorOccurred, this, &PageFetch::connectionEnded);
    const auto port = static_cast<quint16>(m_url.port(defaultPort(m_url)));
    if (tls) {
        // The peer is verified as Qt does by default: a certificate error ends the load.
        auto *ssl = static_cast<QSslSocket *>(socket);
        connect(ssl, &QSslSocket::encrypted, this, send);
        ssl->connectToHostEncrypted(m_url.host(), port);
    } else {
        connect(socket, &QAbstractSocket::connected, this, send);
        socket->connectToHost(m_url.host(), port);
    }
}

void PageFetch::readArrived() {
    if (!m_socket)
        return;
    // Read as it comes, in pieces no larger than the socket's buffer: what the reader does
    // not keep is never held.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray data = m_socket->read(socketBufferBytes);
        m_reader->feed(data.constData(), data.size());
        if (m_reader->hasError()) {
            giveUp(m_reader->errorText());
            return;
        }
        if (m_reader->isComplete()) {
            replyDone();
            return;
        }
    }
}

void PageFetch::connectionEnded() {
    if (!m_socket)
        return;
    readArrived();
    if (!m_socket)
        return;
    if (!m_reader->hasStarted()) {
        // Nothing came: the server could not be reached or closed at once. An empty page.
        const QUrl url = m_url;
        dropConnection();
        m_deadline.stop();
        emit loaded(url, {}, {});
        return;
    }
    m_reader->closed(); // a body that runs up to the close ends here
    if (m_reader->isComplete())
        replyDone();
    else
        giveUp(m_reader->errorText());
}

void PageFetch::replyDone() {
    for (const auto &[name, value] : m_reader->headers()) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ||
            name.compare("Set-Cookie2", Qt::CaseInsensitive) == 0)
            m_cookies.take(value, m_url);
    }
    const QByteArray location = m_reader->header("Location");
    if (isRedirect(m_reader->status()) && !location.isEmpty()) {
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
        const bool lessSafe = m_url.scheme().toLower() == QLatin1String("https") &&
                              next.scheme().toLower() != QLatin1String("https");
        if (isWebUrl(next) && !lessSafe && m_redirects < maxRedirects) {
            ++m_redirects;
            dropConnection();
            m_url = next;
            connectToServer();
            return;
        }
    }
    // A redirect that is not followed shows what came with it, as any other reply.
    const QUrl url = m_url;
    const QByteArray body = m_reader->body();
    const QByteArray contentType = m_reader->header("Content-Type");
    dropConnection();
    m_deadline.stop();
    emit loaded(url, body, contentType);
}

void PageFetch::giveUp(const QString &reason) {
    const QUrl url = m_url;
    dropConnection();
    m_deadline.stop();
    emit givenUp(url, reason);
}

void PageFetch::dropConnection() {
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        // It may be inside one of its own signals: deleted once that has returned.
        m_socket.release()->deleteLater();
    }
    m_reader.reset();
}
