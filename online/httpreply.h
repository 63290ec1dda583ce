#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Reads one HTTP/1.1 reply from the bytes of a connection as they arrive. Status and
// header lines end at LF (a CR before it is dropped) and may be 16,384 bytes at most;
// every 1xx reply before the final one is skipped; the body is chunked (which wins
// over a Content-Length beside it), Content-Length bytes (all of them, or the reply fails),
// or everything up to the close. Malformed input ends in an error, never in a crash or an endless
// wait.
class HttpReplyReader {
  public:
    static constexpr qsizetype maxLineLength = 16384;
    // All status and header lines of one reply together, with those of the 1xx replies
    // before it and the trailers after a chunked body.
    static constexpr qsizetype maxHeaderBytes = 4 * maxLineLength;

    // A body longer than this ends the reply in an error, as soon as that is known.
    explicit HttpReplyReader(qint64 maxBodySize = 1 << 20) : m_maxBodySize(maxBodySize) {}

    // Bytes that arrive after a complete reply are not part of it and are dropped.
    void feed(const char *data, qsizetype size);
    // The connection was closed by the peer.
    void closed();

    bool isComplete() const { return m_state == State::Done; }
    // Whether any byte of a reply has arrived.
    bool hasStarted() const { return m_started; }
    // Whether the connection may carry another request after this complete reply: an
    // HTTP/1.1 reply unless it says "Connection: close", an HTTP/1.0 one only when it
    // says "Connection: keep-alive", and never one whose body ran up to the close, that
    // was framed both chunked and by length, or that bytes followed (the connection is
    // out of step with the requests).
    bool keepsConnection() const;
    bool hasError() const { return m_state == State::Error; }
    const QString &errorText() const { return m_error; }

    int status() const { return m_status; }
    bool headersDone() const { return m_headersDone; }
    // The value of the first header of that name (any letter case); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    const QList<std::pair<QByteArray, QByteArray>> &headers() const { return m_headers; }
    const QByteArray &body() const { return m_body; }

  private:
    enum class State {
        StatusLine,
        Headers,
        Body,
        UntilClose,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        Done,
        Error
    };

    // Takes one line out of the buffer; false when it has not arrived yet.
    bool takeLine(QByteArray &line);
    void fail(const QString &text);
    void onStatusLine(const QByteArray &line);
    void onHeaderLine(const QByteArray &line);
    // False, with the reply failed, when the header lines would grow beyond their limit.
    bool headersCanGrow(qsizetype more);
    void startBody();
    void onChunkSize(const QByteArray &line);
    // False, with the reply failed, when the body would grow beyond its limit.
    bool bodyCanGrow(qint64 more);
    void appendBody(const char *data, qsizetype size);

    qint64 m_maxBodySize;
    bool m_started = false;
    bool m_http10 = false;
    bool m_untilClose = false;
    bool m_closeAfter = false; // framed both chunked and by length, or bytes after the reply
    qsizetype m_headerBytes = 0;
    State m_state = State::StatusLine;
    QByteArray m_pending;
    QString m_error;
    int m_status = 0;
    bool m_headersDone = false;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    qint64 m_remaining = 0;
};
