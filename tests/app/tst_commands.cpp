#include "app/sici.h"
#include "online/browser.h"
#include "online/unit3.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Records the right-button presses a widget receives.
struct RightPresses : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            ++count;
        return false;
    }
};

const QByteArray aboutPath = "/softtj.php?soft=molan&ref=shuoming";

// Shows the dialog modally and closes it from inside with `close`.
void showAbout(Tfsici &w, const std::function<void(TForm3 *)> &close)
{
    QTimer::singleShot(50, [&w, close] { close(w.Form3); });
    w.N8->trigger();
}

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copyAndSelect();
    void lookUpPutsSelectionIntoEso();
    void copyWholePoem();
    void aboutPageRequestedOnce();
    void rightButtonFilteredOnlyInsidePage();
    void aboutPageAboveTheLimitIsNotShown();
    void homePageLinks();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<Tfsici> w;
    std::unique_ptr<TForm3> m_about;
    QStringList m_opened;
};

void TestCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::copyCatalogue(m_dir->path());
    QDir::setCurrent(m_dir->path());
    m_server = std::make_unique<TestHttpServer>();
    m_server->handler = [](const QByteArray &) {
        const QByteArray page = "<html><body><p>About the reader</p><a href=\"/next.html\">next</a></body></html>";
        return TestHttpServer::Reply{"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                                     + QByteArray::number(page.size()) + "\r\n\r\n" + page};
    };
    m_opened.clear();
    browser::setOpener([this](const QString &kind, const QString &address) { m_opened.append(kind + ' ' + address); });
    w = std::make_unique<Tfsici>();
    m_about = std::make_unique<TForm3>(w.get(), m_server->site());
    w->Form3 = m_about.get();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->shownr("SELECT * FROM sici where id='1' limit 1");
}

void TestCommands::cleanup()
{
    m_about.reset();
    w.reset();
    browser::setOpener({});
}

void TestCommands::copyAndSelect()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText("earlier");
    w->N1->trigger(); // nothing selected: the clipboard is emptied
    QCOMPARE(clipboard->text(), QString());

    QTextCursor cursor = w->rc->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    w->rc->setTextCursor(cursor);
    w->N1->trigger();
    QCOMPARE(clipboard->text(), QStringLiteral("静夜思"));

    w->N2->trigger();
    QCOMPARE(w->rc->textCursor().selectedText().size(), w->rc->toPlainText().size());
    w->N1->trigger();
    QCOMPARE(clipboard->text(), w->rc->toPlainText());
}

void TestCommands::lookUpPutsSelectionIntoEso()
{
    w->r2->setChecked(true);
    w->eso->setText("old text");
    const int page = w->PageControl1->currentIndex();
    const QByteArray term = w->highlightTerm;
    QTextCursor cursor = w->rc->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    w->rc->setTextCursor(cursor);
    QCOMPARE(fixture::answerBoxes([&] { w->N6->trigger(); }), QStringList{});
    QCOMPARE(w->eso->text(), QStringLiteral("静夜思"));
    QVERIFY(w->r2->isChecked());
    QCOMPARE(w->PageControl1->currentIndex(), page); // no search ran
    QCOMPARE(w->highlightTerm, term);
    cursor.clearSelection();
    w->rc->setTextCursor(cursor);
    w->N6->trigger();
    QCOMPARE(w->eso->text(), QString());
}

void TestCommands::copyWholePoem()
{
    const QString text = w->rc->toPlainText();
    QCOMPARE(fixture::answerBoxes([&] { w->N4->trigger(); }),
             QStringList{"提示|已经成功复制到剪贴板！发给你的好友吧"});
    // One line ending throughout, the platform's.
    QVERIFY(text.contains('\n'));
    QCOMPARE(QApplication::clipboard()->text(), text + "\n数据来源：墨澜吟苑");
    QVERIFY(!QApplication::clipboard()->text().contains('\r'));
    w->rc->clear();
    fixture::answerBoxes([&] { w->N4->trigger(); });
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\n数据来源：墨澜吟苑"));
}

void TestCommands::aboutPageRequestedOnce()
{
    // Requested when the dialog is made, before it is ever shown.
    QTRY_COMPARE(m_server->requests.size(), 1);
    QCOMPARE(TestHttpServer::pathOf(m_server->requests[0]), aboutPath);
    QTRY_VERIFY(m_about->WebBrowser1->toPlainText().contains("About the reader"));
    QCOMPARE(m_about->Label1->text(), TForm3::description());
    QCOMPARE(m_about->Label2->text(), QStringLiteral("官方主页: 127.0.0.1 "));
    QCOMPARE(m_about->size(), QSize(576, 462));

    QPoint firstPlace;
    showAbout(*w, [&firstPlace](TForm3 *about) {
        firstPlace = about->pos();
        about->move(about->pos() + QPoint(30, 20));
        QTest::mouseClick(about->Button1, Qt::LeftButton);
    });
    QVERIFY(!m_about->isVisible());
    QPoint secondPlace;
    showAbout(*w, [&secondPlace](TForm3 *about) {
        secondPlace = about->pos();
        about->close(); // the close box
    });
    QCOMPARE(secondPlace, firstPlace + QPoint(30, 20));
    QCOMPARE(m_server->requests.size(), 1); // shown twice, requested once
    QVERIFY(m_about->WebBrowser1->toPlainText().contains("About the reader"));
}

void TestCommands::aboutPageAboveTheLimitIsNotShown()
{
    TestHttpServer server;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<p>big";
    server.handler = [&](const QByteArray &) {
        return TestHttpServer::Reply{head, false, false, false, -1, 200 << 20};
    };
    TForm3 about(w.get(), server.site());
    // The load ends soon after the limit; the dialog and the window go on without the page.
    QTRY_VERIFY(server.connections == 1 && server.sentBytes > PageBrowser::maxPageBytes);
    QTest::qWait(200);
    QVERIFY2(server.sentBytes < 4 * PageBrowser::maxPageBytes, qPrintable(QString::number(server.sentBytes)));
    QCOMPARE(about.WebBrowser1->toPlainText(), QString());
    w->eso->setText("静夜");
    QCOMPARE(fixture::answerBoxes([&] { w->Button1->click(); }), QStringList{});
}

void TestCommands::rightButtonFilteredOnlyInsidePage()
{
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    RightPresses inPage, onButton, inView;
    m_about->WebBrowser1->viewport()->installEventFilter(&inPage);
    m_about->Button1->installEventFilter(&onButton);
    w->rc->viewport()->installEventFilter(&inView);

    QTest::mouseClick(m_about->WebBrowser1->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseDClick(m_about->WebBrowser1->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QContextMenuEvent pageMenu(QContextMenuEvent::Mouse, QPoint(20, 20), m_about->WebBrowser1->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(m_about->WebBrowser1->viewport(), &pageMenu);
    QCOMPARE(inPage.count, 0);
    QCOMPARE(QApplication::activePopupWidget(), nullptr); // no context menu in the page

    QTest::mouseClick(m_about->Button1, Qt::RightButton);
    QCOMPARE(onButton.count, 1);
    m_about->hide();

    QTest::mouseClick(w->rc->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(inView.count, 1);
    QContextMenuEvent viewMenu(QContextMenuEvent::Mouse, QPoint(20, 20), w->rc->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(w->rc->viewport(), &viewMenu);
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(w->PopupMenu1));
    w->PopupMenu1->close();
}

void TestCommands::homePageLinks()
{
    QTest::mouseClick(w->Label6, Qt::LeftButton);
    QTest::mouseClick(m_about->Label2, Qt::LeftButton);
    QTest::mouseClick(m_about->Label3, Qt::LeftButton);
    QCOMPARE(m_opened, (QStringList{"default http://www.example.com/", "default " + m_server->site() + "/",
                                    "default " + m_server->site() + "/"}));
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
