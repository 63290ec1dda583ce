#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/pairindex.h"
#include "service/catalogue.h"
#include "service/listmodel.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/referencelike.h"
#include "tests/common/sqliteseam.h"
#include "tests/common/windowfixture.h"
#include "view/look.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <sqlite3.h>

namespace {

using fixture::column;

QString title(const DataGrid *grid, int c) {
    return grid->model()->headerData(c, Qt::Horizontal).toString();
}

// The connections to the catalogue's index open now, the first window's first.
sqlite3 *indexOf(qsizetype window = 0) {
    return sqliteseam::openTo(QStringLiteral("sici.idb")).value(window);
}

QStringList ids(sqlite3 *index, const char *sql) {
    QStringList out;
    for (const QByteArray &value : sqliteseam::firstColumn(index, sql))
        out.append(QString::fromLatin1(value));
    return out;
}

// Works added to the catalogue by another writer, numbered from 1001 on, by the poet a: more
// than a view shows at once. Every title holds 甲, the first 300 also 乙, the first 40 also
// 丙, which no title of the fixture holds.
void addManyWorks(int count) {
    QByteArray sql;
    for (int i = 1; i <= count; ++i) {
        const QString title = QStringLiteral("甲") + (i <= 300 ? QStringLiteral("乙") : QString()) +
                              (i <= 40 ? QStringLiteral("丙") : QString()) + QString::number(i);
        sql += "insert into sici(id, tm, zz) values(" + QByteArray::number(1000 + i) + ", '" +
               fixture::gbk(title) + "', 'a');";
    }
    fixture::execSql("sici.idb", buildconfig::catalogueKey, sql);
}

// The red runs of the view, in order.
QStringList marks(QTextEdit *view) {
    QStringList out;
    QString run;
    QTextDocument *document = view->document();
    for (int i = 0; i < document->characterCount() - 1; ++i) {
        bool red = false;
        if (document->characterAt(i) != QChar::ParagraphSeparator) {
            QTextCursor c(document);
            c.setPosition(i + 1);
            red = c.charFormat().foreground().color() == QColor(255, 0, 0);
        }
        if (red) {
            run += document->characterAt(i);
        } else if (!run.isEmpty()) {
            out.append(run);
            run.clear();
        }
    }
    if (!run.isEmpty())
        out.append(run);
    return out;
}

// Builds ten copies of the fixture into `dir` and gives the ids of the works whose text
// passes `holds`, in id order: the expected hits, read from the texts themselves.
QStringList tenCopiesWhere(const QString &dir,
                           const std::function<bool(const QByteArray &)> &holds) {
    QProcess build;
    build.start(QStringLiteral(SICI_BUILD_PATH), {QStringLiteral(FIXTURE_DATA_DIR), dir,
                                                  QStringLiteral("--scale"), QStringLiteral("10")});
    if (!build.waitForFinished(60000) || build.exitCode() != 0)
        qFatal("sici-build --scale 10 failed: %s", build.readAllStandardError().constData());
    QStringList ids;
    Connection content(QDir(dir).filePath(QStringLiteral("sici.dbf")));
    Query texts(content);
    texts.setSql("select id, nr from sici order by id");
    texts.open();
    for (; !texts.eof(); texts.next()) {
        if (holds(texts.fieldByName("nr")))
            ids.append(QString::fromLatin1(texts.fieldByName("id")));
    }
    return ids;
}

} // namespace

class TestSearch : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void quickSearch_data();
    void quickSearch();
    void enterInQuickSearchBoxSearches();
    void contentSearchStagesHits();
    void contentSearchStagesEveryBlockOfHits();
    void contentSearchTheIndexCannotAnswer_data();
    void contentSearchTheIndexCannotAnswer();
    void contentSearchWithoutHitsKeepsEverything();
    void databaseErrorIsShownAndWindowGoesOn();
    void contentSearchLeavesCatalogueFilesUnchanged();
    void twoWindowsSearchContentAtOnce();
    void contentSearchInReadOnlyCatalogue();
    void contentSearchWhileAnotherConnectionLocksTheIndex_data();
    void contentSearchWhileAnotherConnectionLocksTheIndex();
    void damagedPageFailsOnlyTheStatementsThatReadIt();
    void gridsReadRowsUntilTheViewIsFull();
    void advancedSearch_data();
    void advancedSearch();
    void placeholders();
    void titleFilter_data();
    void titleFilter();
    void browsingByDynastyAndPoet();
    void showingAPoem();
    void eachSectionComesFromItsOwnColumn();
    void displayWithoutContentOrIndexRow();
    void highlightTermFollowsTheSearches();
};

void TestSearch::init() {
    makeCatalogueFolder();
    // More poets for 五代 and 魏晋 (东晋 holds 晋), and a poet whose name holds both quotes.
    fixture::execSql("sici.idb", buildconfig::catalogueKey,
                     fixture::gbk("insert into poet values('陶渊明','东晋','陶潜。');"
                                  "insert into poet values('冯延巳','五代','');"
                                  "insert into poet values('a\"b''c','宋','');"
                                  "update sici set zz='a\"b''c' where id=22;"));
    QVERIFY(openWindow());
}

void TestSearch::cleanup() {
    closeWindow();
}

void TestSearch::quickSearch_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("titles");
    const QString noResults = "警告|没有检索结果,请检查输入内容是否有误?";
    QTest::newRow("blank input") << "title"
                                 << "  \t "
                                 << "警告|请输入要查询的内容?" << QStringList{};
    QTest::newRow("blank input, content") << "content"
                                          << " "
                                          << "警告|请输入要查询的内容?" << QStringList{};
    QTest::newRow("title") << "title"
                           << " 明月 "
                           << "" << QStringList{"O'Hara 的“明月”", "水调歌头·明月几时有"};
    QTest::newRow("title with quote") << "title"
                                      << "O'Hara"
                                      << "" << QStringList{"O'Hara 的“明月”"};
    QTest::newRow("title percent alone") << "title"
                                         << "%"
                                         << "" << QStringList{};
    QTest::newRow("title, double quote") << "title"
                                         << "\"其一\""
                                         << "" << QStringList{"春晓 \"其一\""};
    QTest::newRow("title without hits") << "title"
                                        << "不存在" << noResults << QStringList{};
    QTest::newRow("title, backslash and underscore") << "title"
                                                     << "\\_" << noResults << QStringList{};
    QTest::newRow("author") << "author"
                            << "王昌"
                            << "" << QStringList{"出塞"};
    QTest::newRow("author with quote") << "author"
                                       << "孟'"
                                       << "" << QStringList{"春晓 \"其一\""};
    QTest::newRow("content too short") << "content"
                                       << "白"
                                       << "警告|查内容至少要输入两个汉字！" << QStringList{};
    QTest::newRow("content, three ASCII") << "content"
                                          << "abc"
                                          << "警告|查内容至少要输入两个汉字！" << QStringList{};
    QTest::newRow("content, four ASCII") << "content"
                                         << "abcd" << noResults << QStringList{};
    QTest::newRow("content") << "content"
                             << "春风"
                             << "" << QStringList{"O'Hara 的“明月”", "泊船瓜洲"};
    QTest::newRow("half a GBK character")
        << "title" << QString(QChar(0xDC00)) << noResults << QStringList{};
}

void TestSearch::quickSearch() {
    QFETCH(QString, mode);
    QFETCH(QString, input);
    QFETCH(QString, box);
    QFETCH(QStringList, titles);
    (mode == "title"    ? ui(*w).byTitle
     : mode == "author" ? ui(*w).byAuthor
                        : ui(*w).byContent)
        ->setChecked(true);
    ui(*w).quickSearchBox->setText(input);
    const QStringList boxes = fixture::answerBoxes([&] { ui(*w).findButton->click(); });
    QCOMPARE(boxes, box.isEmpty() ? QStringList{} : QStringList{box});
    if (box.isEmpty() && input != "%") {
        QCOMPARE(column(ui(*w).resultGrid, 1), titles);
        QCOMPARE(ui(*w).listTabs->currentIndex(), 0);
        QVERIFY(ui(*w).resultGrid->isColumnHidden(0));
        QCOMPARE(ui(*w).resultGrid->columnWidth(1), 155);
        QCOMPARE(ui(*w).resultGrid->columnWidth(2), 55);
    } else if (input == "%") {
        QCOMPARE(ui(*w).resultGrid->model()->rowCount(), 24); // every work
    } else if (box.contains("没有检索结果") && mode == "title") {
        QCOMPARE(ui(*w).listTabs->currentIndex(), 1); // stays where it was
        QCOMPARE(ui(*w).resultGrid->model()->rowCount(), 0);
    }
    QCOMPARE(ui(*w).quickSearchBox->text(), input); // the box keeps what was typed
}

void TestSearch::enterInQuickSearchBoxSearches() {
    ui(*w).quickSearchBox->setFocus();
    QTest::keyClicks(ui(*w).quickSearchBox, "xyz");
    QCOMPARE(ui(*w).listTabs->currentIndex(), 1); // typing runs nothing
    ui(*w).quickSearchBox->setText(QStringLiteral("静夜"));
    const QStringList boxes =
        fixture::answerBoxes([&] { QTest::keyClick(ui(*w).quickSearchBox, Qt::Key_Return); });
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(column(ui(*w).resultGrid, 1), QStringList{"静夜思"});
    QCOMPARE(ui(*w).listTabs->currentIndex(), 0);
}

void TestSearch::contentSearchStagesHits() {
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(ids(indexOf(), "select id from temp.hits"), (QStringList{"1", "5", "7", "8", "21"}));
    QCOMPARE(column(ui(*w).resultGrid, 0), (QStringList{"1", "5", "7", "8", "21"}));
    QCOMPARE(title(ui(*w).resultGrid, 1), QStringLiteral("作品"));
    QCOMPARE(ui(*w).poemPane->highlightTerm(), QStringLiteral("明月"));
    QCOMPARE(sqlite3_get_autocommit(indexOf()), 1);

    // A second search replaces the list of hits.
    ui(*w).quickSearchBox->setText(QStringLiteral("春风"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(ids(indexOf(), "select id from temp.hits"), (QStringList{"5", "21"}));
}

// Ten copies of the fixture: 明月 is in five texts of each, 50 hits, two blocks of 25 and
// more. The expected ids come from the texts themselves, read with plain string search.
void TestSearch::contentSearchStagesEveryBlockOfHits() {
    w.reset();
    const QStringList expected = tenCopiesWhere(m_dir->path(), [](const QByteArray &text) {
        return gbk::decode(text).contains(QStringLiteral("明月"));
    });
    QCOMPARE(expected.size(), 50);
    w = std::make_unique<MainWindow>();
    w->show();
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(ids(indexOf(), "select id from temp.hits"), expected);
    ui(*w).resultGrid->setFocus();
    QTest::keyClick(ui(*w).resultGrid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(column(ui(*w).resultGrid, 0), expected);
}

// A term the index of character pairs cannot answer (a wildcard in it) reads every text: on
// ten copies of the fixture, more than two blocks of hits. The expected ids come from the
// texts themselves, matched by the plain reference of like.
void TestSearch::contentSearchTheIndexCannotAnswer_data() {
    QTest::addColumn<QString>("term");
    QTest::newRow("月 and any two characters") << QStringLiteral("月__");
    QTest::newRow("不, anything, then 。") << QStringLiteral("不%。");
}

void TestSearch::contentSearchTheIndexCannotAnswer() {
    QFETCH(QString, term);
    QVERIFY(!pairindex::canAnswer(fixture::gbk(term)));
    w.reset();
    const QStringList expected = tenCopiesWhere(m_dir->path(), [&term](const QByteArray &text) {
        return reference::like('%' + fixture::gbk(term) + '%', text);
    });
    QVERIFY2(expected.size() > 2 * Query::blockSize, qPrintable(expected.join(u' ')));
    w = std::make_unique<MainWindow>();
    w->show();
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(term);
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(ids(indexOf(), "select id from temp.hits"), expected);
    ui(*w).resultGrid->setFocus();
    QTest::keyClick(ui(*w).resultGrid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(column(ui(*w).resultGrid, 0), expected);
}

void TestSearch::contentSearchWithoutHitsKeepsEverything() {
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    fixture::answerBoxes([&] { ui(*w).findButton->click(); });
    ui(*w).quickSearchBox->setText(QStringLiteral("没有的词"));
    const QStringList boxes = fixture::answerBoxes([&] { ui(*w).findButton->click(); });
    QCOMPARE(boxes, QStringList{"警告|没有检索结果,请检查输入内容是否有误?"});
    QCOMPARE(ids(indexOf(), "select id from temp.hits"), (QStringList{"1", "5", "7", "8", "21"}));
    QCOMPARE(ui(*w).resultGrid->model()->rowCount(), 5);
    QCOMPARE(ui(*w).poemPane->highlightTerm(), QStringLiteral("没有的词")); // set even without hits
}

void TestSearch::databaseErrorIsShownAndWindowGoesOn() {
    // Another table where the hits go: the search fails and says so.
    QCOMPARE(
        sqlite3_exec(indexOf(), "create temp table hits(id integer)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }),
             QStringList{"墨澜吟苑|table hits already exists."});
    // The failed step left no transaction open.
    QCOMPARE(sqlite3_get_autocommit(indexOf()), 1);
    // A failing statement leaves the result list empty; the next search works.
    ui(*w).byTitle->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("'; drop table sici; --"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }),
             QStringList{"警告|没有检索结果,请检查输入内容是否有误?"});
    ui(*w).quickSearchBox->setText(QStringLiteral("登高"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(column(ui(*w).resultGrid, 1), QStringList{"登高"});
}

void TestSearch::contentSearchLeavesCatalogueFilesUnchanged() {
    const QByteArray indexBefore = fixture::fileHash("sici.idb");
    const QByteArray contentBefore = fixture::fileHash("sici.dbf");
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(ui(*w).resultGrid->model()->rowCount(), 5);
    QCOMPARE(ids(indexOf(), "select count(*) as id from main.tmpid"), QStringList{"0"});
    w.reset(); // closes both connections
    QCOMPARE(fixture::fileHash("sici.idb"), indexBefore);
    QCOMPARE(fixture::fileHash("sici.dbf"), contentBefore);
}

void TestSearch::twoWindowsSearchContentAtOnce() {
    // A second copy of the reader on the same catalogue, its lists partly read.
    MainWindow second;
    QVERIFY(ui(second).allWorksGrid->model()->rowCount() > 0);
    ui(*w).byContent->setChecked(true);
    ui(second).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    ui(second).quickSearchBox->setText(QStringLiteral("春风"));
    QCOMPARE(fixture::answerBoxes([&] { ui(second).findButton->click(); }), QStringList{});
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(column(ui(*w).resultGrid, 0), (QStringList{"1", "5", "7", "8", "21"}));
    QCOMPARE(column(ui(second).resultGrid, 0), (QStringList{"5", "21"}));
    // Each has its own list of hits: a search in one leaves the other's as it was.
    QCOMPARE(fixture::answerBoxes([&] { ui(second).findButton->click(); }), QStringList{});
    QCOMPARE(ids(indexOf(), "select id from temp.hits"), (QStringList{"1", "5", "7", "8", "21"}));
    QCOMPARE(ids(indexOf(1), "select id from temp.hits"), (QStringList{"5", "21"}));
}

void TestSearch::contentSearchInReadOnlyCatalogue() {
    RUN_AS_PLAIN_USER(QStringLiteral("contentSearchInReadOnlyCatalogue"));
    w.reset();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions folderReadOnly =
        readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QVERIFY(QFile::setPermissions("sici.idb", readOnly));
    QVERIFY(QFile::setPermissions("sici.dbf", readOnly));
    QVERIFY(QFile::setPermissions(m_dir->path(), folderReadOnly));
    const auto restore = qScopeGuard([this] {
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QFile probe(m_dir->filePath(QStringLiteral("probe")));
    QVERIFY2(!probe.open(QIODevice::WriteOnly), "the folder can be written: the case is not made");
    QVERIFY(!QFile(QStringLiteral("sici.dbf")).open(QIODevice::ReadWrite));
    w = std::make_unique<MainWindow>();
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("春风"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(column(ui(*w).resultGrid, 0), (QStringList{"5", "21"}));
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(column(ui(*w).resultGrid, 0), (QStringList{"1", "5", "7", "8", "21"}));
}

void TestSearch::contentSearchWhileAnotherConnectionLocksTheIndex_data() {
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<QStringList>("boxesWhileLocked");
    // A writer that has not yet committed leaves readers alone; one that is writing out
    // its pages keeps them off until it is done.
    QTest::newRow("shared") << QByteArray("BEGIN; select count(*) from sici") << QStringList{};
    QTest::newRow("reserved") << QByteArray("BEGIN IMMEDIATE") << QStringList{};
    QTest::newRow("exclusive") << QByteArray("BEGIN EXCLUSIVE")
                               << QStringList{"墨澜吟苑|database is locked."};
}

void TestSearch::contentSearchWhileAnotherConnectionLocksTheIndex() {
    QFETCH(QByteArray, lock);
    QFETCH(QStringList, boxesWhileLocked);
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open("sici.idb", &other), SQLITE_OK);
    const auto closeOther = qScopeGuard([other] { sqlite3_close(other); });
    sqlite3_key(other, buildconfig::catalogueKey,
                static_cast<int>(qstrlen(buildconfig::catalogueKey)));
    QCOMPARE(sqlite3_exec(other, lock.constData(), nullptr, nullptr, nullptr), SQLITE_OK);

    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("春风"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), boxesWhileLocked);
    QCOMPARE(sqlite3_get_autocommit(indexOf()), 1);

    QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(column(ui(*w).resultGrid, 0), (QStringList{"5", "21"}));
    QCOMPARE(sqlite3_get_autocommit(indexOf()), 1);
}

void TestSearch::damagedPageFailsOnlyTheStatementsThatReadIt() {
    // As on the full catalogue, browse-all is partly read: its statement stays pending.
    w.reset();
    addManyWorks(500);
    QVERIFY(openWindow());
    QVERIFY(ui(*w).allWorksGrid->model()->canFetchMore({}));
    const QString rootPage =
        ids(indexOf(), "select rootpage as id from sqlite_master where name='poet'").value(0);
    QVERIFY(rootPage.toInt() > 1);
    // Some bytes in the middle of the poet table's page are damaged; the window's page
    // cache lets go of the pages no statement holds, so they are read afresh (its pending
    // statement keeps the file from another writer).
    {
        QFile file("sici.idb");
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((rootPage.toInt() - 1) * 1024 + 500));
        file.write(QByteArray(16, '\x5a'));
    }
    QCOMPARE(sqlite3_db_release_memory(indexOf()), SQLITE_OK);
    const QStringList liBai = column(ui(*w).poetWorksGrid, 1);
    const QString malformed = "墨澜吟苑|database disk image is malformed.";
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).dynastyList->setCurrentRow(7); }),
             QStringList{malformed});
    // What the grids show stays; statements that do not read the page work again.
    QCOMPARE(column(ui(*w).poetWorksGrid, 1), liBai);
    ui(*w).quickSearchBox->setText(QStringLiteral("静夜"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(column(ui(*w).resultGrid, 1), QStringList{"静夜思"});
    // Showing the poem needs the poet's row, on the damaged page: the index row was read.
    QCOMPARE(fixture::answerBoxes([&] { clickRow(ui(*w).resultGrid, 0); }), QStringList{malformed});
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("李白 : 静夜思"));
    // The damaged page keeps giving the library's own message.
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).dynastyList->setCurrentRow(5); }),
             QStringList{malformed});
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("春风"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
    QCOMPARE(column(ui(*w).resultGrid, 0), (QStringList{"5", "21"}));
    // The list whose statement was pending reports its error once, and keeps its rows.
    QStringList boxes;
    for (int i = 0; i < 3; ++i)
        boxes += fixture::answerBoxes([&] {
            ui(*w).allWorksGrid->scrollToBottom();
            QCoreApplication::processEvents();
        });
    QCOMPARE(boxes.size(), 1);
    QVERIFY(ui(*w).allWorksGrid->model()->rowCount() >= 25);
}

void TestSearch::gridsReadRowsUntilTheViewIsFull() {
    const auto viewIsFull = [](DataGrid *grid) {
        const int rows = grid->model()->rowCount();
        return rows > 0 && grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1) >
                               grid->viewport()->height();
    };
    // The window on a catalogue with many more works; a title search lists as many of them
    // as hold the character.
    w.reset();
    addManyWorks(500);
    QVERIFY(openWindow());
    const auto showResults = [this](const QString &character) {
        ui(*w).quickSearchBox->setText(character);
        [&] {
            QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
        }();
    };
    showResults(QStringLiteral("甲")); // 500 works
    QVERIFY(ui(*w).resultGrid->isColumnHidden(0));
    QTRY_VERIFY(viewIsFull(ui(*w).resultGrid));
    QCOMPARE(ui(*w).resultGrid->model()->rowCount(), 25);

    w->resize(1600, 1400);
    QTRY_VERIFY(viewIsFull(ui(*w).resultGrid));
    QVERIFY(ui(*w).resultGrid->model()->rowCount() > 25);
    QVERIFY(ui(*w).resultGrid->model()->rowCount() < 500); // no more than the view needs
    QVERIFY(ui(*w).resultGrid->verticalScrollBar()->maximum() > 0);
    ui(*w).resultGrid->setFocus();
    QTest::keyClick(ui(*w).resultGrid, Qt::Key_Down);
    QTest::keyClick(ui(*w).resultGrid, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY(ui(*w).resultGrid->model()->rowCount() > 75);

    // A new result fills the tall view again; one that ends early stops at its end.
    showResults(QStringLiteral("乙")); // 300 works
    QTRY_VERIFY(viewIsFull(ui(*w).resultGrid));
    showResults(QStringLiteral("丙")); // 40 works
    QTRY_COMPARE(ui(*w).resultGrid->model()->rowCount(), 40);

    // A grid on a page not in front fills too: made taller than the first block of rows
    // fills.
    QVERIFY(!ui(*w).allWorksGrid->isVisible());
    ui(*w).allWorksGrid->resize(ui(*w).allWorksGrid->width(), 1200);
    ui(*w).allWorksGrid->setColumnHidden(0, true);
    QTRY_VERIFY(ui(*w).allWorksGrid->model()->rowCount() > 25);
    QTRY_VERIFY(viewIsFull(ui(*w).allWorksGrid));
}

void TestSearch::advancedSearch_data() {
    QTest::addColumn<int>("dynasty");
    QTest::addColumn<int>("genre");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("titleText");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("term");
    QTest::newRow("nothing set") << 0 << 0 << 0 << "包含字"
                                 << ""
                                 << "警告|请设置要搜索的内容?" << QStringList{} << "old";
    QTest::newRow("placeholder typed with blanks")
        << 0 << 0 << 0 << " 包含字 "
        << "  "
        << "警告|请设置要搜索的内容?" << QStringList{} << "old";
    QTest::newRow("五代 matches 五")
        << 7 << 0 << 0 << ""
        << ""
        << "" << QStringList{"菩萨蛮 其一", "虞美人·春花秋月何时了"} << "old";
    QTest::newRow("dynasty and genre") << 6 << 2 << 0 << ""
                                       << ""
                                       << "" << QStringList{"出塞", "清明"} << "old";
    QTest::newRow("category by equality") << 0 << 0 << 8 << "包含字"
                                          << "包含字"
                                          << "" << QStringList{"出塞"} << "old";
    QTest::newRow("author sets the term") << 0 << 0 << 0 << " 王安 "
                                          << ""
                                          << "" << QStringList{"泊船瓜洲"} << "王安";
    QTest::newRow("title wins the term") << 0 << 0 << 0 << "李白"
                                         << "思"
                                         << "" << QStringList{"静夜思"} << "思";
    QTest::newRow("nothing found still sets the term")
        << 0 << 0 << 0 << ""
        << "无此题"
        << "警告|没有检索结果,请检查输入内容是否有误?" << QStringList{} << "无此题";
}

void TestSearch::advancedSearch() {
    QFETCH(int, dynasty);
    QFETCH(int, genre);
    QFETCH(int, category);
    QFETCH(QString, author);
    QFETCH(QString, titleText);
    QFETCH(QString, box);
    QFETCH(QStringList, titles);
    QFETCH(QString, term);
    ui(*w).poemPane->setHighlightTerm(QStringLiteral("old"));
    ui(*w).dynastyChoice->setCurrentIndex(dynasty);
    ui(*w).genreChoice->setCurrentIndex(genre);
    ui(*w).categoryChoice->setCurrentIndex(category);
    ui(*w).authorBox->setText(author);
    ui(*w).titleBox->setText(titleText);
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).searchButton->click(); }),
             box.isEmpty() ? QStringList{} : QStringList{box});
    if (box.isEmpty())
        QCOMPARE(column(ui(*w).resultGrid, 1), titles);
    QCOMPARE(ui(*w).poemPane->highlightTerm(), term);
}

void TestSearch::placeholders() {
    const auto click = [](QWidget *box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    };
    click(ui(*w).authorBox);
    QCOMPARE(ui(*w).authorBox->text(), QString());
    ui(*w).titleBox->setText(QStringLiteral("包含字 "));
    click(ui(*w).titleBox);
    QCOMPARE(ui(*w).titleBox->text(), QStringLiteral("包含字 "));

    ui(*w).poemPane->setHighlightTerm(QStringLiteral("x"));
    showPageQuietly(*w, 0);
    click(ui(*w).titleFilterBox);
    QCOMPARE(ui(*w).titleFilterBox->text(), QString());
    QVERIFY(
        ui(*w).poemPane->highlightTerm().isEmpty()); // emptying the box is a change of the filter
    QCOMPARE(ui(*w).resultGrid->model()->rowCount(), 24); // but runs no statement
    ui(*w).titleFilterBox->setText(QStringLiteral("请输入作品名称 "));
    click(ui(*w).titleFilterBox);
    QCOMPARE(ui(*w).titleFilterBox->text(), QStringLiteral("请输入作品名称 "));
}

void TestSearch::titleFilter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("page");
    QTest::newRow("prefix") << " 静夜 " << QStringList{"静夜思"} << 0;
    QTest::newRow("not further on") << "明月" << QStringList{} << 1;
    QTest::newRow("Latin only runs nothing") << "O'Hara" << QStringList{} << 1;
    QTest::newRow("inner space is part of the prefix")
        << "菩萨蛮 其" << QStringList{"菩萨蛮 其一"} << 0;
    QTest::newRow("quote after a character") << "春晓 \"" << QStringList{"春晓 \"其一\""} << 0;
}

void TestSearch::titleFilter() {
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QFETCH(int, page);
    ui(*w).poemPane->setHighlightTerm(QStringLiteral("x"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).titleFilterBox->setText(text); }), QStringList{});
    QVERIFY(ui(*w).poemPane->highlightTerm().isEmpty());
    QCOMPARE(ui(*w).listTabs->currentIndex(), page);
    if (page == 0 || !titles.isEmpty())
        QCOMPARE(column(ui(*w).resultGrid, 1), titles);
    else if (text == "O'Hara")
        QCOMPARE(ui(*w).resultGrid->model()->rowCount(), 24); // the list keeps what it showed
    else
        QCOMPARE(ui(*w).resultGrid->model()->rowCount(), 0);
}

void TestSearch::browsingByDynastyAndPoet() {
    ui(*w).dynastyList->setCurrentRow(6); // 五代, as the keyboard would
    QCOMPARE(title(ui(*w).poetGrid, 0), QStringLiteral("五代作者"));
    QCOMPARE(column(ui(*w).poetGrid, 0), (QStringList{"温庭筠", "李煜", "冯延巳"}));
    QCOMPARE(ui(*w).poetGrid->columnWidth(0), 155);
    const QStringList liBai = column(ui(*w).poetWorksGrid, 1);
    QCOMPARE(liBai.size(), 3); // a dynasty choice keeps the works list

    QListWidget *list = ui(*w).dynastyList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    QCOMPARE(title(ui(*w).poetGrid, 0), QStringLiteral("魏晋作者"));
    QCOMPARE(column(ui(*w).poetGrid, 0), (QStringList{"曹操", "陶渊明"}));

    ui(*w).dynastyList->setCurrentRow(7); // 宋
    QCOMPARE(column(ui(*w).poetGrid, 0),
             (QStringList{"苏轼", "李清照", "无名氏", "王安石", "徐铉", "a\"b'c"}));
    clickRow(ui(*w).poetGrid, 5, 0);
    QCOMPARE(title(ui(*w).poetWorksGrid, 1), QStringLiteral("a\"b'c作品"));
    QCOMPARE(column(ui(*w).poetWorksGrid, 1), QStringList{"梅花"});
    QVERIFY(ui(*w).poetWorksGrid->isColumnHidden(0));
    ui(*w).poemPane->setHighlightTerm(QStringLiteral("k"));
    clickRow(ui(*w).poetWorksGrid, 0);
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("a\"b'c : 梅花"));
    QCOMPARE(ui(*w).poemPane->highlightTerm(),
             QStringLiteral("k")); // browsing leaves the term alone

    // A click on a title does nothing.
    QTest::mouseClick(ui(*w).poetGrid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(10, 5));
    QCOMPARE(column(ui(*w).poetWorksGrid, 1), QStringList{"梅花"});
}

void TestSearch::showingAPoem() {
    showPageQuietly(*w, 0);
    ui(*w).resultGrid->setFocus();
    clickRow(ui(*w).resultGrid, 4, 1); // id 5: quotes, dashes, LF, blank notes, no biography
    // Curly quotes straight, each dash a hyphen and a space, a bare LF and a CR LF each one
    // line break; the blank notes leave out their heading, the poet without a row his
    // biography; nothing after the last line.
    QCOMPARE(ui(*w).poemView->toPlainText(),
             QStringLiteral("【标题】：O'Hara 的\"明月\"\n【作者】：无名'氏\n【朝代】：唐\n"
                            "【体裁】：杂言\n【类别】：记景\n\n"
                            "春风又绿江南岸，\n明月何时照我还。\n"
                            "人闲桂花落- - 夜静春山空。\n月出惊山鸟，时鸣春涧中。"));
    QVERIFY(ui(*w).poemView->toPlainText().startsWith(
        "【标题】：O'Hara 的\"明月\"\n【作者】：无名'氏\n"));
    QVERIFY(ui(*w).poemView->toPlainText().contains("人闲桂花落- - 夜静"));
    QVERIFY(!ui(*w).poemView->toPlainText().contains("【注释】"));
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("无名'氏 : O'Hara 的“明月”"));
    QCOMPARE(ui(*w).statusLabel->text(), QStringLiteral("无名'氏 : O'Hara 的“明月”"));
    QCOMPARE(ui(*w).statusLabel->palette().color(QPalette::WindowText), look::navy);

    showPageQuietly(*w, 2);
    clickRow(ui(*w).allWorksGrid, 0, 2); // the 作者 cell shows the row's work
    QVERIFY(ui(*w).poemView->toPlainText().endsWith("【作者小传】李白，字太白，号\"青莲居士\"。"));
    QCOMPARE(ui(*w).statusLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    clickRow(ui(*w).resultGrid, 0, 1);
    QCOMPARE(ui(*w).statusLabel->palette().color(QPalette::WindowText), look::navy);
}

// Notes, translation and appreciation that differ, each shown under its own heading,
// checked against the text as the reader sees it.
void TestSearch::eachSectionComesFromItsOwnColumn() {
    w.reset();
    fixture::execSql(
        "sici.dbf", {},
        fixture::gbk("update sici set zs='注释一句', yw='译文一句', jx='赏析一句' where id=1"));
    w = std::make_unique<MainWindow>();
    w->show();
    showPageQuietly(*w, 2);
    clickRow(ui(*w).allWorksGrid, 0, 1);
    QCOMPARE(
        ui(*w).poemView->toPlainText(),
        QStringLiteral(
            "【标题】：静夜思\n【作者】：李白\n【朝代】：唐\n【体裁】：五古\n【类别】：记景\n\n"
            "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n\n"
            "【注释】\n注释一句\n\n【译文】\n译文一句\n\n【赏析】\n赏析一句\n\n"
            "【作者小传】李白，字太白，号\"青莲居士\"。"));
}

void TestSearch::displayWithoutContentOrIndexRow() {
    fixture::execSql("sici.dbf", {}, "delete from sici where id = 3");
    ui(*w).poemPane->setHighlightTerm(QStringLiteral("sici"));
    clickWork(*w, "3");
    QCOMPARE(ui(*w).poemView->toPlainText(),
             QStringLiteral("SELECT * FROM sici where id='3' limit 1"));
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("杜甫 : 登高"));
    QCOMPARE(marks(ui(*w).poemView), QStringList{"sici"});

    // A work gone from the index after its list was read: nothing changes.
    fixture::execSql("sici.idb", buildconfig::catalogueKey, "delete from sici where id = 4");
    clickWork(*w, "4");
    QCOMPARE(ui(*w).poemView->toPlainText(),
             QStringLiteral("SELECT * FROM sici where id='3' limit 1"));
    QCOMPARE(marks(ui(*w).poemView), QStringList{"sici"});
    QCOMPARE(ui(*w).statusLabel->palette().color(QPalette::WindowText), look::navy);
}

void TestSearch::highlightTermFollowsTheSearches() {
    ui(*w).byContent->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    fixture::answerBoxes([&] { ui(*w).findButton->click(); });
    ui(*w).resultGrid->setFocus();
    clickRow(ui(*w).resultGrid, 3); // 水调歌头·明月几时有
    QCOMPARE(marks(ui(*w).poemView), (QStringList{"明月", "明月"}));
    QVERIFY(!ui(*w).poemView->textCursor().hasSelection());

    // Browsing keeps the term: 静夜思 has it in two lines.
    showPageQuietly(*w, 1);
    clickRow(ui(*w).poetWorksGrid, 0);
    QCOMPARE(marks(ui(*w).poemView), (QStringList{"明月", "明月"}));

    // A content search for 作者 marks the labels too.
    ui(*w).quickSearchBox->setText(QStringLiteral("作者"));
    fixture::answerBoxes([&] { ui(*w).findButton->click(); });
    clickWork(*w, "1");
    QCOMPARE(marks(ui(*w).poemView), (QStringList{"作者", "作者"}));

    // A title search clears it.
    ui(*w).byTitle->setChecked(true);
    ui(*w).quickSearchBox->setText(QStringLiteral("静夜"));
    fixture::answerBoxes([&] { ui(*w).findButton->click(); });
    clickWork(*w, "1");
    QCOMPARE(marks(ui(*w).poemView), QStringList{});
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
