// The window on catalogues of other sizes: the caption and the About text count the works
// of the catalogue read, 按热度排序 orders the searches and a poet's works by fame, every
// list of works shows a row's first line (and collection) as its tooltip, and a poem with
// other texts links to them under it (另见).
#include "app/aboutdialog.h"
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/windowfixture.h"
#include "tools/builder/build.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QProcess>
#include <QSettings>

namespace {

// The ids of a statement on the current folder's index, for the expected orders: the
// catalogue's fame figures ordered by SQLite, most famous first, ties by id.
QStringList ids(const QByteArray &sql) {
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    Query query(index);
    query.setSql(sql);
    query.open();
    QStringList out;
    for (; !query.eof(); query.next())
        out.append(QString::fromLatin1(query.fieldByName("id")));
    return out;
}

QStringList byFame(const QStringList &among) {
    return ids("select id from fame where id in (" + among.join(u',').toLatin1() +
               ") order by rd desc, id");
}

// An action of a menu, by its name (one action serves both menus; neither owns it).
QAction *actionIn(const QMenu *menu, const char *name) {
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String(name))
            return action;
    }
    qFatal("no action named %s in %s", name, qPrintable(menu->objectName()));
}

QString spaced(const QStringList &list) {
    return list.join(u' ');
}

// The About text the reader has always given for the default catalogue's 104862 works.
const QString defaultDescription = QStringLiteral(
    "墨澜吟苑为绿色免费软件，收录诗词104862首,"
    "包括了先秦至现代五千余位中国著名诗词作家的代表作品。"
    "每首诗词包括题目、作者、年代、体裁、类别、内容等信息；比较出名的诗词篇目带有详细的注释、译"
    "文、赏析。"
    "数据库量大，内容丰富，查找功能方便快捷。墨澜吟苑是一个学习充电的好工具。");

} // namespace

class TestCorpusWindow : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void captionAndAboutCountTheWorks_data();
    void captionAndAboutCountTheWorks();
    void fameOrderOffListsAsBefore();
    void fameOrderFromEitherMenu_data();
    void fameOrderFromEitherMenu();
    void fameOrderIsKept();
    void fameOrderHoldsWhileTheGridReads();
    void fameOrderOnAnOlderCatalogue();
    void tooltipIsTheFirstLine_data();
    void tooltipIsTheFirstLine();
    void otherTextsAreLinkedOnAnOlderCatalogue();
    void titleSearchBeginsWithTheFamousText();

  private:
    void search(QRadioButton *by, const QString &text);
    QAction *fameOrderAction() const;
};

void TestCorpusWindow::init() {
    userSettings().remove(QStringLiteral("fameOrder"));
    makeCatalogueFolder();
}

void TestCorpusWindow::cleanup() {
    w.reset();
}

void TestCorpusWindow::search(QRadioButton *by, const QString &text) {
    by->setChecked(true);
    ui(*w).quickSearchBox->setText(text);
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
}

QAction *TestCorpusWindow::fameOrderAction() const {
    return actionIn(Controls::find<QMenu>(ui(*w).listsGroup, "resultsMenu"), "fameOrderAction");
}

void TestCorpusWindow::captionAndAboutCountTheWorks_data() {
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("count");
    QTest::newRow("the fixture") << QByteArray() << "墨澜吟苑  (24首诗词)"
                                 << "24";
    // As many works as the default catalogue: the words are the original's, byte for byte.
    QTest::newRow("104862 works")
        << QByteArray("with recursive n(i) as (select 25 union all select i + 1 from n where i < "
                      "104862) insert into sici(id, tm, zz, nd, tc, lb) select i, 'x', 'y', '', "
                      "'', '' from n; insert into fame select id, 0 from sici where id > 24;")
        << "墨澜吟苑  (104862首诗词)"
        << "104862";
    QTest::newRow("an older build, without fame figures")
        << QByteArray("drop table fame; delete from sici where id > 20;") << "墨澜吟苑  (20首诗词)"
        << "20";
}

void TestCorpusWindow::captionAndAboutCountTheWorks() {
    QFETCH(QByteArray, change);
    QFETCH(QString, caption);
    QFETCH(QString, count);
    if (!change.isEmpty())
        fixture::execSql("sici.idb", buildconfig::catalogueKey, change);
    QVERIFY(openWindow());
    QCOMPARE(w->windowTitle(), caption);
    AboutDialog about(w.get(), QStringLiteral("http://127.0.0.1:9"));
    w->setAboutDialog(&about);
    const QString text = Controls::find<QLabel>(&about, "Label1")->text();
    QCOMPARE(text, QString(defaultDescription).replace(QStringLiteral("104862"), count));
    if (count == QLatin1String("104862"))
        QCOMPARE(text, defaultDescription);
}

void TestCorpusWindow::fameOrderOffListsAsBefore() {
    QVERIFY(openWindow());
    QVERIFY(!fameOrderAction()->isChecked());
    search(ui(*w).byContent, QStringLiteral("明月"));
    QCOMPARE(spaced(fixture::column(ui(*w).resultGrid, 0)), QStringLiteral("1 5 7 8 21"));
    search(ui(*w).byAuthor, QStringLiteral("李"));
    QCOMPARE(spaced(fixture::column(ui(*w).resultGrid, 0)), QStringLiteral("1 2 6 9 14"));
    QCOMPARE(fixture::column(ui(*w).poetWorksGrid, 1), (QStringList{"静夜思", "送友人", "将进酒"}));
}

void TestCorpusWindow::fameOrderFromEitherMenu_data() {
    QTest::addColumn<QString>("menu");
    QTest::newRow("result list") << "resultsMenu";
    QTest::newRow("poet's works") << "poetWorksMenu";
}

void TestCorpusWindow::fameOrderFromEitherMenu() {
    QFETCH(QString, menu);
    QVERIFY(openWindow());
    search(ui(*w).byContent, QStringLiteral("明月"));
    // The menu comes with a right click on its grid, and holds the one action.
    DataGrid *grid =
        menu == QLatin1String("resultsMenu") ? ui(*w).resultGrid : ui(*w).poetWorksGrid;
    auto *popup = Controls::find<QMenu>(ui(*w).listsGroup, qPrintable(menu));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 10),
                            grid->viewport()->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(grid->viewport(), &click);
    QTRY_VERIFY(popup->isVisible());
    popup->hide();
    QAction *action = actionIn(popup, "fameOrderAction");
    QCOMPARE(action->text(), QStringLiteral("按热度排序"));
    QVERIFY(action->isCheckable() && !action->isChecked());
    action->trigger();
    QVERIFY(action->isChecked());

    // The lists open now are listed again, by fame; among the works with 明月, 泊船瓜洲 (its
    // tags name its themes) and 静夜思 first.
    const QStringList hits{"1", "5", "7", "8", "21"};
    QCOMPARE(fixture::column(ui(*w).resultGrid, 0), byFame(hits));
    QCOMPARE(fixture::column(ui(*w).resultGrid, 1).indexOf("泊船瓜洲"), 0);
    QCOMPARE(fixture::column(ui(*w).resultGrid, 1).indexOf("静夜思"), 1);
    QCOMPARE(fixture::column(ui(*w).poetWorksGrid, 1), (QStringList{"将进酒", "静夜思", "送友人"}));
    // And the searches after it: title, author, advanced, a poet's works.
    search(ui(*w).byAuthor, QStringLiteral("李"));
    QCOMPARE(fixture::column(ui(*w).resultGrid, 0), byFame({"1", "2", "6", "9", "14"}));
    ui(*w).dynastyChoice->setCurrentIndex(6); // 唐
    QCOMPARE(ui(*w).dynastyChoice->currentText(), QStringLiteral("唐"));
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).searchButton->click(); }), QStringList{});
    QCOMPARE(fixture::column(ui(*w).resultGrid, 0),
             byFame(ids("select id from sici where nd = cast(x'ccc6' as text)")));
    // The title filter keeps the order of the ids.
    ui(*w).titleFilterBox->setText(QStringLiteral("春"));
    QCOMPARE(fixture::column(ui(*w).resultGrid, 1), QStringList{"春晓 \"其一\""});

    // Off again: as before, at once.
    action->trigger();
    search(ui(*w).byContent, QStringLiteral("明月"));
    QCOMPARE(fixture::column(ui(*w).resultGrid, 0), hits);
    QCOMPARE(fixture::column(ui(*w).poetWorksGrid, 1), (QStringList{"静夜思", "送友人", "将进酒"}));
}

void TestCorpusWindow::fameOrderIsKept() {
    QVERIFY(openWindow());
    fameOrderAction()->trigger();
    QCOMPARE(userSettings().value(QStringLiteral("fameOrder")), QVariant(true));
    // The next start: on, and the first poet's works already by fame.
    QVERIFY(openWindow());
    QVERIFY(fameOrderAction()->isChecked());
    QVERIFY(actionIn(Controls::find<QMenu>(ui(*w).listsGroup, "poetWorksMenu"), "fameOrderAction")
                ->isChecked());
    QCOMPARE(fixture::column(ui(*w).poetWorksGrid, 1), (QStringList{"将进酒", "静夜思", "送友人"}));
    fameOrderAction()->trigger();
    QVERIFY(!userSettings().contains(QStringLiteral("fameOrder"))); // off is the default
}

void TestCorpusWindow::fameOrderHoldsWhileTheGridReads() {
    // Ten copies of the fixture: 50 works with 明月, read two blocks and more as the grid
    // scrolls; the whole column is in fame order.
    QProcess build;
    build.start(QStringLiteral(SICI_BUILD_PATH), {QStringLiteral(FIXTURE_DATA_DIR), m_dir->path(),
                                                  QStringLiteral("--scale"), QStringLiteral("10")});
    QVERIFY(build.waitForFinished(60000) && build.exitCode() == 0);
    userSettings().setValue(QStringLiteral("fameOrder"), true);
    QVERIFY(openWindow());
    search(ui(*w).byContent, QStringLiteral("明月"));
    QVERIFY(ui(*w).resultGrid->model()->rowCount() < 50); // read as it is shown
    ui(*w).resultGrid->setFocus();
    QTest::keyClick(ui(*w).resultGrid, Qt::Key_End, Qt::ControlModifier);
    QStringList hits;
    for (int copy = 0; copy < 10; ++copy)
        for (int id : {1, 5, 7, 8, 21})
            hits.append(QString::number(copy * 24 + id));
    const QStringList expected = byFame(hits);
    QCOMPARE(fixture::column(ui(*w).resultGrid, 0), expected);
    // The ten copies of 泊船瓜洲 first, by id.
    QCOMPARE(expected.mid(0, 3), (QStringList{"21", "45", "69"}));
    search(ui(*w).byTitle, QStringLiteral("月"));
    ui(*w).resultGrid->setFocus();
    QTest::keyClick(ui(*w).resultGrid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(fixture::column(ui(*w).resultGrid, 0),
             byFame(ids(fixture::gbk("select id from sici where tm like '%月%'"))));
}

void TestCorpusWindow::fameOrderOnAnOlderCatalogue() {
    // Built before the fame figures: the option is kept, and every list is in id order.
    fixture::execSql("sici.idb", buildconfig::catalogueKey, "drop table fame");
    userSettings().setValue(QStringLiteral("fameOrder"), true);
    QVERIFY(openWindow());
    QVERIFY(fameOrderAction()->isChecked());
    search(ui(*w).byContent, QStringLiteral("明月"));
    QCOMPARE(spaced(fixture::column(ui(*w).resultGrid, 0)), QStringLiteral("1 5 7 8 21"));
    search(ui(*w).byAuthor, QStringLiteral("李"));
    QCOMPARE(spaced(fixture::column(ui(*w).resultGrid, 0)), QStringLiteral("1 2 6 9 14"));
    QCOMPARE(fixture::column(ui(*w).poetWorksGrid, 1), (QStringList{"静夜思", "送友人", "将进酒"}));
    QCOMPARE(fixture::answerBoxes([&] { fameOrderAction()->trigger(); }), QStringList{});
}

void TestCorpusWindow::tooltipIsTheFirstLine_data() {
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("tang");
    QTest::addColumn<QString>("both");
    QTest::newRow("the collection before the line") << false << "全唐诗："
                                                    << "全唐诗、水墨唐诗：";
    // Built before the catalogue named its collections: the first line alone, as it was.
    QTest::newRow("an older catalogue: the line alone") << true << ""
                                                        << "";
}

void TestCorpusWindow::tooltipIsTheFirstLine() {
    QFETCH(bool, older);
    QFETCH(QString, tang);
    QFETCH(QString, both);
    if (older)
        fixture::execSql("sici.idb", buildconfig::catalogueKey,
                         "drop table sici_jj; drop table sici_zb");
    QVERIFY(openWindow());
    search(ui(*w).byTitle, QStringLiteral("静夜思"));
    const auto tip = [](DataGrid *grid, int row, int column) {
        return grid->model()->index(row, column).data(Qt::ToolTipRole).toString();
    };
    QCOMPARE(tip(ui(*w).resultGrid, 0, 1), tang + QStringLiteral("床前明月光，疑是地上霜。"));
    QCOMPARE(tip(ui(*w).resultGrid, 0, 0), tang + QStringLiteral("床前明月光，疑是地上霜。"));
    QCOMPARE(tip(ui(*w).poetWorksGrid, 1, 1), both + QStringLiteral("青山横北郭，白水绕东城。"));
    QCOMPARE(tip(ui(*w).allWorksGrid, 2, 2),
             tang + QStringLiteral("风急天高猿啸哀，渚清沙白鸟飞回。"));
    // Poets have no first line.
    QCOMPARE(tip(ui(*w).poetGrid, 0, 0), QString());
}

void TestCorpusWindow::otherTextsAreLinkedOnAnOlderCatalogue() {
    // A second poem 梅花 of 王安石 in the Song poems. A catalogue built before the builder
    // knew a poem's texts (tests/app/tst_poemtextswindow.cpp for one that does) links the
    // works of one title and author, as it always did.
    QTemporaryDir dist;
    QVERIFY(QProcess::execute(
                QStringLiteral("cp"),
                {QStringLiteral("-R"), QStringLiteral(FIXTURE_DATA_DIR "/."), dist.path()}) == 0);
    QFile song(dist.filePath(QStringLiteral("quantangshi/poet.song.1000.json")));
    QVERIFY(song.open(QIODevice::ReadOnly));
    QByteArray json = song.readAll();
    song.close();
    json.insert(json.lastIndexOf(']'),
                QStringLiteral(",{\"author\": \"王安石\", \"title\": \"梅花\", \"paragraphs\": "
                               "[\"白玉堂前一樹梅，爲誰零落爲誰開。\", "
                               "\"唯有東風最相惜，一年一度一歸來。\"]}\n")
                    .toUtf8());
    QVERIFY(song.open(QIODevice::WriteOnly | QIODevice::Truncate) && song.write(json) > 0);
    song.close();
    buildCatalogue(dist.path(), m_dir->path(), buildconfig::catalogueKey);
    fixture::execSql("sici.idb", buildconfig::catalogueKey,
                     "drop table sici_jj; drop table sici_zb");
    QVERIFY(openWindow());
    QCOMPARE(w->windowTitle(), QStringLiteral("墨澜吟苑  (25首诗词)"));

    auto *line = Controls::find<QLabel>(ui(*w).poemView, "alsoSeeLabel");
    search(ui(*w).byTitle, QStringLiteral("梅花"));
    QCOMPARE(fixture::column(ui(*w).resultGrid, 0), (QStringList{"22", "25"}));
    const auto choose = [this](int row) {
        DataGrid *grid = ui(*w).resultGrid;
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    choose(0);
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("王安石 : 梅花"));
    QVERIFY(ui(*w).poemView->toPlainText().contains(QStringLiteral("墙角数枝梅")));
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(),
             QStringLiteral("另见：<a href=\"25\">白玉堂前一树梅，为谁零落为谁开。</a>"));
    // The line is not part of the poem's text.
    QVERIFY(!ui(*w).poemView->toPlainText().contains(QStringLiteral("另见")));
    // The link shows the other text, which links back.
    emit line->linkActivated(QStringLiteral("25"));
    QVERIFY(ui(*w).poemView->toPlainText().contains(QStringLiteral("白玉堂前一树梅")));
    QCOMPARE(line->text(), QStringLiteral("另见：<a href=\"22\">墙角数枝梅，凌寒独自开。</a>"));
    // A poem without another text has no line; neither has the readme.
    search(ui(*w).byTitle, QStringLiteral("静夜思"));
    choose(0);
    QVERIFY(!line->isVisible());
    // The list's columns are as they were.
    QCOMPARE(fixture::titles(ui(*w).resultGrid), (QStringList{"id", "作品", "作者"}));
}

void TestCorpusWindow::titleSearchBeginsWithTheFamousText() {
    // rank/ counts 苏轼's 水调歌头 together: the search "水调歌头 苏轼" is shared by his two
    // ci to the tune, and 陆游's one is counted a little above either's share. 苏轼's
    // biography names 明月几时有 among his works: it takes the search whole.
    QTemporaryDir dist;
    QVERIFY(QProcess::execute(
                QStringLiteral("cp"),
                {QStringLiteral("-R"), QStringLiteral(FIXTURE_DATA_DIR "/."), dist.path()}) == 0);
    const auto append = [&dist](const QString &file, const QByteArray &entries) {
        QFile list(dist.filePath(file));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QByteArray json = list.readAll();
        list.close();
        json.insert(json.lastIndexOf(']'), ',' + entries + '\n');
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate) && list.write(json) > 0);
    };
    append(QStringLiteral("songci/ci.song.0.json"),
           QStringLiteral("{\"author\": \"苏轼\", \"rhythmic\": \"水调歌头\", \"paragraphs\": "
                          "[\"落日绣帘卷，亭下水连空。\"]},"
                          "{\"author\": \"陆游\", \"rhythmic\": \"水调歌头\", \"paragraphs\": "
                          "[\"江左占形胜，最数古徐州。\"]}")
               .toUtf8());
    append(QStringLiteral("rank/ci/ci.song.rank.0.json"),
           QStringLiteral("{\"author\": \"陆游\", \"rhythmic\": \"水调歌头\", \"baidu\": 60000, "
                          "\"so360\": 60000, \"bing\": 60000, \"bing_en\": 0, \"google\": 0}")
               .toUtf8());
    append(QStringLiteral("songci/author.song.json"),
           QStringLiteral("{\"name\": \"苏轼\", \"description\": "
                          "\"主要作品有：水调歌头（明月几时有）\"}")
               .toUtf8());
    buildCatalogue(dist.path(), m_dir->path(), buildconfig::catalogueKey);
    userSettings().setValue(QStringLiteral("fameOrder"), true);
    QVERIFY(openWindow());
    search(ui(*w).byTitle, QStringLiteral("水调歌头"));
    QCOMPARE(fixture::column(ui(*w).resultGrid, 1),
             (QStringList{"水调歌头·明月几时有", "水调歌头·江左占形胜", "水调歌头·落日绣帘卷"}));
    QCOMPARE(fixture::column(ui(*w).resultGrid, 2), (QStringList{"苏轼", "陆游", "苏轼"}));
}

QTEST_MAIN(TestCorpusWindow)
#include "tst_corpuswindow.moc"
