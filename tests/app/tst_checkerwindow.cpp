// 检测格律: the user's own verse read as the reading mode reads a poem, as it is typed; a
// form or a tune chosen; a note at a place that breaks the pattern or rhymes out of its
// group; a one-line answer for text there is nothing to check in.
#include "app/checkerwindow.h"
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/selectiondrag.h"
#include "tests/common/windowfixture.h"
#include "view/readingpage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>

namespace {

// The tooltip the result shows with the pointer over the first place that shows this
// character with a note.
QString noteAt(QTextBrowser &result, const QString &character) {
    for (const readingpage::ShownRow &row : readingpage::shownRows(*result.document()))
        for (const readingpage::ShownCell &cell : row.cells) {
            if (cell.character != character || cell.toolTip.isEmpty())
                continue;
            QTextCursor at(result.document());
            at.setPosition(cell.position);
            QRect place = result.cursorRect(at);
            const QPoint over(place.right() + 4, place.center().y());
            QHelpEvent event(QEvent::ToolTip, over, result.viewport()->mapToGlobal(over));
            QApplication::sendEvent(result.viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        }
    return {};
}

// What the user types: Chinese comes in whole, as from an input method.
void type(CheckerWindow &window, const QString &text) {
    auto *box = Controls::find<QPlainTextEdit>(&window, "checkerTextBox");
    box->clear();
    box->insertPlainText(text);
}

QString messageOf(const CheckerWindow &window) {
    return Controls::find<QLabel>(&window, "checkerMessage")->text();
}

} // namespace

class TestCheckerWindow : public WindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void typedVerseIsRead();
    void badInputAnswersInOneLine_data();
    void badInputAnswersInOneLine();
    void brokenToneSaysTheToneWanted();
    void rhymeOutOfGroupOffersTheGroup();
    void ciIsCheckedAgainstTheTuneChosen();
    void ciIsCheckedAgainstThePatternChosen();
    void tuneTheBooksLackIsSaid();
    void textIsKeptBetweenRuns();
    void aDraggedSelectionCarriesItsCharacters();
    void popupMenuOpensItAfterTheRhymeDictionary();

  private:
    QTemporaryDir m_home;
};

void TestCheckerWindow::initTestCase() {
    // The settings of a user of the test's own.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
}

void TestCheckerWindow::cleanup() {
    userSettings().remove(QStringLiteral("checker/text"));
}

void TestCheckerWindow::typedVerseIsRead() {
    CheckerWindow window;
    window.show();
    type(window, QStringLiteral("白日依山尽，黄河入海流。欲穷千里目，更上一层楼。"));
    QTRY_COMPARE(messageOf(window), QStringLiteral("检测结果"));
    const QString result = window.resultText();
    QVERIFY2(result.contains(QStringLiteral("bái rì yī shān jìn")), qPrintable(result));
    // 流 and 楼 rhyme in 十一尤 of 平水韵.
    QVERIFY2(result.contains(QStringLiteral("五绝")), qPrintable(result));
    QVERIFY2(result.contains(QStringLiteral("十一尤")), qPrintable(result));
}

void TestCheckerWindow::badInputAnswersInOneLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    QTest::newRow("empty") << QString() << QStringLiteral("请输入一首诗或一阕词。");
    QTest::newRow("blanks") << QStringLiteral(" \n\t ") << QStringLiteral("请输入一首诗或一阕词。");
    QTest::newRow("no Han character") << QStringLiteral("moon over the river, 123!")
                                      << QStringLiteral("文本中没有汉字，无从检测。");
    QTest::newRow("100,000 characters")
        << QString(100000, QChar(0x6708))
        << QStringLiteral("文本太长：最多检测16000字，现有100000字。");
}

void TestCheckerWindow::badInputAnswersInOneLine() {
    QFETCH(QString, text);
    QFETCH(QString, answer);
    CheckerWindow window;
    window.show();
    type(window, QStringLiteral("床前明月光"));
    QTRY_COMPARE(messageOf(window), QStringLiteral("检测结果"));
    type(window, text);
    QTRY_COMPARE(messageOf(window), answer);
    QVERIFY(Controls::find<QTextBrowser>(&window, "checkerResultView")->toPlainText().isEmpty());
    QVERIFY(!Controls::find<QPushButton>(&window, "checkerCopyButton")->isEnabled());
}

void TestCheckerWindow::brokenToneSaysTheToneWanted() {
    CheckerWindow window;
    window.show();
    // 黄河入海流 is 平平仄仄平: 水 puts an oblique tone where the pattern wants a level one.
    type(window, QStringLiteral("白日依山尽，黄水入海流。欲穷千里目，更上一层楼。"));
    auto *form = Controls::find<QComboBox>(&window, "checkerFormBox");
    form->setCurrentText(QStringLiteral("五绝"));
    auto *result = Controls::find<QTextBrowser>(&window, "checkerResultView");
    QTRY_VERIFY(!noteAt(*result, QStringLiteral("水")).isEmpty());
    const QString note = noteAt(*result, QStringLiteral("水"));
    QVERIFY2(note.startsWith(QStringLiteral("不合律")), qPrintable(note));
    QVERIFY2(note.endsWith(QStringLiteral("此处宜用平声字")), qPrintable(note));
}

void TestCheckerWindow::rhymeOutOfGroupOffersTheGroup() {
    CheckerWindow window;
    window.show();
    // 间 and 山 rhyme in 十五删; 回 is of 十灰, and 还, which the poet wrote, of 十五删.
    type(window,
         QStringLiteral("朝辞白帝彩云间，千里江陵一日回。两岸猿声啼不住，轻舟已过万重山。"));
    auto *result = Controls::find<QTextBrowser>(&window, "checkerResultView");
    QTRY_VERIFY(!noteAt(*result, QStringLiteral("回")).isEmpty());
    const QString note = noteAt(*result, QStringLiteral("回"));
    QVERIFY2(note.startsWith(QStringLiteral("出韵：“回”不在十五删中")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("还")), qPrintable(note));
}

void TestCheckerWindow::ciIsCheckedAgainstTheTuneChosen() {
    CheckerWindow window;
    window.show();
    type(window,
         QStringLiteral("大江东去，浪淘尽，千古风流人物。故垒西边，人道是，三国周郎赤壁。"
                        "乱石穿空，惊涛拍岸，卷起千堆雪。江山如画，一时多少豪杰。"
                        "遥想公瑾当年，小乔初嫁了，雄姿英发。羽扇纶巾，谈笑间，樯橹灰飞烟灭。"
                        "故国神游，多情应笑我，早生华发。人生如梦，一尊还酹江月。"));
    auto *form = Controls::find<QComboBox>(&window, "checkerFormBox");
    auto *tuneBox = Controls::find<QLineEdit>(&window, "checkerTuneFilterBox");
    QVERIFY(!tuneBox->isEnabled());
    form->setCurrentText(QStringLiteral("词"));
    QVERIFY(tuneBox->isEnabled());
    QTest::keyClicks(tuneBox, QStringLiteral("nnj"));
    QTRY_COMPARE(messageOf(window), QStringLiteral("按念奴娇检测"));
    // The pattern's signs are laid out under the tones.
    const auto *result = Controls::find<QTextBrowser>(&window, "checkerResultView");
    QVERIFY(result->toPlainText().contains(QStringLiteral("念奴娇")));
}

// Within the tune, the pattern: 自动 takes the one that fits; one chosen from the list, in
// the 词谱 window's order, is the one the ci is held to, and one of another length says so.
void TestCheckerWindow::ciIsCheckedAgainstThePatternChosen() {
    CheckerWindow window;
    window.show();
    type(window,
         QStringLiteral("明月几时有，把酒问青天。不知天上宫阙，今夕是何年。我欲乘风归去，又恐琼楼"
                        "玉宇，高处不胜寒。起舞弄清影，何似在人间。转朱阁，低绮户，照无眠。不应有恨"
                        "，何事长向别时圆。人有悲欢离合，月有阴晴圆缺，此事古难全。但愿人长久，千里"
                        "共婵娟。"));
    auto *patterns = Controls::find<QComboBox>(&window, "checkerPatternBox");
    QVERIFY(!patterns->isEnabled());
    Controls::find<QComboBox>(&window, "checkerFormBox")->setCurrentText(QStringLiteral("词"));
    QTest::keyClicks(Controls::find<QLineEdit>(&window, "checkerTuneFilterBox"),
                     QStringLiteral("sdgt"));
    QTRY_COMPARE(messageOf(window), QStringLiteral("按水调歌头检测"));
    QVERIFY(patterns->isEnabled());
    QCOMPARE(patterns->itemText(0), QStringLiteral("自动"));
    // 钦定词谱's first form of 水调歌头, 毛滂's, comes first after 自动; 唐宋词格律's after
    // those of 钦定词谱.
    QVERIFY2(
        patterns->itemText(1).startsWith(QStringLiteral("钦定词谱 水调歌头 正体，双调九十五字")),
        qPrintable(patterns->itemText(1)));
    const int longYuSheng = patterns->findText(
        QStringLiteral("唐宋词格律 水调歌头 正体，双调九十五字"), Qt::MatchStartsWith);
    QVERIFY(longYuSheng > 1);
    const auto *result = Controls::find<QTextBrowser>(&window, "checkerResultView");
    patterns->setCurrentIndex(longYuSheng);
    QTRY_VERIFY2(result->toPlainText().contains(QStringLiteral("词谱：唐宋词格律 水调歌头 正体")),
                 qPrintable(result->toPlainText()));
    QCOMPARE(messageOf(window), QStringLiteral("按%1检测").arg(patterns->itemText(longYuSheng)));
    QVERIFY(window.resultText().contains(QStringLiteral("míng yuè")));
    // A form of other length is not forced on the ci.
    int other = -1;
    for (int k = 1; k < patterns->count() && other < 0; ++k)
        if (!patterns->itemText(k).contains(QStringLiteral("九十五字")))
            other = k;
    QVERIFY(other > 0);
    patterns->setCurrentIndex(other);
    QTRY_VERIFY2(result->toPlainText().contains(QStringLiteral("所选")),
                 qPrintable(result->toPlainText()));
    QVERIFY(result->toPlainText().contains(QStringLiteral("未能对谱")));
    // Back to 自动, and a new tune starts there.
    patterns->setCurrentIndex(0);
    QTRY_VERIFY(!result->toPlainText().contains(QStringLiteral("所选")));
    auto *filter = Controls::find<QLineEdit>(&window, "checkerTuneFilterBox");
    patterns->setCurrentIndex(longYuSheng);
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("nnj"));
    QTRY_COMPARE(messageOf(window), QStringLiteral("按念奴娇检测"));
    QCOMPARE(patterns->currentIndex(), 0);
}

void TestCheckerWindow::tuneTheBooksLackIsSaid() {
    CheckerWindow window;
    window.show();
    type(window, QStringLiteral("大江东去，浪淘尽，千古风流人物。"));
    Controls::find<QComboBox>(&window, "checkerFormBox")->setCurrentText(QStringLiteral("词"));
    QTest::keyClicks(Controls::find<QLineEdit>(&window, "checkerTuneFilterBox"),
                     QStringLiteral("qqqqq"));
    QTRY_COMPARE(messageOf(window), QStringLiteral("词谱中没有“qqqqq”这个词牌。"));
}

void TestCheckerWindow::textIsKeptBetweenRuns() {
    const QString verse = QStringLiteral("床前明月光，疑是地上霜。");
    {
        CheckerWindow window;
        type(window, verse);
    }
    CheckerWindow again;
    QCOMPARE(Controls::find<QPlainTextEdit>(&again, "checkerTextBox")->toPlainText(), verse);
    QCOMPARE(messageOf(again), QStringLiteral("检测结果"));
}

// A part of the result dragged to another program carries the characters selected, as the
// copy key copies them: neither their readings and tones nor a placeholder for each cell.
void TestCheckerWindow::aDraggedSelectionCarriesItsCharacters() {
    CheckerWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    type(window, QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。"));
    QTRY_COMPARE(messageOf(window), QStringLiteral("检测结果"));
    auto *result = Controls::find<QTextBrowser>(&window, "checkerResultView");
    int from = -1, to = -1;
    for (const readingpage::ShownRow &row : readingpage::shownRows(*result->document()))
        for (const readingpage::ShownCell &cell : row.cells) {
            if (cell.character == QStringLiteral("明") && from < 0)
                from = cell.position;
            if (cell.character == QStringLiteral("霜"))
                to = cell.position + 1;
        }
    QVERIFY(from >= 0 && to > from);
    QTextCursor cursor(result->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    result->setTextCursor(cursor);
    const QString characters = QStringLiteral("明月光，疑是地上霜");
    result->setFocus();
    QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), characters);
    const DraggedSelection dragged = dragSelection(*result);
    QVERIFY(dragged.started);
    QCOMPARE(dragged.text, characters);
    QVERIFY2(!dragged.html.contains(QChar::ObjectReplacementCharacter), qPrintable(dragged.html));
    QCOMPARE(QTextDocumentFragment::fromHtml(dragged.html).toPlainText(), characters);
}

// 检测格律… follows 查韵 in the poem view's popup menu, with a shortcut of its own; the window
// it opens is a tool window of the main window, closed with Escape.
void TestCheckerWindow::popupMenuOpensItAfterTheRhymeDictionary() {
    makeCatalogueFolder();
    QVERIFY(openWindow());
    const QList<QAction *> items = ui(*w).poemMenu->actions();
    const qsizetype rhyme = items.indexOf(Controls::find<QAction>(w.get(), "rhymeAction"));
    auto *checker = Controls::find<QAction>(w.get(), "checkerAction");
    QCOMPARE(items.indexOf(checker), rhyme + 1);
    QCOMPARE(checker->text(), QStringLiteral("检测格律…"));
    QVERIFY(!checker->shortcut().isEmpty());
    for (QAction *other : w->findChildren<QAction *>())
        QVERIFY2(other == checker || other->shortcut() != checker->shortcut(),
                 qPrintable(other->objectName()));
    QVERIFY(!w->findChild<CheckerWindow *>());
    checker->trigger();
    auto *window = Controls::find<CheckerWindow>(w.get(), "checkerWindow");
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow() && window->windowType() == Qt::Tool);
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    closeWindow();
}

QTEST_MAIN(TestCheckerWindow)
#include "tst_checkerwindow.moc"
