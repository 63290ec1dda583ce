// The rhyme and the marks of verse on the reading mode's page, through the window: the
// entering tone under its characters, 中 for a character of either tone, each rhyming line
// end's group under it (借邻韵, 出韵, 换韵), the breaks, and the summary under the poem.
// The poems and their groups, tones and readings are those of the rhyme book and school
// editions.
#include "app/mainwindow.h"
#include "buildconfig.h"
#include "service/listmodel.h"
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"
#include "view/readingpage.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Famous poems the fixture data set does not have, in its format, with the tags that give
// their forms.
const char rhymeWorks[] = R"([
 {"author": "杜牧", "title": "清明", "tags": ["七言绝句"],
  "paragraphs": ["清明时节雨纷纷，路上行人欲断魂。", "借问酒家何处有？牧童遥指杏花村。"]},
 {"author": "崔颢", "title": "黄鹤楼", "tags": ["七言律诗"],
  "paragraphs": ["昔人已乘黄鹤去，此地空余黄鹤楼。", "黄鹤一去不复返，白云千载空悠悠。",
                 "晴川历历汉阳树，芳草萋萋鹦鹉洲。", "日暮乡关何处是？烟波江上使人愁。"]},
 {"author": "杜甫", "title": "月夜", "tags": ["五言律诗"],
  "paragraphs": ["今夜鄜州月，闺中只独看。", "遥怜小儿女，未解忆长安。",
                 "香雾云鬟湿，清辉玉臂寒。", "何时倚虚幌，双照泪痕干。"]},
 {"author": "佚名", "title": "问归", "tags": ["古诗"],
  "paragraphs": ["春风吹柳绿，细雨润花新。", "客言“在明春”。明朝花落去，又见一年秋。"]},
 {"author": "佚名", "title": "采荇", "tags": ["古诗"],
  "paragraphs": ["关关雎鸠，在河之洲。窈窕淑女，君子好逑。", "参差荇菜，左右流之。窈窕淑女，寤寐求之。"]},
 {"author": "杜甫", "title": "春望", "tags": ["五言律诗"],
  "paragraphs": ["国破山河在，城春草木深。", "感时花溅泪，恨别鸟惊心。",
                 "烽火连三月，家书抵万金。", "白头搔更短，浑欲不胜簪。"]}
])";
const char rhymeCi[] = R"([
 {"author": "李白", "rhythmic": "菩萨蛮",
  "paragraphs": ["平林漠漠烟如织，寒山一带伤心碧。", "暝色入高楼，有人楼上愁。",
                 "玉阶空伫立，宿鸟归飞急。", "何处是归程？长亭更短亭。"]}
])";

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One character of the poem's lines as shown: its reading, tone mark, the marks under it
// and whether it is marked as a break.
struct ShownChar {
    QString character, reading, tone, under;
    bool fault = false;
};

// The poem's lines (the rows after the title's), character by character.
QList<QList<ShownChar>> shownLines(QTextDocument *document) {
    QList<QList<ShownChar>> lines;
    bool title = true;
    for (const readingpage::ShownRow &row : readingpage::shownRows(*document)) {
        if (title) { // the title's row comes first
            title = false;
            continue;
        }
        if (lines.isEmpty() || !row.goesOn)
            lines.append(QList<ShownChar>());
        for (const readingpage::ShownCell &cell : row.cells) {
            ShownChar shown;
            shown.character = cell.character.trimmed();
            if (shown.character.isEmpty())
                continue;
            shown.reading = cell.reading;
            shown.tone = cell.tone;
            // Under the tones (and a ci's row of pattern signs), the marks.
            shown.under = cell.under;
            shown.fault = cell.marked;
            lines.last().append(shown);
        }
    }
    return lines;
}

const ShownChar *find(const QList<QList<ShownChar>> &lines, const QString &character) {
    for (const QList<ShownChar> &line : lines)
        for (const ShownChar &c : line)
            if (c.character == character)
                return &c;
    return nullptr;
}

} // namespace

class TestRhymeMarks : public WindowFixture {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theFirstLineBorrowsAndTheGroupsStandUnderTheRhymes();
    void enteringToneAndEitherToneHaveMarksOfTheirOwn();
    void huangHeLouBreaksInItsFirstAndFourthLines();
    void anEitherToneRhymeTakesTheLevelReading();
    void ciShowsItsSectionsAndWhereTheRhymeChanges();
    void aRhymeBeforeAParticleHasItsGroupUnderIt();
    void shijingShowsReadingsAndNoRhymeBookVerdict();
    void thePageShowsWhatAnalysePrints_data();
    void thePageShowsWhatAnalysePrints();

  private:
    qint64 show(const QString &title);
    QTemporaryDir m_catalogue; // built once from the fixture data set and the works above
};

void TestRhymeMarks::initTestCase() {
    QTemporaryDir data;
    QVERIFY(QProcess::execute(
                QStringLiteral("cp"),
                {QStringLiteral("-R"), QStringLiteral(FIXTURE_DATA_DIR "/."), data.path()}) == 0);
    QVERIFY(writeFile(data.filePath("quantangshi/poet.tang.3000.json"), rhymeWorks));
    QVERIFY(writeFile(data.filePath("songci/ci.song.3000.json"), rhymeCi));
    QProcess build;
    build.start(QStringLiteral(SICI_BUILD_PATH), {data.path(), m_catalogue.path()});
    QVERIFY(build.waitForFinished(60000) && build.exitCode() == 0);
}

void TestRhymeMarks::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    for (const char *file : {"sici.idb", "sici.dbf", "readme.txt"})
        QFile::copy(m_catalogue.filePath(QLatin1String(file)),
                    m_dir->filePath(QLatin1String(file)));
    // Past the first run, as fixture::copyCatalogue leaves it: no launcher offer.
    QFile marker(m_dir->filePath(QStringLiteral("ado.dll")));
    QVERIFY(marker.open(QIODevice::WriteOnly) && marker.write("ok") == 2);
    marker.close();
    QDir::setCurrent(m_dir->path());
    userSettings().setValue(QStringLiteral("readingMode"), true);
    QVERIFY(openWindow());
}

void TestRhymeMarks::cleanup() {
    w.reset();
    userSettings().remove(QStringLiteral("readingMode"));
}

// Shows the work with that title as the user does, found in 浏览全部; returns its id.
qint64 TestRhymeMarks::show(const QString &title) {
    showPageQuietly(*w, 2);
    DataGrid *grid = ui(*w).allWorksGrid;
    ListModel *works = grid->listModel();
    works->fetchAll();
    for (int row = 0; row < works->rowCount(); ++row) {
        if (works->rawValue(row, 1) == fixture::gbk(title)) {
            clickRow(grid, row);
            return works->rawValue(row, 0).toLongLong();
        }
    }
    qWarning("no work titled %s", qPrintable(title));
    return 0;
}

void TestRhymeMarks::theFirstLineBorrowsAndTheGroupsStandUnderTheRhymes() {
    show(QStringLiteral("清明"));
    const QList<QList<ShownChar>> lines = shownLines(ui(*w).poemView->document());
    QCOMPARE(lines.size(), 2);
    // 纷 is in 十二文, 魂 and 村 in 十三元: the first line borrows a neighbouring group.
    const ShownChar *fen = &lines[0][6];
    QCOMPARE(fen->character, QStringLiteral("纷"));
    QCOMPARE(fen->under, QStringLiteral("十二文\n首句借邻韵"));
    QCOMPARE(find(lines, QStringLiteral("魂"))->under, QStringLiteral("十三元"));
    QCOMPARE(find(lines, QStringLiteral("村"))->under, QStringLiteral("十三元"));
    QCOMPARE(find(lines, QStringLiteral("有"))->under, QString()); // the third line does not rhyme
    const QString text = ui(*w).poemView->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("七绝 · 十三元韵 · 首句入韵 · 合律")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("入＝入声字")));
    QVERIFY(text.contains(QStringLiteral("韵脚下注韵部（平水韵）")));
    // Copying the poem copies none of it.
    ui(*w).selectAllAction->trigger();
    ui(*w).copyAction->trigger();
    QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("十三元")));
}

void TestRhymeMarks::enteringToneAndEitherToneHaveMarksOfTheirOwn() {
    show(QStringLiteral("春望"));
    const QList<QList<ShownChar>> lines = shownLines(ui(*w).poemView->document());
    // 国 白 月 木 别 are entering-tone characters (入声), 仄 in verse.
    for (const QString &c : {u"国"_qs, u"白"_qs, u"月"_qs, u"木"_qs, u"别"_qs}) {
        const ShownChar *shown = find(lines, c);
        QVERIFY2(shown && shown->under.startsWith(u'入') && shown->tone == u"仄", qPrintable(c));
    }
    QCOMPARE(find(lines, QStringLiteral("山"))->under, QString());
    // 胜 shēng "to bear", level; no break anywhere.
    const ShownChar *sheng = find(lines, QStringLiteral("胜"));
    QCOMPARE(sheng->reading, QStringLiteral("shēng"));
    QCOMPARE(sheng->tone, QStringLiteral("平"));
    for (const QList<ShownChar> &line : lines)
        for (const ShownChar &c : line)
            QVERIFY2(!c.fault, qPrintable(c.character));
    QVERIFY(ui(*w).poemView->toPlainText().contains(
        QStringLiteral("五律 · 十二侵韵 · 首句不入韵 · 合律")));
}

void TestRhymeMarks::huangHeLouBreaksInItsFirstAndFourthLines() {
    show(QStringLiteral("黄鹤楼"));
    const QList<QList<ShownChar>> lines = shownLines(ui(*w).poemView->document());
    QCOMPARE(lines.size(), 4);
    // Line 1: 乘 chéng "to ride" is level, as 人 is: 二四六 broken.
    const ShownChar *cheng = find(lines, QStringLiteral("乘"));
    QCOMPARE(cheng->reading, QStringLiteral("chéng"));
    QCOMPARE(cheng->tone, QStringLiteral("平"));
    QVERIFY(cheng->fault);
    // Line 4 (the second line of the second row): 空悠悠, three level characters at its end.
    const QList<ShownChar> &second = lines[1];
    int at = 0;
    while (at < second.size() && second[at].character != u"白")
        ++at;
    QVERIFY(at + 6 < second.size());
    QCOMPARE(second[at + 4].character, QStringLiteral("空"));
    QVERIFY(second[at + 4].fault && second[at + 5].fault && second[at + 6].fault);
    QVERIFY(ui(*w).poemView->toPlainText().contains(QStringLiteral("七律 · 十一尤韵")));
}

void TestRhymeMarks::anEitherToneRhymeTakesTheLevelReading() {
    show(QStringLiteral("月夜"));
    const QList<QList<ShownChar>> lines = shownLines(ui(*w).poemView->document());
    const ShownChar *kan = find(lines, QStringLiteral("看"));
    QCOMPARE(kan->reading, QStringLiteral("kān"));
    QCOMPARE(kan->tone, QStringLiteral("平"));
    QCOMPARE(kan->under, QStringLiteral("十四寒"));
}

void TestRhymeMarks::ciShowsItsSectionsAndWhereTheRhymeChanges() {
    show(QStringLiteral("菩萨蛮·平林漠漠烟如织"));
    const QList<QList<ShownChar>> lines = shownLines(ui(*w).poemView->document());
    QCOMPARE(find(lines, QStringLiteral("织"))->under, QStringLiteral("入\n第十七部"));
    QCOMPARE(find(lines, QStringLiteral("碧"))->under, QStringLiteral("入\n第十七部"));
    QCOMPARE(find(lines, QStringLiteral("愁"))->under, QStringLiteral("第十二部"));
    // 楼 starts the second rhyme, 立 the third, 程 the fourth.
    QCOMPARE(lines[1][4].character, QStringLiteral("楼"));
    QCOMPARE(lines[1][4].under, QStringLiteral("第十二部\n换韵"));
    QCOMPARE(find(lines, QStringLiteral("程"))->under, QStringLiteral("第十一部\n换韵"));
    QVERIFY(ui(*w).poemView->toPlainText().contains(QStringLiteral("词林正韵第十七部 · 换韵3次")));
}

// 左右流之 / 寤寐求之: the rhyme is 流 and 求 (十一尤, with 鸠 洲 逑), the particle 之 after
// them is none; the group stands under the rhyme, not under the line's last character.
void TestRhymeMarks::aRhymeBeforeAParticleHasItsGroupUnderIt() {
    show(QStringLiteral("采荇"));
    const QList<QList<ShownChar>> lines = shownLines(ui(*w).poemView->document());
    QCOMPARE(lines.size(), 2);
    const QList<ShownChar> &second = lines[1];
    QStringList under;
    for (const ShownChar &c : second)
        if (!c.under.isEmpty() && c.under != u"入") // 淑 is of the entering tone
            under.append(c.character + u':' + c.under);
    QCOMPARE(under, (QStringList{u"流:十一尤"_qs, u"求:十一尤"_qs}));
    QVERIFY(!ui(*w).poemView->toPlainText().contains(QStringLiteral("换韵")));
}

// The fixture's 关雎 (诗经, 先秦): readings and tones under every character, no group, no 换韵.
void TestRhymeMarks::shijingShowsReadingsAndNoRhymeBookVerdict() {
    show(QStringLiteral("关雎"));
    const QList<QList<ShownChar>> lines = shownLines(ui(*w).poemView->document());
    QVERIFY(!lines.isEmpty());
    for (const QList<ShownChar> &line : lines)
        for (const ShownChar &c : line) {
            if (c.character.size() != 1 || c.character.front().script() != QChar::Script_Han)
                continue;
            QVERIFY2(!c.reading.isEmpty() && !c.tone.isEmpty(), qPrintable(c.character));
            QVERIFY2(c.under.isEmpty() || c.under == u"入", qPrintable(c.character + c.under));
        }
    const QString text = ui(*w).poemView->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("唐以前作品，不以平水韵论")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("换韵")));
    QVERIFY(!text.contains(QStringLiteral("韵脚下注韵部")));
}

void TestRhymeMarks::thePageShowsWhatAnalysePrints_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("七绝") << QStringLiteral("清明");
    QTest::newRow("五律 with either tones") << QStringLiteral("月夜");
    // 春 before a closing quote and a full stop ends its sentence, and rhymes with 新.
    QTest::newRow("old-style, quoted") << QStringLiteral("问归");
    QTest::newRow("ci") << QStringLiteral("菩萨蛮·平林漠漠烟如织");
}

// The page and molan --analyse read a work one way: each Han character's reading, tone and
// break, each line's rhyme and the summary are the same.
void TestRhymeMarks::thePageShowsWhatAnalysePrints() {
    QFETCH(QString, title);
    const qint64 id = show(title);
    QVERIFY(id > 0);
    QProcess molan;
    molan.setWorkingDirectory(m_dir->path());
    molan.start(QStringLiteral(MOLAN_PATH), {QStringLiteral("--analyse"), QString::number(id)});
    QVERIFY(molan.waitForFinished(30000) && molan.exitCode() == 0);
    const QJsonObject work = QJsonDocument::fromJson(molan.readAllStandardOutput()).object();
    QVERIFY(!work.isEmpty());

    QList<ShownChar> shown;
    for (const QList<ShownChar> &line : shownLines(ui(*w).poemView->document()))
        for (const ShownChar &c : line)
            if (c.character.size() == 1 && c.character.front().script() == QChar::Script_Han)
                shown.append(c);
    qsizetype at = 0;
    for (const QJsonValue &lineValue : work.value("lines").toArray()) {
        const QJsonObject line = lineValue.toObject();
        const QJsonArray chars = line.value("chars").toArray();
        for (qsizetype k = 0; k < chars.size(); ++k, ++at) {
            QVERIFY(at < shown.size());
            const QJsonObject c = chars[k].toObject();
            const ShownChar &on = shown[at];
            QCOMPARE(on.character, c.value("char").toString());
            QCOMPARE(on.reading, c.value("pinyin").toString());
            QCOMPARE(on.tone, c.value("tone").toString());
            QCOMPARE(on.fault, !c.value("break").toString().isEmpty());
            // Under the line's last character its rhyme's group, or none.
            const QString group = line.value("rhyme").toObject().value("group").toString();
            const int groupAt = c.value("entering").toBool() ? 1 : 0; // after 入
            if (k + 1 == chars.size())
                QCOMPARE(on.under.section(u'\n', groupAt, groupAt), group);
        }
    }
    QCOMPARE(at, shown.size());
    QVERIFY(ui(*w).poemView->toPlainText().contains(work.value("summary").toString()));
}

QTEST_MAIN(TestRhymeMarks)
#include "tst_rhymemarks.moc"
