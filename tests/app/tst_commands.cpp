/*
 * Drives the main window and its About dialog through real clicks, actions and events, and checks
 * the clipboard, the quick search box, the dialog's web page and the links that get opened. A
 * local HTTP server stands in for the site, and the handler set by a test decides what the page
 * loader receives. The fixture's window, dialog and server are rebuilt for each test, and
 * addresses opened through the browser hook are collected in a list. Tests about odd replies build
 * a second server and dialog of their own. Because the dialog asks for its page while it is
 * constructed, a handler has to be in place before that.
 */
#include "app/aboutdialog.h"
#include "app/browser.h"
#include "app/mainwindow.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/httpserver.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

namespace {

// Records the right-button presses a widget receives.
struct RightPresses : QObject {
    // Goes up by one for each right-button press that reaches the watched widget's event filters.
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            ++count;
        // False lets the event go on to the widget, so counting does not change how it reacts.
        return false;
    }
};

// Path and query of the dialog's first request. The redirect test also answers its 302 on exactly
// this path.
const QByteArray aboutPath = "/softtj.php?soft=molan&ref=shuoming";

// Shows the dialog modally and closes it from inside with `close`.
void showAbout(MainWindow &w, const std::function<void(AboutDialog *)> &close) {
    // The timer is started first because the trigger below does not return while the modal dialog
    // is open; the dialog's own event loop fires it. The dialog is found by object name among the
    // window's children, so it needs the window as its parent.
    QTimer::singleShot(50,
                       [&w, close] { close(w.findChild<AboutDialog *>(QStringLiteral("Form3"))); });
    // Returns once `close` has closed the dialog, so callers can check results straight
    // afterwards.
    ui(w).aboutAction->trigger();
}

} // namespace

// Qt Test calls init() before and cleanup() after each test, and also around each row of a
// data-driven one, so no window or dialog carries over.
class TestCommands : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void copyAndSelect();
    void lookUpPutsSelectionIntoQuickSearchBox();
    void copyWholePoem();
    void aboutPageRequestedOnce();
    void rightButtonFilteredOnlyInsidePage();
    void aboutPageAboveTheLimitIsNotShown();
    void aboutPageRepliesWithoutEndAreCutOff_data();
    void aboutPageRepliesWithoutEndAreCutOff();
    void aboutPageFollowsRedirectsAndLinks();
    void aboutPageLongLinesAreBroken();
    void homePageLinks();
    void licencesShownFromTheAbout();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Not reset in cleanup(), so it outlives the dialog that loads from it; the next init()
    // replaces it.
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<MainWindow> w;
    // A child of the window that is also held here. Declared after `w`, so it is destroyed first
    // and leaves its parent's child list; the other order would delete it twice.
    std::unique_ptr<AboutDialog> m_about;
    // One entry per opened address, as the kind, a space and the address.
    QStringList m_opened;
};

// The order matters: the catalogue is copied and made the current directory before the window is
// built, and the server has its handler before the dialog is made.
void TestCommands::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::copyCatalogue(m_dir->path());
    QDir::setCurrent(m_dir->path());
    m_server = std::make_unique<TestHttpServer>();
    m_server->handler = [](const QByteArray &) {
        const QByteArray page =
            "<html><body><p>About the reader</p><a href=\"/next.html\">next</a></body></html>";
        return TestHttpServer::Reply{
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
            QByteArray::number(page.size()) + "\r\n\r\n" + page};
    };
    m_opened.clear();
    // The hook records addresses instead of starting a browser. It captures `this`, so cleanup()
    // has to take it out again.
    browser::setOpener([this](const QString &kind, const QString &address) {
        m_opened.append(kind + ' ' + address);
    });
    w = std::make_unique<MainWindow>();
    m_about = std::make_unique<AboutDialog>(w.get(), m_server->site());
    // Passes a plain pointer; m_about still owns the dialog. The About action then shows this one,
    // which loads from the local server.
    w->setAboutDialog(m_about.get());
    w->show();
    // A failed check here makes Qt Test skip the test function, so tests can count on a visible
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Opens a work so that the poem view has text; the fixed cursor positions in the tests below
    // belong to this work.
    clickWork(*w, "1");
}

void TestCommands::cleanup() {
    // The dialog goes before its parent window, which would otherwise delete it and leave m_about
    // with a dangling pointer.
    m_about.reset();
    w.reset();
    browser::setOpener({});
}

void TestCommands::copyAndSelect() {
    QClipboard *clipboard = QApplication::clipboard();
    // Put there first so that an empty clipboard afterwards must come from the action.
    clipboard->setText("earlier");
    ui(*w).copyAction->trigger(); // nothing selected: the clipboard is emptied
    QCOMPARE(clipboard->text(), QString());

    QTextCursor cursor = ui(*w).poemView->textCursor();
    // Cursor positions lie between characters, so anchor 5 and position 8 select the three
    // characters at indexes 5, 6 and 7.
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    ui(*w).poemView->setTextCursor(cursor);
    ui(*w).copyAction->trigger();
    QCOMPARE(clipboard->text(), QStringLiteral("静夜思"));

    ui(*w).selectAllAction->trigger();
    // Sizes are compared, not texts: selectedText() marks a paragraph break with U+2029 where
    // toPlainText() has a newline. Each is one character, so the lengths agree.
    QCOMPARE(ui(*w).poemView->textCursor().selectedText().size(),
             ui(*w).poemView->toPlainText().size());
    ui(*w).copyAction->trigger();
    QCOMPARE(clipboard->text(), ui(*w).poemView->toPlainText());
}

void TestCommands::lookUpPutsSelectionIntoQuickSearchBox() {
    // This choice, the current tab and the highlighted term are noted before the action and
    // compared after it: looking up fills the box but leaves the rest alone.
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText("old text");
    const int page = ui(*w).listTabs->currentIndex();
    const QString term = ui(*w).poemPane->highlightTerm();
    QTextCursor cursor = ui(*w).poemView->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    ui(*w).poemView->setTextCursor(cursor);
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).lookUpAction->trigger(); }), QStringList{});
    QCOMPARE(ui(*w).quickSearchBox->text(), QStringLiteral("静夜思"));
    QVERIFY(ui(*w).byContent->isChecked());
    QCOMPARE(ui(*w).listTabs->currentIndex(), page); // no search ran
    QCOMPARE(ui(*w).poemPane->highlightTerm(), term);
    // With nothing selected the action empties the box; it does not keep the previous term.
    cursor.clearSelection();
    ui(*w).poemView->setTextCursor(cursor);
    ui(*w).lookUpAction->trigger();
    QCOMPARE(ui(*w).quickSearchBox->text(), QString());
}

void TestCommands::copyWholePoem() {
    const QString text = ui(*w).poemView->toPlainText();
    // answerBoxes() gives back the message boxes that came up during the call, each as title and
    // text joined by a bar.
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).copyPoemAction->trigger(); }),
             QStringList{"提示|已经成功复制到剪贴板！发给你的好友吧"});
    // One line ending throughout, the platform's.
    QVERIFY(text.contains('\n'));
    QCOMPARE(QApplication::clipboard()->text(), text + "\n数据来源：墨澜吟苑");
    QVERIFY(!QApplication::clipboard()->text().contains('\r'));
    // With an empty view the newline and the source line are still copied, so the clipboard text
    // begins with a line break.
    ui(*w).poemView->clear();
    fixture::answerBoxes([&] { ui(*w).copyPoemAction->trigger(); });
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\n数据来源：墨澜吟苑"));
}

void TestCommands::aboutPageRequestedOnce() {
    // Requested when the dialog is made, before it is ever shown.
    QTRY_COMPARE(m_server->requests.size(), 1);
    QCOMPARE(TestHttpServer::pathOf(m_server->requests[0]), aboutPath);
    // The reply arrives after the request was counted, so this needs a wait of its own.
    QTRY_VERIFY(m_about->pageView->toPlainText().contains("About the reader"));
    QCOMPARE(
        m_about->descriptionLabel->text(),
        QStringLiteral("墨澜吟苑为绿色免费软件，收录诗词24首," // the fixture's works
                       "包括了先秦至现代五千余位中国著名诗词作家的代表作品。"
                       "每首诗词包括题目、作者、年代、体裁、类别、内容等信息；比较出名的诗词篇目带"
                       "有详细的注释、译文、赏析。"
                       "数据库量大，内容丰富，查找功能方便快捷。墨澜吟苑是一个学习充电的好工具。"));
    // Just the host is shown, without the scheme, and with a space at the end.
    QCOMPARE(m_about->siteLabel->text(), QStringLiteral("官方主页: 127.0.0.1 "));
    QCOMPARE(m_about->size(), QSize(576, 462));

    QPoint firstPlace;
    // Moves the dialog by (30, 20) before leaving it with the back button. The second showing must
    // start at the moved place, so the same dialog is hidden and shown again with its position
    // kept.
    showAbout(*w, [&firstPlace](AboutDialog *about) {
        firstPlace = about->pos();
        about->move(about->pos() + QPoint(30, 20));
        QTest::mouseClick(about->backButton, Qt::LeftButton);
    });
    QVERIFY(!m_about->isVisible());
    QPoint secondPlace;
    showAbout(*w, [&secondPlace](AboutDialog *about) {
        secondPlace = about->pos();
        about->close(); // the close box
    });
    QCOMPARE(secondPlace, firstPlace + QPoint(30, 20));
    QCOMPARE(m_server->requests.size(), 1); // shown twice, requested once
    QVERIFY(m_about->pageView->toPlainText().contains("About the reader"));
}

void TestCommands::aboutPageAboveTheLimitIsNotShown() {
    TestHttpServer server;
    // There is neither a Content-Length nor chunked coding, so the body lasts until the connection
    // closes. The reader cannot refuse it from the headers and has to count bytes as they come.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<p>big";
    server.handler = [&](const QByteArray &) {
        return TestHttpServer::Reply{head, false, false, false, -1, 200 << 20};
    };
    // Declared after the server, so the dialog is destroyed while the server still exists.
    AboutDialog about(w.get(), server.site());
    // The load ends soon after the limit; the dialog and the window go on without the page.
    QTRY_VERIFY(server.connections == 1 && server.sentBytes > PageBrowser::maxPageBytes);
    QTRY_COMPARE(server.openConnections, 0); // the reader closed the connection: the load ended
    // The server counts what it sent, which runs ahead of what the reader took because of socket
    // buffers; four times the limit leaves room for that.
    QVERIFY2(server.sentBytes < 4 * PageBrowser::maxPageBytes,
             qPrintable(QString::number(server.sentBytes)));
    // Even the start of the body, which did arrive, is not displayed.
    QCOMPARE(about.pageView->toPlainText(), QString());
    ui(*w).quickSearchBox->setText("静夜");
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
}

// The page's reply is read as it arrives and bounded as the client's replies are (16 KiB a
// line, 64 KiB of headers, 8 MiB of body): a server that never ends its headers, a chunk-size
// line or its chunks is cut off soon after the limit, and the page is not shown.
void TestCommands::aboutPageRepliesWithoutEndAreCutOff_data() {
    // `head` is sent once, then `padWith` is repeated until the connection closes or the padding
    // runs out. `sentAtMost` is an exclusive bound on the bytes sent. The last row has a larger
    // one because each body byte costs six bytes on the wire: size digit, CRLF, the byte, CRLF.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("padWith");
    QTest::addColumn<qint64>("sentAtMost");
    const qint64 headers = 16 << 20; // far above the limits, below what the server would send
    QTest::newRow("endless header line")
        << QByteArray("HTTP/1.1 200 OK\r\nX-Long: ") << QByteArray("x") << headers;
    // Each line is 11 bytes, far below the line limit, so the limit on the headers as a whole has
    // to stop this: 64 KiB is reached after about 5,958 lines.
    QTest::newRow("endless header lines")
        << QByteArray("HTTP/1.1 200 OK\r\n") << QByteArray("X-Many: y\r\n") << headers;
    QTest::newRow("endless status line")
        << QByteArray("HTTP/1.1 200 ") << QByteArray("x") << headers;
    // Each interim reply is complete and well formed, and the final one never comes, so a limit on
    // a single line would not end the load.
    QTest::newRow("endless 100 Continue")
        << QByteArray() << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") << headers;
    // The size line consists of digits with no line end, so the reader must give up before it has
    // a chunk size at all.
    QTest::newRow("endless chunk-size line")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") << QByteArray("1")
        << headers;
    // 8 MiB of body take 48 MiB of one-byte chunks.
    QTest::newRow("one-byte chunks")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
        << QByteArray("1\r\nx\r\n") << qint64(64 << 20);
}

void TestCommands::aboutPageRepliesWithoutEndAreCutOff() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, padWith);
    QFETCH(qint64, sentAtMost);
    TestHttpServer server;
    server.handler = [&](const QByteArray &) {
        // The shift is done in 64 bits. The padding text is not among the positional values and is
        // set separately.
        TestHttpServer::Reply reply{head, false, false, false, -1, qint64(200) << 20};
        reply.padWith = padWith;
        return reply;
    };
    AboutDialog about(w.get(), server.site());
    // Without this wait the next check could pass at once, since no connection is open before the
    // dialog has connected.
    QTRY_VERIFY(server.connections == 1 && server.sentBytes > 0);
    // The reader closed the connection: the load ended, long before the server's 200 MiB.
    QTRY_VERIFY_WITH_TIMEOUT(server.openConnections == 0, 60000);
    QVERIFY2(server.sentBytes < sentAtMost, qPrintable(QString::number(server.sentBytes)));
    QCOMPARE(about.pageView->toPlainText(), QString());
}

// Redirects are followed, with the cookies of the run; a link clicked in the page is fetched
// the same way, and the page it shows is where links resolve next.
void TestCommands::aboutPageFollowsRedirectsAndLinks() {
    TestHttpServer server;
    server.handler = [](const QByteArray &request) {
        const QByteArray path = TestHttpServer::pathOf(request);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n";
        QByteArray page;
        if (path == aboutPath)
            return TestHttpServer::Reply{"HTTP/1.1 302 Found\r\nLocation: /moved/page.html\r\n"
                                         "Set-Cookie: seen=1; Path=/\r\nContent-Length: 0\r\n\r\n"};
        // The link is relative, so it leads to /moved/next.html only if it is resolved against the
        // redirected address. The cookie is matched with its line ends, so the header must hold
        // exactly that one cookie.
        if (path == "/moved/page.html")
            page = "<p>Moved here</p><a href=\"next.html\">next</a>";
        else if (path == "/moved/next.html")
            page =
                request.contains("\r\nCookie: seen=1\r\n") ? "<p>Next, known</p>" : "<p>Next</p>";
        else
            head = "HTTP/1.1 404 Not Found\r\n";
        // The length is taken from the page, so the 404 reply, which has none, goes out with a
        // length of 0.
        return TestHttpServer::Reply{head + "Content-Length: " + QByteArray::number(page.size()) +
                                     "\r\n\r\n" + page};
    };
    AboutDialog about(w.get(), server.site());
    QTRY_VERIFY(about.pageView->toPlainText().contains("Moved here"));
    QCOMPARE(about.pageView->pageUrl(), QUrl(server.site() + "/moved/page.html"));
    // Emits what a click on the link would, with the address still relative. Resolved against the
    // first address it would be /next.html and get the 404.
    emit about.pageView->anchorClicked(QUrl("next.html"));
    // This exact text is served only when the cookie set by the redirect came back.
    QTRY_COMPARE(about.pageView->toPlainText(), QStringLiteral("Next, known"));
    // The first path, the page it redirects to, and the link: three requests with none repeated.
    QCOMPARE(server.requests.size(), 3);
    QCOMPARE(TestHttpServer::pathOf(server.requests[2]), QByteArray("/moved/next.html"));
}

// A line without a place to break would hold up the dialog when it is first shown (laid out
// in a time that grows with the square of its length): the view is given it in lines of
// 2,000 characters, in the format they had, and nothing of the text is left out.
void TestCommands::aboutPageLongLinesAreBroken() {
    TestHttpServer server;
    server.handler = [](const QByteArray &) {
        // The first paragraph is one unbroken run of 4,501 characters, a plain x and 4,500 bold
        // letters, so the first cut falls inside the bold part.
        const QByteArray page =
            "<html><body><p>x<b>" + QByteArray(4500, 'a') + "</b></p><p>short</p></body></html>";
        return TestHttpServer::Reply{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                     "Content-Length: " +
                                     QByteArray::number(page.size()) + "\r\n\r\n" + page};
    };
    AboutDialog about(w.get(), server.site());
    QTRY_VERIFY(about.pageView->toPlainText().endsWith("short"));
    QStringList blocks;
    QTextDocument &page = *about.pageView->document();
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        blocks.append(block.text());
    // The x counts towards the first 2,000, leaving 1,999 letters there; then come 2,000 and the
    // remaining 501, which adds up to 4,500. The short paragraph stays as it was.
    QCOMPARE(blocks, (QStringList{"x" + QString(1999, 'a'), QString(2000, 'a'), QString(501, 'a'),
                                  "short"}));
    QTextCursor second(page.findBlockByNumber(1));
    // charFormat() describes the character before the cursor, so the cursor has to step past the
    // first letter of the block made by the cut.
    second.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(second.charFormat().fontWeight(), int(QFont::Bold));
    // Lets the view wrap inside a word, as a 2,000-character piece still has no break of its own.
    QCOMPARE(about.pageView->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TestCommands::rightButtonFilteredOnlyInsidePage() {
    // Shown without the modal call, so the test goes on running and can also use the main window.
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    RightPresses inPage, onButton, inView;
    // On one object the filter installed last runs first, so a count of 0 means the press was
    // stopped before it got to the viewport's own filters.
    m_about->pageView->viewport()->installEventFilter(&inPage);
    m_about->backButton->installEventFilter(&onButton);
    ui(*w).poemView->viewport()->installEventFilter(&inView);

    QTest::mouseClick(m_about->pageView->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseDClick(m_about->pageView->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    // A simulated click does not produce a context menu event, so one is sent by hand, with both
    // the local and the global position.
    QContextMenuEvent pageMenu(QContextMenuEvent::Mouse, QPoint(20, 20),
                               m_about->pageView->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(m_about->pageView->viewport(), &pageMenu);
    QCOMPARE(inPage.count, 0);
    QCOMPARE(QApplication::activePopupWidget(), nullptr); // no context menu in the page

    // The same press on a button of the same dialog does get through, so the filtering is tied to
    // the page and not to the whole dialog.
    QTest::mouseClick(m_about->backButton, Qt::RightButton);
    QCOMPARE(onButton.count, 1);
    m_about->hide();

    QTest::mouseClick(ui(*w).poemView->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(inView.count, 1);
    QContextMenuEvent viewMenu(QContextMenuEvent::Mouse, QPoint(20, 20),
                               ui(*w).poemView->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(ui(*w).poemView->viewport(), &viewMenu);
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(ui(*w).poemMenu));
    // An open popup grabs mouse and keyboard input, so it is closed before the test ends.
    ui(*w).poemMenu->close();
}

void TestCommands::homePageLinks() {
    QTest::mouseClick(ui(*w).homePageLink, Qt::LeftButton);
    QTest::mouseClick(m_about->siteLabel, Qt::LeftButton);
    QTest::mouseClick(m_about->homePageLabel, Qt::LeftButton);
    // Entries are in click order. The window's link has a fixed address, while both labels in the
    // dialog use the site the dialog was constructed with.
    QCOMPARE(m_opened,
             (QStringList{"default http://www.example.com/", "default " + m_server->site() + "/",
                          "default " + m_server->site() + "/"}));
}

void TestCommands::licencesShownFromTheAbout() {
    // The MIT notices of the tables built into the program, one click from the About box.
    QString shown;
    showAbout(*w, [&shown](AboutDialog *about) {
        auto *label = about->findChild<QLabel *>(QStringLiteral("licencesLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("数据许可"));
        // Started before the click because the click does not return until the licence dialog
        // closes; that dialog's event loop fires the timer. The text is copied out before closing.
        // If no such dialog is found, `shown` stays empty and the checks at the end fail.
        QTimer::singleShot(50, [&shown] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() != QStringLiteral("licencesDialog"))
                    continue;
                shown =
                    top->findChild<QPlainTextEdit *>(QStringLiteral("licencesText"))->toPlainText();
                top->close();
            }
        });
        QTest::mouseClick(label, Qt::LeftButton);
        // Reached after the licence dialog has closed; this ends the outer modal loop so that
        // showAbout() can return.
        about->close();
    });
    QVERIFY(shown.contains(QStringLiteral("Copyright (c) 2026 hulbji")));
    QVERIFY(shown.contains(QStringLiteral("Copyright (c) 2022-present zh-lx")));
    QVERIFY(shown.contains(QStringLiteral("Permission is hereby granted")));
    QVERIFY(shown.contains(QStringLiteral("Unihan")));
    QVERIFY(shown.contains(QStringLiteral("UNICODE, INC. LICENSE AGREEMENT")));
    QVERIFY(shown.contains(QStringLiteral("词谱（钦定词谱、唐宋词格律）")));
}

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
