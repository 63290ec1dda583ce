// The words of the window's dynasty, genre and category lists against the builder: for
// every word, the builder's rules give it to a work, and the window's search with that word
// finds the work in a catalogue the builder's writer made.
#include "base/gbk.h"
#include "base/wordlists.h"
#include "buildconfig.h"
#include "service/catalogue.h"
#include "tests/common/fixture.h"
#include "tools/builder/catalogwriter.h"
#include "tools/builder/classify.h"
#include "tools/builder/sources.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lines of five and seven characters, as the genre rules count them.
const QString five4 = QStringLiteral("一二三四五，一二三四五。一二三四五，一二三四五。");
const QString seven4 =
    QStringLiteral("一二三四五六七，一二三四五六七。一二三四五六七，一二三四五六七。");
// Regulated verse as poets wrote it: the genre of a poem of that shape without a label is
// the form its text keeps, as the reading mode reads it.
const QString meiHua = QStringLiteral("墙角数枝梅，凌寒独自开。遥知不是雪，为有暗香来。");
const QString qingMing =
    QStringLiteral("清明时节雨纷纷，路上行人欲断魂。借问酒家何处有，牧童遥指杏花村。");
const QString chunWang = QStringLiteral("国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。"
                                        "烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。");
const QString dengGao =
    QStringLiteral("风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。"
                   "万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。");
// 钱起 省试湘灵鼓瑟, a 五排 of twelve lines.
const QString xiangLing = QStringLiteral("善鼓云和瑟，常闻帝子灵。冯夷空自舞，楚客不堪听。"
                                         "苦调凄金石，清音入杳冥。苍梧来怨慕，白芷动芳馨。"
                                         "流水传潇浦，悲风过洞庭。曲终人不见，江上数峰青。");

struct Example {
    WorkFacts facts;
    QString era; // for a dynasty: the era name an anthology gives
};

// One example per word that the builder's rules turn into that word.
Example exampleFor(const QString &list, const QString &word) {
    const auto poem = [](const QString &title, const QString &text, const QStringList &tags = {},
                         const QString &strains = {}) {
        return Example{WorkFacts{WorkKind::Poem, title, text, tags, strains}, {}};
    };
    if (list == QLatin1String("dynasty")) {
        static const QHash<QString, QString> eras = {
            {"秦", "先秦"}, {"汉", "兩漢"},   {"魏晋", "魏晉"}, {"南北", "南北朝"},
            {"隋", "隋"},   {"唐", "唐代"},   {"五代", "南唐"}, {"宋", "北宋"},
            {"辽", "遼"},   {"金", "金"},     {"元", "元代"},   {"明", "明代"},
            {"清", "清代"}, {"近代", "近代"}, {"现代", "當代"}};
        return Example{{}, eras.value(word)};
    }
    if (list == QLatin1String("genre")) {
        static const QHash<QString, Example> genres = {
            {"五律", poem("", chunWang)},
            {"七绝", poem("", qingMing)},
            {"七律", poem("", dengGao)},
            {"五古", poem("", five4 + five4 + five4)},
            {"乐府", poem("", five4, {"乐府"})},
            {"五排", poem("", xiangLing)},
            {"五绝", poem("", meiHua)},
            {"七古", poem("", seven4 + seven4 + seven4)},
            {"杂言", poem("", "一二三，一二三四五。")},
            {"散曲", Example{WorkFacts{WorkKind::Qu, "", five4, {}, {}}, {}}},
            {"七言", poem("", seven4 + seven4.left(16))},
            {"四古", poem("", "关关雎鸠，在河之洲。")},
            {"五言", poem("", five4.left(12))},
            {"七排", poem("排律", seven4 + seven4 + seven4)},
            {"六古", poem("", "一二三四五六，一二三四五六。")}};
        return genres.value(word);
    }
    static const QHash<QString, QString> titles = {{"怀古", "越中览古"},
                                                   {"记时", "春夜喜雨"},
                                                   {"静物", "咏柳"},
                                                   {"动物", "孤雁"},
                                                   {"酬赠", "赠汪伦"},
                                                   {"答谢", "答李浣"},
                                                   {"边塞", "出塞"},
                                                   {"送别", "送杜少府之任蜀州"},
                                                   {"记景", "晚晴"},
                                                   {"记物", "咏鹅"},
                                                   {"题物", "题西林壁"},
                                                   {"记人", "少年行"},
                                                   {"代简", "夜雨寄北"},
                                                   {"论政", "讽谏"},
                                                   {"留别", "留别王维"},
                                                   {"记兵", "兵车行"},
                                                   {"记事", "琵琶行"},
                                                   {"人民", "卖炭翁"},
                                                   {"怀人", "九月九日忆山东兄弟"},
                                                   {"题画", "题画山水"},
                                                   {"记游", "寻隐者不遇"},
                                                   {"抒怀", "自遣"},
                                                   {"论人生", "劝学"}};
    static const QHash<QString, QStringList> tags = {
        {"山水", {"洞庭湖"}}, {"羁旅", {"思乡"}}, {"田园", {"田园"}}, {"闺情", {"闺怨"}}};
    if (tags.contains(word))
        return poem("", five4, tags.value(word));
    return poem(titles.value(word), five4);
}

QString ruleResult(const QString &list, const Example &example) {
    if (list == QLatin1String("dynasty"))
        return dynastyOfEra(example.era, QString());
    if (list == QLatin1String("genre"))
        return genreOf(example.facts);
    return categoryOf(example.facts);
}

} // namespace

class TestWordLists : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyWordIsMadeByTheBuilderAndFound_data();
    void everyWordIsMadeByTheBuilderAndFound();

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<Catalogue> m_catalogue;
};

// One work per word, its values as the builder's rules give them, written by the builder's
// writer.
void TestWordLists::initTestCase() {
    QVERIFY(m_dir.isValid());
    std::vector<CatalogueWork> works;
    const auto add = [&works](const QString &list, const QStringList &words) {
        for (const QString &word : words) {
            const QString made = ruleResult(list, exampleFor(list, word));
            CatalogueWork work;
            work.tm = gbk::encode(list + word);
            work.zz = gbk::encode(QStringLiteral("作者"));
            work.nd = gbk::encode(list == QLatin1String("dynasty") ? made : QStringLiteral("无"));
            work.tc = gbk::encode(list == QLatin1String("genre") ? made : QStringLiteral("无"));
            work.lb = gbk::encode(list == QLatin1String("category") ? made : QStringLiteral("无"));
            work.nr = gbk::encode(QStringLiteral("一二三四五。"));
            works.push_back(work);
        }
    };
    add(QStringLiteral("dynasty"), wordlists::dynasties());
    add(QStringLiteral("genre"), wordlists::genres());
    add(QStringLiteral("category"), wordlists::categories());
    writeCatalogue(m_dir.path(), buildconfig::catalogueKey, works, {}, "readme");
    QDir::setCurrent(m_dir.path());
    m_catalogue = std::make_unique<Catalogue>();
    m_catalogue->openContent();
    m_catalogue->openIndex();
}

void TestWordLists::everyWordIsMadeByTheBuilderAndFound_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("word");
    for (const QString &word : wordlists::dynasties())
        QTest::newRow(qPrintable("dynasty " + word)) << QStringLiteral("dynasty") << word;
    for (const QString &word : wordlists::genres())
        QTest::newRow(qPrintable("genre " + word)) << QStringLiteral("genre") << word;
    for (const QString &word : wordlists::categories())
        QTest::newRow(qPrintable("category " + word)) << QStringLiteral("category") << word;
}

void TestWordLists::everyWordIsMadeByTheBuilderAndFound() {
    QFETCH(QString, list);
    QFETCH(QString, word);
    // The builder's rules give the word (a dynasty: one its filter text matches, as 先秦
    // for 秦 and 南北朝 for 南北).
    const QString made = ruleResult(list, exampleFor(list, word));
    if (list == QLatin1String("dynasty"))
        QVERIFY2(made.contains(wordlists::dynastyFilterText(word)), qPrintable(made));
    else
        QCOMPARE(made, word);

    // The window's search with the word finds that work, and only where the word is meant:
    // 五律 does not find 五排, 记物 does not find 题物.
    indexsql::AdvancedConditions conditions;
    (list == QLatin1String("dynasty") ? conditions.dynasty
     : list == QLatin1String("genre") ? conditions.genre
                                      : conditions.category) = gbk::encode(word);
    QVERIFY(m_catalogue->advancedSearch(conditions).found);
    Query &results = m_catalogue->list(Catalogue::List::Results);
    QStringList titles;
    for (; !results.eof(); results.next())
        titles.append(gbk::decode(results.fieldByName(gbk::encode(u"作品"))));
    QCOMPARE(titles, QStringList{list + word});
}

QTEST_GUILESS_MAIN(TestWordLists)
#include "tst_wordlists.moc"
