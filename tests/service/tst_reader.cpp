// The reader's flows without a window: searches, showing a work, favourites, history,
// export and import, told through the reader's signals, on the fixture catalogue.
#include "base/apperror.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "service/library.h"
#include "service/listmodel.h"
#include "service/reader.h"
#include "tests/common/fixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(Reader::Severity)

namespace {

// One column of a list as the grid would show it, every row read.
QStringList column(ListModel &model, int c) {
    model.fetchAll();
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.data(model.index(row, c)).toString());
    return values;
}

// What the reader said, each as "severity|text" (警告, 错误, 提示 as the boxes' captions).
QStringList said(const QSignalSpy &problems) {
    QStringList texts;
    for (const QList<QVariant> &args : problems) {
        const auto severity = args.at(0).value<Reader::Severity>();
        texts.append((severity == Reader::Severity::Warning ? QStringLiteral("警告|")
                      : severity == Reader::Severity::Error ? QStringLiteral("错误|")
                      : severity == Reader::Severity::Stop  ? QStringLiteral("墨澜吟苑|")
                                                            : QStringLiteral("提示|")) +
                     args.at(1).toString());
    }
    return texts;
}

// The words the reader said for the status strip, in order.
QStringList words(const QSignalSpy &said) {
    QStringList texts;
    for (const QList<QVariant> &args : said)
        texts.append(args.at(0).toString());
    return texts;
}

// Works by the poet a, numbered from 1001 on, more than one block of a list: every title
// holds 甲, the first 300 also 乙, the first 40 also 丙, which no title of the fixture holds.
void addManyWorks(int count) {
    QByteArray sql;
    for (int i = 1; i <= count; ++i) {
        const QString title = QStringLiteral("甲") + (i <= 300 ? QStringLiteral("乙") : QString()) +
                              (i <= 40 ? QStringLiteral("丙") : QString()) + QString::number(i);
        sql += "insert into sici(id, tm, zz, nd) values(" + QByteArray::number(1000 + i) + ", '" +
               fixture::gbk(title) + "', 'a', '" + fixture::gbk(QStringLiteral("宋")) + "');";
    }
    fixture::execSql("sici.idb", buildconfig::catalogueKey, sql);
}

} // namespace

class TestReader : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void quickSearch_data();
    void quickSearch();
    void advancedSearchWithoutConditionsSaysSo();
    void searchSaysHowManyItFound_data();
    void searchSaysHowManyItFound();
    void onlyTheLatestCountIsSaid();
    void titleFilterClearsTheCount();
    void showingAWorkTellsItsHeadingThenThePoem();
    void aWorkTheCatalogueLacksChangesNothing();
    void aCatalogueWithoutPoetsShowsItsWorks();
    void whatTheCatalogueCanHold_data();
    void whatTheCatalogueCanHold();
    void aFollowersFailedReadIsSaidAndTheRequestGoesOn();
    void aRequestTheCatalogueCannotDoIsSaid_data();
    void aRequestTheCatalogueCannotDoIsSaid();
    void favouritesAndHistoryFollowTheShownPoem();
    void exportedDataImportsIntoAnotherStore();
    void poemsKeptWithVariantsAreFoundInStandardForms();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Reader> m_reader;
};

void TestReader::init() {
    qRegisterMetaType<Reader::Severity>();
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::copyCatalogue(m_dir->path());
    QDir::setCurrent(m_dir->path());
    // A user of their own for each case.
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("data")).toUtf8());
    m_reader = std::make_unique<Reader>();
    m_reader->openIndex();
    m_reader->openStartLists();
}

void TestReader::cleanup() {
    m_reader.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

void TestReader::quickSearch_data() {
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("titles");
    const QString noResults = "警告|没有检索结果,请检查输入内容是否有误?";
    const int title = int(Reader::SearchBy::Title);
    const int author = int(Reader::SearchBy::Author);
    const int content = int(Reader::SearchBy::Content);
    QTest::newRow("blank") << title << "  \t "
                           << "警告|请输入要查询的内容?" << QStringList{};
    QTest::newRow("title") << title << " 明月 "
                           << "" << QStringList{"O'Hara 的“明月”", "水调歌头·明月几时有"};
    QTest::newRow("title without hits") << title << "不存在" << noResults << QStringList{};
    QTest::newRow("author") << author << "王昌"
                            << "" << QStringList{"出塞"};
    QTest::newRow("content too short") << content << "白"
                                       << "警告|查内容至少要输入两个汉字！" << QStringList{};
    QTest::newRow("content, three ASCII") << content << "abc"
                                          << "警告|查内容至少要输入两个汉字！" << QStringList{};
    QTest::newRow("content") << content << "春风"
                             << "" << QStringList{"O'Hara 的“明月”", "泊船瓜洲"};
}

void TestReader::quickSearch() {
    QFETCH(int, by);
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QFETCH(QStringList, titles);
    const std::unique_ptr<ListModel> results(m_reader->listModel(Reader::List::Results, nullptr));
    QSignalSpy opened(m_reader.get(), &Reader::resultsOpened);
    QSignalSpy problems(m_reader.get(), &Reader::problem);
    m_reader->quickSearch(Reader::SearchBy(by), typed);
    QCOMPARE(said(problems), problem.isEmpty() ? QStringList{} : QStringList{problem});
    if (problem.isEmpty()) {
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toBool(), true);
        QCOMPARE(column(*results, 1), titles);
    } else if (problem.contains("没有检索结果")) {
        QCOMPARE(opened.size(), 1); // reopened, empty
        QCOMPARE(opened.at(0).at(0).toBool(), false);
        QCOMPARE(results->rowCount(), 0);
    } else {
        QCOMPARE(opened.size(), 0); // nothing searched
    }
    // A content search marks its term in every poem shown; the others mark nothing.
    QCOMPARE(m_reader->highlightTerm(), by == int(Reader::SearchBy::Content) && problem.isEmpty()
                                            ? typed.trimmed()
                                            : QString());
}

void TestReader::advancedSearchWithoutConditionsSaysSo() {
    QSignalSpy opened(m_reader.get(), &Reader::resultsOpened);
    QSignalSpy problems(m_reader.get(), &Reader::problem);
    // Boxes that still show their hint are no condition.
    m_reader->advancedSearch({{}, {}, {}, QStringLiteral(" 包含字 "), QStringLiteral("包含字")},
                             QStringLiteral("包含字"));
    QCOMPARE(said(problems), QStringList{"警告|请设置要搜索的内容?"});
    QCOMPARE(opened.size(), 0);
    m_reader->advancedSearch({{}, {}, {}, QStringLiteral("杜甫"), {}}, QStringLiteral("包含字"));
    QCOMPARE(opened.size(), 1);
    const std::unique_ptr<ListModel> results(m_reader->listModel(Reader::List::Results, nullptr));
    QCOMPARE(column(*results, 1), QStringList{"登高"});
    QCOMPARE(m_reader->highlightTerm(), QStringLiteral("杜甫"));
}

// Counted without reading the list: the hits of a content search, the rows of a list read in
// its first block, else by a count beside the list.
void TestReader::searchSaysHowManyItFound_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("word");
    QTest::newRow("content: the hits") << "content"
                                       << "明月"
                                       << "找到 5 首";
    QTest::newRow("title: one block") << "title"
                                      << "明月"
                                      << "找到 2 首";
    QTest::newRow("title: 300 counted") << "title"
                                        << "乙"
                                        << "找到 300 首";
    QTest::newRow("author: 400 counted") << "author"
                                         << "a"
                                         << "找到 400 首";
    QTest::newRow("advanced: 40 counted") << "advanced"
                                          << "丙"
                                          << "找到 40 首";
    QTest::newRow("advanced: a dynasty counted") << "dynasty"
                                                 << "宋"
                                                 << "";
}

void TestReader::searchSaysHowManyItFound() {
    QFETCH(QString, search);
    QFETCH(QString, typed);
    QFETCH(QString, word);
    m_reader.reset();
    addManyWorks(400);
    m_reader = std::make_unique<Reader>();
    m_reader->openIndex();
    QString expected = word;
    if (search == "dynasty") {
        // The fixture's works of 宋 (its dynasty column read here) and the 400 added.
        Connection index(QStringLiteral("sici.idb"));
        index.setEncryptionKey(buildconfig::catalogueKey);
        const QStringList rows =
            fixture::rows(index, "select count(*) from sici where nd like '%" +
                                     fixture::gbk(QStringLiteral("宋")) + "%'");
        expected = QStringLiteral("找到 %1 首").arg(rows.value(0));
        QVERIFY(rows.value(0).toInt() > 400);
    }
    QSignalSpy said(m_reader.get(), &Reader::said);
    if (search == "content")
        m_reader->quickSearch(Reader::SearchBy::Content, typed);
    else if (search == "title")
        m_reader->quickSearch(Reader::SearchBy::Title, typed);
    else if (search == "author")
        m_reader->quickSearch(Reader::SearchBy::Author, typed);
    else if (search == "advanced")
        m_reader->advancedSearch({{}, {}, {}, QStringLiteral("a"), typed}, {});
    else
        m_reader->advancedSearch({typed, {}, {}, {}, {}}, {});
    QTRY_COMPARE(words(said).value(words(said).size() - 1), expected);
    // Said once, after the word before was cleared where it had to be counted.
    QCOMPARE(words(said).filter(QStringLiteral("找到")), QStringList{expected});
}

// A count under way when the list is searched again, or a poem is shown, is not said: the
// word is of the list in sight until the next poem. The counts are taken in turn, so the one
// said last comes after every one before it.
void TestReader::onlyTheLatestCountIsSaid() {
    m_reader.reset();
    addManyWorks(400);
    m_reader = std::make_unique<Reader>();
    m_reader->openIndex();
    QSignalSpy said(m_reader.get(), &Reader::said);
    m_reader->quickSearch(Reader::SearchBy::Title, QStringLiteral("甲"));
    m_reader->quickSearch(Reader::SearchBy::Title, QStringLiteral("乙"));
    QTRY_COMPARE(words(said).filter(QStringLiteral("找到")), QStringList{"找到 300 首"});
    said.clear();
    m_reader->quickSearch(Reader::SearchBy::Title, QStringLiteral("甲"));
    m_reader->showWork(1);
    m_reader->quickSearch(Reader::SearchBy::Author, QStringLiteral("a"));
    m_reader->showWork(2);
    m_reader->quickSearch(Reader::SearchBy::Title, QStringLiteral("丙"));
    QTRY_COMPARE(words(said).filter(QStringLiteral("找到")), QStringList{"找到 40 首"});
}

void TestReader::titleFilterClearsTheCount() {
    QSignalSpy said(m_reader.get(), &Reader::said);
    m_reader->quickSearch(Reader::SearchBy::Content, QStringLiteral("明月"));
    QCOMPARE(words(said), QStringList{"找到 5 首"});
    m_reader->filterTitles(QStringLiteral("静"));
    QCOMPARE(words(said), (QStringList{"找到 5 首", ""}));
}

void TestReader::showingAWorkTellsItsHeadingThenThePoem() {
    QStringList order;
    connect(m_reader.get(), &Reader::poemOpening, this, [&](const Poem &poem) {
        order.append("opening " + headingOf(poem) + (poem.hasContent ? " with text" : ""));
    });
    connect(m_reader.get(), &Reader::poemShown, this, [&](const Poem &poem) {
        order.append("shown " + headingOf(poem) + (poem.hasContent ? " with text" : ""));
    });
    QSignalSpy history(&m_reader->library(), &Library::historyChanged);
    QSignalSpy favourite(&m_reader->library(), &Library::shownFavouriteChanged);
    QVERIFY(!m_reader->shownPoem());
    m_reader->showWork(1);
    QCOMPARE(order, (QStringList{"opening 李白 : 静夜思", "shown 李白 : 静夜思 with text"}));
    const Poem *poem = m_reader->shownPoem();
    QVERIFY(poem);
    QCOMPARE(poem->id, 1);
    QCOMPARE(poem->dynasty, QStringLiteral("唐"));
    QVERIFY(poem->text.contains(QStringLiteral("床前明月光")));
    QVERIFY(poem->hasPoet);
    QCOMPARE(history.size(), 1);
    QCOMPARE(favourite.size(), 1);
    QCOMPARE(favourite.at(0).at(0).toBool(), false);
    // The same work as the command line reads it, without showing it.
    const std::optional<Poem> read = m_reader->poem(1);
    QVERIFY(read);
    QCOMPARE(read->text, poem->text);
    QCOMPARE(history.size(), 1);
}

void TestReader::aWorkTheCatalogueLacksChangesNothing() {
    m_reader->showWork(1);
    QSignalSpy opening(m_reader.get(), &Reader::poemOpening);
    QSignalSpy shown(m_reader.get(), &Reader::poemShown);
    QSignalSpy history(&m_reader->library(), &Library::historyChanged);
    m_reader->showWork(999999);
    QCOMPARE(opening.size(), 0);
    QCOMPARE(shown.size(), 0);
    QCOMPARE(history.size(), 0);
    QCOMPARE(m_reader->shownPoem()->id, 1);
    QVERIFY(!m_reader->poem(999999));
}

// A damaged index without its poets' table: every work is still shown, as the command line
// reads it too, without its biography; the reader says once what the catalogue lacks.
void TestReader::aCatalogueWithoutPoetsShowsItsWorks() {
    m_reader.reset();
    fixture::execSql("sici.idb", buildconfig::catalogueKey, "drop table poet");
    m_reader = std::make_unique<Reader>();
    QSignalSpy problems(m_reader.get(), &Reader::problem);
    QSignalSpy shown(m_reader.get(), &Reader::poemShown);
    m_reader->openIndex();
    m_reader->openStartLists();
    QCOMPARE(said(problems).size(), 1);
    QVERIFY2(said(problems).at(0).startsWith(QStringLiteral("提示|这个诗词库缺少诗人表")),
             qPrintable(said(problems).at(0)));
    for (const qint64 id : {1, 2}) {
        m_reader->showWork(id);
        QCOMPARE(shown.size(), int(id));
        const Poem *poem = m_reader->shownPoem();
        QVERIFY(poem && poem->hasContent);
        QVERIFY(!poem->hasPoet);
        QVERIFY(!poem->text.isEmpty());
    }
    const std::optional<Poem> read = m_reader->poem(1);
    QVERIFY(read && read->hasContent && !read->hasPoet);
    QVERIFY(read->text.contains(QStringLiteral("床前明月光")));
    // The dynasty page lists no poets, and says nothing more.
    m_reader->listDynastyPoets(QStringLiteral("宋"));
    QCOMPARE(said(problems).size(), 1);

    // The command line's reader, which lists nothing, reads the work too.
    m_reader = std::make_unique<Reader>();
    m_reader->openIndex();
    const std::optional<Poem> again = m_reader->poem(1);
    QVERIFY(again && again->text.contains(QStringLiteral("床前明月光")));
}

// The characters a catalogue's text can hold, as the rhyme dictionary asks: those of the
// Chinese code page, not the rarer forms beyond it.
void TestReader::whatTheCatalogueCanHold_data() {
    QTest::addColumn<uint>("character");
    QTest::addColumn<bool>("held");
    QTest::newRow("东") << uint(U'东') << true;
    QTest::newRow("龥, the code page's last") << uint(0x9FA5) << true;
    QTest::newRow("traditional 東") << uint(U'東') << true;
    QTest::newRow("U+9FA6, after it") << uint(0x9FA6) << false;
    QTest::newRow("extension B") << uint(0x20000) << false;
}

void TestReader::whatTheCatalogueCanHold() {
    QFETCH(uint, character);
    QFETCH(bool, held);
    QCOMPARE(Reader::catalogueCanHold(char32_t(character)), held);
}

void TestReader::aFollowersFailedReadIsSaidAndTheRequestGoesOn() {
    // The reading mode reads the tones as it follows the poem shown. A tone table the
    // catalogue holds but cannot read (a damaged file) is said in the stop box, and the poem
    // is shown and read all the same: no failure waits behind the signal for a later request.
    fixture::execSql("sici.dbf", {}, "drop table strains; create table strains(other integer);");
    QSignalSpy problems(m_reader.get(), &Reader::problem);
    QSignalSpy history(&m_reader->library(), &Library::historyChanged);
    QSignalSpy favourite(&m_reader->library(), &Library::shownFavouriteChanged);
    bool noTones = false;
    connect(m_reader.get(), &Reader::poemShown, this, [&] { noTones = !m_reader->shownTones(); });
    m_reader->showWork(1);
    QVERIFY(noTones);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.at(0).at(0).value<Reader::Severity>(), Reader::Severity::Stop);
    QVERIFY2(problems.at(0).at(1).toString().contains(QStringLiteral("no such column")),
             qPrintable(problems.at(0).at(1).toString()));
    QCOMPARE(history.size(), 1);
    QCOMPARE(favourite.size(), 1);
    // The next request is not failed by the one before.
    problems.clear();
    m_reader->quickSearch(Reader::SearchBy::Title, QStringLiteral("出塞"));
    QCOMPARE(problems.size(), 0);
    const std::unique_ptr<ListModel> read(
        m_reader->library().listModel(Library::List::History, nullptr));
    m_reader->library().listHistory();
    QCOMPARE(column(*read, 0), QStringList{"1"});
}

// The index damaged under a running reader: each request says what failed once, in the
// stop box's words, and returns; the reader goes on.
void TestReader::aRequestTheCatalogueCannotDoIsSaid_data() {
    QTest::addColumn<int>("request");
    QTest::newRow("quick search") << 0;
    QTest::newRow("advanced search") << 1;
    QTest::newRow("title filter") << 2;
    QTest::newRow("a poet's works") << 3;
    QTest::newRow("show a work") << 4;
}

void TestReader::aRequestTheCatalogueCannotDoIsSaid() {
    QFETCH(int, request);
    fixture::execSql("sici.idb", buildconfig::catalogueKey, "drop table sici;");
    QSignalSpy problems(m_reader.get(), &Reader::problem);
    QSignalSpy shown(m_reader.get(), &Reader::poemShown);
    switch (request) {
    case 0:
        m_reader->quickSearch(Reader::SearchBy::Title, QStringLiteral("明月"));
        break;
    case 1:
        m_reader->advancedSearch({QStringLiteral("唐"), {}, {}, {}, {}}, QStringLiteral("包含字"));
        break;
    case 2:
        m_reader->filterTitles(QStringLiteral("静夜"));
        break;
    case 3:
        m_reader->listPoetWorks(QStringLiteral("李白"));
        break;
    case 4:
        m_reader->showWork(1);
        break;
    }
    QCOMPARE(said(problems), QStringList{"墨澜吟苑|no such table: sici"});
    QCOMPARE(shown.size(), 0);
}

void TestReader::favouritesAndHistoryFollowTheShownPoem() {
    const std::unique_ptr<ListModel> favourites(
        m_reader->library().listModel(Library::List::Favourites, nullptr));
    const std::unique_ptr<ListModel> history(
        m_reader->library().listModel(Library::List::History, nullptr));
    QSignalSpy changed(&m_reader->library(), &Library::favouritesChanged);
    QSignalSpy favourite(&m_reader->library(), &Library::shownFavouriteChanged);
    m_reader->library().toggleFavourite(std::nullopt); // nothing shown: nothing to add
    QCOMPARE(changed.size(), 0);
    for (const qint64 id : {3, 1, 2})
        m_reader->showWork(id);
    favourite.clear();
    m_reader->library().toggleFavourite(std::nullopt);
    QCOMPARE(favourite.size(), 1);
    QCOMPARE(favourite.at(0).at(0).toBool(), true);
    QCOMPARE(changed.size(), 1);
    QVERIFY(m_reader->library().isShownFavourite());
    const QList<Library::Folder> folders = m_reader->library().folders().value();
    QCOMPARE(folders.size(), 1);
    QCOMPARE(folders[0].name, QStringLiteral("我的收藏"));
    QCOMPARE(folders[0].poems, 1);
    m_reader->library().listFavourites(folders[0].id);
    QCOMPARE(column(*favourites, 0), QStringList{"2"});
    m_reader->library().listHistory();
    QCOMPARE(column(*history, 0), (QStringList{"2", "1", "3"})); // newest first
    m_reader->library().toggleFavourite(std::nullopt);           // out again
    QCOMPARE(favourite.last().at(0).toBool(), false);
    QVERIFY(!m_reader->library().isShownFavourite());
    m_reader->library().clearHistory();
    m_reader->library().listHistory();
    QCOMPARE(history->rowCount(), 0);
}

void TestReader::exportedDataImportsIntoAnotherStore() {
    m_reader->showWork(3);
    m_reader->library().toggleFavourite(std::nullopt);
    m_reader->showWork(1);
    const QString file = m_dir->filePath(QStringLiteral("export.json"));
    QCOMPARE(
        m_reader->library().exportUserData(file),
        QStringLiteral("已导出 1 条收藏、2 条阅读记录到 %1。").arg(QDir::toNativeSeparators(file)));

    // Another user imports it.
    m_reader.reset();
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("other")).toUtf8());
    m_reader = std::make_unique<Reader>();
    m_reader->openIndex();
    QVERIFY(m_reader->library().available());
    int total = -1;
    bool finished = false;
    const QString report = m_reader->library().importUserData(
        file, {[&](int entries) { total = entries; }, [](int) {}, [&] { finished = true; }});
    QCOMPARE(report, QStringLiteral("新增 1 条收藏、2 条阅读记录。"));
    QCOMPARE(total, 3);
    QVERIFY(finished);
    const std::unique_ptr<ListModel> history(
        m_reader->library().listModel(Library::List::History, nullptr));
    m_reader->library().listHistory();
    QCOMPARE(column(*history, 0), (QStringList{"1", "3"}));
    // Nothing new the second time.
    QCOMPARE(m_reader->library().importUserData(file, {}),
             QStringLiteral("新增 0 条收藏、0 条阅读记录，另有 1 条收藏、2 条阅读记录原已存在。"));
    // A file that is not there: nothing imported, said in one sentence.
    QVERIFY_THROWS_EXCEPTION(AppError,
                             m_reader->library().importUserData(m_dir->filePath("none.json"), {}));
}

void TestReader::poemsKeptWithVariantsAreFoundInStandardForms() {
    // Exported from a catalogue built before standard forms, at another id: 杜甫's 登髙
    // and 李白's 送友人 opening 白水遶东城 are this catalogue's 登高 and 送友人.
    const QString file = m_dir->filePath(QStringLiteral("older.json"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(R"({"format": "molanyinyuan-userdata", "version": 1, "folders": ["我的收藏"],
            "favourites": [{"folder": "我的收藏", "added": "2026-12-16T12:00:00.000Z",
                "poem": {"id": 90001, "title": "登髙", "author": "杜甫", "dynasty": "唐",
                         "firstLine": "风急天高猨啸哀，渚清沙白鸟飞回。"}}],
            "history": [{"opened": "2026-12-16T12:01:00.000Z",
                "poem": {"id": 90002, "title": "送友人", "author": "李白", "dynasty": "唐",
                         "firstLine": "青山横北郭，白水遶东城。"}}]})");
    }
    QCOMPARE(m_reader->library().importUserData(file, {}),
             QStringLiteral("新增 1 条收藏、1 条阅读记录。"));
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    const QStringList ids = fixture::rows(
        index, fixture::gbk(QStringLiteral("select id from sici where tm in ('送友人', '登高') "
                                           "order by tm = '登高'")));
    const std::unique_ptr<ListModel> history(
        m_reader->library().listModel(Library::List::History, nullptr));
    m_reader->library().listHistory();
    QCOMPARE(column(*history, 0), QStringList{ids.value(0)});
    m_reader->showWork(ids.value(1).toLongLong());
    QVERIFY(m_reader->library().isShownFavourite());
}

QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
