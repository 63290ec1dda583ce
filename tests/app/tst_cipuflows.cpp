// A ci against its tune through the window: the reading mode's signs and legend, the 词谱
// window from the poem view's menu and from the legend, and 本调作品 in the result list.
#include "app/cipuwindow.h"
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"
#include "view/readingpage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// The fixture's 水调歌头·明月几时有 (苏轼), whole: 95 characters.
const QByteArray shuidiao = "8";

int signRows(QTextDocument *document) {
    int rows = 0;
    for (const readingpage::ShownRow &row : readingpage::shownRows(*document))
        if (!row.cells.empty() && row.cells.front().signs)
            ++rows;
    return rows;
}

// Where the legend's link to the tune is in the document; -1 for none.
int linkPosition(QTextDocument *document, QString *href) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) {
                *href = it.fragment().charFormat().anchorHref();
                return it.fragment().position() + 1;
            }
    return -1;
}

CipuWindow *cipuWindow(const QWidget &window) {
    return Controls::find<CipuWindow>(&window, "cipuWindow");
}

// Opens 词谱 from the poem view's menu, on the ci shown.
CipuWindow *openCipu(const QWidget &window) {
    Controls::find<QAction>(ui(window).poemMenu, "cipuAction")->trigger();
    CipuWindow *cipu = cipuWindow(window);
    return QTest::qWaitForWindowExposed(cipu) ? cipu : nullptr;
}

} // namespace

class TestCipuFlows : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void aCiShowsItsPattern();
    void theMenuOpensTheTune();
    void theLegendOpensTheTune();
    void tuneWorksListsTheTunesCi();
    void opensCentredAboveTheWindow();
    void escapeClosesIt_data();
    void escapeClosesIt();
    void comesBackWhereTheUserLeftIt();
};

void TestCipuFlows::init() {
    makeCatalogueFolder();
    userSettings().setValue(QStringLiteral("readingMode"), true);
    QVERIFY(openWindow());
}

void TestCipuFlows::cleanup() {
    w.reset();
    userSettings().remove(QStringLiteral("readingMode"));
}

void TestCipuFlows::aCiShowsItsPattern() {
    clickWork(*w, shuidiao);
    QTextDocument *document = ui(*w).poemView->document();
    QVERIFY(signRows(document) > 0);
    const QString text = ui(*w).poemView->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("水调歌头 ")) &&
                 text.contains(QStringLiteral("双调九十五字")),
             qPrintable(text));
    // A poem is shown as before: no signs, no line about a tune.
    clickWork(*w, "1");
    QCOMPARE(signRows(ui(*w).poemView->document()), 0);
    QVERIFY(!ui(*w).poemView->toPlainText().contains(QStringLiteral("词谱：")));
}

void TestCipuFlows::theMenuOpensTheTune() {
    QVERIFY(!w->findChild<CipuWindow *>(QStringLiteral("cipuWindow")));
    clickWork(*w, shuidiao);
    Controls::find<QAction>(ui(*w).poemMenu, "cipuAction")->trigger();
    CipuWindow *cipu = cipuWindow(*w);
    QVERIFY(cipu->isVisible());
    QCOMPARE(cipu->shownTune(), QStringLiteral("水调歌头"));
    // Without a ci shown, it opens where it was.
    clickWork(*w, "1");
    Controls::find<QAction>(ui(*w).poemMenu, "cipuAction")->trigger();
    QCOMPARE(cipu->shownTune(), QStringLiteral("水调歌头"));
}

void TestCipuFlows::theLegendOpensTheTune() {
    clickWork(*w, shuidiao);
    QTextEdit *view = ui(*w).poemView;
    QString href;
    const int at = linkPosition(view->document(), &href);
    QVERIFY(at >= 0);
    QCOMPARE(readingpage::Page::tuneOfLink(href), QStringLiteral("水调歌头"));
    QTextCursor cursor(view->document());
    cursor.setPosition(at);
    view->ensureCursorVisible();
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    const QPoint point = view->cursorRect(cursor).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(cipuWindow(*w)->shownTune(), QStringLiteral("水调歌头"));
    // At the ci's own pattern: 苏轼's form, not the first of the tune's.
    const int pattern = readingpage::Page::patternOfLink(href);
    QVERIFY(pattern > 0);
    QVERIFY(
        Controls::find<QTextBrowser>(cipuWindow(*w), "patternView")->verticalScrollBar()->value() >
        0);
}

void TestCipuFlows::tuneWorksListsTheTunesCi() {
    clickWork(*w, shuidiao);
    Controls::find<QAction>(ui(*w).poemMenu, "cipuAction")->trigger();
    CipuWindow *cipu = cipuWindow(*w);
    QTest::mouseClick(Controls::find<QPushButton>(cipu, "tuneWorksButton"), Qt::LeftButton);
    QCOMPARE(fixture::column(ui(*w).resultGrid, 1), QStringList{"水调歌头·明月几时有"});
    QCOMPARE(ui(*w).listTabs->currentWidget(), ui(*w).resultsPage);
    // A tune the catalogue has no ci of leaves the list and says so.
    QTest::keyClicks(Controls::find<QLineEdit>(cipu, "tuneFilterBox"), QStringLiteral("nnj"));
    QCOMPARE(cipu->shownTune(), QStringLiteral("念奴娇"));
    const QStringList boxes = fixture::answerBoxes([&] {
        QTest::mouseClick(Controls::find<QPushButton>(cipu, "tuneWorksButton"), Qt::LeftButton);
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(fixture::column(ui(*w).resultGrid, 1), QStringList{"水调歌头·明月几时有"});
}

// Over the middle of the window, wherever that is, and kept above it: a tool window whose
// transient parent is the window (what the window manager keeps it above by).
void TestCipuFlows::opensCentredAboveTheWindow() {
    if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1200)
        QSKIP("the screen is too small for the places given (CTest gives one of 1600×1000)");
    w->setGeometry(QRect(120, 90, 1000, 700));
    clickWork(*w, shuidiao);
    CipuWindow *cipu = openCipu(*w);
    QVERIFY(cipu);
    QCOMPARE(cipu->size(), QSize(820, 600)); // its own size, the first time
    const QPoint offset = cipu->geometry().center() - w->geometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    QCOMPARE(cipu->windowType(), Qt::Tool);
    QCOMPARE(cipu->windowHandle()->transientParent(), w->windowHandle());
}

void TestCipuFlows::escapeClosesIt_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("in the filter") << "tuneFilterBox";
    QTest::newRow("in the tune list") << "tuneList";
    QTest::newRow("in the patterns") << "patternView";
}

void TestCipuFlows::escapeClosesIt() {
    QFETCH(QString, focus);
    clickWork(*w, shuidiao);
    CipuWindow *cipu = openCipu(*w);
    QVERIFY(cipu);
    auto *control = Controls::find<QWidget>(cipu, focus.toLatin1().constData());
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    QVERIFY(!cipu->isVisible());
    QVERIFY(w->isVisible());
    // Opened again as it was, on the same tune.
    QVERIFY(openCipu(*w));
    QCOMPARE(cipu->shownTune(), QStringLiteral("水调歌头"));
}

// The size and place it was closed with, at the next start too; also where the window went
// with it still open.
void TestCipuFlows::comesBackWhereTheUserLeftIt() {
    if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1200)
        QSKIP("the screen is too small for the places given (CTest gives one of 1600×1000)");
    clickWork(*w, shuidiao);
    CipuWindow *cipu = openCipu(*w);
    QVERIFY(cipu);
    const QRect left(200, 150, 700, 520);
    cipu->setGeometry(left);
    QTest::keyClick(cipu, Qt::Key_Escape);
    w.reset();
    QVERIFY(openWindow());
    w->setGeometry(QRect(300, 40, 900, 650)); // the window elsewhere: 词谱 stays where it was
    clickWork(*w, shuidiao);
    cipu = openCipu(*w);
    QVERIFY(cipu);
    QCOMPARE(cipu->geometry(), left);
    // Moved, then the program closed with it open.
    const QRect moved(260, 180, 760, 560);
    cipu->setGeometry(moved);
    w->close();
    w.reset();
    QVERIFY(openWindow());
    clickWork(*w, shuidiao);
    cipu = openCipu(*w);
    QVERIFY(cipu);
    QCOMPARE(cipu->geometry(), moved);
}

QTEST_MAIN(TestCipuFlows)
#include "tst_cipuflows.moc"
