// The reading mode of the poem view: pinyin over the title and the text, the tones of verse
// under them and the places where regulated verse breaks its patterns, through the window.
#include "app/mainwindow.h"
#include "buildconfig.h"
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/selectiondrag.h"
#include "tests/common/windowfixture.h"
#include "view/poemtext.h"
#include "view/readingpage.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace {

// One line as the reading mode shows it, read back from the view's rows of cells.
struct ShownLine {
    QString label;      // the title's 【标题】：
    QString characters; // every character of the line, in order
    QString readings;   // the readings, separated by spaces
    QString tones;      // per character: 平, 仄 or _
    QString faults;     // the characters marked as breaking the patterns
    QString rescues;    // the characters whose note names a 拗救
    QString red;        // the characters marked red
    int rows = 0;       // rows of characters the line takes
};

QList<ShownLine> shownLines(QTextDocument *document) {
    QList<ShownLine> lines;
    for (const readingpage::ShownRow &row : readingpage::shownRows(*document)) {
        // A row that goes on with the line before adds a row to it.
        if (lines.isEmpty() || !row.goesOn)
            lines.append(ShownLine());
        ShownLine &line = lines.last();
        ++line.rows;
        for (const readingpage::ShownCell &cell : row.cells) {
            if (cell.label) {
                line.label = cell.character;
                continue;
            }
            line.characters += cell.character;
            if (!cell.reading.isEmpty())
                line.readings += (line.readings.isEmpty() ? "" : " ") + cell.reading;
            line.tones += cell.tone.isEmpty() ? QStringLiteral("_") : cell.tone;
            if (cell.marked)
                line.faults += cell.character;
            if (cell.toolTip.startsWith(QStringLiteral("拗救")))
                line.rescues += cell.character;
            if (cell.red)
                line.red += cell.character;
        }
    }
    return lines;
}

bool showsPage(QTextDocument *document) {
    return readingpage::showsPage(*document);
}

QAction *readingAction(const QWidget &window) {
    return Controls::find<QAction>(&window, "readingModeAction");
}

void pressReadingKeys(QWidget &window) {
    pressKeys(window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
}

// Works the fixture data set does not have, in its format: a poem whose text the view
// normalises (full-width indentation, curly quotes, dashes, a lone CR, blanks at a line's
// end before the notes), and 李商隐's 五绝 登乐游原 with a variant note inside a line, its
// tones given for every Han character of the text, the note's too, as the data set gives them.
const char readingWorks[] = R"([
 {
  "author": "李白",
  "title": "规整测试",
  "paragraphs": [
   "\u3000\u3000“床前明月光，疑是地上霜。”",
   "舉頭望明月——低頭思故鄉。\r春眠不覺曉，處處聞啼鳥。 \u3000 "
  ],
  "notes": ["1.床：井栏。"]
 },
 {
  "author": "李白",
  "title": "夹注测试",
  "tags": ["五言绝句"],
  "paragraphs": [
   "向晚意不適（一作：意不愜），驅車登古原。",
   "夕陽無限好，只是近黃昏。"
  ],
  "id": "5a0c7c6e-0000-4000-8000-00000000a002"
 }
])";
const char readingStrains[] = R"([
 {
  "strains": [
   "仄仄仄仄仄（仄仄仄仄仄），平平平仄平。",
   "仄平平仄仄，仄仄仄平平。"
  ],
  "id": "5a0c7c6e-0000-4000-8000-00000000a002"
 }
])";

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Shows a work as the user does, found by its title in 浏览全部.
void clickTitle(const QWidget &window, const QString &title) {
    showPageQuietly(window, 2);
    DataGrid *grid = ui(window).allWorksGrid;
    ListModel *works = grid->listModel();
    works->fetchAll();
    for (int row = 0; row < works->rowCount(); ++row) {
        if (works->rawValue(row, 1) == fixture::gbk(title)) {
            clickRow(grid, row);
            return;
        }
    }
    qFatal("no work titled %s in 浏览全部", qPrintable(title));
}

QFont pageFont() {
    QFont font;
    font.setPixelSize(16);
    return font;
}

// A page of the reading mode laid out on its own, for lines the fixture has no work for.
// The tones written as the data set's digits: 1 level, 2 oblique, 0 unmarked.
std::vector<tone::Class> tonesOf(const QByteArray &digits) {
    std::vector<tone::Class> tones;
    for (const char d : digits)
        tones.push_back(d == '1'   ? tone::Class::Level
                        : d == '2' ? tone::Class::Oblique
                                   : tone::Class::Unknown);
    return tones;
}

// The place in the view's document of the first cell of the page showing this character.
int cellPosition(const QTextEdit &view, const QString &character) {
    for (const readingpage::ShownRow &row : readingpage::shownRows(*view.document()))
        for (const readingpage::ShownCell &cell : row.cells)
            if (cell.character == character && !cell.label)
                return cell.position;
    return -1;
}

void select(QTextEdit &view, int from, int to) {
    QTextCursor cursor(view.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

// The text an HTML fragment shows.
QString textOfHtml(const QString &html) {
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QList<ShownLine> pageLines(const QString &text, const QByteArray &tones, int width,
                           const QString &title = QStringLiteral("题")) {
    Poem poem;
    poem.title = title;
    poem.author = "佚名";
    poem.dynasty = "唐";
    poem.text = text;
    poem.hasContent = true;
    const readingpage::Page page(poem, {tonesOf(tones), nullptr}, QString());
    QTextDocument document;
    page.fill(document, width, pageFont());
    return shownLines(&document);
}

} // namespace

class TestReadingMode : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void offUntilTheUserTurnsItOn();
    void readingsAndTonesOverThePoem();
    void theSearchTermStaysRed();
    void copyCommandsCopyThePoemText();
    void theCopyKeyCopiesWhatCopyCopies();
    void aDraggedSelectionCarriesWhatCopyCopies();
    void thePlainViewDragsAsATextViewDoes();
    void theMenuOverAReadingLooksUpItsCharacter();
    void theChoiceIsKeptAndTurningItOffGivesThePlainView();
    void longLinesGoOnInTheNextRow();
    void aCatalogueWithoutToneTablesStillShowsReadings();
    void linesTheViewNormalisesHaveReadings();
    void notesInTheVerseAreNotRead();
    void notesInsideALine_data();
    void notesInsideALine();
    void aLongNoteGoesOnInTheNextRow();
    void theTitleHasTheTonesOfTheLines_data();
    void theTitleHasTheTonesOfTheLines();
    void aTextTooLongForTheModeIsShownPlain();

  private:
    void useCatalogueWithReadingWorks();
};

void TestReadingMode::init() {
    makeCatalogueFolder();
    QVERIFY(openWindow());
}

void TestReadingMode::cleanup() {
    closeWindow();
}

void TestReadingMode::offUntilTheUserTurnsItOn() {
    QAction *reading = readingAction(*w);
    QCOMPARE(reading->text(), QStringLiteral("显示拼音"));
    QVERIFY(reading->isCheckable());
    QVERIFY(!reading->isChecked());
    QCOMPARE(reading->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    clickWork(*w, "1");
    QVERIFY(!showsPage(ui(*w).poemView->document()));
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
    // The title's tones are the lines' for the same characters (思 中 as in 低头思故乡).
    QCOMPARE(lines[0].tones, QStringLiteral("仄仄中"));
    QCOMPARE(lines[1].characters, QStringLiteral("床前明月光，疑是地上霜。"));
    QCOMPARE(lines[1].readings,
             QStringLiteral("chuáng qián míng yuè guāng yí shì dì shàng shuāng"));
    QCOMPARE(lines[2].readings, QStringLiteral("jǔ tóu wàng míng yuè dī tóu sī gù xiāng"));
    // The tones of the rhyme book for the readings shown (the fixture's strains agree),
    // 中 where verse takes either tone in one sense (望 七阳 and 二十三漾, 思 四支 and 四寘),
    // none on punctuation.
    QCOMPARE(lines[1].tones, QStringLiteral("平平平仄平_平仄仄仄平_"));
    QCOMPARE(lines[2].tones, QStringLiteral("仄平中平仄_平平中仄平_"));
    // Filed as a 五绝, yet three of its four lines break the patterns (疑 上, 头, 头): a
    // 古绝, as teachers call it, shown without marks and without the checking's legend.
    QCOMPARE(lines[1].faults, QString());
    QCOMPARE(lines[2].faults, QString());
    const QString text = ui(*w).poemView->toPlainText();
    QVERIFY(text.contains("平仄：平＝平声，仄＝仄声"));
    QVERIFY2(text.contains("古绝 · "), qPrintable(text));
    QVERIFY(!text.contains("孤平"));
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
        if (ui(*w).resultGrid->listModel()->rawValue(row, 0) == "1")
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
    QVERIFY(showsPage(ui(*w).poemView->document()));
    QCOMPARE(copies(), plain);
    // A part of a line: the characters without their readings.
    QTextCursor cursor = ui(*w).poemView->textCursor();
    const auto positionOf = [&](const QString &character) {
        for (const readingpage::ShownRow &row :
             readingpage::shownRows(*ui(*w).poemView->document()))
            for (const readingpage::ShownCell &cell : row.cells)
                if (cell.character == character)
                    return cell.position;
        return -1;
    };
    cursor.setPosition(positionOf("前"));
    cursor.setPosition(positionOf("月") + 1, QTextCursor::KeepAnchor);
    ui(*w).poemView->setTextCursor(cursor);
    ui(*w).copyAction->trigger();
    QCOMPARE(clipboard->text(), QStringLiteral("前明月"));
}

// Ctrl+C in the view copies the characters of the selection as 复制 does: neither the
// readings and tones with them nor placeholders for the cells.
void TestReadingMode::theCopyKeyCopiesWhatCopyCopies() {
    clickWork(*w, "1");
    readingAction(*w)->trigger();
    QVERIFY(showsPage(ui(*w).poemView->document()));
    QClipboard *clipboard = QApplication::clipboard();
    ui(*w).selectAllAction->trigger();
    ui(*w).copyAction->trigger();
    const QString copied = clipboard->text();
    QVERIFY(copied.contains("床前明月光，疑是地上霜。"));
    clipboard->clear();
    ui(*w).poemView->setFocus();
    QTest::keyClick(ui(*w).poemView, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), copied);
}

// A selection dragged out of the view to another program, or put on the clipboard by the
// view's own copy, is what 复制 copies: the characters, as text and as HTML, with neither
// their readings and tones nor a placeholder character for each cell.
void TestReadingMode::aDraggedSelectionCarriesWhatCopyCopies() {
    clickWork(*w, "1");
    readingAction(*w)->trigger();
    QTextEdit *view = ui(*w).poemView;
    QVERIFY(showsPage(view->document()));
    // From the end of the first line into the second: across cells, rows and a line break.
    select(*view, cellPosition(*view, "光"), cellPosition(*view, "头") + 1);
    const QString lines = QStringLiteral("光，疑是地上霜。\n举头");
    ui(*w).copyAction->trigger();
    QCOMPARE(QApplication::clipboard()->text(), lines);

    const DraggedSelection dragged = dragSelection(*view);
    QVERIFY(dragged.started);
    QCOMPARE(dragged.text, lines);
    QVERIFY2(!dragged.html.contains(QChar::ObjectReplacementCharacter), qPrintable(dragged.html));
    QVERIFY2(!dragged.html.contains("guāng"), qPrintable(dragged.html));
    QCOMPARE(textOfHtml(dragged.html), lines);

    select(*view, cellPosition(*view, "光"), cellPosition(*view, "头") + 1);
    QApplication::clipboard()->clear();
    view->copy();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), lines);
    QCOMPARE(textOfHtml(copied->html()), lines);
    for (const QString &format : copied->formats())
        QVERIFY2(
            !QString::fromUtf8(copied->data(format)).contains(QChar::ObjectReplacementCharacter),
            qPrintable(format));
}

// Without the reading mode the view's selection leaves it as any text view's does: the
// same data as a text view of Qt's own showing the same document gives.
void TestReadingMode::thePlainViewDragsAsATextViewDoes() {
    clickWork(*w, "1");
    QTextEdit *view = ui(*w).poemView;
    QVERIFY(!showsPage(view->document()));
    const QString text = view->toPlainText();
    const int from = int(text.indexOf("光，疑是"));
    const int to = int(text.indexOf("举头")) + 2;
    QVERIFY(from > 0 && to > from);
    select(*view, from, to);
    const DraggedSelection dragged = dragSelection(*view);
    QVERIFY(dragged.started);
    QCOMPARE(dragged.text, QStringLiteral("光，疑是地上霜。\n举头"));

    QTextEdit reference;
    reference.setReadOnly(true);
    reference.setDocument(view->document()->clone(&reference));
    reference.resize(view->size());
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    select(reference, from, to);
    const DraggedSelection own = dragSelection(reference);
    QVERIFY(own.started);
    QCOMPARE(dragged.formats, own.formats);
    QVERIFY(dragged.formats.contains("text/html"));
    QCOMPARE(dragged.text, own.text);
    QCOMPARE(dragged.html, own.html);
}

// 查韵 from the menu opened over a character's reading or tone looks up the character: the
// three are one column of the page.
void TestReadingMode::theMenuOverAReadingLooksUpItsCharacter() {
    clickWork(*w, "1");
    readingAction(*w)->trigger();
    QTextEdit *view = ui(*w).poemView;
    readingpage::ShownCell frost;
    for (const readingpage::ShownRow &row : readingpage::shownRows(*view->document()))
        for (const readingpage::ShownCell &cell : row.cells)
            if (cell.character == QStringLiteral("霜"))
                frost = cell;
    QVERIFY(frost.position >= 0);
    QTextCursor at(view->document());
    at.setPosition(frost.position);
    const QRect cell = view->cursorRect(at);
    // Right of the middle of its column, over the reading and over the marks under the tone.
    const int x = cell.left() + int(frost.width * 3 / 4);
    for (const QPoint over : {QPoint(x, cell.top() + 2), QPoint(x, cell.bottom() - 2)}) {
        emit view->customContextMenuRequested(over);
        Controls::find<QMenu>(w.get(), "PopupMenu1")->close();
        Controls::find<QAction>(w.get(), "rhymeAction")->trigger();
        QWidget *dictionary = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("rhymeDictionary"))
                dictionary = top;
        QVERIFY(dictionary);
        QCOMPARE(dictionary->findChild<QLineEdit *>("rhymeCharacterBox")->text(),
                 QStringLiteral("霜"));
        dictionary->close();
    }
}

void TestReadingMode::theChoiceIsKeptAndTurningItOffGivesThePlainView() {
    clickWork(*w, "1");
    const QString plain = ui(*w).poemView->toPlainText();
    readingAction(*w)->trigger();
    QCOMPARE(userSettings().value("readingMode").toBool(), true);
    QVERIFY(openWindow());
    QVERIFY(readingAction(*w)->isChecked());
    clickWork(*w, "1");
    QVERIFY(showsPage(ui(*w).poemView->document()));
    pressReadingKeys(*w);
    QVERIFY(!readingAction(*w)->isChecked());
    QVERIFY(!showsPage(ui(*w).poemView->document()));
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

// A catalogue of the same format without the builder's side tables (the works' tones,
// the characters' agreed tones, the rhyme tables), as another program makes it: the
// readings, the tones from the rhyme book and the readings, the rhymes and the form are
// shown all the same, with no box.
void TestReadingMode::aCatalogueWithoutToneTablesStillShowsReadings() {
    w.reset();
    fixture::execSql(m_dir->filePath("sici.dbf"), {},
                     "drop table strains; drop table tone; drop table rhyme_group; "
                     "drop table rhyme_use;");
    QVERIFY(openWindow());
    clickWork(*w, "1");
    QCOMPARE(fixture::answerBoxes([&] { readingAction(*w)->trigger(); }), QStringList{});
    QVERIFY(readingAction(*w)->isChecked());
    QVERIFY(showsPage(ui(*w).poemView->document()));
    const QList<ShownLine> lines = shownLines(ui(*w).poemView->document());
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].readings, QStringLiteral("jìng yè sī"));
    QCOMPARE(lines[1].readings,
             QStringLiteral("chuáng qián míng yuè guāng yí shì dì shàng shuāng"));
    // The rhyme book's tones for the readings shown, as with the tables (every character
    // of 静夜思 is in the book).
    QCOMPARE(lines[1].tones, QStringLiteral("平平平仄平_平仄仄仄平_"));
    QCOMPARE(lines[2].tones, QStringLiteral("仄平中平仄_平平中仄平_"));
    const QString text = ui(*w).poemView->toPlainText();
    QVERIFY2(text.contains("古绝 · 七阳韵"), qPrintable(text));
    // The next work too, and the choice is kept.
    clickWork(*w, "2");
    QVERIFY(showsPage(ui(*w).poemView->document()));
    QCOMPARE(userSettings().value("readingMode").toBool(), true);
}

// The fixture data set with readingWorks added, built by the builder into the test's folder.
void TestReadingMode::useCatalogueWithReadingWorks() {
    w.reset();
    QTemporaryDir data;
    QVERIFY(QProcess::execute(
                QStringLiteral("cp"),
                {QStringLiteral("-R"), QStringLiteral(FIXTURE_DATA_DIR "/."), data.path()}) == 0);
    QVERIFY(writeFile(data.filePath("quantangshi/poet.tang.2000.json"), readingWorks));
    QVERIFY(writeFile(data.filePath("strains/json/poet.tang.2000.json"), readingStrains));
    QProcess build;
    build.start(QStringLiteral(SICI_BUILD_PATH), {data.path(), m_dir->path()});
    QVERIFY(build.waitForFinished(60000) && build.exitCode() == 0);
    QVERIFY(openWindow());
}

// Each line of a poem whose text the view normalises gets its readings: the lines are
// found on the view's text, not by the text as the catalogue holds it.
void TestReadingMode::linesTheViewNormalisesHaveReadings() {
    useCatalogueWithReadingWorks();
    if (QTest::currentTestFailed())
        return;
    clickTitle(*w, "规整测试");
    const QString plain = ui(*w).poemView->toPlainText();
    const QString indented = QStringLiteral("　　\"床前明月光，疑是地上霜。\"");
    const QString dashed = QStringLiteral("举头望明月- - 低头思故乡。");
    const QString blanksAtTheEnd = QStringLiteral("春眠不觉晓，处处闻啼鸟。 　 ");
    QVERIFY2(
        plain.contains("\n\n" + indented + "\n" + dashed + "\n" + blanksAtTheEnd + "\n\n【注释】"),
        qPrintable(plain));
    readingAction(*w)->trigger();
    const QList<ShownLine> lines = shownLines(ui(*w).poemView->document());
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0].characters, QStringLiteral("规整测试"));
    QCOMPARE(lines[1].characters, indented);
    QCOMPARE(lines[1].readings,
             QStringLiteral("chuáng qián míng yuè guāng yí shì dì shàng shuāng"));
    QCOMPARE(lines[2].characters, dashed);
    QCOMPARE(lines[2].readings, QStringLiteral("jǔ tóu wàng míng yuè dī tóu sī gù xiāng"));
    QCOMPARE(lines[3].characters, blanksAtTheEnd);
    QCOMPARE(lines[3].readings, QStringLiteral("chūn mián bù jué xiǎo chù chù wén tí niǎo"));
    const QString accessible = ui(*w).poemView->accessibleDescription();
    QVERIFY2(accessible.contains(dashed + "（jǔ tóu wàng míng yuè"), qPrintable(accessible));
    QVERIFY2(accessible.contains(blanksAtTheEnd + "（chūn mián"), qPrintable(accessible));
    // The copy commands still copy the view's text.
    ui(*w).selectAllAction->trigger();
    ui(*w).copyAction->trigger();
    QCOMPARE(QApplication::clipboard()->text(), plain);
}

// A variant note inside a line of a 五绝 is shown as it is, without readings, tones or
// marks, and the line is five characters long for the patterns: 向晚意不适 (晚 and 不, 2nd
// and 4th, both oblique) is the 拗 王力's 诗词格律 shows answered by 驱车登古原's level
// 登 (对句相救), no break but a 拗救 of its own.
void TestReadingMode::notesInTheVerseAreNotRead() {
    useCatalogueWithReadingWorks();
    if (QTest::currentTestFailed())
        return;
    clickTitle(*w, "夹注测试");
    readingAction(*w)->trigger();
    const QList<ShownLine> lines = shownLines(ui(*w).poemView->document());
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1].characters, QStringLiteral("向晚意不适（一作：意不惬），驱车登古原。"));
    QCOMPARE(lines[1].readings, QStringLiteral("xiàng wǎn yì bù shì qū chē dēng gǔ yuán"));
    // The note's characters take their places in the work's tones, but show none.
    QCOMPARE(lines[1].tones, QStringLiteral("仄仄仄仄仄_________平平平仄平_"));
    QCOMPARE(lines[2].tones, QStringLiteral("仄平平仄仄_仄仄仄平平_"));
    QCOMPARE(lines[1].faults, QString());
    QCOMPARE(lines[1].rescues, QStringLiteral("不登"));
    QCOMPARE(lines[2].faults, QString());
    QCOMPARE(lines[2].rescues, QString());
    const QString text = ui(*w).poemView->toPlainText();
    QVERIFY2(text.contains("五绝 · 十三元韵 · 首句不入韵 · 合律 · 拗救1处"), qPrintable(text));
    QVERIFY(text.contains("孤平"));
    QVERIFY(text.contains(QStringLiteral("蓝色处为拗救")));
    QVERIFY(ui(*w).poemView->accessibleDescription().contains(
        "（xiàng wǎn yì bù shì（一作：意不惬）， qū chē dēng gǔ yuán。）"));
}

// Each row: a line of a poem, the readings shown over it, and the tones under it from the
// work's tones of its Han characters (the notes' too).
void TestReadingMode::notesInsideALine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("workTones");
    QTest::addColumn<QString>("readings");
    QTest::addColumn<QString>("tones");
    QTest::newRow("full-width note") << "床前明月光（一作：看月光），" << QByteArray("1112122121")
                                     << "chuáng qián míng yuè guāng"
                                     << "平平平仄平_________";
    QTest::newRow("half-width note")
        << "床前明月光(一作看月光)" << QByteArray("1112122121") << "chuáng qián míng yuè guāng"
        << "平平平仄平_______";
    QTest::newRow("note inside the verse")
        << "床前（一作：窗前）明月光" << QByteArray("112211121") << "chuáng qián míng yuè guāng"
        << "平平_______平仄平";
    QTest::newRow("a note inside a note")
        << "床前（一作（宋本）：窗前）明月光" << QByteArray("11222211121")
        << "chuáng qián míng yuè guāng"
        << "平平___________平仄平";
    QTest::newRow("closed by the other width")
        << "床前（窗前)明月光" << QByteArray("1111121") << "chuáng qián míng yuè guāng"
        << "平平____平仄平";
    QTest::newRow("not closed: verse")
        << "床前（明月光" << QByteArray("11121") << "chuáng qián míng yuè guāng"
        << "平平_平仄平";
    QTest::newRow("a note after one not closed")
        << "床前（明月（光）" << QByteArray("11122") << "chuáng qián míng yuè"
        << "平平_平仄___";
    QTest::newRow("closing only: verse")
        << "床前）明月光" << QByteArray("11121") << "chuáng qián míng yuè guāng"
        << "平平_平仄平";
}

void TestReadingMode::notesInsideALine() {
    QFETCH(QString, line);
    QFETCH(QByteArray, workTones);
    QFETCH(QString, readings);
    QFETCH(QString, tones);
    const QList<ShownLine> lines = pageLines(line, workTones, 2000);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1].characters, line);
    QCOMPARE(lines[1].readings, readings);
    QCOMPARE(lines[1].tones, tones);
}

// A note has no readings, but its characters are words, not punctuation: a note longer
// than the view is wide goes on in next rows.
void TestReadingMode::aLongNoteGoesOnInTheNextRow() {
    const QString note = QStringLiteral("看月光疑是地上霜举头望明月低头思故乡").repeated(4);
    const qreal noteWidth = QFontMetricsF(pageFont()).horizontalAdvance(note);
    if (noteWidth < note.size())
        QSKIP("no font here gives the characters their width");
    const int width = 200;
    const ShownLine line = pageLines("床前明月光（一作：" + note + "）", {}, width)[1];
    QCOMPARE(line.readings, QStringLiteral("chuáng qián míng yuè guāng"));
    // Held in one row, the note would leave the line two rows.
    QVERIFY2(line.rows > noteWidth / width, qPrintable(QString::number(line.rows)));
}

// The title's characters are marked as the same characters with the same readings are in
// the poem's lines, the catalogue's tones or none: 思 and 回, of two tones in the rhyme
// book, included.
void TestReadingMode::theTitleHasTheTonesOfTheLines_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("静夜思") << QStringLiteral("静夜思");
    QTest::newRow("回乡偶书") << QStringLiteral("回乡偶书");
    QTest::newRow("登高") << QStringLiteral("登高");
    QTest::newRow("月下独酌") << QStringLiteral("月下独酌");
}

void TestReadingMode::theTitleHasTheTonesOfTheLines() {
    QFETCH(QString, title);
    // The title as a line of the text, between two others that end its rhymes, so that no
    // rhyme settles a tone of its characters.
    const QString text = QStringLiteral("东风，") + title + QStringLiteral("，春。");
    const QList<ShownLine> lines = pageLines(text, QByteArray(), 100000, title);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].characters, title);
    QCOMPARE(lines[1].characters, text);
    QVERIFY(!lines[0].tones.contains(u'_'));
    QCOMPARE(lines[0].tones, lines[1].tones.mid(3, title.size()));
}

// A damaged catalogue's work of a megabyte would hold the window for many seconds in the
// reading mode, and the mode is kept for the next start: beyond a bound far above every
// real work the poem is shown as plain text, the status strip says why, and the mode stays
// on for the next poem.
void TestReadingMode::aTextTooLongForTheModeIsShownPlain() {
    // The longest work of the catalogues (6,930 characters) is read.
    Poem longest;
    longest.title = QStringLiteral("题");
    longest.text = QString(6930, u'春');
    QVERIFY(readingpage::fits(longest));

    closeWindow();
    // Work 1 with a text, work 2 with a title, each twice as long as the bound.
    const int copies = int(readingpage::maxCharacters / 6);
    fixture::execSql("sici.dbf", {},
                     "update sici set nr = replace(hex(zeroblob(" + QByteArray::number(copies) +
                         ")), '00', X'" + fixture::gbk("床前明月光，疑是地上霜。\r\n").toHex() +
                         "') where id = 1");
    fixture::execSql("sici.idb", buildconfig::catalogueKey,
                     "update sici set tm = replace(hex(zeroblob(" +
                         QByteArray::number(readingpage::maxCharacters) + ")), '00', X'" +
                         fixture::gbk("长歌").toHex() + "') where id = 2");
    QVERIFY(openWindow());
    clickWork(*w, "3");
    readingAction(*w)->trigger();
    QVERIFY(showsPage(ui(*w).poemView->document()));

    auto *note = Controls::find<QLabel>(w.get(), "statusNote");
    for (const QByteArray id : {"1", "2"}) {
        clickWork(*w, id);
        QVERIFY(!showsPage(ui(*w).poemView->document()));
        QVERIFY(readingAction(*w)->isChecked());
        const QString text = ui(*w).poemView->toPlainText();
        QVERIFY(text.startsWith(id == "1" ? QStringLiteral("【标题】：静夜思\n")
                                          : QStringLiteral("【标题】：长歌长歌")));
        QVERIFY(text.contains(QStringLiteral("【作者】：")));
        QVERIFY2(note->toolTip().startsWith(QStringLiteral("作品过长（")) &&
                     note->toolTip().contains(QString::number(readingpage::maxCharacters)),
                 qPrintable(note->toolTip()));
    }
    // The copy commands copy the plain text as shown.
    QCOMPARE(ui(*w).poemView->accessibleDescription(), QString());

    // The next poem of a usual length is read, and nothing is said of it.
    clickWork(*w, "3");
    QVERIFY(showsPage(ui(*w).poemView->document()));
    QCOMPARE(note->text(), QString());
    QVERIFY(userSettings().value(QStringLiteral("readingMode")).toBool());
}

QTEST_MAIN(TestReadingMode)
#include "tst_readingmode.moc"
