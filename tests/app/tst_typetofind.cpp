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
    void typingANameGoesToIt();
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

// The poet list: 李白, 杜甫, 孟'浩然, 无名'氏, 王昌龄, 杜牧.
void TestTypeToFind::typingANameGoesToIt() {
    DataGrid *poets = ui(*w).poetGrid;
    poets->setFocus();
    commit(poets, QStringLiteral("杜"));
    QCOMPARE(currentText(poets, 0), QStringLiteral("杜甫"));
    QVERIFY(poets->selectionModel()->isRowSelected(poets->currentIndex().row(), {}));
    // The same character again, after a pause: the next name that starts with it.
    waitTypingPause();
    commit(poets, QStringLiteral("杜"));
    QCOMPARE(currentText(poets, 0), QStringLiteral("杜牧"));
    // And again: round to the first.
    waitTypingPause();
    commit(poets, QStringLiteral("杜"));
    QCOMPARE(currentText(poets, 0), QStringLiteral("杜甫"));
    // A name typed in two goes, quickly, is one text.
    waitTypingPause();
    commit(poets, QStringLiteral("王"));
    commit(poets, QStringLiteral("昌"));
    QCOMPARE(currentText(poets, 0), QStringLiteral("王昌龄"));
    // Nothing starts with it: the row stays.
    waitTypingPause();
    commit(poets, QStringLiteral("苏"));
    QCOMPARE(currentText(poets, 0), QStringLiteral("王昌龄"));
    // Typing moves; it does not choose: the works list keeps 李白's.
    QCOMPARE(fixture::column(ui(*w).poetWorksGrid, 1).first(), QStringLiteral("静夜思"));
    QTest::keyClick(poets, Qt::Key_Return);
    QCOMPARE(ui(*w).poetWorksGrid->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("王昌龄作品"));
}

// Keys find titles in a works list as they find names: the title column, not the id.
void TestTypeToFind::lettersGoToATitle() {
    showPageQuietly(*w, 2);
    DataGrid *works = ui(*w).allWorksGrid;
    works->setFocus();
    commit(works, QStringLiteral("将进"));
    QCOMPARE(currentText(works, 1), QStringLiteral("将进酒"));
    // Latin letters typed as keys, as in a title that has them.
    waitTypingPause();
    QTest::keyClicks(works, "zz");
    QCOMPARE(currentText(works, 1), QStringLiteral("将进酒"));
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
}

QTEST_MAIN(TestTypeToFind)
#include "tst_typetofind.moc"
