// 查韵, the rhyme dictionary, through the window: opened from the poem view's popup menu on
// a character or typed into; its readings in both rhyme books with their pinyin, its group's
// characters, and 同韵的诗 in the result list. Expected groups and readings are the rhyme
// book's.
#include "app/mainwindow.h"
#include "service/listmodel.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

QWidget *dictionary() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("rhymeDictionary"))
            return top;
    return nullptr;
}

template <typename T> T *part(const char *name) {
    QWidget *window = dictionary();
    return window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
}

QStringList items(QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

} // namespace

class TestRhymeDictionary : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void lookUpACharacterOfThePoem();
    void anyCharacterCanBeTyped();
    void theGroupsCharactersTheCatalogueRhymesOnComeFirst();
    void sameRhymePoemsGoToTheResultList();
    void aCatalogueWithoutRhymesSaysSo();
};

void TestRhymeDictionary::init() {
    makeCatalogueFolder();
    QVERIFY(openWindow());
    clickWork(*w, "1"); // 静夜思, a 五绝 rhymed in 七阳 (光 霜 乡)
}

void TestRhymeDictionary::cleanup() {
    if (QWidget *window = dictionary())
        window->close();
    w.reset();
}

void TestRhymeDictionary::lookUpACharacterOfThePoem() {
    QTextEdit *view = ui(*w).poemView;
    const int at = view->toPlainText().indexOf(QStringLiteral("霜"));
    QVERIFY(at >= 0);
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(at);
    cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    Controls::find<QAction>(w.get(), "rhymeAction")->trigger();
    QVERIFY(dictionary() && dictionary()->isVisible());
    QCOMPARE(dictionary()->windowTitle(), QStringLiteral("查韵"));
    QCOMPARE(part<QLineEdit>("rhymeCharacterBox")->text(), QStringLiteral("霜"));
    const QString readings = part<QLabel>("rhymeReadings")->text();
    QVERIFY2(readings.contains(QStringLiteral("平水韵：下平声 七阳（平声 shuāng）")),
             qPrintable(readings));
    QVERIFY(readings.contains(QStringLiteral("词林正韵：第二部")));
    QCOMPARE(part<QComboBox>("rhymeGroupChoice")->currentText(), QStringLiteral("下平声 七阳"));
    QVERIFY(items(part<QListWidget>("rhymeGroupCharacters")).contains(QStringLiteral("阳")));
    // The menu holds the item after the view's own.
    QCOMPARE(Controls::find<QAction>(w.get(), "rhymeAction")->text(), QStringLiteral("查韵"));
}

void TestRhymeDictionary::anyCharacterCanBeTyped() {
    Controls::find<QAction>(w.get(), "rhymeAction")->trigger();
    QLineEdit *box = part<QLineEdit>("rhymeCharacterBox");
    QVERIFY(box);
    // 看: 平 in 十四寒 (kān) and 去 in 十五翰 (kàn), both 第七部 of 词林正韵.
    box->setText(QStringLiteral("看"));
    const QString readings = part<QLabel>("rhymeReadings")->text();
    QVERIFY2(readings.contains(QStringLiteral("上平声 十四寒（平声 kān）")), qPrintable(readings));
    QVERIFY(readings.contains(QStringLiteral("去声 十五翰（去声 kàn）")));
    QVERIFY(readings.contains(QStringLiteral("词林正韵：第七部")));
    QComboBox *groups = part<QComboBox>("rhymeGroupChoice");
    QCOMPARE(groups->count(), 2);
    groups->setCurrentIndex(1);
    QVERIFY(items(part<QListWidget>("rhymeGroupCharacters")).contains(QStringLiteral("汉")));
    // An entering-tone character: 白 in 十一陌, 第十七部.
    box->setText(QStringLiteral("白"));
    QVERIFY(
        part<QLabel>("rhymeReadings")->text().contains(QStringLiteral("入声 十一陌（入声 bái）")));
    // No Han character: nothing to look up, nothing to list.
    box->setText(QStringLiteral("abc"));
    QCOMPARE(part<QLabel>("rhymeReadings")->text(), QStringLiteral("请输入汉字。"));
    QVERIFY(!part<QPushButton>("sameRhymeButton")->isEnabled());
    QCOMPARE(part<QListWidget>("rhymeGroupCharacters")->count(), 0);
    box->setText(QStringLiteral("𠀋"));
    QVERIFY(part<QLabel>("rhymeReadings")->text().contains(QStringLiteral("不在平水韵中")));
}

void TestRhymeDictionary::theGroupsCharactersTheCatalogueRhymesOnComeFirst() {
    Controls::find<QAction>(w.get(), "rhymeAction")->trigger();
    part<QLineEdit>("rhymeCharacterBox")->setText(QStringLiteral("哀"));
    QListWidget *list = part<QListWidget>("rhymeGroupCharacters");
    // 哀 and 回 end lines of 登高, a 七律 rhymed in 十灰: they come before characters no
    // regulated poem of the fixture rhymes on, and say how many poems rhyme on them.
    const QStringList shown = items(list);
    QVERIFY(shown.size() > 100);
    const int rhymed = int(shown.indexOf(QStringLiteral("哀")));
    QVERIFY(rhymed >= 0);
    QVERIFY(!list->item(rhymed)->toolTip().isEmpty());
    int firstUnused = 0;
    while (firstUnused < list->count() && !list->item(firstUnused)->toolTip().isEmpty())
        ++firstUnused;
    QVERIFY(rhymed < firstUnused);
    QVERIFY(int(shown.indexOf(QStringLiteral("回"))) < firstUnused);
    for (int i = firstUnused; i < list->count(); ++i)
        QVERIFY(list->item(i)->toolTip().isEmpty());
    // Choosing a character of the list looks it up.
    emit list->itemActivated(list->item(rhymed == 0 ? 1 : 0));
    QVERIFY(part<QLineEdit>("rhymeCharacterBox")->text() != QStringLiteral("哀"));
}

void TestRhymeDictionary::sameRhymePoemsGoToTheResultList() {
    Controls::find<QAction>(w.get(), "rhymeAction")->trigger();
    part<QLineEdit>("rhymeCharacterBox")->setText(QStringLiteral("哀"));
    QCOMPARE(fixture::answerBoxes([] { part<QPushButton>("sameRhymeButton")->click(); }),
             QStringList());
    ListModel *results = ui(*w).resultGrid->listModel();
    results->fetchAll();
    QStringList ids;
    for (int row = 0; row < results->rowCount(); ++row)
        ids.append(QString::fromLatin1(results->rawValue(row, 0)));
    QVERIFY2(ids.contains(QStringLiteral("3")), qPrintable(ids.join(u' ')));
    // 静夜思 rhymes in 七阳 too, but as old-style verse: no regulated poem of the group.
    QVERIFY(!ids.contains(QStringLiteral("1")));
    // A group no poem of the fixture rhymes in: said, the list left as it was.
    part<QLineEdit>("rhymeCharacterBox")->setText(QStringLiteral("咸"));
    const QStringList boxes =
        fixture::answerBoxes([] { part<QPushButton>("sameRhymeButton")->click(); });
    QCOMPARE(boxes.size(), 1);
    results->fetchAll();
    QCOMPARE(results->rowCount(), ids.size());
}

void TestRhymeDictionary::aCatalogueWithoutRhymesSaysSo() {
    w.reset();
    fixture::execSql(QStringLiteral("sici.dbf"), {},
                     "DROP TABLE rhyme_group; DROP TABLE rhyme_use;");
    QVERIFY(openWindow());
    clickWork(*w, "1");
    Controls::find<QAction>(w.get(), "rhymeAction")->trigger();
    part<QLineEdit>("rhymeCharacterBox")->setText(QStringLiteral("霜"));
    // The book still answers; the group's characters in its own order.
    QVERIFY(part<QLabel>("rhymeReadings")->text().contains(QStringLiteral("七阳")));
    QVERIFY(part<QListWidget>("rhymeGroupCharacters")->count() > 100);
    const QStringList boxes =
        fixture::answerBoxes([] { part<QPushButton>("sameRhymeButton")->click(); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(QStringLiteral("没有韵部数据")), qPrintable(boxes[0]));
}

QTEST_MAIN(TestRhymeDictionary)
#include "tst_rhymedictionary.moc"
