// The 词谱 window: tunes filtered as the user types and sorted by name or length, a tune's
// patterns laid out by sentence with the book's example, and 本调作品.
#include "app/cipuwindow.h"
#include "tests/common/controls.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTextBrowser>

namespace {

QStringList column(const QAbstractItemModel &model, int c) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out.append(model.index(r, c).data().toString());
    return out;
}

} // namespace

class TestCipuWindow : public QObject {
    Q_OBJECT

  private slots:
    void typingFilters_data();
    void typingFilters();
    void headersSort();
    void tuneShowsItsPatterns();
    void tuneWorksAsksForTheTune();
};

void TestCipuWindow::typingFilters_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");
    QTest::newRow("initials") << "nnj"
                              << "念奴娇";
    QTest::newRow("other name") << "酹江"
                                << "念奴娇";
    QTest::newRow("pinyin") << "huanxi"
                            << "浣溪沙";
}

void TestCipuWindow::typingFilters() {
    QFETCH(QString, typed);
    QFETCH(QString, first);
    CipuWindow window;
    window.show();
    auto *box = Controls::find<QLineEdit>(&window, "tuneFilterBox");
    auto *list = Controls::find<QTableView>(&window, "tuneList");
    const int all = list->model()->rowCount();
    QCOMPARE(all, 817);
    // Letters are typed; Chinese comes in whole, as from an input method.
    if (typed.front().unicode() < 128)
        QTest::keyClicks(box, typed);
    else
        box->insert(typed);
    QVERIFY(list->model()->rowCount() < all);
    QVERIFY2(column(*list->model(), 0).contains(first),
             qPrintable(column(*list->model(), 0).join(u' ')));
    // The first tune found is shown at once.
    QCOMPARE(window.shownTune(), list->model()->index(0, 0).data().toString());
    QVERIFY(Controls::find<QLabel>(&window, "tuneCount")
                ->text()
                .contains(QString::number(list->model()->rowCount())));
    box->clear();
    QCOMPARE(list->model()->rowCount(), all);
}

void TestCipuWindow::headersSort() {
    CipuWindow window;
    window.show();
    auto *list = Controls::find<QTableView>(&window, "tuneList");
    QAbstractItemModel &model = *list->model();
    // By length: shortest first; clicked again, longest first.
    list->sortByColumn(1, Qt::AscendingOrder);
    int before = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        const int length = model.index(r, 1).data().toInt();
        QVERIFY(length >= before);
        before = length;
    }
    list->sortByColumn(1, Qt::DescendingOrder);
    QVERIFY(model.index(0, 1).data().toInt() > model.index(model.rowCount() - 1, 1).data().toInt());
    // By name: the pinyin order of dictionaries, 八声甘州 (bā) before 鹧鸪天 (zhè).
    list->sortByColumn(0, Qt::AscendingOrder);
    const QStringList names = column(model, 0);
    QVERIFY(names.indexOf(QStringLiteral("八声甘州")) < names.indexOf(QStringLiteral("鹧鸪天")));
}

void TestCipuWindow::tuneShowsItsPatterns() {
    CipuWindow window;
    window.show();
    window.showTune(QStringLiteral("酹江月"));
    QCOMPARE(window.shownTune(), QStringLiteral("念奴娇"));
    auto *list = Controls::find<QTableView>(&window, "tuneList");
    QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("念奴娇"));
    const QString page = Controls::find<QTextBrowser>(&window, "patternView")->toPlainText();
    QVERIFY2(page.contains(QStringLiteral("钦定词谱 念奴娇 正体，双调一百字")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("唐宋词格律 念奴娇")));
    // 苏轼's form: its first sentences with their signs, their ends and the example.
    QVERIFY2(page.contains(QStringLiteral("大江东去")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("韵")));
    QVERIFY(page.contains(QStringLiteral("读")));
    QVERIFY(page.contains(QStringLiteral("又名：酹江月、大江东去")));
}

void TestCipuWindow::tuneWorksAsksForTheTune() {
    CipuWindow window;
    window.show();
    auto *works = Controls::find<QPushButton>(&window, "tuneWorksButton");
    QVERIFY(!works->isEnabled()); // nothing chosen yet
    QSignalSpy asked(&window, &CipuWindow::tuneWorksRequested);
    QTest::keyClicks(Controls::find<QLineEdit>(&window, "tuneFilterBox"), QStringLiteral("nnj"));
    QVERIFY(works->isEnabled());
    QTest::mouseClick(works, Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toStringList().value(0), window.shownTune());
}

QTEST_MAIN(TestCipuWindow)
#include "tst_cipuwindow.moc"
