// Search terms typed in traditional characters find the simplified catalogue.
#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "base/gbk.h"
#include "buildconfig.h"
#include "search/simplifiedinput.h"
#include "service/catalogue.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using fixture::column;

class TestTraditionalInput : public WindowFixture {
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
    void foldingKeepsWhatTheCatalogueHolds_data();
    void foldingKeepsWhatTheCatalogueHolds();
    void variantsFindTheirStandardForms_data();
    void variantsFindTheirStandardForms();
    void variantsFindACatalogueThatHoldsThem();

  private:
    // Runs one search of `how` with `typed` and returns the titles it lists and the
    // message boxes it showed.
    QStringList search(const QString &how, const QString &typed, QStringList *boxes = nullptr);
};

void TestTraditionalInput::init() {
    makeCatalogueFolder();
    QVERIFY(openWindow());
}

void TestTraditionalInput::cleanup() {
    closeWindow();
}

QStringList TestTraditionalInput::search(const QString &how, const QString &typed,
                                         QStringList *boxes) {
    // What a search lists: nothing where it did not open the result list again, not the
    // rows of the search before.
    const QSignalSpy listed(&readerOf(*w), &Reader::resultsOpened);
    QLineEdit *box = nullptr;
    QAbstractButton *button = ui(*w).findButton;
    if (how == "title" || how == "author" || how == "content") {
        (how == "title"    ? ui(*w).byTitle
         : how == "author" ? ui(*w).byAuthor
                           : ui(*w).byContent)
            ->setChecked(true);
        box = ui(*w).quickSearchBox;
    } else {
        ui(*w).authorBox->clear();
        ui(*w).titleBox->clear();
        box = how == "advanced author" ? ui(*w).authorBox : ui(*w).titleBox;
        button = ui(*w).searchButton;
    }
    box->setText(typed);
    const QStringList shown = fixture::answerBoxes([&] { button->click(); });
    if (boxes)
        *boxes = shown;
    [&] { QCOMPARE(box->text(), typed); }(); // the box keeps what was typed
    return listed.isEmpty() ? QStringList() : column(ui(*w).resultGrid, 1);
}

void TestTraditionalInput::findsWhatTheSimplifiedTermFinds_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("simplified");
    QTest::newRow("title") << "title"
                           << "靜夜"
                           << "静夜";
    QTest::newRow("author") << "author"
                            << "蘇軾"
                            << "苏轼";
    QTest::newRow("content") << "content"
                             << "舉頭"
                             << "举头";
    QTest::newRow("content, mixed") << "content"
                                    << "春风又綠"
                                    << "春风又绿";
    QTest::newRow("advanced author") << "advanced author"
                                     << "王昌齡"
                                     << "王昌龄";
    QTest::newRow("advanced title") << "advanced title"
                                    << "題"
                                    << "题";
}

void TestTraditionalInput::findsWhatTheSimplifiedTermFinds() {
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QString, simplified);
    const QStringList expected = search(how, simplified);
    const QString expectedTerm = ui(*w).poemPane->highlightTerm();
    QVERIFY(!expected.isEmpty());
    ui(*w).poemPane->setHighlightTerm(QStringLiteral("x"));
    QStringList boxes;
    QCOMPARE(search(how, typed, &boxes), expected);
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(ui(*w).poemPane->highlightTerm(),
             expectedTerm); // the term marked is the simplified one
    if (how != "title" && how != "author")
        QCOMPARE(ui(*w).poemPane->highlightTerm(), simplified);
}

void TestTraditionalInput::titleFilterTypedKeyByKey() {
    ui(*w).titleFilterBox->clear();
    ui(*w).titleFilterBox->setFocus();
    const QStringList keys = {"靜", "夜", "思"};
    QString typed;
    for (const QString &key : keys) {
        // As an input method commits each character.
        QInputMethodEvent commit;
        commit.setCommitString(key);
        QApplication::sendEvent(ui(*w).titleFilterBox, &commit);
        typed += key;
        QCOMPARE(ui(*w).titleFilterBox->text(), typed);
        QCOMPARE(ui(*w).listTabs->currentIndex(), 0);
        QCOMPARE(column(ui(*w).resultGrid, 1), QStringList{"静夜思"});
    }
}

void TestTraditionalInput::simplifiedInputIsSearchedAsTyped_data() {
    QTest::addColumn<QString>("typed");
    for (const char *typed : {"静夜思",
                              " 明月 ",
                              "O'Hara",
                              "a\"b'c",
                              "%月_",
                              "\\_",
                              "春晓 \"其一\"",
                              "ＡＢＣ１２",
                              "“明月”——",
                              "〇一二",
                              "包含字",
                              "请输入作品名称",
                              "著作",
                              "干",
                              "后",
                              "里",
                              "发",
                              "面",
                              "云",
                              "余",
                              "台",
                              "几",
                              "只",
                              "系",
                              "斗",
                              "范",
                              "松",
                              "丑",
                              "冲",
                              "刮"})
        QTest::newRow(typed) << QString::fromUtf8(typed);
}

void TestTraditionalInput::simplifiedInputIsSearchedAsTyped() {
    QFETCH(QString, typed);
    // A catalogue of the test's own on the window's folder.
    Catalogue catalogue;
    catalogue.openContent();
    catalogue.openIndex();
    QCOMPARE(catalogue.searchTerm(typed), gbk::trimmed(gbk::encode(typed)));
}

void TestTraditionalInput::missingConversionDataIsReportedOnce() {
    // A conversion configuration in the catalogue's folder, which the converter takes before
    // OpenCC's own, whose dictionary is not there.
    {
        QFile config(QStringLiteral("t2s.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(R"({"name": "t2s", "segmentation": {"type": "mmseg", "dict": {"type": "ocd2",
            "file": "missing/t2s.json"}}, "conversion_chain": [{"dict": {"type": "ocd2",
            "file": "missing/t2s.json"}}]})");
    }
    QStringList boxes;
    QCOMPARE(search("title", "靜夜", &boxes), QStringList{}); // searched as typed
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes[0].startsWith("错误|无法加载繁体转简体的数据（") &&
                 boxes[0].contains("t2s.json"),
             qPrintable(boxes[0]));
    QCOMPARE(boxes[1], "警告|没有检索结果,请检查输入内容是否有误?");
    // The search went on, and later ones go on without a word.
    QCOMPARE(search("title", "静夜", &boxes), QStringList{"静夜思"});
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).titleFilterBox->setText(QStringLiteral("静")); }),
             QStringList{});
    QCOMPARE(column(ui(*w).resultGrid, 1), QStringList{"静夜思"});
}

// The catalogue holds some characters that the converter folds when they stand alone (乾
// of 乾坤, 徵, 讌, 鑪) or folds into characters GBK lacks (湋). Each is found as it is
// written; a character the catalogue lacks is still folded (駱駝 finds 骆驼). A character
// GBK cannot hold is in no text: it finds nothing, and never a '?'.
void TestTraditionalInput::foldingKeepsWhatTheCatalogueHolds_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("boxes");
    const QStringList none;
    const QStringList noResults{"警告|没有检索结果,请检查输入内容是否有误?"};
    QTest::newRow("content 辟乾") << "content"
                                  << "辟乾" << QStringList{"乾元中作"} << none;
    QTest::newRow("content 宫徵, not 宫征") << "content"
                                            << "宫徵" << QStringList{"乾元中作"} << none;
    QTest::newRow("content 金鑪") << "content"
                                  << "金鑪" << QStringList{"乾元中作"} << none;
    QTest::newRow("content 駱駝 folded") << "content"
                                         << "駱駝" << QStringList{"干戈"} << none;
    QTest::newRow("title 乾, not 干") << "title"
                                      << "乾" << QStringList{"乾元中作"} << none;
    QTest::newRow("title 干") << "title"
                              << "干" << QStringList{"干戈"} << none;
    QTest::newRow("title 讌") << "title"
                              << "讌" << QStringList{"春日讌集"} << none;
    QTest::newRow("author 耿湋") << "author"
                                 << "耿湋" << QStringList{"春日讌集"} << none;
    QTest::newRow("advanced author 耿湋") << "advanced author"
                                          << "耿湋" << QStringList{"春日讌集"} << none;
    QTest::newRow("advanced title 徵") << "advanced title"
                                       << "徵" << QStringList{"宫徵"} << none;
    QTest::newRow("content beyond GBK, a '?' in a text") << "content"
                                                         << "黄𠀀无疆" << none << noResults;
    QTest::newRow("content of two characters beyond GBK") << "content"
                                                          << "𠀀𠀀" << none << noResults;
    QTest::newRow("title of a lone surrogate")
        << "title" << QString(QChar(0xDC00)) << none << noResults;
}

void TestTraditionalInput::foldingKeepsWhatTheCatalogueHolds() {
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, boxes);
    w.reset();
    fixture::execSql(
        "sici.idb", buildconfig::catalogueKey,
        fixture::gbk(
            "update sici set tm='乾元中作' where id=3; update sici set tm='干戈' where id=9;"
            "update sici set tm='春日讌集', zz='耿湋' where id=7; update sici set tm='宫徵' where "
            "id=10;"
            "update sici set tm='宫征' where id=11;"));
    fixture::execSql("sici.dbf", {},
                     fixture::gbk("update sici set nr='辟乾坤兮，宫徵相和。金鑪香暖。' where id=3; "
                                  "update sici set nr='黄?无疆，骆驼行。' where id=9;"
                                  "update sici set nr='宫征之声。' where id=11;"
                                  // Texts changed after the build are not in the builder's index of
                                  // character pairs: without it, every text is read.
                                  "drop table nr_pairs;"));
    w = std::make_unique<MainWindow>();
    w->show();
    QStringList shown;
    QCOMPARE(search(how, typed, &shown), titles);
    QCOMPARE(shown, boxes);
}

// The catalogue writes 送友人's 白水遶东城 as 白水绕东城, and 登高's 猿: a variant typed, alone
// or with traditional characters, finds the standard form, as the standard form does.
void TestTraditionalInput::variantsFindTheirStandardForms_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("content 白水遶东城") << "content"
                                        << "白水遶东城" << QStringList{"送友人"};
    QTest::newRow("content 白水遶東城") << "content"
                                        << "白水遶東城" << QStringList{"送友人"};
    QTest::newRow("content 白水绕东城") << "content"
                                        << "白水绕东城" << QStringList{"送友人"};
    QTest::newRow("content 猨啸哀") << "content"
                                    << "猨嘯哀" << QStringList{"登高"};
    QTest::newRow("content 猿啸哀") << "content"
                                    << "猿啸哀" << QStringList{"登高"};
    QTest::newRow("advanced title 登髙") << "advanced title"
                                         << "登髙" << QStringList{"登高"};
}

void TestTraditionalInput::variantsFindTheirStandardForms() {
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QStringList, titles);
    QStringList boxes;
    QCOMPARE(search(how, typed, &boxes), titles);
    QCOMPARE(boxes, QStringList{});
}

// A catalogue built before standard forms holds 遶 and 猨: typed so, they are found as
// the catalogue writes them.
void TestTraditionalInput::variantsFindACatalogueThatHoldsThem() {
    w.reset();
    fixture::execSql("sici.dbf", {},
                     fixture::gbk("update sici set nr=replace(replace(nr, '绕', '遶'), '猿', "
                                  "'猨'); drop table nr_pairs;"));
    w = std::make_unique<MainWindow>();
    w->show();
    QStringList boxes;
    QCOMPARE(search("content", "白水遶", &boxes), QStringList{"送友人"});
    QCOMPARE(search("content", "猨啸哀", &boxes), QStringList{"登高"});
    QCOMPARE(boxes, QStringList{});
}

QTEST_MAIN(TestTraditionalInput)
#include "tst_traditionalinput.moc"
