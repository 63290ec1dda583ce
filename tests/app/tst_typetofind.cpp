// Finding a name or a title in a long list by typing it, through the window: keys and the
// input method's text go to the first row that starts with what was typed, rows not read
// yet included.
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Text as the input method commits it (a Chinese name typed with pinyin).
void commit(QWidget *widget, const QString &text) {
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

QString currentText(DataGrid *grid, int column) {
    return grid->currentIndex().isValid()
               ? grid->model()->index(grid->currentIndex().row(), column).data().toString()
               : QString();
}

// The pause that ends one typed text and starts another.
void waitTypingPause() {
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
}

} // namespace

class TestTypeToFind : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void typingANameNarrowsThePoetList();
    void lettersGoToATitle();
    void rowsNotReadYetAreFound();
};

void TestTypeToFind::init() {
    makeCatalogueFolder();
    QVERIFY(openWindow());
}

void TestTypeToFind::cleanup() {
    w.reset();
}

// The names of the poet list that show.
QStringList shownNames(DataGrid *poets) {
    QStringList names;
    for (int row = 0; row < poets->model()->rowCount(); ++row) {
        if (!poets->isRowHidden(row))
            names.append(poets->model()->index(row, 0).data().toString());
    }
    return names;
}

// The poet list: 李白, 杜甫, 孟'浩然, 无名'氏, 王昌龄, 杜牧. Typing in it opens the box
// above it with what was typed; the list shows the names that hold it, the first that
// starts with it chosen.
void TestTypeToFind::typingANameNarrowsThePoetList() {
    showPageQuietly(*w, 1);
    DataGrid *poets = ui(*w).poetGrid;
    auto *filter = Controls::find<QLineEdit>(w.get(), "poetFilter");
    QVERIFY(!filter->isVisible());
    QCOMPARE(poets->geometry(), QRect(64, 4, 177, 201));
    poets->setFocus();
    commit(poets, QStringLiteral("杜"));
    QVERIFY(filter->isVisible());
    QCOMPARE(filter->text(), QStringLiteral("杜"));
    QVERIFY(filter->hasFocus());
    QCOMPARE(filter->geometry(), QRect(64, 4, 177, 22));
    QCOMPARE(poets->geometry(), QRect(64, 28, 177, 177));
    QCOMPARE(shownNames(poets), (QStringList{QStringLiteral("杜甫"), QStringLiteral("杜牧")}));
    QCOMPARE(currentText(poets, 0), QStringLiteral("杜甫"));
    // The box takes what is typed next.
    commit(filter, QStringLiteral("牧"));
    QCOMPARE(shownNames(poets), QStringList{QStringLiteral("杜牧")});
    QCOMPARE(currentText(poets, 0), QStringLiteral("杜牧"));
    // A name held inside another: the ones that hold it, though none starts with it.
    filter->setText(QStringLiteral("'"));
    QCOMPARE(shownNames(poets),
             (QStringList{QStringLiteral("孟'浩然"), QStringLiteral("无名'氏")}));
    filter->setText(QStringLiteral("王"));
    // Enter chooses the name, as in the list: its works are listed.
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(ui(*w).poetWorksGrid->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("王昌龄作品"));
    QVERIFY(poets->hasFocus());
    // Escape closes the box: every name shows again, the list where it was.
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Escape);
    QVERIFY(!filter->isVisible());
    QCOMPARE(shownNames(poets).size(), 6);
    QCOMPARE(poets->geometry(), QRect(64, 4, 177, 201));
    QCOMPARE(currentText(poets, 0), QStringLiteral("王昌龄"));
    // Keys open it as well; another dynasty's list closes it.
    poets->setFocus();
    QTest::keyClicks(poets, "O");
    QVERIFY(filter->isVisible());
    QCOMPARE(filter->text(), QStringLiteral("O"));
    // Escape in the list closes it as well.
    QTest::keyClick(poets, Qt::Key_Escape);
    QVERIFY(!filter->isVisible());
    QTest::keyClicks(poets, "O");
    QVERIFY(filter->isVisible());
    QListWidget *dynasties = ui(*w).dynastyList;
    QTest::mouseClick(dynasties->viewport(), Qt::LeftButton, {},
                      dynasties->visualItemRect(dynasties->item(7)).center());
    QVERIFY(!filter->isVisible());
    QCOMPARE(poets->geometry(), QRect(64, 4, 177, 201));
}

// Keys find titles in a works list as they find names: the title column, not the id.
void TestTypeToFind::lettersGoToATitle() {
    showPageQuietly(*w, 2);
    DataGrid *works = ui(*w).allWorksGrid;
    works->setFocus();
    commit(works, QStringLiteral("将进"));
    QCOMPARE(currentText(works, 1), QStringLiteral("将进酒"));
    QVERIFY(works->selectionModel()->isRowSelected(works->currentIndex().row(), {}));
    // Latin letters typed as keys, in quick succession, make one text.
    waitTypingPause();
    QTest::keyClicks(works, "O'H");
    QCOMPARE(currentText(works, 1), QStringLiteral("O'Hara 的“明月”"));
    // Nothing starts with it: the row stays.
    waitTypingPause();
    QTest::keyClicks(works, "zz");
    QCOMPARE(currentText(works, 1), QStringLiteral("O'Hara 的“明月”"));
    // Typing moves; it does not show the poem.
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("墨澜吟苑"));
    // Letters typed in lower case find the title as upper case does; a character GBK
    // lacks starts no title.
    waitTypingPause();
    commit(works, QStringLiteral("将进"));
    waitTypingPause();
    QTest::keyClicks(works, "o'h");
    QCOMPARE(currentText(works, 1), QStringLiteral("O'Hara 的“明月”"));
    waitTypingPause();
    commit(works, QStringLiteral("𠀀"));
    QCOMPARE(currentText(works, 1), QStringLiteral("O'Hara 的“明月”"));
}

// A list longer than one block of rows: the title typed is found past the rows read.
void TestTypeToFind::rowsNotReadYetAreFound() {
    w.reset();
    QTemporaryDir data;
    QVERIFY(QProcess::execute(
                QStringLiteral("cp"),
                {QStringLiteral("-R"), QStringLiteral(FIXTURE_DATA_DIR "/."), data.path()}) == 0);
    QByteArray works = "[";
    for (int i = 0; i < 80; ++i) {
        const QString title =
            i == 70 ? QStringLiteral("寻隐者不遇") : QStringLiteral("杂诗%1").arg(i);
        // Each its own text: the builder keeps one of works that are the same.
        works += QStringLiteral("%1{\"author\": \"贾岛\", \"title\": \"%2\", \"paragraphs\": "
                                "[\"松下问童子%3，言师采药去。\"]}")
                     .arg(i ? QStringLiteral(",") : QString(), title, QString::number(i))
                     .toUtf8();
    }
    works += "]";
    QFile file(data.filePath(QStringLiteral("quantangshi/poet.tang.3000.json")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(works) == works.size());
    file.close();
    QProcess build;
    build.start(QStringLiteral(SICI_BUILD_PATH), {data.path(), m_dir->path()});
    QVERIFY(build.waitForFinished(60000) && build.exitCode() == 0);
    QVERIFY(openWindow());

    showPageQuietly(*w, 2);
    DataGrid *grid = ui(*w).allWorksGrid;
    const int readBefore = grid->model()->rowCount();
    QVERIFY2(readBefore < 80, qPrintable(QString::number(readBefore)));
    grid->setFocus();
    commit(grid, QStringLiteral("寻隐"));
    QCOMPARE(currentText(grid, 1), QStringLiteral("寻隐者不遇"));
    QVERIFY(grid->model()->rowCount() > readBefore);
    QVERIFY(grid->viewport()->rect().intersects(grid->visualRect(grid->currentIndex())));
    // The same character again, after a pause: the next title that starts with it, and
    // from the last round to the first.
    waitTypingPause();
    commit(grid, QStringLiteral("杂"));
    QCOMPARE(currentText(grid, 1), QStringLiteral("杂诗71"));
    waitTypingPause();
    commit(grid, QStringLiteral("杂"));
    QCOMPARE(currentText(grid, 1), QStringLiteral("杂诗72"));
    waitTypingPause();
    commit(grid, QStringLiteral("杂诗79"));
    waitTypingPause();
    commit(grid, QStringLiteral("杂"));
    QCOMPARE(currentText(grid, 1), QStringLiteral("杂诗0"));
    // Typed in quick succession, the characters make one text.
    waitTypingPause();
    commit(grid, QStringLiteral("杂"));
    commit(grid, QStringLiteral("诗5"));
    QCOMPARE(currentText(grid, 1), QStringLiteral("杂诗5"));
}

QTEST_MAIN(TestTypeToFind)
#include "tst_typetofind.moc"
