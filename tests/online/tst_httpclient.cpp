/*
 * Drives HttpClient, and the PageFetch that loads a page, against a scripted HTTP server on
 * loopback, and checks the exact bytes sent, the body or error returned and how connections are
 * reused. A test sets the server's handler first, then calls get; the handler picks a Reply whose
 * bytes, flags and delays say how the server behaves. Afterwards the test reads the server's
 * counters, such as requests, connections and sentBytes. The client keeps its cookie and
 * connection between gets, so tests of reuse make two gets on one client. Get blocks its caller
 * but keeps the event loop running, and the timer tests rely on that.
 */
#include "base/apperror.h"
#include "online/httpclient.h"
#include "online/pagefetch.h"
#include "tests/common/httpserver.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Reply = TestHttpServer::Reply;

// Turns a failed get into its message, so that a test can compare it. An empty result means that
// get returned normally, and the body is then dropped. Exceptions other than AppError pass through
// and fail the test.
QString errorOf(HttpClient &client, const QString &address) {
    try {
        client.get(address);
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// Lets a Reply, and a QList of them, be a column of test data. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace, and before the
// first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(TestHttpServer::Reply)

class TestHttpClient : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test finds the tests through the private slots and runs x() once for each row that
    // x_data() adds, so the two names must keep matching.
    void requestBytes_data();
    void requestBytes();
    void bothRequestsOnTheWireWithCookie();
    void replies_data();
    void replies();
    void idleConnectionClosedByTheServer_data();
    void idleConnectionClosedByTheServer();
    void repliesAreBounded_data();
    void repliesAreBounded();
    void errorPageWaitsAreLimited();
    void requestIsNotSentAgainOncePartOfTheReplyArrived();
    void connectionOutOfStepIsNotReused_data();
    void connectionOutOfStepIsNotReused();
    void silentServerKeepsTheLoopRunning();
    void drippingServerKeepsTheLoopRunning();
    void connectTimesOut();
    void notAWebAddress();
    void pageRequestBytes_data();
    void pageRequestBytes();
    void pageLoadIsGivenUpAfterItsTime_data();
    void pageLoadIsGivenUpAfterItsTime();
};

void TestHttpClient::requestBytes_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QByteArray>("expected");
    // The literals join into one header line that brings its own CRLF. A row can therefore append
    // the blank line or a Cookie header directly after it.
    const QByteArray ua =
        "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0; SLCC2; .NET "
        "CLR "
        "2.0.50727; .NET CLR 3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0; Tablet PC 2.0; "
        ".NET4.0C; .NET4.0E)\r\n";
    // The port equals the fourth argument of request(), 80, so Host carries no port; the empty
    // cookie leaves out the Cookie line altogether.
    QTest::newRow("port 80") << 80 << QByteArray()
                             << "GET /en/ver.php?soft=mlyy HTTP/1.1\r\nContent-Type: "
                                "text/html\r\nHost: www.example.com\r\n"
                                "Accept: text/html, */*\r\n" +
                                    ua + "\r\n";
    // 8080 differs from 80 and so appears in Host. The cookie goes last, after User-Agent, and its
    // CRLF is followed by the blank line that ends the request.
    QTest::newRow("other port, cookie")
        << 8080 << QByteArray("a=1; b=2")
        << "GET /en/ver.php?soft=mlyy HTTP/1.1\r\nContent-Type: text/html\r\n"
           "Host: www.example.com:8080\r\nAccept: text/html, */*\r\n" +
               ua + "Cookie: a=1; b=2\r\n\r\n";
}

void TestHttpClient::requestBytes() {
    QFETCH(int, port);
    QFETCH(QByteArray, cookie);
    QFETCH(QByteArray, expected);
    QCOMPARE(HttpClient::request("/en/ver.php?soft=mlyy", "www.example.com", port, 80, cookie),
             expected);
}

void TestHttpClient::bothRequestsOnTheWireWithCookie() {
    TestHttpServer server;
    // Only the first path hands out a cookie, so a Cookie line in the second request must come
    // from what the client remembered.
    server.handler = [](const QByteArray &request) {
        if (TestHttpServer::pathOf(request) == "/en/gdwx.php")
            return Reply{
                "HTTP/1.1 200 OK\r\nSet-Cookie: sid=abc; path=/\r\nContent-Length: 3\r\n\r\nA|b"};
        return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n1400"};
    };
    HttpClient client;
    QCOMPARE(client.get(server.site() + "/en/gdwx.php"), QByteArray("A|b"));
    QCOMPARE(client.get(server.site() + "/en/ver.php?soft=mlyy"), QByteArray("1400"));
    const QString host = QStringLiteral("127.0.0.1");
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(server.requests[0], HttpClient::request("/en/gdwx.php", host, server.port(), 80, {}));
    // What goes back is the bare pair sid=abc; the attribute path=/ is an instruction to the
    // client and is not sent.
    QCOMPARE(server.requests[1],
             HttpClient::request("/en/ver.php?soft=mlyy", host, server.port(), 80, "sid=abc"));
    QCOMPARE(server.connections, 1); // the connection was kept for the second request
}

// Rows that fail leave body empty, because replies() compares it only for the rows that succeed.
// In mode 0 the connection stays open, so the client has to find the end of the reply from its
// framing and not from a close.
void TestHttpClient::replies_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("mode"); // 0 keep, 1 close after, 2 reset after
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fails");
    QTest::newRow("content-length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << 0
        << QByteArray("hello") << false;
    QTest::newRow("chunked") << QByteArray(
                                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
                                    "chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nT: 1\r\n\r\n")
                             << 0 << QByteArray("abcde") << false;
    // With neither a length nor chunks the close is what ends the body, hence mode 1.
    QTest::newRow("until close") << QByteArray("HTTP/1.1 200 OK\r\n\r\nall of it") << 1
                                 << QByteArray("all of it") << false;
    // A 204 has no body by definition. The connection stays open here, so a client that read until
    // the close would wait in vain.
    QTest::newRow("204") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << 0 << QByteArray()
                         << false;
    QTest::newRow("content-length 0")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n") << 0 << QByteArray() << false;
    QTest::newRow("100 skipped")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
        << 0 << QByteArray("ok") << false;
    QTest::newRow("bare LF lines")
        << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nok") << 0 << QByteArray("ok") << false;
    // A body cut short is incomplete however it was framed: a version or a ticker list
    // cut in the middle is not what the server sent.
    QTest::newRow("close before content-length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort") << 1 << QByteArray()
        << true;
    // Interim replies may carry headers of their own: the Link line has to be dropped with its
    // 103, and more than one interim reply may come before the real one.
    QTest::newRow("103 and 102 skipped")
        << QByteArray(
               "HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"
               "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
        << 0 << QByteArray("ok") << false;
    // Going by the length of 3 would return the start of the chunk framing, "5" and its CRLF, in
    // place of hello.
    QTest::newRow("chunked wins over content-length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: "
                      "chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
        << 0 << QByteArray("hello") << false;
    // Lengths of 2 and 5 would give he or hello; as nothing tells which is meant, the reply is
    // refused.
    QTest::newRow("two content-lengths")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\nhello") << 0
        << QByteArray() << true;
    // Repeating the same value is no conflict. The second name is in lower case, so the two are
    // recognised as one header only if case is ignored.
    QTest::newRow("same content-length twice")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nok") << 0
        << QByteArray("ok") << false;
    // Spellings that a lenient number parser takes: 0x5, +5 and " 5 x" as five, -0 as zero. The
    // rest of the reply is a well-formed chunk of five bytes, so the size text alone must cause
    // the error.
    for (const char *size : {"0x5", "+5", "-0", " 5 x"})
        QTest::addRow("chunk size %s", size)
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") + size +
                   "\r\nhello\r\n0\r\n\r\n"
            << 0 << QByteArray() << true;
    // A Location header makes the reply an error even under status 200, where the empty body would
    // otherwise pass as a good result.
    QTest::newRow("200 with Location")
        << QByteArray("HTTP/1.1 200 OK\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n") << 0
        << QByteArray() << true;
    QTest::newRow("301")
        << QByteArray(
               "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n")
        << 0 << QByteArray() << true;
    // The target is relative, so following it would come back to this server and raise its request
    // count to 2, which replies() checks.
    QTest::newRow("302")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 3\r\n\r\nabc")
        << 0 << QByteArray() << true;
    QTest::newRow("304") << QByteArray("HTTP/1.1 304 Not Modified\r\n\r\n") << 0 << QByteArray()
                         << true;
    QTest::newRow("401") << QByteArray("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: "
                                       "Basic\r\nContent-Length: 4\r\n\r\nnope")
                         << 0 << QByteArray() << true;
    QTest::newRow("500 until close")
        << QByteArray("HTTP/1.1 500 Oops\r\n\r\nerror page") << 1 << QByteArray() << true;
    QTest::newRow("garbage status line")
        << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << 0 << QByteArray() << true;
    // The line has no end and the connection stays open, so the error has to come from the line's
    // length.
    QTest::newRow("endless header line")
        << QByteArray("HTTP/1.1 200 OK\r\nX: " + QByteArray(20000, 'x')) << 0 << QByteArray()
        << true;
    // Unlike the row above, this line does end and the headers are complete: it is refused for its
    // length alone.
    QTest::newRow("status line too long")
        << QByteArray("HTTP/1.1 200 " + QByteArray(16400, 'x') + "\r\n\r\n") << 0 << QByteArray()
        << true;
    // Twenty hex digits are 80 bits, more than a 64-bit size holds. A parser that wrapped around
    // would go on with a wrong size.
    QTest::newRow("chunk size overflow")
        << QByteArray(
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n")
        << 0 << QByteArray() << true;
    QTest::newRow("bad chunk size")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << 0
        << QByteArray() << true;
    QTest::newRow("bad content-length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nabc") << 0 << QByteArray()
        << true;
    // The chunk announces 5 bytes and 2 arrive before the reset; the partial ab must not be
    // returned as a body.
    QTest::newRow("reset in chunked body")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab") << 2
        << QByteArray() << true;
    QTest::newRow("close before headers end")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-") << 1 << QByteArray() << true;
}

void TestHttpClient::replies() {
    QFETCH(QByteArray, reply);
    QFETCH(int, mode);
    QFETCH(QByteArray, body);
    QFETCH(bool, fails);
    TestHttpServer server;
    // The fields are positional: the bytes, close after them, stay silent, reset after them. Mode
    // 1 sets the second and mode 2 the fourth; mode 0 sets neither and leaves the connection open.
    server.handler = [&](const QByteArray &) { return Reply{reply, mode == 1, false, mode == 2}; };
    HttpClient client;
    // Some failing rows leave the connection open, so the wait for an error page is kept to 200 ms
    // to hold the run short.
    client.setErrorPageWait(200);
    if (fails) {
        QVERIFY(!errorOf(client, server.site() + "/en/gdwx.php").isEmpty());
    } else {
        QCOMPARE(client.get(server.site() + "/en/gdwx.php"), body);
    }
    QCOMPARE(server.requests.size(), 1); // a redirect target is never asked for
}

// The expected number of connections tells the cases apart: 1 means that the second get reused the
// first connection, 2 that it opened another.
void TestHttpClient::idleConnectionClosedByTheServer_data() {
    QTest::addColumn<QList<Reply>>("replies"); // to the requests in the order they arrive
    QTest::addColumn<int>("pauseMs");          // between the two gets
    QTest::addColumn<int>("connections");
    const QByteArray http10 = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
    const QByteArray http11 = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    const auto closeAfter = [](const QByteArray &bytes, int ms) {
        Reply r{bytes};
        r.closeAfterMs = ms;
        return r;
    };
    // HTTP/1.0 closes unless it says keep-alive: no second request on that connection.
    QTest::newRow("HTTP/1.0, then close")
        << QList<Reply>{closeAfter(http10, 0), Reply{http10}} << 0 << 2;
    // The server closes only after 300 ms and the second get follows at once, so the old
    // connection is still open then. Two connections show that the client itself declined to reuse
    // it.
    QTest::newRow("HTTP/1.0, close later")
        << QList<Reply>{closeAfter(http10, 300), Reply{http10}} << 0 << 2;
    // The explicit header overrides the HTTP/1.0 default, so one connection serves both gets. The
    // second reply lacks it, which does not matter as no third get follows.
    QTest::newRow("HTTP/1.0 keep-alive")
        << QList<Reply>{Reply{"HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: "
                              "2\r\n\r\nok"},
                        Reply{http10}}
        << 0 << 1;
    // HTTP/1.1 keeps the connection; a close the client has not seen yet, or one that
    // comes when the next request arrives, sends the request once more.
    QTest::newRow("HTTP/1.1, then close")
        << QList<Reply>{closeAfter(http11, 0), Reply{http11}} << 0 << 2;
    // The close comes at 100 ms and the next get at 300 ms, so the connection is already closed
    // when the client turns to it again.
    QTest::newRow("HTTP/1.1, close after a pause")
        << QList<Reply>{closeAfter(http11, 100), Reply{http11}} << 300 << 2;
    // Three replies for two gets: the second request meets a close without a byte, is sent again
    // on a new connection and takes the third reply.
    QTest::newRow("HTTP/1.1, closed at the next request")
        << QList<Reply>{Reply{http11}, Reply{{}, true}, Reply{http11}} << 0 << 2;
    QTest::newRow("HTTP/1.1 kept open") << QList<Reply>{Reply{http11}, Reply{http11}} << 0 << 1;
    // The value of Connection is matched without regard to case.
    QTest::newRow("Connection: close, in capitals")
        << QList<Reply>{Reply{
                            "HTTP/1.1 200 OK\r\nConnection: CLOSE\r\nContent-Length: 2\r\n\r\nok"},
                        Reply{http11}}
        << 0 << 2;
    // Framed both ways: the first reply is read chunked and its connection not used again,
    // so bytes a smuggler put behind it are never read as the next reply.
    QTest::newRow("chunked and content-length")
        << QList<Reply>{Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nTransfer-Encoding: "
                              "chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"},
                        Reply{http11}}
        << 0 << 2;
}

void TestHttpClient::idleConnectionClosedByTheServer() {
    QFETCH(QList<Reply>, replies);
    QFETCH(int, pauseMs);
    QFETCH(int, connections);
    TestHttpServer server;
    server.handler = [&](const QByteArray &) {
        // The request being answered is already in server.requests, so size() - 1 is its index. A
        // request beyond the list gets a close without a reply, which makes an unexpected extra
        // request fail instead of hang.
        return replies.value(server.requests.size() - 1, Reply{{}, true});
    };
    HttpClient client;
    QCOMPARE(client.get(server.site() + "/en/gdwx.php"), QByteArray("ok"));
    // qWait processes events while it pauses, so a delayed close can take effect before the second
    // get; a plain sleep would hold the loop up.
    QTest::qWait(pauseMs);
    QCOMPARE(client.get(server.site() + "/en/ver.php?soft=mlyy"), QByteArray("ok"));
    QCOMPARE(server.connections, connections);
    // The version request went byte for byte as always, however often it was sent.
    QCOMPARE(server.requests.last(),
             HttpClient::request("/en/ver.php?soft=mlyy", "127.0.0.1", server.port(), 80, {}));
}

// The server sends head and then repeats padWith until the whole reply, head included, has padTo
// bytes; a padTo of 0 adds nothing.
void TestHttpClient::repliesAreBounded_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("padTo");
    QTest::addColumn<QByteArray>("padWith");
    // 200 MiB, or 209715200 bytes, the length the first row announces. The limit that the test
    // passes to get is 1 MiB.
    const qint64 big = 200 << 20;
    QTest::newRow("Content-Length above the limit")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 209715200\r\n\r\n") << big
        << QByteArray("x");
    QTest::newRow("body up to the close")
        << QByteArray("HTTP/1.1 200 OK\r\n\r\n") << big << QByteArray("x");
    // Hex C800000 is 209715200, so this single chunk announces the same 200 MiB.
    QTest::newRow("one huge chunk")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nC800000\r\n") << big
        << QByteArray("x");
    // 20000 lines of 6 bytes make 120000 bytes, well under the 1 MiB limit on the reply, and no
    // blank line follows. The headers therefore need a bound of their own.
    QTest::newRow("many headers") << QByteArray("HTTP/1.1 200 OK\r\n") +
                                         QByteArray("X: y\r\n").repeated(20000)
                                  << qint64(0) << QByteArray("x");
    // Each line is short and nothing is kept, but the reply would never end.
    QTest::newRow("endless 100 Continue")
        << QByteArray() << big << QByteArray("HTTP/1.1 100 Continue\r\n\r\n");
    // The body is complete after its one byte x and the zero chunk; what never ends is the trailer
    // section, which has to be bounded although it adds nothing to the body.
    QTest::newRow("endless trailers")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n") << big
        << QByteArray("T: y\r\n");
}

void TestHttpClient::repliesAreBounded() {
    QFETCH(QByteArray, head);
    QFETCH(qint64, padTo);
    QFETCH(QByteArray, padWith);
    TestHttpServer server;
    server.handler = [&](const QByteArray &) {
        // The sixth field is padTo. padWith is set by name afterwards, before the reply is
        // returned.
        Reply reply{head, false, false, false, -1, padTo};
        reply.padWith = padWith;
        return reply;
    };
    HttpClient client;
    QString error;
    try {
        // The second argument is the limit for this call in bytes, 1 << 20 = 1048576.
        client.get(server.site() + "/en/gdwx.php", 1 << 20);
    } catch (const AppError &e) {
        error = e.message();
    }
    // Which of the two limits is hit first depends on the row, so either message will do, but no
    // other: a timeout or a lost connection would not prove a bound.
    QVERIFY2(error == "Reply too large." || error == "Headers too large.", qPrintable(error));
    // The client stopped reading soon after the limit: the server could not send it all.
    QTest::qWait(50);
    // The shift binds tighter than the comparison, so the bound is 16 MiB. It lies well above the
    // 1 MiB limit because socket buffers take in data that the client does not read, and far below
    // the 200 MiB on offer.
    QVERIFY2(server.sentBytes < 16 << 20, qPrintable(QString::number(server.sentBytes)));
    // Up to the limit is fine.
    server.handler = [](const QByteArray &) {
        const QByteArray full = "HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\n\r\n";
        // The body is exactly 1048576 bytes, so the limit itself is still allowed. The total adds
        // full.size() because padTo counts the head too. The same client is used again, which also
        // shows that it works after a refused reply.
        return Reply{full, false, false, false, -1, full.size() + (1 << 20)};
    };
    QCOMPARE(client.get(server.site() + "/en/gdwx.php", 1 << 20).size(), 1 << 20);
}

void TestHttpClient::errorPageWaitsAreLimited() {
    TestHttpServer server;
    server.handler = [](const QByteArray &) {
        // Nine of the 100 announced bytes arrive and the connection stays open, so only the
        // client's own wait can end the read.
        return Reply{"HTTP/1.1 500 Oops\r\nContent-Length: 100\r\n\r\nonly part"};
    };
    HttpClient client;
    client.setErrorPageWait(150);
    QElapsedTimer timer;
    timer.start();
    // The error names the HTTP status and not the wait that ran out: a cut error page does not
    // hide what the server answered.
    QCOMPARE(errorOf(client, server.site() + "/x"), QStringLiteral("HTTP/1.1 500"));
    // 150 ms asked for; without the setting the wait would be the default 2 s.
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
}

// A request goes again only when nothing of its reply arrived (the server had closed the
// idle connection): once part of a reply came, the server handled it, and sending it
// again could do it twice.
void TestHttpClient::requestIsNotSentAgainOncePartOfTheReplyArrived() {
    TestHttpServer server;
    // The second reply sends 4 of its 10 bytes and closes. The third is complete and is there for
    // a wrongly repeated request: with it the get of /b would succeed and the check below would
    // fail.
    const QList<Reply> replies = {Reply{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
                                  Reply{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\npart", true},
                                  Reply{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}};
    server.handler = [&](const QByteArray &) { return replies.value(server.requests.size() - 1); };
    HttpClient client;
    QCOMPARE(client.get(server.site() + "/a"), QByteArray("ok"));
    QVERIFY(!errorOf(client, server.site() + "/b").isEmpty());
    QCOMPARE(server.requests.size(), 2);
}

// Bytes beyond a reply, in the same read or arriving on the idle connection later,
// answer no request: the next request goes on a new connection, and gets its own reply.
void TestHttpClient::connectionOutOfStepIsNotReused_data() {
    QTest::addColumn<Reply>("first");
    // One write carries two whole replies. A client that kept the surplus would take "no" for the
    // answer to /b, where the server's own answer is "yes".
    QTest::newRow("bytes right after the reply")
        << Reply{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 200 OK\r\nContent-Length: "
                 "2\r\n\r\nno"};
    Reply later{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"};
    // These bytes are sent apart from the reply, when the client has already returned "ok" and
    // holds the connection idle.
    later.strayBytes = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno";
    QTest::newRow("bytes on the idle connection") << later;
}

void TestHttpClient::connectionOutOfStepIsNotReused() {
    QFETCH(Reply, first);
    TestHttpServer server;
    server.handler = [&](const QByteArray &) {
        return server.requests.size() == 1
                   ? first
                   : Reply{"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nyes"};
    };
    HttpClient client;
    QCOMPARE(client.get(server.site() + "/a"), QByteArray("ok"));
    QTest::qWait(200); // the stray bytes have arrived
    QCOMPARE(client.get(server.site() + "/b"), QByteArray("yes"));
    QCOMPARE(server.connections, 2);
}

void TestHttpClient::silentServerKeepsTheLoopRunning() {
    TestHttpServer server;
    // With the third field set and no bytes, the server takes the request and neither answers nor
    // closes, so nothing from its side ends the wait.
    server.handler = [](const QByteArray &) { return Reply{{}, false, true}; };
    HttpClient client;
    int ticks = 0;
    QTimer other;
    // The lambda runs inside the blocking get, from the event loop that get keeps going. The fifth
    // tick, after about 100 ms, aborts the request; if the loop stood still, the abort would not
    // come.
    QObject::connect(&other, &QTimer::timeout, [&] {
        if (++ticks == 5)
            client.abort();
    });
    other.start(20);
    QVERIFY(!errorOf(client, server.site() + "/en/gdwx.php").isEmpty());
    // Exactly 5, because get returns on the abort before a sixth tick can fire.
    QCOMPARE(ticks, 5); // another timer of the program ran while the request waited
}

void TestHttpClient::drippingServerKeepsTheLoopRunning() {
    // A byte at a time (every 5 ms here, a second in the field): the reply arrives whole,
    // and the program's other timers run all the while.
    TestHttpServer server;
    server.handler = [](const QByteArray &) {
        Reply reply{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"};
        // The reply has 43 bytes, so it takes about 215 ms, time for some 20 ticks of the 10 ms
        // timer. Asking for more than 5 leaves room for a slow machine.
        reply.dripMs = 5;
        return reply;
    };
    HttpClient client;
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(10);
    QCOMPARE(client.get(server.site() + "/en/ver.php?soft=mlyy"), QByteArray("hello"));
    QVERIFY(ticks > 5);
}

void TestHttpClient::connectTimesOut() {
    // A listening socket whose backlog is full and never accepted: a further connect
    // gets no answer on loopback, where the kernel drops such attempts (Linux does by
    // default). A probe first finds out; where it is answered, the case cannot be made.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, so bind lets the kernel choose a free one. getsockname then writes
    // it into address, which the fillers, the probe and the URL all use.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QCOMPARE(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    QList<int> fillers;
    for (int i = 0; i < 8; ++i) {
        const int filler = socket(AF_INET, SOCK_STREAM, 0);
        // Non-blocking, because a connect beyond the backlog gets no answer and would hold the
        // test up here. The sockets stay open to keep the queue full until the guard closes them.
        fcntl(filler, F_SETFL, O_NONBLOCK);
        ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
        fillers.append(filler);
    }
    // QCOMPARE and QSKIP leave the function by returning, so the descriptors are closed by a guard
    // and not by code at the end.
    const auto cleanup = qScopeGuard([&] {
        for (const int filler : fillers)
            close(filler);
        close(listener);
    });
    {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        fcntl(probe, F_SETFL, O_NONBLOCK);
        ::connect(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
        pollfd wait{probe, POLLOUT, 0};
        // Zero means that 500 ms passed without an answer, which is what the test needs. Other
        // results, be it a connection or an error, lead to the skip.
        const int ready = poll(&wait, 1, 500);
        // Closed before the result is looked at, because QSKIP returns and the guard does not know
        // the probe.
        close(probe);
        if (ready != 0)
            QSKIP("this kernel completes connections beyond a full listen backlog: no unanswered "
                  "connect to time out");
    }
    HttpClient client;
    client.setConnectTimeout(300);
    // sin_port is in network byte order and must be converted before it goes into the URL as a
    // number.
    const QString site =
        QStringLiteral("http://127.0.0.1:%1/en/gdwx.php").arg(ntohs(address.sin_port));
    QCOMPARE(errorOf(client, site), QStringLiteral("Connect timed out."));
}

// Both addresses fail without a server: one has a scheme that is not web, the other has no host.
void TestHttpClient::notAWebAddress() {
    HttpClient client;
    QVERIFY(!errorOf(client, "ftp://127.0.0.1/x").isEmpty());
    QVERIFY(!errorOf(client, "http://").isEmpty());
}

// The About page asks as Qt's network access does by default, less the compression that the
// reply reader does not undo: request line, Host (with a port other than the scheme's),
// Connection, Accept-Language, User-Agent, and the cookies of the run.
void TestHttpClient::pageRequestBytes_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::addColumn<QByteArray>("host");
    QTest::newRow("the About page")
        << "http://www.example.com/softtj.php?soft=molan&ref=shuoming" << QByteArray()
        << QByteArray("GET /softtj.php?soft=molan&ref=shuoming HTTP/1.1")
        << QByteArray("www.example.com");
    // An address without a path asks for /, and the fragment #top stays with the client.
    QTest::newRow("other port, no path, fragment")
        << "http://127.0.0.1:8080#top" << QByteArray("a=1") << QByteArray("GET / HTTP/1.1")
        << QByteArray("127.0.0.1:8080");
    // 443 is the scheme's own port, so Host leaves it out although the address spells it out. The
    // percent escapes go onto the wire as written, not decoded or escaped twice.
    QTest::newRow("https on 443") << "https://example.com:443/a%20b?q=%E5%A2%A8" << QByteArray()
                                  << QByteArray("GET /a%20b?q=%E5%A2%A8 HTTP/1.1")
                                  << QByteArray("example.com");
    // The counterpart of the row above: 80 is the default of http, not of https, so here it has to
    // be named.
    QTest::newRow("https on 80") << "https://example.com:80/" << QByteArray()
                                 << QByteArray("GET / HTTP/1.1") << QByteArray("example.com:80");
}

void TestHttpClient::pageRequestBytes() {
    QFETCH(QString, address);
    QFETCH(QByteArray, cookie);
    QFETCH(QByteArray, requestLine);
    QFETCH(QByteArray, host);
    const QByteArray request = PageFetch::request(QUrl(address), cookie);
    QVERIFY(request.endsWith("\r\n\r\n"));
    // Cutting off the final four bytes and splitting at the line feed leaves a carriage return on
    // each line but the last, which is why the comparisons below expect it on some lines and not
    // on others.
    const QList<QByteArray> lines = request.chopped(4).split('\n');
    QCOMPARE(lines.size(), cookie.isEmpty() ? 5 : 6);
    QCOMPARE(lines[0], requestLine + '\r');
    QCOMPARE(lines[1], "Host: " + host + '\r');
    QCOMPARE(lines[2], QByteArray("Connection: Keep-Alive\r"));
    // The language depends on the locale of the machine, so only the start of the line and its
    // closing ",*" are fixed.
    QVERIFY2(lines[3].startsWith("Accept-Language: ") && lines[3].endsWith(",*\r"),
             lines[3].constData());
    // Without a cookie this is the last line and has lost its carriage return to the cut; with
    // one, the Cookie line comes last instead.
    QCOMPARE(lines[4], QByteArray("User-Agent: Mozilla/5.0") + (cookie.isEmpty() ? "" : "\r"));
    if (!cookie.isEmpty())
        QCOMPARE(lines[5], "Cookie: " + cookie);
}

// A page load has one time for all of it: a server that never answers, or sends its reply a
// byte now and then, is given up when the time is over, and nothing is shown.
void TestHttpClient::pageLoadIsGivenUpAfterItsTime_data() {
    QTest::addColumn<Reply>("reply");
    QTest::newRow("silent") << Reply{{}, false, true};
    // At a byte every 20 ms the 100000 bytes would take over half an hour. Bytes keep arriving, so
    // a timeout that started afresh with each of them would not fire; the limit has to cover the
    // whole load.
    Reply dripping{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(100000, 'x')};
    dripping.dripMs = 20;
    QTest::newRow("dripping") << dripping;
}

void TestHttpClient::pageLoadIsGivenUpAfterItsTime() {
    QFETCH(Reply, reply);
    TestHttpServer server;
    server.handler = [&](const QByteArray &) { return reply; };
    // The second argument is the time for the whole load, 300 ms.
    PageFetch fetch(1 << 20, 300);
    // The spies are attached before load(), so that no signal is missed. The outcome comes as a
    // signal while QTRY_COMPARE runs the event loop.
    QSignalSpy loaded(&fetch, &PageFetch::loaded);
    QSignalSpy givenUp(&fetch, &PageFetch::givenUp);
    fetch.load(QUrl(server.site() + "/softtj.php"));
    QTRY_COMPARE(givenUp.size(), 1);
    QCOMPARE(givenUp[0][1].toString(), QStringLiteral("The page took too long."));
    // Giving up must also close the connection; otherwise the dripping server would go on sending
    // to a page that nobody waits for.
    QTRY_COMPARE(server.openConnections, 0);
    // Checked last, after the waits above, so that a loaded signal sent after givenUp is caught
    // too.
    QCOMPARE(loaded.size(), 0);
}

// Runs the tests under a QCoreApplication: timers and sockets get their event loop, and no display
// is needed.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
