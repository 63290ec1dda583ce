/*
 * Runs OnlineServices against a local TestHttpServer and checks what reaches the user: ticker
 * captions, the new-version notice and the addresses opened in a browser. A timer starts one
 * fetch, which asks for the ticker list and then for the version; the ticker starts turning only
 * when there are two pairs or more and the version could be read. Some tests watch the signals and
 * timers directly, others attach the services to a MainWindow and look at its label and boxes. A
 * fresh server and a recording browser opener are set up for each run, so the counts start at
 * zero.
 */
#include "app/browser.h"
#include "app/mainwindow.h"
#include "online/onlineservices.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/httpserver.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

using Reply = TestHttpServer::Reply;

// Works out Content-Length from the body, so the reply has a definite end and the connection can
// serve the version request too.
Reply ok(const QByteArray &body) {
    return Reply{"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\n\r\n" + body};
}

// The first value delays the fetch, the second spaces the turns of the ticker.
const OnlineServices::Intervals fast{10, 40};

// A server's behaviour for a row: the reply to each request, knowing the server's state.
using Handler = std::function<Reply(const QByteArray &request, TestHttpServer &server)>;

} // namespace

// Allows the "server" column of the table to hold a handler. As with any such declaration it
// belongs at global scope, ahead of the first use.
Q_DECLARE_METATYPE(Handler)

class TestOnlineServices : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init and cleanup around each test function and, for a table, around each row.
    // Request and connection counts thus never carry over.
    void init();
    void cleanup();
    void tickerTakesTurns();
    void fetchOutcomes_data();
    void fetchOutcomes();
    void silentServerLeavesTheWindowUsable();
    void tickerClickOpensOnlyWebAddresses();
    void tickerCaptionsAreShownAsPlainText();

  private:
    // What the program asked to open, as "kind address", in order.
    QStringList m_opened;
    // Owned by the test: made in init and deleted in cleanup, after the OnlineServices local to
    // the test function is gone.
    TestHttpServer *m_server = nullptr;
};

void TestOnlineServices::init() {
    m_opened.clear();
    // Records the call where a browser would otherwise be started. It captures this, so cleanup
    // has to remove it again.
    browser::setOpener([this](const QString &kind, const QString &address) {
        m_opened.append(kind + ' ' + address);
    });
    m_server = new TestHttpServer;
}

void TestOnlineServices::cleanup() {
    browser::setOpener({});
    delete m_server;
}

void TestOnlineServices::tickerTakesTurns() {
    m_server->handler = [](const QByteArray &request) {
        return TestHttpServer::pathOf(request) == "/en/gdwx.php" ? ok("A|http://a|B|http://b")
                                                                 : ok("1400");
    };
    OnlineServices onlineServices(m_server->site(), fast);
    // Starts with text that is not in the list, so the first wait below can only end through the
    // signal.
    QString caption = "www.example.com";
    connect(&onlineServices, &OnlineServices::tickerCaptionChanged,
            [&caption](const QString &shown) { caption = shown; });
    // Before the first turn the address is that of the site itself; afterwards it follows the
    // caption shown.
    QCOMPARE(onlineServices.tickerUrl(), m_server->site().toUtf8());
    QVERIFY(onlineServices.fetchTimer.isActive());
    QVERIFY(!onlineServices.tickerTimer.isActive());
    QTRY_COMPARE(caption, QStringLiteral("A"));
    QCOMPARE(onlineServices.tickerUrl(), QByteArray("http://a"));
    QTRY_COMPARE(caption, QStringLiteral("B"));
    QCOMPARE(onlineServices.tickerUrl(), QByteArray("http://b"));
    // Seeing A a second time shows that the ticker starts over after the last pair.
    QTRY_COMPARE(caption, QStringLiteral("A"));
    QVERIFY(!onlineServices.fetchTimer.isActive());
    // The list and the version make two requests; further turns of the ticker add none.
    QCOMPARE(m_server->requests.size(), 2); // fetched once only
    QCOMPARE(m_opened, QStringList{});
}

void TestOnlineServices::fetchOutcomes_data() {
    QTest::addColumn<QByteArray>("tickerReply");
    QTest::addColumn<QByteArray>("versionReply");
    QTest::addColumn<int>("pairs");
    QTest::addColumn<bool>("ticking");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<int>("requests");
    QTest::addColumn<Handler>("server"); // where set, it answers instead of the two replies
    // Seven bytes that make two pairs, enough for the ticker to turn once the version has been
    // read.
    const QByteArray twoPairs = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nA|a|B|b";
    const auto version = [](const QByteArray &body) -> QByteArray {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    };
    // A single pair is kept but has nothing to take turns with, so the ticker timer stays off.
    QTest::newRow("one pair: no ticker")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nA|a") << version("1400") << 1
        << false << false << 2 << Handler();
    // Captions and addresses alternate, so the fifth item, C, has no address and makes no pair.
    QTest::newRow("five items: two pairs")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nA|a|B|b|C") << version("1400")
        << 2 << true << false << 2 << Handler();
    // Blanks and line ends around the number are ignored. 1401 is above 1400, the value that
    // brings no notice in the rows before.
    QTest::newRow("1401 with blanks: notice")
        << twoPairs << version(" 1401\r\n") << 2 << true << true << 2 << Handler();
    // The "$" marks hexadecimal: 5 * 256 + 7 * 16 + 9 = 1401.
    QTest::newRow("hexadecimal above 1400")
        << twoPairs << version("$579") << 2 << true << true << 2 << Handler();
    // The two pairs were read, yet the ticker does not start, because an empty version is not a
    // number. The rows for text, a byte-order mark and a number out of range end the same way.
    QTest::newRow("empty version")
        << twoPairs << version("") << 2 << false << false << 2 << Handler();
    QTest::newRow("text version") << twoPairs << version("new") << 2 << false << false << 2
                                  << Handler();
    // The literal is split in two because "\xBF1401" would be read as one long hex escape.
    QTest::newRow("byte-order mark") << twoPairs
                                     << version("\xEF\xBB\xBF"
                                                "1401")
                                     << 2 << false << false << 2 << Handler();
    QTest::newRow("out of range") << twoPairs << version("99999999999") << 2 << false << false << 2
                                  << Handler();
    // An empty list is a valid answer, so the fetch goes on to the version; the failed list
    // requests in the next rows stop it after one request.
    QTest::newRow("204 ticker, version still asked")
        << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << version("1400") << 0 << false << false
        << 2 << Handler();
    // The version row would bring a notice if it were asked for, so its absence confirms that the
    // fetch ended at the list.
    QTest::newRow("redirect ticker")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n")
        << version("1401") << 0 << false << false << 1 << Handler();
    QTest::newRow("304 ticker") << QByteArray("HTTP/1.1 304 Not Modified\r\n\r\n")
                                << version("1401") << 0 << false << false << 1 << Handler();
    // The list had already been read, so its pairs remain, but without a version the ticker does
    // not start.
    QTest::newRow("401 version") << twoPairs
                                 << QByteArray("HTTP/1.1 401 No\r\nContent-Length: 0\r\n\r\n") << 2
                                 << false << false << 2 << Handler();
    QTest::newRow("500 version") << twoPairs
                                 << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n")
                                 << 2 << false << false << 2 << Handler();
    // 81 7C is one GBK character: its "|" does not split.
    QTest::newRow("invalid GBK in ticker")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n\xFF\x81|a|\x80|\xFE")
        << version("1400") << 1 << false << false << 2 << Handler();

    // The server closes the idle connection: the second request goes on a new one (sent
    // once more where the close met it) and both answers count.
    const auto closingServer = [](const QByteArray &status, int closeAfterMs) -> Handler {
        // The handler is copied on its way through the test table. The shared pointer lets the
        // copies use one list, and lets a lambda that is not mutable append to it.
        return [status, closeAfterMs, servedOn = std::make_shared<QList<int>>()](
                   const QByteArray &request, TestHttpServer &server) {
            const QByteArray body = TestHttpServer::pathOf(request) == "/en/gdwx.php"
                                        ? "A|http://a|B|http://b"
                                        : "1401";
            Reply reply{status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                        "\r\n\r\n" + body};
            // The number of connections so far serves as the name of the current one: a number not
            // yet in the list means that this is its first request.
            const bool firstOnConnection = !servedOn->contains(server.connections);
            servedOn->append(server.connections);
            // With -2 each connection answers one request and closes on the next. The list is
            // answered on connection 1, the version request is closed there, and its repeat is
            // answered on connection 2: three requests, as the row expects.
            if (closeAfterMs == -2 && !firstOnConnection)
                return Reply{{}, true}; // closed as the request arrives
            if (closeAfterMs >= 0)
                reply.closeAfterMs = closeAfterMs;
            return reply;
        };
    };
    QTest::newRow("HTTP/1.0 reply, then close") << QByteArray() << QByteArray() << 2 << true << true
                                                << 2 << closingServer("HTTP/1.0 200 OK", 0);
    QTest::newRow("HTTP/1.1 reply, close after a pause")
        << QByteArray() << QByteArray() << 2 << true << true << 2
        << closingServer("HTTP/1.1 200 OK", 20);
    QTest::newRow("HTTP/1.1 reply, close at the next request")
        << QByteArray() << QByteArray() << 2 << true << true << 3
        << closingServer("HTTP/1.1 200 OK", -2);

    // A reply of 200 MB: reading stops at the limit and the services end quietly.
    const auto oversized = [](const QByteArray &path) -> Handler {
        return [path](const QByteArray &request, TestHttpServer &) {
            // The other path gets a normal answer. When the list is the oversized one that answer
            // is 1401, so a version request sent by mistake would bring a notice.
            if (TestHttpServer::pathOf(request) != path)
                return ok(path == "/en/gdwx.php" ? "1401" : "A|a|B|b");
            return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 209715200\r\n\r\n",
                         false,
                         false,
                         false,
                         -1,
                         200 << 20};
        };
    };
    QTest::newRow("oversized ticker list")
        << QByteArray() << QByteArray() << 0 << false << false << 1 << oversized("/en/gdwx.php");
    // The list came first and was read, so its two pairs stay, while the refused version keeps the
    // ticker off.
    QTest::newRow("oversized version") << QByteArray() << QByteArray() << 2 << false << false << 2
                                       << oversized("/en/ver.php?soft=mlyy");
}

void TestOnlineServices::fetchOutcomes() {
    QFETCH(QByteArray, tickerReply);
    QFETCH(QByteArray, versionReply);
    QFETCH(int, pairs);
    QFETCH(bool, ticking);
    QFETCH(bool, notice);
    QFETCH(int, requests);
    QFETCH(Handler, server);
    m_server->handler = [&](const QByteArray &request) {
        // An empty std::function tests as false, so rows with a plain Handler() fall through to
        // their two canned replies.
        if (server)
            return server(request, *m_server);
        return Reply{TestHttpServer::pathOf(request) == "/en/gdwx.php" ? tickerReply
                                                                       : versionReply};
    };
    // The window shows what the services find: the notice, the browser, the ticker.
    QTemporaryDir dir;
    fixture::copyCatalogue(dir.path());
    // The working directory is set to the copied catalogue before the window is built, so the
    // window starts with that copy in place.
    QDir::setCurrent(dir.path());
    MainWindow w;
    // With 60000 the ticker can be active without taking a turn during the test, which is why the
    // label is still expected to show its first text at the end.
    OnlineServices::Intervals slowTick{10, 60000};
    OnlineServices onlineServices(m_server->site(), slowTick);
    w.setOnlineServices(&onlineServices);
    // The fetch timer fires only from the event loop, which has not run since the services were
    // made, so the spy cannot miss the signal.
    QSignalSpy finished(&onlineServices, &OnlineServices::fetchFinished);
    // Collects the message boxes that come up while the lambda runs, each as "title|text".
    const QStringList boxes = fixture::answerBoxes([&] {
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        // Leaves time for a late box or a second fetchFinished to show up.
        QTest::qWait(50);
    });
    // Checked again because a failing QTRY_COMPARE inside the lambda returns from the lambda only,
    // not from the test.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!onlineServices.fetchTimer.isActive());
    QCOMPARE(m_server->requests.size(), requests);
    QCOMPARE(onlineServices.tickerPairCount, pairs);
    QCOMPARE(onlineServices.tickerTimer.isActive(), ticking);
    QCOMPARE(boxes,
             notice ? QStringList{"墨澜吟苑|发现最新版本，请到官方网站升级！"} : QStringList{});
    // The notice opens the site with a "/" added, unlike a click on the ticker, which uses the
    // address as it stands.
    QCOMPARE(m_opened, notice ? QStringList{"system " + m_server->site() + "/"} : QStringList{});
    QCOMPARE(ui(w).tickerLabel->text(), QStringLiteral("www.example.com"));
    QVERIFY2(m_server->sentBytes < 16 << 20, qPrintable(QString::number(m_server->sentBytes)));
}

void TestOnlineServices::silentServerLeavesTheWindowUsable() {
    m_server->handler = [](const QByteArray &) { return Reply{{}, false, true}; };
    OnlineServices onlineServices(m_server->site(), fast);
    bool captionShown = false;
    connect(&onlineServices, &OnlineServices::tickerCaptionChanged, [&] { captionShown = true; });
    // While the fetch waits for the server, the program's own handlers run as usual, and
    // none of them inside the fetch's wait: they run at the event loop's level they run at
    // without a fetch.
    const int level = QThread::currentThread()->loopLevel();
    int ticks = 0;
    bool sawWaiting = false;
    QTimer other;
    connect(&other, &QTimer::timeout, [&] {
        QCOMPARE(QThread::currentThread()->loopLevel(), level);
        // By the fifth tick the list request has arrived and is still unanswered, so the fetch is
        // in its wait. The flag makes the abort happen once, although the timer goes on.
        if (++ticks >= 5 && m_server->requests.size() == 1 && !sawWaiting) {
            sawWaiting = true;
            QVERIFY(!onlineServices.tickerTimer.isActive());
            QVERIFY(!captionShown);
            onlineServices.abortFetch(); // ends the wait, as closing the program would
        }
    });
    other.start(10);
    QSignalSpy finished(&onlineServices, &OnlineServices::fetchFinished);
    QTRY_VERIFY(sawWaiting);
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(!onlineServices.fetchTimer.isActive());
    QVERIFY(!onlineServices.tickerTimer.isActive());
    // The aborted list request is the only one: the version is not asked for afterwards.
    QCOMPARE(m_server->requests.size(), 1);
}

void TestOnlineServices::tickerClickOpensOnlyWebAddresses() {
    QTemporaryDir dir;
    fixture::copyCatalogue(dir.path());
    QDir::setCurrent(dir.path());
    m_server->handler = [](const QByteArray &request) {
        // Four pairs of which only B has a web address. The others are a script, a local file and
        // text that a browser's command line could take for an option.
        return TestHttpServer::pathOf(request) == "/en/gdwx.php"
                   ? ok("A|javascript:alert(1)|B|http://b/?q=1&r=\"x\"|C|file:///etc/"
                        "passwd|D|-new-window")
                   : ok("1400");
    };
    MainWindow w;
    // The long second interval leaves the turning to the direct rotateTicker calls below.
    OnlineServices onlineServices(m_server->site(), {50, 60000});
    w.setOnlineServices(&onlineServices);
    const auto click = [&] { QTest::mouseClick(ui(w).tickerLabel, Qt::LeftButton); };
    click(); // before the first tick: the vendor site, no trailing "/"
    QCOMPARE(m_opened, QStringList{"system " + m_server->site()});
    // The timer becomes active once the pairs and the version have been read, so from here
    // rotateTicker has captions to show.
    QTRY_VERIFY(onlineServices.tickerTimer.isActive());
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        onlineServices.rotateTicker();
        shown.append(ui(w).tickerLabel->text());
        click();
    }
    // Pairs whose address is not opened still take their turn in the label.
    QCOMPARE(shown, (QStringList{"A", "B", "C", "D"}));
    // The four clicks add one entry, B's, and its query string with the quotes arrives unchanged.
    QCOMPARE(m_opened, (QStringList{"system " + m_server->site(), "system http://b/?q=1&r=\"x\""}));
}

void TestOnlineServices::tickerCaptionsAreShownAsPlainText() {
    QTemporaryDir dir;
    fixture::copyCatalogue(dir.path());
    QDir::setCurrent(dir.path());
    const QByteArray image = "<img src=/usr/share/pixmaps/debian-logo.png>";
    const QByteArray big = "<font size=7>big</font>";
    m_server->handler = [&](const QByteArray &request) {
        // The double quotes around the captions belong to the list format: the label is expected
        // to show the text without them.
        return TestHttpServer::pathOf(request) == "/en/gdwx.php"
                   ? ok('"' + image + "\"|http://a|\"" + big + "\"|http://b")
                   : ok("1400");
    };
    MainWindow w;
    OnlineServices onlineServices(m_server->site(), fast);
    w.setOnlineServices(&onlineServices);
    QTRY_COMPARE(ui(w).tickerLabel->text(), QString::fromLatin1(image));
    QCOMPARE(ui(w).tickerLabel->textFormat(), Qt::PlainText);
    // Shown literally: the label measures what a plain-text label with the same text and font
    // measures, not an image or large print, whatever fonts the machine has.
    const auto plainSize = [&](const QByteArray &text) {
        // Font and margin are copied because they enter into the size hint; that leaves the
        // treatment of the text as the thing compared.
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setFont(ui(w).tickerLabel->font());
        plain.setMargin(ui(w).tickerLabel->margin());
        plain.setText(QString::fromLatin1(text));
        return plain.sizeHint();
    };
    // No event loop runs after the wait above, so the label still holds the first caption when it
    // is measured.
    QCOMPARE(ui(w).tickerLabel->sizeHint(), plainSize(image));
    QTRY_COMPARE(ui(w).tickerLabel->text(), QString::fromLatin1(big));
    QCOMPARE(ui(w).tickerLabel->sizeHint(), plainSize(big));
}

// Widgets need a full QApplication, unlike the client tests, which run without a GUI.
QTEST_MAIN(TestOnlineServices)
#include "tst_onlineservices.moc"
