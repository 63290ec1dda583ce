// Readings and tones by the sense of a character of two readings or two tones, as school
// editions, 古汉语常用字字典 and the rhyme book give them: the classical words that set a
// reading, the pause of a verse line that no modern word crosses, and the tone a sense or a
// rhyme takes whatever the data set marks.
#include "pinyin/analysis.h"
#include "pinyin/annotator.h"

#include <QTest>

namespace {

QString readingsOf(const QString &text) {
    QStringList out;
    for (const pinyin::Syllable &s : pinyin::Annotator::standard().annotate(text))
        if (!s.reading.isEmpty())
            out.append(s.reading);
    return out.join(u' ');
}

// The work read with every Han character marked in the tone given by the data set, so that
// a tone the data set's mark decided shows as that tone.
analysis::Analysis analysedWithDataTones(const QString &genre, const QString &text,
                                         tone::Class marked) {
    const std::vector<tone::Class> tones(size_t(text.size()), marked);
    return analysis::analyse({1, QStringLiteral("题"), QStringLiteral("作者"), genre},
                             analysis::linesOf(text, tones, nullptr));
}

const analysis::Char *find(const analysis::Analysis &a, const QString &character) {
    for (const analysis::Line &line : a.lines)
        for (const analysis::Char &c : line.chars)
            if (c.character == character)
                return &c;
    return nullptr;
}

} // namespace

class TestSenses : public QObject {
    Q_OBJECT
  private slots:
    void readingsBySense_data();
    void readingsBySense();
    void noDictionaryWordCrossesTheLinesPause_data();
    void noDictionaryWordCrossesTheLinesPause();
    void toneBySenseNotByTheDataSet_data();
    void toneBySenseNotByTheDataSet();
    void aFirstLineReadInTheOtherToneDoesNotRhyme();
    void aFirstLineRhymesInItsGroupsReadingWhereThePatternsLetIt();
};

// Each row: a text and its readings as school editions or the dictionaries print them.
void TestSenses::readingsBySense_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readings");
    // 傍 páng as 旁 "side" (古汉语常用字字典), bàng "to lean on, near".
    QTest::newRow("道傍 兵车行") << "道傍过者问行人"
                                 << "dào páng guò zhě wèn xíng rén";
    QTest::newRow("傍人 others") << "傍人"
                                 << "páng rén";
    QTest::newRow("也傍桑阴 near") << "也傍桑阴学种瓜"
                                   << "yě bàng sāng yīn xué zhòng guā";
    // 调 diào "tune", tiáo "to tune".
    QTest::newRow("千年调 the tune") << "千年调"
                                     << "qiān nián diào";
    QTest::newRow("古调 an old tune") << "古调虽自爱"
                                      << "gǔ diào suī zì ài";
    QTest::newRow("调素琴 陋室铭") << "可以调素琴"
                                   << "kě yǐ tiáo sù qín";
    // 行 xìng "conduct"; xíng "to go" where 言 and 行 are two phrases.
    QTest::newRow("言行 conduct") << "言行"
                                  << "yán xìng";
    QTest::newRow("莫言行路难") << "莫言行路难"
                                << "mò yán xíng lù nán";
    // 长相 of 长相思 is "long, each other", never the modern "looks".
    QTest::newRow("长相思") << "长相思"
                            << "cháng xiāng sī";
    QTest::newRow("下言长相忆") << "下言长相忆"
                                << "xià yán cháng xiāng yì";
    QTest::newRow("累累 in clusters") << "累累若丧家之狗"
                                      << "léi léi ruò sàng jiā zhī gǒu";
    QTest::newRow("出处 serve or retire") << "出处"
                                          << "chū chǔ";
    QTest::newRow("名岂文章著 旅夜书怀") << "名岂文章著"
                                         << "míng qǐ wén zhāng zhù";
    QTest::newRow("著 to put") << "小舟南浦著渔竿"
                               << "xiǎo zhōu nán pǔ zhuó yú gān";
    QTest::newRow("宁 how could 陈涉世家") << "王侯将相宁有种乎"
                                           << "wáng hóu jiàng xiàng nìng yǒu zhǒng hū";
    QTest::newRow("宁 at a line's head") << "宁辨花枝处"
                                         << "nìng biàn huā zhī chù";
    QTest::newRow("宁 at peace") << "四海安宁"
                                 << "sì hǎi ān níng";
    QTest::newRow("生当作人杰 夏日绝句") << "生当作人杰"
                                         << "shēng dāng zuò rén jié";
    QTest::newRow("渔父 屈原") << "渔父"
                               << "yú fǔ";
    QTest::newRow("便宜 expedient") << "便宜行事"
                                    << "biàn yí xíng shì";
    QTest::newRow("哀乐 sorrow and joy") << "哀乐"
                                         << "āi lè";
    QTest::newRow("为问 on one's behalf") << "为问"
                                          << "wèi wèn";
    QTest::newRow("为说 to tell") << "为说病弥年"
                                  << "wèi shuō bìng mí nián";
    // 兴 xìng "mood" in its words, xīng "to rise" by itself (山坡羊 潼关怀古).
    QTest::newRow("兴 mood") << "偷闲兴未足"
                             << "tōu xián xìng wèi zú";
    QTest::newRow("秋兴 杜甫") << "秋兴八首"
                               << "qiū xìng bā shǒu";
    QTest::newRow("兴 to rise") << "兴，百姓苦"
                                << "xīng bǎi xìng kǔ";
    // 种 zhòng "to plant" leads its line; zhǒng "kind" in its words.
    QTest::newRow("种 to plant") << "种此双截肪"
                                 << "zhòng cǐ shuāng jié fáng";
    QTest::newRow("种种 all kinds") << "种种"
                                    << "zhǒng zhǒng";
    // Senses ci keep apart from modern usage, as 现代汉语词典 (its 〈书〉 readings) and school
    // editions print them.
    QTest::newRow("幢 banner") << "幢幡"
                               << "chuáng fān";
    QTest::newRow("幢 counts buildings") << "一幢楼房"
                                         << "yī zhuàng lóu fáng";
    QTest::newRow("拚 to risk 晏几道") << "当年拚却醉颜红"
                                       << "dāng nián pàn què zuì yán hóng";
    QTest::newRow("供 to supply 范成大") << "童孙未解供耕织"
                                         << "tóng sūn wèi jiě gōng gēng zhī";
    QTest::newRow("供奉 to offer") << "供奉"
                                   << "gòng fèng";
    QTest::newRow("占梦 to divine") << "占梦"
                                    << "zhān mèng";
    QTest::newRow("观 Taoist temple 刘禹锡") << "玄都观里桃千树"
                                             << "xuán dū guàn lǐ táo qiān shù";
    QTest::newRow("浪浪 离骚") << "沾余襟之浪浪"
                               << "zhān yú jīn zhī láng láng";
    QTest::newRow("溅溅 木兰诗") << "但闻黄河流水鸣溅溅"
                                 << "dàn wén huáng hé liú shuǐ míng jiān jiān";
    QTest::newRow("楚些 the particle") << "楚些"
                                       << "chǔ suò";
    QTest::newRow("呜咽 to sob") << "呜咽"
                                 << "wū yè";
    QTest::newRow("更 night watch") << "更漏子"
                                    << "gēng lòu zǐ";
    QTest::newRow("禁 to bear") << "禁受"
                                << "jīn shòu";
    QTest::newRow("随分 one's lot") << "随分"
                                    << "suí fèn";
    QTest::newRow("分明 stays fēn") << "有分明"
                                    << "yǒu fēn míng";
    QTest::newRow("和诗 to answer in verse") << "和诗"
                                             << "hè shī";
    QTest::newRow("重午 the double fifth") << "重午"
                                           << "chóng wǔ";
    QTest::newRow("重 again before a phrase") << "何日重相见"
                                              << "hé rì chóng xiāng jiàn";
    QTest::newRow("为 for before a pronoun") << "为渠一洗尘土"
                                             << "wèi qú yī xǐ chén tǔ";
    QTest::newRow("出将 as general") << "出将"
                                     << "chū jiàng";
    QTest::newRow("个中, not 中风") << "个中风味"
                                    << "gè zhōng fēng wèi";
    // The classical sense of a character whose modern reading is another word's
    // (古汉语常用字字典; 平水韵's group for the sense).
    QTest::newRow("钻燧 to bore") << "钻燧取火"
                                  << "zuān suì qǔ huǒ";
    // 朝菌 as 现代汉语词典 reads it (zhāojūn); its tone in verse is the 上声 of 十一轸 either way.
    QTest::newRow("朝菌 庄子") << "朝菌不知晦朔"
                               << "zhāo jūn bù zhī huì shuò";
    QTest::newRow("柁楼 rudder") << "柁楼"
                                 << "duò lóu";
    QTest::newRow("徵召 to summon") << "徵召"
                                    << "zhēng zhào";
    QTest::newRow("雨横 蝶恋花") << "雨横风狂三月暮"
                                 << "yǔ hèng fēng kuáng sān yuè mù";
    QTest::newRow("彭蠡 滕王阁序") << "响穷彭蠡之滨"
                                   << "xiǎng qióng péng lǐ zhī bīn";
    QTest::newRow("葑田 matted roots") << "葑田"
                                       << "fèng tián";
    QTest::newRow("屏居 to withdraw") << "屏居"
                                      << "bǐng jū";
    QTest::newRow("荠菜 鹧鸪天") << "春在溪头荠菜花"
                                 << "chūn zài xī tóu jì cài huā";
    QTest::newRow("幢幡 banners") << "幢幡"
                                  << "chuáng fān";
    QTest::newRow("吴王夫差") << "吴王夫差"
                              << "wú wáng fū chāi";
    QTest::newRow("腹便便") << "腹便便"
                            << "fù pián pián";
    QTest::newRow("温峤燃犀") << "温峤燃犀"
                              << "wēn jiào rán xī";
    QTest::newRow("强将 to force oneself") << "强将笑语"
                                           << "qiǎng jiāng xiào yǔ";
    QTest::newRow("占云 to divine") << "五日占云十日风"
                                    << "wǔ rì zhān yún shí rì fēng";
    QTest::newRow("占 to take, before 云根") << "自占云根结草庐"
                                             << "zì zhàn yún gēn jié cǎo lú";
    QTest::newRow("太华 韩愈 古意") << "太华峰头玉井莲"
                                    << "tài huà fēng tóu yù jǐng lián";
    QTest::newRow("贞观 the reign") << "贞观之治"
                                    << "zhēn guàn zhī zhì";
    QTest::newRow("溅溅 木兰诗") << "但闻黄河流水鸣溅溅"
                                 << "dàn wén huáng hé liú shuǐ míng jiān jiān";
    QTest::newRow("并刀 少年游") << "并刀如水"
                                 << "bīng dāo rú shuǐ";
    QTest::newRow("句陈 the star") << "句陈"
                                   << "gōu chén";
    QTest::newRow("荷笠 刘长卿") << "荷笠带斜阳"
                                 << "hè lì dài xié yáng";
    QTest::newRow("累臣 左传") << "累臣"
                               << "léi chén";
    QTest::newRow("传车 the post") << "传车"
                                   << "zhuàn chē";
    QTest::newRow("降王母 descends, not 降王") << "西望瑶池降王母"
                                               << "xī wàng yáo chí jiàng wáng mǔ";
    QTest::newRow("平反 to reverse") << "平反"
                                     << "píng fān";
    QTest::newRow("杰观 a tall tower") << "杰观"
                                       << "jié guàn";
    QTest::newRow("贺监 贺知章") << "贺监"
                                 << "hè jiàn";
}

void TestSenses::readingsBySense() {
    QFETCH(QString, text);
    QFETCH(QString, readings);
    QCOMPARE(readingsOf(text), readings);
}

// Lines of seven and five of the catalogue where a dictionary word would cross the pause
// after the second or fourth character; the words' readings are the dictionary's.
void TestSenses::noDictionaryWordCrossesTheLinesPause_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readings");
    QTest::newRow("苦多|相见, not 多相") << "离别苦多相见少"
                                         << "lí bié kǔ duō xiāng jiàn shǎo";
    QTest::newRow("人看|中秋, not 看中") << "万千人看中秋月"
                                         << "wàn qiān rén kàn zhōng qiū yuè";
    QTest::newRow("竹外|长江, not 外长") << "不知竹外长江近"
                                         << "bù zhī zhú wài cháng jiāng jìn";
    QTest::newRow("白首|相逢, not 首相") << "白首相逢十载尊"
                                         << "bái shǒu xiāng féng shí zǎi zūn";
    QTest::newRow("九华|山, not 华山") << "九华山下月微明"
                                       << "jiǔ huá shān xià yuè wēi míng";
    QTest::newRow("山中|风月, not 中风") << "山中风月水中天"
                                         << "shān zhōng fēng yuè shuǐ zhōng tiān";
    QTest::newRow("欲学|长生, not 学长") << "欲学长生诀"
                                         << "yù xué cháng shēng jué";
    // A word of whole feet crosses nothing: 村居's 草长莺飞, 蜀道难's 扪参历井.
    QTest::newRow("草长莺飞") << "草长莺飞二月天"
                              << "cǎo zhǎng yīng fēi èr yuè tiān";
    QTest::newRow("扪参历井") << "扪参历井仰胁息"
                              << "mén shēn lì jǐng yǎng xié xī";
}

void TestSenses::noDictionaryWordCrossesTheLinesPause() {
    QFETCH(QString, text);
    QFETCH(QString, readings);
    QCOMPARE(readingsOf(text), readings);
}

// Each row: a poem, a character and the tone of its sense in the rhyme book (and its
// reading where the row names one), the data set marking every character in the other tone.
void TestSenses::toneBySenseNotByTheDataSet_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QString>("reading");
    QTest::newRow("洞庭's 庭 九青") << "七绝"
                                    << "湖光秋月两相和，潭面无风镜未磨。\n"
                                       "遥望洞庭山水翠，白银盘里一青螺。"
                                    << "庭"
                                    << "平"
                                    << "tíng";
    QTest::newRow("西施's 施 四支") << "五古"
                                    << "西施越溪女，出自苎萝山。"
                                    << "施"
                                    << "平"
                                    << "shī";
    QTest::newRow("犹 十一尤") << "七绝"
                               << "烟笼寒水月笼沙，夜泊秦淮近酒家。\n"
                                  "商女不知亡国恨，隔江犹唱后庭花。"
                               << "犹"
                               << "平"
                               << "yóu";
    QTest::newRow("道傍's 傍 七阳") << "七古"
                                    << "道傍过者问行人"
                                    << "傍"
                                    << "平"
                                    << "páng";
    QTest::newRow("秋思's 思 四寘") << "七绝"
                                    << "中庭地白树栖鸦，冷露无声湿桂花。\n"
                                       "今夜月明人尽望，不知秋思落谁家。"
                                    << "思"
                                    << "仄"
                                    << "sī";
    QTest::newRow("不教's 教 三肴") << "七绝"
                                    << "秦时明月汉时关，万里长征人未还。\n"
                                       "但使龙城飞将在，不教胡马度阴山。"
                                    << "教"
                                    << "平"
                                    << "jiào";
    QTest::newRow("时论's 论 十四愿") << "七律"
                                      << "尔家最近魁三象，时论同归尺五天。"
                                      << "论"
                                      << "仄"
                                      << "lùn";
    QTest::newRow("折柳's 折 九屑") << "七绝"
                                    << "谁家玉笛暗飞声，散入春风满洛城。\n"
                                       "此夜曲中闻折柳，何人不起故园情。"
                                    << "折"
                                    << "仄"
                                    << "zhé";
    QTest::newRow("宁 nìng 九青") << "散文"
                                  << "王侯将相宁有种乎"
                                  << "宁"
                                  << "平"
                                  << "nìng";
    // One sense in a level and an oblique group of 平水韵 alike: either tone, whatever the
    // data set marks.
    QTest::newRow("那堪 五歌 and 二十哿") << "词"
                                          << "多情自古伤离别，更那堪冷落清秋节。"
                                          << "那"
                                          << "中"
                                          << "nǎ";
    QTest::newRow("稍 三肴 and 十九效") << "五古"
                                        << "稍稍雨侵竹，翻翻鹊惊丛。"
                                        << "稍"
                                        << "中"
                                        << "shāo";
    QTest::newRow("燎 二萧 and 十七筱") << "散文"
                                        << "星星之火，可以燎原。"
                                        << "燎"
                                        << "中"
                                        << "liáo";
    QTest::newRow("祲 十二侵 and 二十七沁") << "五古"
                                            << "妖祲犹未灭，关塞苦多虞。"
                                            << "祲"
                                            << "中"
                                            << "jìn";
    QTest::newRow("聴 九青 and 二十五径") << "五古"
                                          << "倚杖柴门外，临风聴暮蝉。"
                                          << "聴"
                                          << "中"
                                          << "tīng";
    QTest::newRow("跳 二萧 and 十八啸") << "七绝"
                                        << "黑云翻墨未遮山，白雨跳珠乱入船。"
                                        << "跳"
                                        << "中"
                                        << "tiào";
    QTest::newRow("尚书's 尚 七阳 and 二十三漾") << "五律"
                                                 << "闻说荆南马，尚书玉腕骝。"
                                                 << "尚"
                                                 << "中"
                                                 << "shàng";
    QTest::newRow("中兴's 中 一东 and 一送") << "五律"
                                             << "路有论冤谪，言皆在中兴。"
                                             << "中"
                                             << "中"
                                             << "zhōng";
    QTest::newRow("胡为's 为 四支 and 四寘") << "五律"
                                             << "带甲满天地，胡为君远行。"
                                             << "为"
                                             << "中"
                                             << "wèi";
    QTest::newRow("旋 一先 and 十七霰") << "五律"
                                        << "剧谈频翦烛，久坐旋更衣。"
                                        << "旋"
                                        << "中"
                                        << "xuán";
    QTest::newRow("几 at a rhyme of 五微") << "五律"
                                           << "不死良难学，全生或可几。茶随东客到，药附广船归。"
                                              "棋倦收成败，书慵卷是非。关心无杂虑，魂梦入精微。"
                                           << "几"
                                           << "平"
                                           << "jī";
    // One sense in both tones of the rhyme book (广韵 glosses them alike): either tone.
    QTest::newRow("花钿's 钿 一先 and 十七霰") << "七古"
                                               << "花钿委地无人收"
                                               << "钿"
                                               << "中"
                                               << "diàn";
    QTest::newRow("海峤's 峤 二萧 and 十八啸") << "五古"
                                               << "扬帆海峤东"
                                               << "峤"
                                               << "中"
                                               << "qiáo";
    QTest::newRow("拚's either tone 晏几道") << "七古"
                                             << "当年拚却醉颜红"
                                             << "拚"
                                             << "中"
                                             << "pàn";
    QTest::newRow("朝菌's 菌 十一轸") << "散文"
                                      << "朝菌不知晦朔"
                                      << "菌"
                                      << "仄"
                                      << "jūn";
}

void TestSenses::toneBySenseNotByTheDataSet() {
    QFETCH(QString, genre);
    QFETCH(QString, text);
    QFETCH(QString, character);
    QFETCH(QString, tone);
    QFETCH(QString, reading);
    const tone::Class other = tone == u"平" ? tone::Class::Oblique : tone::Class::Level;
    const analysis::Analysis a = analysedWithDataTones(genre, text, other);
    const analysis::Char *c = find(a, character);
    QVERIFY(c);
    QCOMPARE(tone::nameOf(c->tone), tone);
    QCOMPARE(c->reading, reading);
}

void TestSenses::aFirstLineReadInTheOtherToneDoesNotRhyme() {
    // 王维 慕容承携素馔见过: 乌皮几 is the armrest, 几 jǐ 上声; the poem rhymes in 四支 (诗 知
    // 炊 颐) and its first line, not rhyming, ends oblique with no 三平尾.
    const analysis::Analysis a =
        analysedWithDataTones(QStringLiteral("五律"),
                              QStringLiteral("纱帽乌皮几，闲居懒赋诗。门看五柳识，年算六身知。"
                                             "灵寿君王赐，雕胡弟子炊。空劳酒食馔，持底解人颐。"),
                              tone::Class::Unknown);
    QCOMPARE(a.rhymeGroup, QStringLiteral("四支"));
    QVERIFY(!a.lines[0].rhyme);
    QCOMPARE(a.lines[0].chars.back().reading, QStringLiteral("jǐ"));
    QCOMPARE(a.lines[0].chars.back().tone, tone::Class::Oblique);
    for (const analysis::Char &c : a.lines[0].chars)
        QVERIFY2(c.breaks.isEmpty(), qPrintable(c.character));
}

void TestSenses::aFirstLineRhymesInItsGroupsReadingWhereThePatternsLetIt() {
    // 卢钺 雪梅, as school editions print it: 未肯降 xiáng "to yield", 三江, the first line
    // borrowing the neighbouring group of a poem in 七阳 (章 香).
    const analysis::Analysis a = analysedWithDataTones(
        QStringLiteral("七绝"),
        QStringLiteral("梅雪争春未肯降，骚人阁笔费评章。\n梅须逊雪三分白，雪却输梅一段香。"),
        tone::Class::Unknown);
    QCOMPARE(a.rhymeGroup, QStringLiteral("七阳"));
    QVERIFY(a.lines[0].rhyme);
    QCOMPARE(a.lines[0].rhyme->group, QStringLiteral("三江"));
    QCOMPARE(a.lines[0].chars.back().reading, QStringLiteral("xiáng"));
    QCOMPARE(a.lines[0].chars.back().tone, tone::Class::Level);
    QCOMPARE(a.breaks, 0);
}

QTEST_GUILESS_MAIN(TestSenses)
#include "tst_senses.moc"
