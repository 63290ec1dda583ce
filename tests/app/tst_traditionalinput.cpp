// Search terms typed in traditional characters find the simplified catalogue.
#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "catalogue/gbk.h"
#include "search/simplifiedinput.h"
#include "tests/common/fixture.h"

#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using fixture::column;

class TestTraditionalInput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void findsWhatTheSimplifiedTermFinds_data();
    void findsWhatTheSimplifiedTermFinds();
    void titleFilterTypedKeyByKey();
    void simplifiedInputIsSearchedAsTyped_data();
    void simplifiedInputIsSearchedAsTyped();
    void missingConversionDataIsReportedOnce();

private:
    // Runs one search of `how` with `typed` and returns the titles it lists and the
    // message boxes it showed.
    QStringList search(const QString &how, const QString &typed, QStringList *boxes = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> w;
};

void TestTraditionalInput::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::copyCatalogue(m_dir->path());
    QDir::setCurrent(m_dir->path());
    w = std::make_unique<MainWindow>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

void TestTraditionalInput::cleanup() { w.reset(); }

QStringList TestTraditionalInput::search(const QString &how, const QString &typed, QStringList *boxes)
{
    w->resultQuery.close();
    QLineEdit *box = nullptr;
    QAbstractButton *button = w->findButton;
    if (how == "title" || how == "author" || how == "content") {
        (how == "title" ? w->byTitle : how == "author" ? w->byAuthor : w->byContent)->setChecked(true);
        box = w->quickSearchBox;
    } else {
        w->authorBox->clear();
        w->titleBox->clear();
        box = how == "advanced author" ? w->authorBox : w->titleBox;
        button = w->searchButton;
    }
    box->setText(typed);
    const QStringList shown = fixture::answerBoxes([&] { button->click(); });
    if (boxes)
        *boxes = shown;
    [&] { QCOMPARE(box->text(), typed); }(); // the box keeps what was typed
    return column(w->resultGrid, 1);
}

void TestTraditionalInput::findsWhatTheSimplifiedTermFinds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("simplified");
    QTest::newRow("title") << "title" << "靜夜" << "静夜";
    QTest::newRow("author") << "author" << "蘇軾" << "苏轼";
    QTest::newRow("content") << "content" << "舉頭" << "举头";
    QTest::newRow("content, mixed") << "content" << "春风又綠" << "春风又绿";
    QTest::newRow("content, the same in both") << "content" << "明月" << "明月";
    QTest::newRow("advanced author") << "advanced author" << "王昌齡" << "王昌龄";
    QTest::newRow("advanced title") << "advanced title" << "題" << "题";
}

void TestTraditionalInput::findsWhatTheSimplifiedTermFinds()
{
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QString, simplified);
    const QStringList expected = search(how, simplified);
    const QByteArray expectedTerm = w->highlightTerm;
    QVERIFY(!expected.isEmpty());
    w->highlightTerm = "x";
    QStringList boxes;
    QCOMPARE(search(how, typed, &boxes), expected);
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(w->highlightTerm, expectedTerm); // the term marked is the simplified one
    if (how != "title" && how != "author")
        QCOMPARE(w->highlightTerm, gbk::encode(simplified));
}

void TestTraditionalInput::titleFilterTypedKeyByKey()
{
    w->titleFilterBox->clear();
    w->titleFilterBox->setFocus();
    const QStringList keys = {"靜", "夜", "思"};
    QString typed;
    for (const QString &key : keys) {
        // As an input method commits each character.
        QInputMethodEvent commit;
        commit.setCommitString(key);
        QApplication::sendEvent(w->titleFilterBox, &commit);
        typed += key;
        QCOMPARE(w->titleFilterBox->text(), typed);
        QCOMPARE(w->listTabs->currentIndex(), 0);
        QCOMPARE(column(w->resultGrid, 1), QStringList{"静夜思"});
    }
}

void TestTraditionalInput::simplifiedInputIsSearchedAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    for (const char *typed : {"静夜思", " 明月 ", "O'Hara", "a\"b'c", "%月_", "\\_", "春晓 \"其一\"", "ＡＢＣ１２",
                              "“明月”——", "〇一二", "包含字", "请输入作品名称", "著作", "干", "后", "里", "发", "面",
                              "云", "余", "台", "几", "只", "系", "斗", "范", "松", "丑", "冲", "刮"})
        QTest::newRow(typed) << QString::fromUtf8(typed);
    QTest::newRow("a lone surrogate") << QString(QChar(0xDC00));
}

void TestTraditionalInput::simplifiedInputIsSearchedAsTyped()
{
    QFETCH(QString, typed);
    QCOMPARE(w->searchTerm(typed), gbk::trimmed(gbk::encode(typed)));
}

void TestTraditionalInput::missingConversionDataIsReportedOnce()
{
    SimplifiedInput broken(m_dir->filePath(QStringLiteral("missing/t2s.json")).toStdString());
    w->simplifiedInput = &broken;
    QStringList boxes;
    QCOMPARE(search("title", "靜夜", &boxes), QStringList{}); // searched as typed
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes[0].startsWith("错误|无法加载繁体转简体的数据（") && boxes[0].contains("t2s.json"), qPrintable(boxes[0]));
    QCOMPARE(boxes[1], "警告|没有检索结果,请检查输入内容是否有误?");
    // The search went on, and later ones go on without a word.
    QCOMPARE(search("title", "静夜", &boxes), QStringList{"静夜思"});
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(fixture::answerBoxes([&] { w->titleFilterBox->setText(QStringLiteral("静")); }), QStringList{});
    QCOMPARE(column(w->resultGrid, 1), QStringList{"静夜思"});
}

QTEST_MAIN(TestTraditionalInput)
#include "tst_traditionalinput.moc"
