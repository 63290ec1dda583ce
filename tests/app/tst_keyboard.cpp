// The window used from the keyboard alone: Enter and Space in the lists do what a click
// does, Enter in the advanced search's boxes runs it, Ctrl+End goes to a list's last row.
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using fixture::column;

namespace {

void clickRow(QAbstractItemView *grid, int row) {
    const QModelIndex index = grid->model()->index(row, grid->model()->columnCount() - 1);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace

class TestKeyboard : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void enterAndSpaceDoWhatAClickDoes_data();
    void enterAndSpaceDoWhatAClickDoes();
    void enterInTheAdvancedSearchBoxesSearches_data();
    void enterInTheAdvancedSearchBoxesSearches();
    void ctrlEndGoesToTheLastRow();

  private:
    template <typename T> T *find(const char *name) { return Controls::find<T>(w.get(), name); }
    // What the window shows after an action: the poem, the result titles, the poet's works.
    QStringList shown();
};

void TestKeyboard::init() {
    makeCatalogueFolder();
    QVERIFY(openWindow());
}

void TestKeyboard::cleanup() {
    closeWindow();
}

QStringList TestKeyboard::shown() {
    return QStringList{find<QTextEdit>("rc")->toPlainText()} +
           column(find<QAbstractItemView>("DBGridEh4"), 1) +
           column(find<QAbstractItemView>("DBGridEh3"), 1);
}

void TestKeyboard::enterAndSpaceDoWhatAClickDoes_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("key");
    for (const auto &[name, tab] :
         {std::pair{"DBGridEh4", 0}, {"DBGridEh2", 1}, {"DBGridEh3", 1}, {"DBGridEh1", 2}}) {
        QTest::addRow("%s, Enter", name) << name << tab << int(Qt::Key_Return);
        QTest::addRow("%s, keypad Enter", name) << name << tab << int(Qt::Key_Enter);
        QTest::addRow("%s, Space", name) << name << tab << int(Qt::Key_Space);
    }
}

void TestKeyboard::enterAndSpaceDoWhatAClickDoes() {
    QFETCH(QString, grid);
    QFETCH(int, tab);
    QFETCH(int, key);
    // Something in every list: the results of a title search, the poets of 唐 and 李白's works.
    find<QRadioButton>("r1")->setChecked(true);
    find<QLineEdit>("eso")->setText(QStringLiteral("月"));
    QCOMPARE(fixture::answerBoxes([&] { find<QPushButton>("Button1")->click(); }), QStringList{});
    find<QTabWidget>("PageControl1")->setCurrentIndex(tab);
    auto *view = find<QAbstractItemView>(grid.toLatin1().constData());
    QVERIFY(view->model()->rowCount() >= 2);

    // The keys: to the second row, then the key.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, view->model()->columnCount() - 1));
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 1);
    const QStringList before = shown();
    QTest::keyClick(view, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    const QStringList byKey = shown();

    // A click on the same row, from a fresh window.
    init();
    find<QRadioButton>("r1")->setChecked(true);
    find<QLineEdit>("eso")->setText(QStringLiteral("月"));
    QCOMPARE(fixture::answerBoxes([&] { find<QPushButton>("Button1")->click(); }), QStringList{});
    find<QTabWidget>("PageControl1")->setCurrentIndex(tab);
    view = find<QAbstractItemView>(grid.toLatin1().constData());
    clickRow(view, 1);
    QCOMPARE(byKey, shown());
    QVERIFY(byKey != before); // the key did something: a poem shown, or a poet's works listed
}

void TestKeyboard::enterInTheAdvancedSearchBoxesSearches_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("作者") << "zz"
                          << "李白" << QStringList{"静夜思", "送友人", "将进酒"};
    QTest::newRow("标题") << "bt"
                          << "明月" << QStringList{"O'Hara 的“明月”", "水调歌头·明月几时有"};
}

void TestKeyboard::enterInTheAdvancedSearchBoxesSearches() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, titles);
    auto *edit = find<QLineEdit>(box.toLatin1().constData());
    edit->setFocus();
    edit->setText(typed); // as an input method commits it
    QCOMPARE(fixture::answerBoxes([&] { QTest::keyClick(edit, Qt::Key_Return); }), QStringList{});
    QCOMPARE(column(find<QAbstractItemView>("DBGridEh4"), 1), titles);
}

// A catalogue of three copies of the fixture (72 works, three blocks of 25 and more):
// Ctrl+End reads them all and goes to the last, each further press stays there.
void TestKeyboard::ctrlEndGoesToTheLastRow() {
    w.reset();
    QProcess build;
    build.start(QStringLiteral(SICI_BUILD_PATH), {QStringLiteral(FIXTURE_DATA_DIR), m_dir->path(),
                                                  QStringLiteral("--scale"), QStringLiteral("3")});
    QVERIFY(build.waitForFinished(60000) && build.exitCode() == 0);
    QVERIFY(openWindow());
    auto *view = find<QAbstractItemView>("DBGridEh1");
    QVERIFY(view->model()->rowCount() < 72); // only what fills the view is read at first
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 1));
    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->model()->rowCount(), 72);
        QCOMPARE(view->currentIndex().row(), 71);
    }
    QCOMPARE(view->model()->index(71, 1).data().toString(), QStringLiteral("赋得霍将军辞第"));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
