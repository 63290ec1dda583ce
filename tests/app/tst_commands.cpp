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
#include <QTextEdit>
#include <QTimer>

namespace {

// Records the right-button presses a widget receives.
struct RightPresses : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            ++count;
        return false;
    }
};

const QByteArray aboutPath = "/softtj.php?soft=molan&ref=shuoming";

// Shows the dialog modally and closes it from inside with `close`.
void showAbout(MainWindow &w, const std::function<void(AboutDialog *)> &close) {
    QTimer::singleShot(50,
                       [&w, close] { close(w.findChild<AboutDialog *>(QStringLiteral("Form3"))); });
    ui(w).aboutAction->trigger();
}

} // namespace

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
    void homePageLinks();
    void licencesShownFromTheAbout();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<AboutDialog> m_about;
    QStringList m_opened;
};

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
    browser::setOpener([this](const QString &kind, const QString &address) {
        m_opened.append(kind + ' ' + address);
    });
    w = std::make_unique<MainWindow>();
    m_about = std::make_unique<AboutDialog>(w.get(), m_server->site());
    w->setAboutDialog(m_about.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    clickWork(*w, "1");
}

void TestCommands::cleanup() {
    m_about.reset();
    w.reset();
    browser::setOpener({});
}

void TestCommands::copyAndSelect() {
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText("earlier");
    ui(*w).copyAction->trigger(); // nothing selected: the clipboard is emptied
    QCOMPARE(clipboard->text(), QString());

    QTextCursor cursor = ui(*w).poemView->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    ui(*w).poemView->setTextCursor(cursor);
    ui(*w).copyAction->trigger();
    QCOMPARE(clipboard->text(), QStringLiteral("静夜思"));

    ui(*w).selectAllAction->trigger();
    QCOMPARE(ui(*w).poemView->textCursor().selectedText().size(),
             ui(*w).poemView->toPlainText().size());
    ui(*w).copyAction->trigger();
    QCOMPARE(clipboard->text(), ui(*w).poemView->toPlainText());
}

void TestCommands::lookUpPutsSelectionIntoQuickSearchBox() {
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText("old text");
    const int page = ui(*w).listTabs->currentIndex();
    const QByteArray term = ui(*w).poemPane->highlightTerm();
    QTextCursor cursor = ui(*w).poemView->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    ui(*w).poemView->setTextCursor(cursor);
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).lookUpAction->trigger(); }), QStringList{});
    QCOMPARE(ui(*w).quickSearchBox->text(), QStringLiteral("静夜思"));
    QVERIFY(ui(*w).byContent->isChecked());
    QCOMPARE(ui(*w).listTabs->currentIndex(), page); // no search ran
    QCOMPARE(ui(*w).poemPane->highlightTerm(), term);
    cursor.clearSelection();
    ui(*w).poemView->setTextCursor(cursor);
    ui(*w).lookUpAction->trigger();
    QCOMPARE(ui(*w).quickSearchBox->text(), QString());
}

void TestCommands::copyWholePoem() {
    const QString text = ui(*w).poemView->toPlainText();
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).copyPoemAction->trigger(); }),
             QStringList{"提示|已经成功复制到剪贴板！发给你的好友吧"});
    // One line ending throughout, the platform's.
    QVERIFY(text.contains('\n'));
    QCOMPARE(QApplication::clipboard()->text(), text + "\n数据来源：墨澜吟苑");
    QVERIFY(!QApplication::clipboard()->text().contains('\r'));
    ui(*w).poemView->clear();
    fixture::answerBoxes([&] { ui(*w).copyPoemAction->trigger(); });
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\n数据来源：墨澜吟苑"));
}

void TestCommands::aboutPageRequestedOnce() {
    // Requested when the dialog is made, before it is ever shown.
    QTRY_COMPARE(m_server->requests.size(), 1);
    QCOMPARE(TestHttpServer::pathOf(m_server->requests[0]), aboutPath);
    QTRY_VERIFY(m_about->pageView->toPlainText().contains("About the reader"));
    QCOMPARE(
        m_about->descriptionLabel->text(),
        QStringLiteral("墨澜吟苑为绿色免费软件，收录诗词24首," // the fixture's works
                       "包括了先秦至现代五千余位中国著名诗词作家的代表作品。"
                       "每首诗词包括题目、作者、年代、体裁、类别、内容等信息；比较出名的诗词篇目带"
                       "有详细的注释、译文、赏析。"
                       "数据库量大，内容丰富，查找功能方便快捷。墨澜吟苑是一个学习充电的好工具。"));
    QCOMPARE(m_about->siteLabel->text(), QStringLiteral("官方主页: 127.0.0.1 "));
    QCOMPARE(m_about->size(), QSize(576, 462));

    QPoint firstPlace;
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
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<p>big";
    server.handler = [&](const QByteArray &) {
        return TestHttpServer::Reply{head, false, false, false, -1, 200 << 20};
    };
    AboutDialog about(w.get(), server.site());
    // The load ends soon after the limit; the dialog and the window go on without the page.
    QTRY_VERIFY(server.connections == 1 && server.sentBytes > PageBrowser::maxPageBytes);
    QTRY_COMPARE(server.openConnections, 0); // the reader closed the connection: the load ended
    QVERIFY2(server.sentBytes < 4 * PageBrowser::maxPageBytes,
             qPrintable(QString::number(server.sentBytes)));
    QCOMPARE(about.pageView->toPlainText(), QString());
    ui(*w).quickSearchBox->setText("静夜");
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
}

void TestCommands::rightButtonFilteredOnlyInsidePage() {
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    RightPresses inPage, onButton, inView;
    m_about->pageView->viewport()->installEventFilter(&inPage);
    m_about->backButton->installEventFilter(&onButton);
    ui(*w).poemView->viewport()->installEventFilter(&inView);

    QTest::mouseClick(m_about->pageView->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseDClick(m_about->pageView->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QContextMenuEvent pageMenu(QContextMenuEvent::Mouse, QPoint(20, 20),
                               m_about->pageView->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(m_about->pageView->viewport(), &pageMenu);
    QCOMPARE(inPage.count, 0);
    QCOMPARE(QApplication::activePopupWidget(), nullptr); // no context menu in the page

    QTest::mouseClick(m_about->backButton, Qt::RightButton);
    QCOMPARE(onButton.count, 1);
    m_about->hide();

    QTest::mouseClick(ui(*w).poemView->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(inView.count, 1);
    QContextMenuEvent viewMenu(QContextMenuEvent::Mouse, QPoint(20, 20),
                               ui(*w).poemView->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(ui(*w).poemView->viewport(), &viewMenu);
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(ui(*w).poemMenu));
    ui(*w).poemMenu->close();
}

void TestCommands::homePageLinks() {
    QTest::mouseClick(ui(*w).homePageLink, Qt::LeftButton);
    QTest::mouseClick(m_about->siteLabel, Qt::LeftButton);
    QTest::mouseClick(m_about->homePageLabel, Qt::LeftButton);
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
        about->close();
    });
    QVERIFY(shown.contains(QStringLiteral("Copyright (c) 2026 hulbji")));
    QVERIFY(shown.contains(QStringLiteral("Copyright (c) 2022-present zh-lx")));
    QVERIFY(shown.contains(QStringLiteral("Permission is hereby granted")));
    QVERIFY(shown.contains(QStringLiteral("Unihan")));
    QVERIFY(shown.contains(QStringLiteral("UNICODE, INC. LICENSE AGREEMENT")));
    QVERIFY(shown.contains(QStringLiteral("词谱（钦定词谱、唐宋词格律）")));
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
