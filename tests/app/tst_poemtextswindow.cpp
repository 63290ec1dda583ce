// A poem the catalogue holds in several texts, in the window: every list shows its main
// text first, a row's tooltip names the text's collection, 另见 links the poem's other
// texts only, by collection, and the history keeps one entry a poem.
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "service/library.h"
#include "service/reader.h"
#include "tests/common/controls.h"
#include "tests/common/datasetcopy.h"
#include "tests/common/windowfixture.h"
#include "tools/builder/build.h"
#include "userdata/userstore.h"

#include <QLabel>

namespace {

QJsonObject rankEntry(const char *author, const char *title, int count) {
    return {{QStringLiteral("author"), QString::fromUtf8(author)},
            {QStringLiteral("title"), QString::fromUtf8(title)},
            {QStringLiteral("baidu"), count},
            {QStringLiteral("so360"), count},
            {QStringLiteral("bing"), count},
            {QStringLiteral("bing_en"), 0},
            {QStringLiteral("google"), 0}};
}

// The works of the history as the store keeps them, newest first.
QStringList historyWorks() {
    Connection store(UserStore::defaultPath());
    return fixture::rows(store, "select work from history order by seq desc");
}

QString tip(DataGrid *grid, int row) {
    return grid->model()->index(row, 1).data(Qt::ToolTipRole).toString();
}

// The school text (水墨唐诗) and 全唐诗's, as the tooltip and 另见 name them.
const QString schoolText =
    QStringLiteral("水墨唐诗：岱宗夫如何，齐鲁青未了。造化钟神秀，阴阳割昏晓。");
const QString otherText = QStringLiteral("全唐诗：岱宗夫如何，齐鲁青未了。");

} // namespace

class TestPoemTextsWindow : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void mainTextFirstInEitherOrder_data();
    void mainTextFirstInEitherOrder();
    void alsoSeeLinksOnlyThePoemsTexts();
    void historyKeepsOneEntryAPoem();
    void favouriteOfAMovedTextIsFoundAgain();

  private:
    void searchTitle(const QString &title);
    int rowWithTip(const QString &tip);
    QLabel *alsoSee() const { return Controls::find<QLabel>(ui(*w).poemView, "alsoSeeLabel"); }
};

void TestPoemTextsWindow::init() {
    // 杜甫's three 望岳 of 全唐诗 (岱宗, 南岳, 西岳) and 水墨唐诗's text of the first, read
    // after them, with other characters in three places; rank/ counts the title.
    userSettings().remove(QStringLiteral("fameOrder"));
    makeCatalogueFolder();
    DataSetCopy data;
    data.append(QStringLiteral("quantangshi/poet.tang.1000.json"),
                {DataSetCopy::work("杜甫", "望嶽",
                                   {"岱宗夫如何，齊魯青未了。", "造化鍾神秀，陰陽割昏曉。",
                                    "盪胸生曾雲，決眥入歸鳥。", "會當凌絕頂，一覽眾山小。"}),
                 DataSetCopy::work("杜甫", "望嶽",
                                   {"南嶽配朱鳥，秩禮自百王。", "欻吸領地靈，鴻洞半炎方。"}),
                 DataSetCopy::work("杜甫", "望嶽", {"西嶽崚嶒竦處尊，諸峰羅立如兒孫。"})});
    data.append(QStringLiteral("shuimotangshi/shuimotangshi.json"),
                {DataSetCopy::work("杜甫", "望嶽",
                                   {"岱宗夫如何，齊魯青未了。造化鍾神秀，陰陽割昏曉。",
                                    "蕩胸生層雲，決眥入歸鳥。會當凌絕頂，一覽衆山小。"})});
    data.append(QStringLiteral("rank/poet/poet.tang.rank.2000.json"),
                {rankEntry("杜甫", "望嶽", 9999)});
    buildCatalogue(data.dir.path(), m_dir->path(), buildconfig::catalogueKey);
}

void TestPoemTextsWindow::cleanup() {
    closeWindow();
    userSettings().remove(QStringLiteral("fameOrder"));
}

void TestPoemTextsWindow::searchTitle(const QString &title) {
    ui(*w).byTitle->setChecked(true);
    ui(*w).quickSearchBox->setText(title);
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).findButton->click(); }), QStringList{});
}

int TestPoemTextsWindow::rowWithTip(const QString &wanted) {
    for (int row = 0; row < ui(*w).resultGrid->model()->rowCount(); ++row) {
        if (tip(ui(*w).resultGrid, row) == wanted)
            return row;
    }
    return -1;
}

void TestPoemTextsWindow::mainTextFirstInEitherOrder_data() {
    QTest::addColumn<bool>("byFame");
    QTest::newRow("按热度排序 off") << false;
    QTest::newRow("按热度排序 on") << true;
}

void TestPoemTextsWindow::mainTextFirstInEitherOrder() {
    QFETCH(bool, byFame);
    if (byFame)
        userSettings().setValue(QStringLiteral("fameOrder"), true);
    QVERIFY(openWindow());
    searchTitle(QStringLiteral("望岳"));
    QCOMPARE(fixture::column(ui(*w).resultGrid, 1).count(QStringLiteral("望岳")), 4);
    QCOMPARE(tip(ui(*w).resultGrid, 0), schoolText);
    QVERIFY(rowWithTip(otherText) > 0);
    // The poet's works too.
    ui(*w).dynastyChoice->setCurrentIndex(6); // 唐
    QCOMPARE(fixture::answerBoxes([&] { ui(*w).searchButton->click(); }), QStringList{});
    const QStringList titles = fixture::column(ui(*w).resultGrid, 1);
    const int first = static_cast<int>(titles.indexOf(QStringLiteral("望岳")));
    QVERIFY(first >= 0);
    QCOMPARE(tip(ui(*w).resultGrid, first), schoolText);
}

void TestPoemTextsWindow::alsoSeeLinksOnlyThePoemsTexts() {
    QVERIFY(openWindow());
    searchTitle(QStringLiteral("望岳"));
    const int other = rowWithTip(otherText);
    const QString schoolId = fixture::column(ui(*w).resultGrid, 0).at(0);
    const QString otherId = fixture::column(ui(*w).resultGrid, 0).at(other);
    clickRow(ui(*w).resultGrid, 0);
    QVERIFY(alsoSee()->isVisible());
    // 全唐诗's text of the poem, by its collection; not 南岳配朱鸟 or 西岳崚嶒.
    QCOMPARE(alsoSee()->text(),
             QStringLiteral("另见：<a href=\"%1\">%2</a>").arg(otherId, otherText));
    emit alsoSee()->linkActivated(otherId);
    QVERIFY(ui(*w).poemView->toPlainText().contains(QStringLiteral("荡胸生曾云")));
    QCOMPARE(alsoSee()->text(),
             QStringLiteral("另见：<a href=\"%1\">%2</a>").arg(schoolId, schoolText));
    // Another poem of the title has no other text.
    const int south = rowWithTip(QStringLiteral("全唐诗：南岳配朱鸟，秩礼自百王。"));
    QVERIFY(south >= 0);
    clickRow(ui(*w).resultGrid, south);
    QVERIFY(ui(*w).poemView->toPlainText().contains(QStringLiteral("南岳配朱鸟")));
    QVERIFY(!alsoSee()->isVisible());
}

void TestPoemTextsWindow::historyKeepsOneEntryAPoem() {
    QVERIFY(openWindow());
    searchTitle(QStringLiteral("望岳"));
    const QStringList ids = fixture::column(ui(*w).resultGrid, 0);
    const QString schoolId = ids.at(0);
    const QString otherId = ids.at(rowWithTip(otherText));
    const QString southId = ids.at(rowWithTip(QStringLiteral("全唐诗：南岳配朱鸟，秩礼自百王。")));
    clickRow(ui(*w).resultGrid, 0);
    emit alsoSee()->linkActivated(otherId);
    // Another text of a poem in the history moves its entry to the top.
    QCOMPARE(historyWorks(), QStringList{otherId});
    clickRow(ui(*w).resultGrid, rowWithTip(QStringLiteral("全唐诗：南岳配朱鸟，秩礼自百王。")));
    QCOMPARE(historyWorks(), (QStringList{southId, otherId}));
    clickRow(ui(*w).resultGrid, 0);
    QCOMPARE(historyWorks(), (QStringList{schoolId, southId}));
}

void TestPoemTextsWindow::favouriteOfAMovedTextIsFoundAgain() {
    QVERIFY(openWindow());
    searchTitle(QStringLiteral("望岳"));
    const QStringList ids = fixture::column(ui(*w).resultGrid, 0);
    const QString schoolId = ids.at(0);
    const QString otherId = ids.at(rowWithTip(otherText));
    closeWindow();
    // Kept from a catalogue built before its texts were joined, where 全唐诗's text had the
    // id the school text has now.
    const QString file = m_dir->filePath(QStringLiteral("kept.json"));
    QFile json(file);
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(QStringLiteral(
                   "{\"format\": \"molanyinyuan-userdata\", \"version\": 1, \"favourites\": [{"
                   "\"folder\": \"我的收藏\", \"added\": \"2026-12-16T12:00:00.000Z\", \"poem\": "
                   "{\"id\": %1, \"title\": \"望岳\", \"author\": \"杜甫\", \"dynasty\": "
                   "\"唐\", \"firstLine\": \"岱宗夫如何，齐鲁青未了。\"}}], \"history\": []}")
                   .arg(schoolId)
                   .toUtf8());
    json.close();
    Reader reader;
    reader.openIndex();
    QCOMPARE(reader.library().importUserData(file, {}),
             QStringLiteral("新增 1 条收藏、0 条阅读记录。"));
    Connection store(UserStore::defaultPath());
    QCOMPARE(fixture::rows(store, "select work from favourite"), QStringList{otherId});
}

QTEST_MAIN(TestPoemTextsWindow)
#include "tst_poemtextswindow.moc"
