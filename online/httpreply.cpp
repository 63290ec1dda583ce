#include "online/httpreply.h"

#include "base/ascii.h"

#include <algorithm>
#include <cctype>

void HttpReplyReader::fail(const QString &text) {
    m_state = State::Error;
    m_error = text;
    m_pending.clear();
}

bool HttpReplyReader::takeLine(QByteArray &line) {
    const qsizetype lf = m_pending.indexOf('\n');
    if (lf < 0) {
        if (m_pending.size() > maxLineLength)
            fail(QStringLiteral("Max line length exceeded."));
        return false;
    }
    if (lf > maxLineLength + 1) { // the CR before the LF is not counted
        fail(QStringLiteral("Max line length exceeded."));
        return false;
    }
    line = m_pending.left(lf);
    m_pending.remove(0, lf + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > maxLineLength) {
        fail(QStringLiteral("Max line length exceeded."));
        return false;
    }
    return true;
}

QByteArray HttpReplyReader::header(const QByteArray &name) const {
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpReplyReader::hasHeader(const QByteArray &name) const {
    for (const auto &entry : m_headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void HttpReplyReader::onStatusLine(const QByteArray &line) {
    // HTTP/1.x SSS reason
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 2 || !parts[0].startsWith("HTTP/") || parts[1].size() != 3 ||
        !ascii::isDigits(parts[1])) {
        fail(QStringLiteral("Invalid status line: %1").arg(QString::fromLatin1(line.left(80))));
        return;
    }
    m_status = parts[1].toInt();
    m_http10 = parts[0] == "HTTP/1.0";
    m_headers.clear();
    m_state = State::Headers;
}

bool HttpReplyReader::headersCanGrow(qsizetype more) {
    // Interim replies and trailers count with the headers: endless ones end the reply too.
    m_headerBytes += more;
    if (m_headerBytes <= maxHeaderBytes)
        return true;
    fail(QStringLiteral("Headers too large."));
    return false;
}

void HttpReplyReader::onHeaderLine(const QByteArray &line) {
    if (!line.isEmpty()) {
        if (!headersCanGrow(line.size()))
            return;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            fail(QStringLiteral("Invalid header line."));
            return;
        }
        m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        return;
    }
    if (m_status >= 100 &&
        m_status < 200) { // 100 Continue, 102, 103 Early Hints: the real reply follows
        m_state = State::StatusLine;
        return;
    }
    m_headersDone = true;
    startBody();
}

void HttpReplyReader::startBody() {
    if (m_status == 204 || m_status == 304 || (m_status >= 100 && m_status < 200)) {
        m_state = State::Done;
        return;
    }
    // Chunked framing wins over a Content-Length beside it (RFC 9112, 6.3); a reply that
    // frames itself both ways is suspect, so its connection is not used again.
    if (header("Transfer-Encoding").toLower().contains("chunked")) {
        m_closeAfter = hasHeader("Content-Length");
        m_state = State::ChunkSize;
        return;
    }
    if (hasHeader("Content-Length")) {
        const QByteArray length = header("Content-Length");
        for (const auto &[key, value] : std::as_const(m_headers)) {
            if (key.compare("Content-Length", Qt::CaseInsensitive) == 0 && value != length) {
                fail(QStringLiteral("Conflicting Content-Length."));
                return;
            }
        }
        bool ok = ascii::isDigits(length) && length.size() <= 18;
        const qint64 n = ok ? length.toLongLong(&ok) : 0;
        if (!ok) {
            fail(QStringLiteral("Invalid Content-Length."));
            return;
        }
        if (!bodyCanGrow(n))
            return;
        if (n > 0) {
            m_remaining = n;
            m_state = State::Body;
            return;
        }
        m_state = State::Done;
        return;
    }
    m_untilClose = true;
    m_state = State::UntilClose;
}

bool HttpReplyReader::keepsConnection() const {
    if (!isComplete() || m_untilClose || m_closeAfter)
        return false;
    const QList<QByteArray> options = header("Connection").toLower().split(',');
    const auto says = [&options](const QByteArray &option) {
        for (const QByteArray &o : options) {
            if (o.trimmed() == option)
                return true;
        }
        return false;
    };
    return m_http10 ? says("keep-alive") : !says("close");
}

bool HttpReplyReader::bodyCanGrow(qint64 more) {
    // Told by Content-Length or a chunk size, the excess is known before it arrives.
    if (more <= m_maxBodySize - m_body.size())
        return true;
    fail(QStringLiteral("Reply too large."));
    m_body.clear();
    return false;
}

void HttpReplyReader::appendBody(const char *data, qsizetype size) {
    if (bodyCanGrow(size))
        m_body.append(data, size);
}

void HttpReplyReader::onChunkSize(const QByteArray &line) {
    QByteArray size = line;
    const qsizetype extension = size.indexOf(';');
    if (extension >= 0)
        size.truncate(extension);
    size = size.trimmed();
    // Hexadecimal digits only: toLongLong alone would also take "0x5", "+5" and "-0".
    const bool hex = std::all_of(size.cbegin(), size.cend(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c));
    });
    if (!hex || size.isEmpty() || size.size() > 15) {
        fail(QStringLiteral("Invalid chunk size."));
        return;
    }
    bool ok = false;
    const qint64 n = size.toLongLong(&ok, 16);
    if (!ok) {
        fail(QStringLiteral("Invalid chunk size."));
        return;
    }
    if (n == 0) {
        m_state = State::Trailers;
        return;
    }
    if (!bodyCanGrow(n))
        return;
    m_remaining = n;
    m_state = State::ChunkData;
}

void HttpReplyReader::feed(const char *data, qsizetype size) {
    if (m_state == State::Done && size > 0)
        m_closeAfter = true; // bytes after the reply answer no request
    if (m_state == State::Done || m_state == State::Error)
        return;
    if (size > 0)
        m_started = true;
    m_pending.append(data, size);
    QByteArray line;
    while (m_state != State::Done && m_state != State::Error) {
        switch (m_state) {
        case State::StatusLine:
            if (!takeLine(line))
                goto wait;
            if (headersCanGrow(line.size()))
                onStatusLine(line);
            break;
        case State::Headers:
            if (!takeLine(line))
                goto wait;
            onHeaderLine(line);
            break;
        case State::Body:
        case State::ChunkData: {
            if (m_pending.isEmpty())
                goto wait;
            const qsizetype take =
                static_cast<qsizetype>(std::min<qint64>(m_remaining, m_pending.size()));
            appendBody(m_pending.constData(), take);
            if (m_state == State::Error)
                break;
            m_pending.remove(0, take);
            m_remaining -= take;
            if (m_remaining == 0)
                m_state = m_state == State::Body ? State::Done : State::ChunkEnd;
            break;
        }
        case State::UntilClose:
            appendBody(m_pending.constData(), m_pending.size());
            m_pending.clear();
            goto wait;
        case State::ChunkEnd:
            if (!takeLine(line))
                goto wait;
            if (!line.isEmpty())
                fail(QStringLiteral("Invalid chunk end."));
            else
                m_state = State::ChunkSize;
            break;
        case State::ChunkSize:
            if (!takeLine(line))
                goto wait;
            onChunkSize(line);
            break;
        case State::Trailers:
            if (!takeLine(line))
                goto wait;
            if (line.isEmpty())
                m_state = State::Done;
            else
                headersCanGrow(line.size());
            break;
        case State::Done:
        case State::Error:
            break;
        }
    }
wait:
    if (m_state == State::Done) {
        if (!m_pending.isEmpty())
            m_closeAfter = true; // bytes after the reply answer no request
        m_pending.clear();
    }
}

void HttpReplyReader::closed() {
    switch (m_state) {
    case State::UntilClose:
        m_state = State::Done;
        break;
    case State::Done:
    case State::Error:
        break;
    default:
        fail(QStringLiteral("Connection closed gracefully."));
    }
}
