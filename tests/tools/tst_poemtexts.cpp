// The builder's poems in several texts: which texts of the collections are one poem, which
// of them comes first, and the side tables that say so; nothing is left out.
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "tests/common/datasetcopy.h"
#include "tests/common/fixture.h"
#include "tools/builder/build.h"
#include "tools/builder/copies.h"

#include <QTest>

namespace {

using fixture::rows;

QJsonObject ci(const char *author, const char *tune, const QStringList &lines) {
    return {{QStringLiteral("author"), QString::fromUtf8(author)},
            {QStringLiteral("rhythmic"), QString::fromUtf8(tune)},
            {QStringLiteral("paragraphs"), QJsonArray::fromStringList(lines)}};
}

} // namespace

class TestPoemTexts : public QObject {
    Q_OBJECT
  private slots:
    void onePoemOrTwo_data();
    void onePoemOrTwo();
    void initTestCase();
    void nothingIsLeftOut();
    void anthologysTextTakesThePoemsFirstId();
    void poemsOfOneTitleStayApart();
    void nearCopiesInOneCollectionStayApart();
    void mainTextComesFirstByFame();
    void everyWorkNamesItsCollections();
    void poetsKeepTheOrderOfReading();

  private:
    QString idOf(const QString &title, const QString &firstClause);
    DataSetCopy m_data;
    QTemporaryDir m_out;
    BuildSummary m_summary;
    std::unique_ptr<Connection> m_index;
};

void TestPoemTexts::onePoemOrTwo_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("alike");
    QTest::newRow("静夜思: two characters of twenty")
        << "床前看月光，疑是地上霜。举头望山月，低头思故乡。"
        << "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。" << true;
    QTest::newRow("登高: four of fifty-six")
        << "风急天高猨啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江衮衮来。万里悲秋常作客，"
           "百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒桮。"
        << "风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。万里悲秋常作客，"
           "百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。"
        << true;
    QTest::newRow("three of twenty") << "床前看月光，疑是地上霜。举头望山月，低头思故乡。"
                                     << "床前明月光，疑是地下霜。举头望明月，低头思故乡。" << false;
    QTest::newRow("a character more")
        << "白日依山尽，黄河入海流。欲穷千里目，更上一层楼。"
        << "白日依山尽，黄河入海流。欲穷千里目，更上一层高楼。" << true;
    QTest::newRow("a note in brackets inside the text")
        << "故人西辞黄鹤楼，烟花三月下扬州。孤帆远影碧空尽，惟见长江天际流。"
        << "故人西辞黄鹤楼，烟花三月下扬州。孤帆远影碧空尽，唯见长江天际流。 (唯 通：惟)" << true;
    QTest::newRow("another poem of the title")
        << "岱宗夫如何，齐鲁青未了。造化钟神秀，阴阳割昏晓。"
        << "南岳配朱鸟，秩礼自百王。欻吸领地灵，鸿洞半炎方。" << false;
    QTest::newRow("half the poem") << "白日依山尽，黄河入海流。"
                                   << "白日依山尽，黄河入海流。欲穷千里目，更上一层楼。" << false;
}

void TestPoemTexts::onePoemOrTwo() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, alike);
    QCOMPARE(copies::alike(copies::charactersOf(a), copies::charactersOf(b)), alike);
    QCOMPARE(copies::alike(copies::charactersOf(b), copies::charactersOf(a)), alike);
}

void TestPoemTexts::initTestCase() {
    // 杜甫's 望岳 three times in 全唐诗, three poems (岱宗, 南岳, 西岳), and 水墨唐诗's text of
    // the first with other characters in three places (蕩, 層 and 衆, two of which simplify
    // alike). 水墨唐诗's 从军行 is 全唐诗's 出塞 under another title with one character
    // changed, and no count of its own. Two ci of 宋词 differ in one character only.
    using W = DataSetCopy;
    m_data.append(
        QStringLiteral("quantangshi/poet.tang.1000.json"),
        {W::work("杜甫", "望嶽",
                 {"岱宗夫如何，齊魯青未了。", "造化鍾神秀，陰陽割昏曉。",
                  "盪胸生曾雲，決眥入歸鳥。", "會當凌絕頂，一覽眾山小。"}),
         W::work("杜甫", "望嶽", {"南嶽配朱鳥，秩禮自百王。", "欻吸領地靈，鴻洞半炎方。"}),
         W::work("杜甫", "望嶽",
                 {"西嶽崚嶒竦處尊，諸峰羅立如兒孫。", "安得仙人九節杖，拄到玉女洗頭盆。"})});
    // 全唐诗 holds 徐铉's 赋得霍将军辞第 of the Song poems with a character less: the Song
    // poems' text, the more complete, is the main text and takes 全唐诗's place.
    m_data.append(QStringLiteral("quantangshi/poet.tang.200.json"),
                  {W::work("徐鉉", "賦得霍將軍辭第",
                           {"漢將承恩久，圖勳肯顧私。", "匈奴猶未滅，安用以家爲。",
                            "郢匠雖聞詔，衡門竟不移。", "寧煩張老頌，無待晏嬰辭。",
                            "甲乙人徒費，親鄰我自持。", "悠悠千載下，長作帥臣。"})});
    m_data.append(
        QStringLiteral("shuimotangshi/shuimotangshi.json"),
        {W::work("杜甫", "望嶽",
                 {"岱宗夫如何，齊魯青未了。造化鍾神秀，陰陽割昏曉。",
                  "蕩胸生層雲，決眥入歸鳥。會當凌絕頂，一覽衆山小。"}),
         W::work("王昌齡", "從軍行",
                 {"秦時明月漢家關，萬里長征人未還。", "但使龍城飛將在，不教胡馬度陰山。"})});
    m_data.append(QStringLiteral("songci/ci.song.0.json"),
                  {ci("史浩", "花舞", {"貴客之名從此有。多謝風流，飛馭陪尊酒。持此一卮同劝後。"}),
                   ci("史浩", "花舞", {"嘉客之名從此有。多謝風流，飛馭陪尊酒。持此一卮同劝後。"})});
    m_summary = buildCatalogue(m_data.dir.path(), m_out.path(), buildconfig::catalogueKey);
    m_index = std::make_unique<Connection>(m_out.filePath(QStringLiteral("sici.idb")));
    m_index->setEncryptionKey(buildconfig::catalogueKey);
}

QString TestPoemTexts::idOf(const QString &title, const QString &firstClause) {
    Connection content(m_out.filePath(QStringLiteral("sici.dbf")));
    const QStringList texts = rows(content, "select id, nr from sici");
    const QStringList titled =
        rows(*m_index, "select id from sici where tm = '" + fixture::gbk(title) + "'");
    for (const QString &row : texts) {
        const QString id = row.section(u'|', 0, 0);
        if (titled.contains(id) && row.section(u'|', 1).startsWith(firstClause))
            return id;
    }
    return {};
}

void TestPoemTexts::nothingIsLeftOut() {
    // The fixture's 24 works and the 8 added: every text stays a work of its own.
    QCOMPARE(m_summary.works, 32);
    QCOMPARE(rows(*m_index, "select count(*) from sici"), QStringList{"32"});
    QCOMPARE(m_summary.poemsWithTexts, 3);
    QCOMPARE(m_summary.textsOfThesePoems, 6);
}

void TestPoemTexts::anthologysTextTakesThePoemsFirstId() {
    // 水墨唐诗's 望岳 is read after 全唐诗's; it takes the place 全唐诗's text had.
    const QString school =
        idOf(QStringLiteral("望岳"),
             QStringLiteral("岱宗夫如何，齐鲁青未了。造化钟神秀，阴阳割昏晓。\r\n荡胸生层云"));
    const QString other =
        idOf(QStringLiteral("望岳"), QStringLiteral("岱宗夫如何，齐鲁青未了。\r\n"));
    QVERIFY(!school.isEmpty() && !other.isEmpty());
    QVERIFY(school.toInt() < other.toInt());
    QCOMPARE(rows(*m_index,
                  "select id, zb from sici_zb where zb = " + school.toLatin1() + " order by id"),
             (QStringList{school + '|' + school, other + '|' + school}));
    // The copy under another title: 水墨唐诗's 从军行 before 全唐诗's 出塞.
    const QString chosen = idOf(QStringLiteral("从军行"), QStringLiteral("秦时明月汉家关"));
    const QString copy = idOf(QStringLiteral("出塞"), QStringLiteral("秦时明月汉时关"));
    QVERIFY(chosen.toInt() < copy.toInt());
    QCOMPARE(rows(*m_index,
                  "select id, zb from sici_zb where zb = " + chosen.toLatin1() + " order by id"),
             (QStringList{chosen + '|' + chosen, copy + '|' + chosen}));
}

void TestPoemTexts::poemsOfOneTitleStayApart() {
    for (const QString &opening : {QStringLiteral("南岳配朱鸟"), QStringLiteral("西岳崚嶒")}) {
        const QString id = idOf(QStringLiteral("望岳"), opening);
        QVERIFY(!id.isEmpty());
        QCOMPARE(rows(*m_index, "select zb from sici_zb where id = " + id.toLatin1()),
                 QStringList());
    }
}

void TestPoemTexts::nearCopiesInOneCollectionStayApart() {
    const QStringList ci = rows(*m_index, "select id from sici where zz = '" +
                                              fixture::gbk(QStringLiteral("史浩")) + "'");
    QCOMPARE(ci.size(), 2);
    QCOMPARE(rows(*m_index,
                  "select count(*) from sici_zb where id in (" + ci.join(u',').toLatin1() + ')'),
             QStringList{"0"});
}

void TestPoemTexts::mainTextComesFirstByFame() {
    // rank/ counts 出塞, not 从军行, whose opening differs: the main text takes its figure,
    // raised by what singles the poem out, which puts it first in fame order too. The other
    // text keeps the counts alone: the choice is the poem's, counted once.
    const QString chosen = idOf(QStringLiteral("从军行"), QStringLiteral("秦时明月汉家关"));
    const QString copy = idOf(QStringLiteral("出塞"), QStringLiteral("秦时明月汉时关"));
    const QStringList figures =
        rows(*m_index, "select rd from fame where id in (" + chosen.toLatin1() + ',' +
                           copy.toLatin1() + ") order by id");
    QCOMPARE(figures.size(), 2);
    QVERIFY(figures[1].toInt() > 0);
    QVERIFY2(figures[0].toInt() > figures[1].toInt(), qPrintable(figures.join(u' ')));
    QCOMPARE(rows(*m_index, "select id from sici_rd where id in (" + chosen.toLatin1() + ',' +
                                copy.toLatin1() + ") order by pm"),
             (QStringList{chosen, copy}));
}

void TestPoemTexts::everyWorkNamesItsCollections() {
    QCOMPARE(rows(*m_index, "select count(*) from sici_jj"), QStringList{"32"});
    // 送友人 is in 全唐诗 and, character for character, in 水墨唐诗: one work, both named.
    QCOMPARE(rows(*m_index, "select j.jj from sici s join sici_jj j on j.id = s.id where s.tm = '" +
                                fixture::gbk(QStringLiteral("送友人")) + "'"),
             QStringList{"全唐诗、水墨唐诗"});
    QCOMPARE(
        rows(*m_index, "select jj from sici_jj where id = " +
                           idOf(QStringLiteral("从军行"), QStringLiteral("秦时明月")).toLatin1()),
        QStringList{"水墨唐诗"});
    QCOMPARE(rows(*m_index, "select jj from sici_jj where id = " +
                                idOf(QStringLiteral("题壁"), QString()).toLatin1()),
             QStringList{"千家诗、全宋诗"});
}

void TestPoemTexts::poetsKeepTheOrderOfReading() {
    // The more complete text of the Song poems is the main text, at 全唐诗's place.
    const QString song = idOf(QStringLiteral("赋得霍将军辞第"), QString());
    QCOMPARE(rows(*m_index, "select nd from sici where id = " + song.toLatin1()),
             QStringList{"宋"});
    QCOMPARE(rows(*m_index, "select count(*) from sici_zb where zb = " + song.toLatin1()),
             QStringList{"2"});
    // Yet the poets are in the order the collections name them, as without the copy: 徐铉 of
    // 唐 where 全唐诗 names him, of 宋 where the Song poems do.
    Connection fixtureIndex(fixture::catalogueDir() + QStringLiteral("/sici.idb"));
    fixtureIndex.setEncryptionKey(buildconfig::catalogueKey);
    QStringList poets = rows(*m_index, "select zz, nd from poet order by rowid");
    QVERIFY(poets.indexOf("徐铉|唐") >= 0 &&
            poets.indexOf("徐铉|唐") < poets.indexOf("温庭筠|五代"));
    poets.removeAll("徐铉|唐");
    poets.removeAll("史浩|宋");
    QCOMPARE(poets, rows(fixtureIndex, "select zz, nd from poet order by rowid"));
}

QTEST_MAIN(TestPoemTexts)
#include "tst_poemtexts.moc"
