// The reading mode of the poem view: pinyin over the title and the text, the tones of verse
// under them and the places where regulated verse breaks its patterns, through the window.
#include "app/mainwindow.h"
#include "app/usersettings.h"
#include "settings.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "view/readingpage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// One line as the reading mode shows it, read back from the view's tables.
struct ShownLine {
    QString label;      // the title's 【标题】：
    QString characters; // every character of the line, in order
    QString readings;   // the readings, separated by spaces
    QString tones;      // per character: 平, 仄 or _
    QString faults;     // the characters marked as breaking the patterns
    QString red;        // the characters marked red
    int rows = 0;       // rows of characters the line takes, one table each
};

QTextCharFormat formatOf(const QTextTableCell &cell) {
    const QTextBlock block = cell.firstCursorPosition().block();
    return block.begin().atEnd() ? QTextCharFormat() : block.begin().fragment().charFormat();
}

QList<ShownLine> shownLines(QTextDocument *document) {
    QList<ShownLine> lines;
    for (QTextFrame *frame : document->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        // A table that goes on with the line before adds a row to it.
        if (lines.isEmpty() || !table->format().boolProperty(readingpage::continuationProperty))
            lines.append(ShownLine());
        ShownLine &line = lines.last();
        ++line.rows;
        for (int group = 0; group < table->rows() / 3; ++group) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell over = table->cellAt(group * 3, c);
                const QTextTableCell at = table->cellAt(group * 3 + 1, c);
                const QString character = at.firstCursorPosition().block().text();
                if (character.startsWith("【")) { // the title's label
                    line.label = character;
                    continue;
                }
                if (character.isEmpty())
                    continue; // the last row's cells beyond the line's end
                line.characters += character;
                const QString reading = over.firstCursorPosition().block().text().trimmed();
                if (!reading.isEmpty())
                    line.readings += (line.readings.isEmpty() ? "" : " ") + reading;
                const QString tone =
                    table->cellAt(group * 3 + 2, c).firstCursorPosition().block().text().trimmed();
                line.tones += tone.isEmpty() ? QStringLiteral("_") : tone;
                const QTextCharFormat format = formatOf(at);
                if (format.hasProperty(QTextFormat::BackgroundBrush))
                    line.faults += character;
                if (format.foreground().color() == QColor(255, 0, 0))
                    line.red += character;
            }
        }
    }
    return lines;
}

bool hasTables(QTextDocument *document) {
    return !document->rootFrame()->childFrames().isEmpty();
}

QAction *readingAction(const QWidget &window) {
    return Controls::find<QAction>(&window, "readingModeAction");
}

void pressReadingKeys(QWidget &window) {
    pressKeys(window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

class TestReadingMode : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void offUntilTheUserTurnsItOn();
    void readingsAndTonesOverThePoem();
    void theSearchTermStaysRed();
    void copyCommandsCopyThePoemText();
    void theChoiceIsKeptAndTurningItOffGivesThePlainView();
    void longLinesGoOnInTheNextRow();
    void aCatalogueWithoutReadingsSaysSoOnce();

  private:
    std::unique_ptr<MainWindow> newWindow();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> w;
};

void TestReadingMode::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::copyCatalogue(m_dir->path());
    QDir::setCurrent(m_dir->path());
    userSettings().remove(QStringLiteral("readingMode"));
    w = newWindow();
}

void TestReadingMode::cleanup() {
    w.reset();
    userSettings().remove(QStringLiteral("readingMode"));
}

std::unique_ptr<MainWindow> TestReadingMode::newWindow() {
    auto window = std::make_unique<MainWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the window did not come up");
    return window;
}

void TestReadingMode::offUntilTheUserTurnsItOn() {
    QAction *reading = readingAction(*w);
    QCOMPARE(reading->text(), QStringLiteral("显示拼音"));
    QVERIFY(reading->isCheckable());
    QVERIFY(!reading->isChecked());
    QCOMPARE(reading->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    clickWork(*w, "1");
    QVERIFY(!hasTables(ui(*w).poemView->document()));
    QVERIFY(ui(*w).poemView->toPlainText().startsWith("【标题】：静夜思\n【作者】：李白"));
    QCOMPARE(ui(*w).poemView->accessibleDescription(), QString());
}

void TestReadingMode::readingsAndTonesOverThePoem() {
    clickWork(*w, "1");
    pressReadingKeys(*w);
    QVERIFY(readingAction(*w)->isChecked());
    const QList<ShownLine> lines = shownLines(ui(*w).poemView->document());
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].label, QStringLiteral("【标题】："));
    QCOMPARE(lines[0].characters, QStringLiteral("静夜思"));
    QCOMPARE(lines[0].readings, QStringLiteral("jìng yè sī"));
    QCOMPARE(lines[1].characters, QStringLiteral("床前明月光，疑是地上霜。"));
    QCOMPARE(lines[1].readings,
             QStringLiteral("chuáng qián míng yuè guāng yí shì dì shàng shuāng"));
    QCOMPARE(lines[2].readings, QStringLiteral("jǔ tóu wàng míng yuè dī tóu sī gù xiāng"));
    // The work's own tones (the fixture's strains), none on punctuation.
    QCOMPARE(lines[1].tones, QStringLiteral("平平平仄平_平仄仄仄平_"));
    QCOMPARE(lines[2].tones, QStringLiteral("仄平仄平仄_平平_仄平_"));
    // A 五绝: line 2 has 2nd and 4th oblique (上) and a lone level before the rhyme (疑);
    // line 3 does not stick to line 2 (头), its 仄平仄平仄 the accepted special form of
    // 平平平仄仄 (明 is no break); line 4 does not oppose line 3 (头).
    QCOMPARE(lines[1].faults, QStringLiteral("疑上"));
    QCOMPARE(lines[2].faults, QStringLiteral("头头"));
    const QString text = ui(*w).poemView->toPlainText();
    QVERIFY(text.contains("平仄：平＝平声，仄＝仄声"));
    QVERIFY(text.contains("孤平"));
    // The sections below the poem and the other lines stay text.
    QVERIFY(text.contains("【作者】：李白"));
    // Screen readers read each line with its readings.
    const QString accessible = ui(*w).poemView->accessibleDescription();
    QVERIFY2(accessible.contains("床前明月光，疑是地上霜。（chuáng qián míng yuè guāng， yí shì dì "
                                 "shàng shuāng。）"),
             qPrintable(accessible));
    QVERIFY(accessible.startsWith("静夜思（jìng yè sī）"));
    // A poem that is not regulated verse has no marks and no checking in its legend.
    clickWork(*w, "2");
    const QList<ShownLine> other = shownLines(ui(*w).poemView->document());
    QVERIFY(other.size() > 1);
    for (const ShownLine &line : other)
        QCOMPARE(line.faults, QString());
}

void TestReadingMode::theSearchTermStaysRed() {
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText("明月");
    QTest::mouseClick(ui(*w).findButton, Qt::LeftButton);
    readingAction(*w)->trigger();
    for (int row = 0; row < ui(*w).resultGrid->model()->rowCount(); ++row) {
        if (ui(*w).resultGrid->queryModel()->rawValue(row, 0) == "1")
            clickRow(ui(*w).resultGrid, row);
    }
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("李白 : 静夜思"));
    const QList<ShownLine> lines = shownLines(ui(*w).poemView->document());
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].red, QString());
    QCOMPARE(lines[1].red, QStringLiteral("明月"));
    QCOMPARE(lines[2].red, QStringLiteral("明月"));
}

void TestReadingMode::copyCommandsCopyThePoemText() {
    clickWork(*w, "1");
    QClipboard *clipboard = QApplication::clipboard();
    const auto copies = [&] {
        ui(*w).selectAllAction->trigger();
        ui(*w).copyAction->trigger();
        const QString selected = clipboard->text();
        fixture::answerBoxes([&] { ui(*w).copyPoemAction->trigger(); });
        return QStringList{selected, clipboard->text()};
    };
    const QStringList plain = copies();
    QVERIFY(plain[0].contains("床前明月光"));
    readingAction(*w)->trigger();
    QVERIFY(hasTables(ui(*w).poemView->document()));
    QCOMPARE(copies(), plain);
    // A part of a line: the characters without their readings.
    QTextCursor cursor = ui(*w).poemView->textCursor();
    const QTextDocument *document = ui(*w).poemView->document();
    cursor.setPosition(document->find("前").position() - 1);
    cursor.setPosition(document->find("月").position(), QTextCursor::KeepAnchor);
    ui(*w).poemView->setTextCursor(cursor);
    ui(*w).copyAction->trigger();
    QCOMPARE(clipboard->text(), QStringLiteral("前明月"));
}

void TestReadingMode::theChoiceIsKeptAndTurningItOffGivesThePlainView() {
    clickWork(*w, "1");
    const QString plain = ui(*w).poemView->toPlainText();
    readingAction(*w)->trigger();
    QCOMPARE(userSettings().value("readingMode").toBool(), true);
    w = newWindow();
    QVERIFY(readingAction(*w)->isChecked());
    clickWork(*w, "1");
    QVERIFY(hasTables(ui(*w).poemView->document()));
    pressReadingKeys(*w);
    QVERIFY(!readingAction(*w)->isChecked());
    QVERIFY(!hasTables(ui(*w).poemView->document()));
    QCOMPARE(ui(*w).poemView->toPlainText(), plain);
    QCOMPARE(ui(*w).poemView->accessibleDescription(), QString());
    QVERIFY(!userSettings().contains("readingMode"));
}

void TestReadingMode::longLinesGoOnInTheNextRow() {
    clickWork(*w, "1");
    readingAction(*w)->trigger();
    QCOMPARE(shownLines(ui(*w).poemView->document())[1].rows, 1);
    // The largest text size: a row holds fewer characters.
    for (int step = 0; step < 12; ++step)
        QTest::keyClick(w.get(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(ui(*w).poemView->font().pixelSize(), 40);
    QVERIFY(shownLines(ui(*w).poemView->document())[1].rows > 1);
    const ShownLine line = shownLines(ui(*w).poemView->document())[1];
    QCOMPARE(line.characters, QStringLiteral("床前明月光，疑是地上霜。"));
    QCOMPARE(line.tones, QStringLiteral("平平平仄平_平仄仄仄平_"));
    // The copy commands copy each line once.
    ui(*w).selectAllAction->trigger();
    ui(*w).copyAction->trigger();
    QVERIFY(QApplication::clipboard()->text().contains("\n床前明月光，疑是地上霜。\n举头望明月"));
    // So does a narrower view.
    QTest::keyClick(w.get(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(shownLines(ui(*w).poemView->document())[1].rows, 1);
    ui(*w).poemView->resize(200, ui(*w).poemView->height());
    QTRY_VERIFY(shownLines(ui(*w).poemView->document())[1].rows > 1);
    userSettings().remove(QStringLiteral("poemTextPixels"));
}

void TestReadingMode::aCatalogueWithoutReadingsSaysSoOnce() {
    w.reset();
    fixture::execSql(m_dir->filePath("sici.dbf"), {}, "drop table strains; drop table tone;");
    w = newWindow();
    clickWork(*w, "1");
    const QStringList boxes = fixture::answerBoxes([&] { readingAction(*w)->trigger(); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains("没有读音数据"), qPrintable(boxes[0]));
    QVERIFY(!readingAction(*w)->isChecked());
    QVERIFY(!hasTables(ui(*w).poemView->document()));
    QCOMPARE(fixture::answerBoxes([&] { readingAction(*w)->trigger(); }), QStringList{});
    QVERIFY(!readingAction(*w)->isChecked());
    clickWork(*w, "2");
    QVERIFY(!hasTables(ui(*w).poemView->document()));
}

QTEST_MAIN(TestReadingMode)
#include "tst_readingmode.moc"
