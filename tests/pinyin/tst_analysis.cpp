// The tones, entering tones, rhymes and pattern marks of the reading of a work, on famous
// poems whose groups, readings and tones the rhyme book and school editions give.
#include "pinyin/analysis.h"
#include "pinyin/analysisjson.h"
#include "pinyin/rhymebook.h"
#include "pinyin/versetone.h"

#include "base/apperror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using analysis::Analysis;

namespace {

// A tone written as the data set's digit: 1 level, 2 oblique, 0 unmarked.
tone::Class toneOfDigit(char digit) {
    return digit == '1'   ? tone::Class::Level
           : digit == '2' ? tone::Class::Oblique
                          : tone::Class::Unknown;
}

Analysis analysed(const QString &genre, const QString &text) {
    return analysis::analyse({1, QStringLiteral("题"), QStringLiteral("作者"), genre},
                             analysis::linesOf(text, {}, nullptr));
}

const analysis::Char *find(const Analysis &a, const QString &character, int line = -1) {
    for (int i = 0; i < int(a.lines.size()); ++i)
        for (const analysis::Char &c : a.lines[size_t(i)].chars)
            if (c.character == character && (line < 0 || line == i))
                return &c;
    return nullptr;
}

// The lines (1-based) with a break.
QList<int> linesWithBreaks(const Analysis &a) {
    QList<int> out;
    for (int i = 0; i < int(a.lines.size()); ++i)
        for (const analysis::Char &c : a.lines[size_t(i)].chars)
            if (!c.breaks.isEmpty()) {
                out.append(i + 1);
                break;
            }
    return out;
}

const QString dengGao =
    QStringLiteral("风急天高猿啸哀，渚清沙白鸟飞回。\n无边落木萧萧下，不尽长江滚滚来。\n"
                   "万里悲秋常作客，百年多病独登台。\n艰难苦恨繁霜鬓，潦倒新停浊酒杯。");
const QString chunWang = QStringLiteral("国破山河在，城春草木深。\n感时花溅泪，恨别鸟惊心。\n"
                                        "烽火连三月，家书抵万金。\n白头搔更短，浑欲不胜簪。");
const QString shanJu = QStringLiteral("空山新雨后，天气晚来秋。\n明月松间照，清泉石上流。\n"
                                      "竹喧归浣女，莲动下渔舟。\n随意春芳歇，王孙自可留。");
const QString jinSe =
    QStringLiteral("锦瑟无端五十弦，一弦一柱思华年。\n庄生晓梦迷蝴蝶，望帝春心托杜鹃。\n"
                   "沧海月明珠有泪，蓝田日暖玉生烟。\n此情可待成追忆，只是当时已惘然。");
const QString guoGuRen = QStringLiteral("故人具鸡黍，邀我至田家。\n绿树村边合，青山郭外斜。\n"
                                        "开轩面场圃，把酒话桑麻。\n待到重阳日，还来就菊花。");
const QString duJingMen = QStringLiteral("渡远荆门外，来从楚国游。\n山随平野尽，江入大荒流。\n"
                                         "月下飞天镜，云生结海楼。\n仍怜故乡水，万里送行舟。");
const QString huangHeLou =
    QStringLiteral("昔人已乘黄鹤去，此地空余黄鹤楼。\n黄鹤一去不复返，白云千载空悠悠。\n"
                   "晴川历历汉阳树，芳草萋萋鹦鹉洲。\n日暮乡关何处是？烟波江上使人愁。");
const QString qingMing =
    QStringLiteral("清明时节雨纷纷，路上行人欲断魂。\n借问酒家何处有？牧童遥指杏花村。");
const QString xiLinBi =
    QStringLiteral("横看成岭侧成峰，远近高低各不同。\n不识庐山真面目，只缘身在此山中。");
const QString yueYe = QStringLiteral("今夜鄜州月，闺中只独看。\n遥怜小儿女，未解忆长安。\n"
                                     "香雾云鬟湿，清辉玉臂寒。\n何时倚虚幌，双照泪痕干。");

Analysis analysedOf(const QString &genre, const QString &text, const QString &dynasty) {
    return analysis::analyse(
        {1, QStringLiteral("题"), QStringLiteral("作者"), genre, false, dynasty},
        analysis::linesOf(text, {}, nullptr));
}

// The characters that take part in a 拗救, in order.
QString rescued(const Analysis &a) {
    QString out;
    for (const analysis::Line &line : a.lines)
        for (const analysis::Char &c : line.chars)
            if (!c.rescue.isEmpty())
                out += c.character;
    return out;
}

const QString changHenGe =
    QStringLiteral("汉皇重色思倾国，御宇多年求不得。杨家有女初长成，养在深闺人未识。\n"
                   "天生丽质难自弃，一朝选在君王侧。回眸一笑百媚生，六宫粉黛无颜色。\n"
                   "春寒赐浴华清池，温泉水滑洗凝脂。侍儿扶起娇无力，始是新承恩泽时。\n"
                   "云鬓花颜金步摇，芙蓉帐暖度春宵。春宵苦短日高起，从此君王不早朝。\n"
                   "承欢侍宴无闲暇，春从春游夜专夜。后宫佳丽三千人，三千宠爱在一身。\n"
                   "金屋妆成娇侍夜，玉楼宴罢醉和春。姊妹弟兄皆列土，可怜光彩生门户。\n"
                   "遂令天下父母心，不重生男重生女。骊宫高处入青云，仙乐风飘处处闻。\n"
                   "缓歌慢舞凝丝竹，尽日君王看不足。渔阳鼙鼓动地来，惊破霓裳羽衣曲。\n"
                   "九重城阙烟尘生，千乘万骑西南行。翠华摇摇行复止，西出都门百余里。\n"
                   "六军不发无奈何，宛转蛾眉马前死。花钿委地无人收，翠翘金雀玉搔头。\n"
                   "君王掩面救不得，回看血泪相和流。黄埃散漫风萧索，云栈萦纡登剑阁。\n"
                   "峨嵋山下少人行，旌旗无光日色薄。蜀江水碧蜀山青，圣主朝朝暮暮情。\n"
                   "行宫见月伤心色，夜雨闻铃肠断声。天旋地转回龙驭，到此踌躇不能去。\n"
                   "马嵬坡下泥土中，不见玉颜空死处。君臣相顾尽沾衣，东望都门信马归。\n"
                   "归来池苑皆依旧，太液芙蓉未央柳。芙蓉如面柳如眉，对此如何不泪垂。\n"
                   "春风桃李花开日，秋雨梧桐叶落时。西宫南内多秋草，落叶满阶红不扫。\n"
                   "梨园弟子白发新，椒房阿监青娥老。夕殿萤飞思悄然，孤灯挑尽未成眠。\n"
                   "迟迟钟鼓初长夜，耿耿星河欲曙天。鸳鸯瓦冷霜华重，翡翠衾寒谁与共。\n"
                   "悠悠生死别经年，魂魄不曾来入梦。临邛道士鸿都客，能以精诚致魂魄。\n"
                   "为感君王辗转思，遂教方士殷勤觅。排空驭气奔如电，升天入地求之遍。\n"
                   "上穷碧落下黄泉，两处茫茫皆不见。忽闻海上有仙山，山在虚无缥渺间。\n"
                   "楼阁玲珑五云起，其中绰约多仙子。中有一人字太真，雪肤花貌参差是。\n"
                   "金阙西厢叩玉扃，转教小玉报双成。闻道汉家天子使，九华帐里梦魂惊。\n"
                   "揽衣推枕起徘徊，珠箔银屏迤逦开。云鬓半偏新睡觉，花冠不整下堂来。\n"
                   "风吹仙袂飘飘举，犹似霓裳羽衣舞。玉容寂寞泪阑干，梨花一枝春带雨。\n"
                   "含情凝睇谢君王，一别音容两渺茫。昭阳殿里恩爱绝，蓬莱宫中日月长。\n"
                   "回头下望人寰处，不见长安见尘雾。惟将旧物表深情，钿合金钗寄将去。\n"
                   "钗留一股合一扇，钗擘黄金合分钿。但教心似金钿坚，天上人间会相见。\n"
                   "临别殷勤重寄词，词中有誓两心知。七月七日长生殿，夜半无人私语时。\n"
                   "在天愿作比翼鸟，在地愿为连理枝。天长地久有时尽，此恨绵绵无绝期。\n");

} // namespace

class TestAnalysis : public QObject {
    Q_OBJECT
  private slots:
    void theBookReadsAndNamesItsGroups();
    void aBadBookIsNamed();
    void toneFollowsTheReading_data();
    void toneFollowsTheReading();
    void famousRegulatedPoemsKeepThePatterns_data();
    void famousRegulatedPoemsKeepThePatterns();
    void huangHeLouBreaksInItsFirstAndFourthLines();
    void theFirstLineBorrowsANeighbouringGroup_data();
    void theFirstLineBorrowsANeighbouringGroup();
    void anEitherToneCharacterTakesTheRhymesTone();
    void anEitherToneCharacterIsReadAsThePatternNeeds_data();
    void anEitherToneCharacterIsReadAsThePatternNeeds();
    void noMarkRestsOnACharacterOfEitherTone_data();
    void noMarkRestsOnACharacterOfEitherTone();
    void enteringToneIsMarkedInEveryWork();
    void anEvenLineOutsideTheGroupIsOutOfGroup();
    void theFirstRhymeIsAnsweredPastALooseOne();
    void ciRhymesBySectionAndChanges();
    void theSpecialFormIsNoBreak();
    void theSpecialFormInAPoemRhymedOblique();
    void aFirstLineOfEitherToneRhymesOnlyWhereThePatternsLetIt();
    void theFormComesFromTheTextsShape_data();
    void theFormComesFromTheTextsShape();
    void theLoneLevelIsTheFaultOfItsOwnPattern_data();
    void theLoneLevelIsTheFaultOfItsOwnPattern();
    void aRescuedToneIsNoBreak_data();
    void aRescuedToneIsNoBreak();
    void oldStyleRhymesInTheToneOfItsReadings_data();
    void oldStyleRhymesInTheToneOfItsReadings();
    void changHenGesRhymesAgreeWithItsReadings();
    void aRhymePlaceOfRegulatedVerseIsReadInTheRhymesTone_data();
    void aRhymePlaceOfRegulatedVerseIsReadInTheRhymesTone();
    void verseBeforeTheTangHasNoGroup_data();
    void verseBeforeTheTangHasNoGroup();
    void aClosingParticleIsNotTheRhyme();
    void jsonCountsTheRescuesApart();
    void jsonHasTheNamesInOrder();
    void anyTextIsRead_data();
    void anyTextIsRead();
};

void TestAnalysis::theBookReadsAndNamesItsGroups() {
    const rhymebook::RhymeBook &book = rhymebook::RhymeBook::standard();
    const QList<rhymebook::Reading> kan = book.readings(U'看');
    QCOMPARE(kan.size(), 2);
    QCOMPARE(rhymebook::RhymeBook::groupName(kan[0].group), QStringLiteral("十四寒"));
    QCOMPARE(rhymebook::RhymeBook::groupName(kan[1].group), QStringLiteral("十五翰"));
    QCOMPARE(kan[0].section, 7);
    QCOMPARE(rhymebook::RhymeBook::groupName(106), QStringLiteral("十七洽"));
    QCOMPARE(rhymebook::RhymeBook::groupName(107), QString());
    QCOMPARE(rhymebook::RhymeBook::groupNamed(QStringLiteral("七阳")), 22);
    QCOMPARE(rhymebook::RhymeBook::sectionName(2), QStringLiteral("第二部"));
    QCOMPARE(rhymebook::RhymeBook::sectionName(19), QStringLiteral("第十九部"));
    // The traditional and variant forms the texts use are there.
    for (const char32_t c : {U'疎', U'劒', U'鴈', U'遶', U'猨'})
        QVERIFY2(book.contains(c), qPrintable(QString::fromUcs4(&c, 1)));
    const std::vector<char32_t> &yang = book.members(22);
    QVERIFY(std::find(yang.cbegin(), yang.cend(), U'阳') != yang.cend());
    QVERIFY(book.members(0).empty());
}

void TestAnalysis::aBadBookIsNamed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.tsv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# comment\n看\t平\t14\t十四寒\t7\n看\t平\t74\t十五翰\t7\n");
    file.close();
    try {
        rhymebook::RhymeBook::load(path);
        QFAIL("a group whose tone does not match was read");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("line 3")), qPrintable(e.message()));
    }
}

// Each row: a character, the reading shown, the data set's tone, and the class and entering
// tone the rhyme book gives that reading.
void TestAnalysis::toneFollowsTheReading_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<char>("dataTone");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<bool>("entering");
    QTest::newRow("乘 chéng ride, data set 仄") << "乘"
                                                << "chéng" << '2' << "平" << false;
    QTest::newRow("乘 shèng chariot") << "乘"
                                      << "shèng" << '1' << "仄" << false;
    QTest::newRow("胜 shēng bear") << "胜"
                                   << "shēng" << '2' << "平" << false;
    QTest::newRow("胜 shèng win") << "胜"
                                  << "shèng" << '1' << "仄" << false;
    QTest::newRow("为 wèi for") << "为"
                                << "wèi" << '1' << "仄" << false;
    QTest::newRow("重 chóng again") << "重"
                                    << "chóng" << '2' << "平" << false;
    QTest::newRow("看 either") << "看"
                               << "kàn" << '2' << "中" << false;
    QTest::newRow("思 either") << "思"
                               << "sī" << '1' << "中" << false;
    QTest::newRow("忘 either") << "忘"
                               << "wàng" << '2' << "中" << false;
    QTest::newRow("望 either") << "望"
                               << "wàng" << '2' << "中" << false;
    QTest::newRow("旁 páng, data set 仄") << "旁"
                                          << "páng" << '2' << "平" << false;
    QTest::newRow("急 entering, data set 平") << "急"
                                              << "jí" << '1' << "仄" << true;
    QTest::newRow("一 entering, data set 平") << "一"
                                              << "yī" << '1' << "仄" << true;
    QTest::newRow("白 entering") << "白"
                                 << "bái" << '0' << "仄" << true;
    QTest::newRow("不 entering") << "不"
                                 << "bù" << '2' << "仄" << true;
    QTest::newRow("识 shí entering") << "识"
                                     << "shí" << '2' << "仄" << true;
    QTest::newRow("觉 jiào departing") << "觉"
                                       << "jiào" << '2' << "仄" << false;
    QTest::newRow("觉 jué entering") << "觉"
                                     << "jué" << '2' << "仄" << true;
    QTest::newRow("劲 jìng") << "劲"
                             << "jìng" << '0' << "仄" << false;
    QTest::newRow("not in the book: the data set's") << "𠀋"
                                                     << "" << '1' << "平" << false;
}

void TestAnalysis::toneFollowsTheReading() {
    QFETCH(QString, character);
    QFETCH(QString, reading);
    QFETCH(char, dataTone);
    QFETCH(QString, tone);
    QFETCH(bool, entering);
    const tone::Tone t =
        versetone::toneInVerse(character.toUcs4().first(), reading, toneOfDigit(dataTone));
    QCOMPARE(tone::nameOf(t.tone), tone);
    QCOMPARE(t.entering, entering);
}

// Poems school editions hold up as keeping the patterns, with the group they rhyme in.
void TestAnalysis::famousRegulatedPoemsKeepThePatterns_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("firstLineRhymes");
    QTest::newRow("登高") << "七律" << dengGao << "十灰" << true;
    QTest::newRow("春望") << "五律" << chunWang << "十二侵" << false;
    QTest::newRow("山居秋暝") << "五律" << shanJu << "十一尤" << false;
    QTest::newRow("锦瑟") << "七律" << jinSe << "一先" << true;
    QTest::newRow("过故人庄") << "五律" << guoGuRen << "六麻" << false;
    QTest::newRow("渡荆门送别") << "五律" << duJingMen << "十一尤" << false;
}

void TestAnalysis::famousRegulatedPoemsKeepThePatterns() {
    QFETCH(QString, genre);
    QFETCH(QString, text);
    QFETCH(QString, group);
    QFETCH(bool, firstLineRhymes);
    const Analysis a = analysed(genre, text);
    QVERIFY(a.checked);
    QCOMPARE(a.breaks, 0);
    QCOMPARE(linesWithBreaks(a), QList<int>());
    QCOMPARE(a.rhymeGroup, group);
    QCOMPARE(a.firstLineRhymes, firstLineRhymes);
    for (std::size_t i = 1; i < a.lines.size(); i += 2) {
        QVERIFY(a.lines[i].rhyme);
        QCOMPARE(a.lines[i].rhyme->group, group);
        QCOMPARE(a.lines[i].rhyme->status, rhyme::Status::Rhyme);
    }
    QVERIFY(a.summary().contains(group + QStringLiteral("韵")));
    QVERIFY(a.summary().contains(QStringLiteral("合律")));
}

void TestAnalysis::huangHeLouBreaksInItsFirstAndFourthLines() {
    const Analysis a = analysed(QStringLiteral("七律"), huangHeLou);
    QCOMPARE(a.rhymeGroup, QStringLiteral("十一尤"));
    // 乘 chéng "to ride", level: 人 and 乘 are both level.
    const analysis::Char *cheng = find(a, QStringLiteral("乘"));
    QVERIFY(cheng);
    QCOMPARE(cheng->reading, QStringLiteral("chéng"));
    QCOMPARE(cheng->tone, tone::Class::Level);
    QVERIFY(!cheng->breaks.isEmpty());
    // 空悠悠: three level characters at the end.
    const analysis::Line &fourth = a.lines[3];
    QCOMPARE(fourth.chars[4].character, QStringLiteral("空"));
    QCOMPARE(fourth.chars[4].reading, QStringLiteral("kōng"));
    QCOMPARE(fourth.chars[4].breaks, QStringLiteral("三平尾"));
    QCOMPARE(fourth.chars[6].breaks, QStringLiteral("三平尾"));
    const QList<int> broken = linesWithBreaks(a);
    QVERIFY(broken.contains(1));
    QVERIFY(broken.contains(4));
}

void TestAnalysis::theFirstLineBorrowsANeighbouringGroup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("firstGroup");
    QTest::newRow("清明: 纷 十二文 among 魂 村") << qingMing << "十三元"
                                                 << "十二文";
    QTest::newRow("题西林壁: 峰 二冬 among 同 中") << xiLinBi << "一东"
                                                   << "二冬";
}

void TestAnalysis::theFirstLineBorrowsANeighbouringGroup() {
    QFETCH(QString, text);
    QFETCH(QString, group);
    QFETCH(QString, firstGroup);
    const Analysis a = analysed(QStringLiteral("七绝"), text);
    QCOMPARE(a.rhymeGroup, group);
    QVERIFY(a.firstLineRhymes);
    QVERIFY(a.lines[0].rhyme);
    QCOMPARE(a.lines[0].rhyme->status, rhyme::Status::Neighbour);
    QCOMPARE(a.lines[0].rhyme->group, firstGroup);
    QCOMPARE(a.lines[1].rhyme->status, rhyme::Status::Rhyme);
    QCOMPARE(a.lines[3].rhyme->status, rhyme::Status::Rhyme);
    QVERIFY(!a.lines[2].rhyme);
}

void TestAnalysis::anEitherToneCharacterTakesTheRhymesTone() {
    // 月夜: 看 rhymes in 十四寒 and is printed kān.
    const Analysis a = analysed(QStringLiteral("五律"), yueYe);
    QCOMPARE(a.rhymeGroup, QStringLiteral("十四寒"));
    const analysis::Char &kan = a.lines[1].chars.back();
    QCOMPARE(kan.character, QStringLiteral("看"));
    QCOMPARE(kan.reading, QStringLiteral("kān"));
    QCOMPARE(kan.tone, tone::Class::Level);
    // Inside a line, 看 is of either tone and never a break.
    const Analysis inside = analysed(QStringLiteral("七绝"), xiLinBi);
    const analysis::Char *kan2 = find(inside, QStringLiteral("看"));
    QVERIFY(kan2);
    QCOMPARE(kan2->tone, tone::Class::Either);
    QVERIFY(kan2->breaks.isEmpty());
}

void TestAnalysis::anEitherToneCharacterIsReadAsThePatternNeeds_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("reading");
    // 横看成岭侧成峰: the 2nd character's place has a level tone, but inside a line 看 keeps
    // the reading school editions print, héng kàn.
    QTest::newRow("题西林壁 横看: inside the line, as school editions print it")
        << "七绝" << xiLinBi << 0 << 1 << "kàn";
    QTest::newRow("月夜 看: a level rhyme") << "五律" << yueYe << 1 << 4 << "kān";
    // 今春看又过: the 3rd character is free, and 看 keeps the reading of today.
    QTest::newRow("绝句 今春看又过: a free place")
        << "五绝"
        << "江碧鸟逾白，山青花欲燃。\n今春看又过，何日是归年。" << 2 << 2 << "kàn";
    // Old-style verse keeps no pattern: 长恨歌's 回看 is read as today.
    QTest::newRow("长恨歌 回看: old-style verse")
        << "七古"
        << "君王掩面救不得，回看血泪相和流。" << 1 << 1 << "kàn";
}

void TestAnalysis::anEitherToneCharacterIsReadAsThePatternNeeds() {
    QFETCH(QString, genre);
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, position);
    QFETCH(QString, reading);
    const Analysis a = analysed(genre, text);
    QVERIFY(line < int(a.lines.size()) && position < int(a.lines[size_t(line)].chars.size()));
    const analysis::Char &c = a.lines[size_t(line)].chars[size_t(position)];
    QCOMPARE(c.character, QStringLiteral("看"));
    QCOMPARE(c.reading, reading);
    QVERIFY(c.breaks.isEmpty());
    // Inside a line it keeps its own mark, whatever reading it takes.
    if (position + 1 < int(a.lines[size_t(line)].chars.size()))
        QCOMPARE(c.tone, tone::Class::Either);
}

// Famous poems with characters of either tone (看 望 忘 思 听 醒 过 教 令 …) at every kind of
// place, and poems with breaks: no break ever rests on one.
void TestAnalysis::noMarkRestsOnACharacterOfEitherTone_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("text");
    QTest::newRow("题西林壁") << "七绝" << xiLinBi;
    QTest::newRow("月夜") << "五律" << yueYe;
    QTest::newRow("终南别业, with its break")
        << "五律"
        << "中岁颇好道，晚家南山陲。\n兴来每独往，胜事空自知。\n"
           "行到水穷处，坐看云起时。\n偶然值林叟，谈笑无还期。";
    QTest::newRow("锦瑟") << "七律" << jinSe;
    // 出塞's 不教 is "not to let", level by its sense (三肴), no longer either: 泊秦淮's 笼 is.
    QTest::newRow("泊秦淮") << "七绝"
                            << "烟笼寒水月笼沙，夜泊秦淮近酒家。\n商女不知亡国恨，隔江犹唱后庭花。";
    QTest::newRow("望庐山瀑布") << "七绝"
                                << "日照香炉生紫烟，遥看瀑布挂前川。\n"
                                   "飞流直下三千尺，疑是银河落九天。";
    QTest::newRow("a made-up 五律 of characters of either tone only")
        << "五律"
        << "望望不可见，思思复思思。\n看看听听醒，忘忘过过时。\n"
           "望思看听醒，忘过教令思。\n看望听忘醒，过思教令时。";
}

void TestAnalysis::noMarkRestsOnACharacterOfEitherTone() {
    QFETCH(QString, genre);
    QFETCH(QString, text);
    const Analysis a = analysed(genre, text);
    QVERIFY(a.checked);
    int either = 0;
    for (const analysis::Line &line : a.lines)
        for (const analysis::Char &c : line.chars)
            if (c.tone == tone::Class::Either) {
                ++either;
                QVERIFY2(c.breaks.isEmpty(), qPrintable(line.text + u' ' + c.character));
            }
    QVERIFY(either > 0);
}

void TestAnalysis::enteringToneIsMarkedInEveryWork() {
    // Old-style verse, prose and regulated verse alike.
    const Analysis a = analysed(QStringLiteral("五古"), QStringLiteral("白国竹石月十，天山。"));
    const QString entering = QStringLiteral("白国竹石月十");
    for (const QChar c : entering) {
        const analysis::Char *ch = find(a, QString(c));
        QVERIFY2(ch && ch->entering && ch->tone == tone::Class::Oblique, qPrintable(QString(c)));
    }
    QVERIFY(!find(a, QStringLiteral("天"))->entering);
    QCOMPARE(find(a, QStringLiteral("天"))->tone, tone::Class::Level);
    const Analysis prose = analysed(QStringLiteral("古文"), QStringLiteral("十年。"));
    QVERIFY(find(prose, QStringLiteral("十"))->entering);
}

void TestAnalysis::anEvenLineOutsideTheGroupIsOutOfGroup() {
    // The 4th line ends in 峰 (二冬) among 东 rhymes of 一东: 出韵 (only the first line may
    // borrow).
    const Analysis a =
        analysed(QStringLiteral("七绝"), QStringLiteral("一夜春风到海东，千山万壑雨濛濛。\n"
                                                        "不知何处吹芦管，独倚高楼望远峰。"));
    QCOMPARE(a.rhymeGroup, QStringLiteral("一东"));
    QCOMPARE(a.lines[1].rhyme->status, rhyme::Status::Rhyme);
    QCOMPARE(a.lines[3].rhyme->status, rhyme::Status::OutOfGroup);
}

// 苏轼 念奴娇·大江东去 rhymes 物 壁 雪 杰 发 灭 发 月: all of 第十八部 but 壁 (锡, 第十七部),
// which rhymes only loosely. The first rhyme, 物, is answered past it.
void TestAnalysis::theFirstRhymeIsAnsweredPastALooseOne() {
    const Analysis a =
        analysed(QStringLiteral("词"),
                 QStringLiteral("大江东去，浪淘尽、千古风流人物。故垒西边人道是，三国周郎赤壁。"
                                "乱石穿空，惊涛拍岸，卷起千堆雪。江山如画，一时多少豪杰。"));
    QCOMPARE(a.rhymeGroup, QStringLiteral("第十八部"));
    const QStringList rhymed = {u"物"_qs, u"雪"_qs, u"杰"_qs};
    QStringList found;
    for (const analysis::Line &line : a.lines)
        if (line.rhyme)
            found.append(line.chars.back().character);
    QCOMPARE(found, rhymed);
    for (const analysis::Line &line : a.lines)
        if (line.rhyme)
            QVERIFY(!line.rhyme->change);
}

void TestAnalysis::ciRhymesBySectionAndChanges() {
    // 李白 菩萨蛮: 织 碧 (入, 第十七部), 楼 愁 (第十二部), 立 急 (第十七部), 程 亭 (第十一部).
    const Analysis a =
        analysed(QStringLiteral("词"), QStringLiteral("平林漠漠烟如织，寒山一带伤心碧。\n"
                                                      "暝色入高楼，有人楼上愁。\n"
                                                      "玉阶空伫立，宿鸟归飞急。\n"
                                                      "何处是归程？长亭更短亭。"));
    QCOMPARE(a.book, QStringLiteral("词林正韵"));
    QCOMPARE(a.form, QString());
    QCOMPARE(a.rhymeGroup, QStringLiteral("第十七部"));
    QCOMPARE(a.lines.size(), std::size_t(8));
    const QStringList sections = {u"第十七部"_qs, u"第十七部"_qs, u"第十二部"_qs, u"第十二部"_qs,
                                  u"第十七部"_qs, u"第十七部"_qs, u"第十一部"_qs, u"第十一部"_qs};
    for (int i = 0; i < 8; ++i) {
        QVERIFY2(a.lines[size_t(i)].rhyme, qPrintable(a.lines[size_t(i)].text));
        QCOMPARE(a.lines[size_t(i)].rhyme->group, sections[i]);
        QCOMPARE(a.lines[size_t(i)].rhyme->status, rhyme::Status::Rhyme);
        QCOMPARE(a.lines[size_t(i)].rhyme->change, i == 2 || i == 4 || i == 6);
    }
    QCOMPARE(a.changes, 3);
    QCOMPARE(a.breaks, 0);
}

void TestAnalysis::theSpecialFormIsNoBreak() {
    // 过故人庄 without its variant: 故人具鸡黍 is 仄平仄平仄, the accepted form.
    const Analysis a = analysed(QStringLiteral("五律"), guoGuRen);
    for (const analysis::Char &c : a.lines[0].chars)
        QVERIFY2(c.breaks.isEmpty(), qPrintable(c.character));
}

void TestAnalysis::theSpecialFormInAPoemRhymedOblique() {
    // 王维 孟城坳 rhymes 柳 有 in 二十五有 (上声): its 4th line 空悲昔人有 (平平仄平仄) takes
    // the place of 平平平仄仄 and is the accepted form.
    const Analysis a =
        analysed(QStringLiteral("五绝"),
                 QStringLiteral("新家孟城口，古木余衰柳。\n来者复为谁？空悲昔人有。"));
    QCOMPARE(a.rhymeGroup, QStringLiteral("二十五有"));
    for (const analysis::Char &c : a.lines[3].chars)
        QVERIFY2(c.breaks.isEmpty(), qPrintable(c.character));
}

void TestAnalysis::aFirstLineOfEitherToneRhymesOnlyWhereThePatternsLetIt() {
    // 杜甫 鹦鹉: 含愁思 is "sorrowful thoughts", 思 去声: the first line does not rhyme and
    // ends in no 三平尾; the poem rhymes in 四支 (离 知 枝 奇).
    const Analysis a =
        analysed(QStringLiteral("五律"),
                 QStringLiteral("鹦鹉含愁思，聪明忆别离。\n翠衿浑短尽，红觜漫多知。\n"
                                "未有开笼日，空残旧宿枝。\n世人怜复损，何用羽毛奇。"));
    QCOMPARE(a.rhymeGroup, QStringLiteral("四支"));
    QVERIFY(!a.firstLineRhymes);
    QVERIFY(!a.lines[0].rhyme);
    for (const analysis::Char &c : a.lines[0].chars)
        QVERIFY2(c.breaks.isEmpty(), qPrintable(c.character));
    // Where the first line keeps the patterns as a rhyme, it rhymes (锦瑟's 弦 is no either
    // tone; 月夜's 看 is the second line's and rhymes).
    QVERIFY(analysed(QStringLiteral("七律"), jinSe).firstLineRhymes);
}

void TestAnalysis::theFormComesFromTheTextsShape_data() {
    QTest::addColumn<QString>("genre"); // the data set's label
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("form");     // regulated
    QTest::addColumn<QString>("oldStyle"); // or old-style
    QTest::addColumn<int>("breaks");
    const QString wangYue = QStringLiteral("岱宗夫如何？齐鲁青未了。\n造化钟神秀，阴阳割昏晓。\n"
                                           "荡胸生曾云，决眦入归鸟。\n会当凌绝顶，一览众山小。");
    const QString jingYeSi = QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。");
    // 杜牧 登乐游原, lines of seven, filed as a 五绝: a 七绝 whose first line's 4th and 6th
    // characters (澹 鸟) are both oblique.
    QTest::newRow("登乐游原 filed as 五绝")
        << "五绝"
        << "长空澹澹孤鸟没，万古销沉向此中。\n看取汉家何事业，五陵无树起秋风。"
        << "七绝"
        << "" << 1;
    // 杜甫 望岳 rhymes in 上声 (了 晓 鸟 小): a 五古, whatever the label or none.
    QTest::newRow("望岳 filed as 五律") << "五律" << wangYue << ""
                                        << "五古" << 0;
    QTest::newRow("望岳 without a label") << "" << wangYue << ""
                                          << "五古" << 0;
    // 鹿柴 and 江雪 rhyme in oblique tones: 古绝, as school editions call them.
    QTest::newRow("鹿柴") << "五绝"
                          << "空山不见人，但闻人语响。\n返景入深林，复照青苔上。"
                          << ""
                          << "古绝" << 0;
    QTest::newRow("江雪") << "五绝"
                          << "千山鸟飞绝，万径人踪灭。\n孤舟蓑笠翁，独钓寒江雪。"
                          << ""
                          << "古绝" << 0;
    // 静夜思 breaks the patterns in three of its four lines: a 古绝 with or without the
    // data set's 五绝, as teachers call it.
    QTest::newRow("静夜思 without a label") << "" << jingYeSi << ""
                                            << "古绝" << 0;
    QTest::newRow("静夜思 filed as 五绝") << "五绝" << jingYeSi << ""
                                          << "古绝" << 0;
    // 春望 keeps the patterns: a 五律 with or without the label.
    QTest::newRow("春望 without a label") << "" << chunWang << "五律"
                                          << "" << 0;
    QTest::newRow("春望 filed as 五古") << "五古" << chunWang << "五律"
                                        << "" << 0;
    // Ten lines or more: a 排律 where four lines in five keep the patterns, 粘对 included,
    // as 钱起's 省试湘灵鼓瑟 does (苦调 read tiáo costs it two of the eleven 粘对 places);
    // old-style verse where they keep them as chance has it, though it rhymes in one level
    // group: 柳宗元 南涧中题 (twelve lines of sixteen clean) and 李白 月下独酌 其二.
    QTest::newRow("省试湘灵鼓瑟: a 五排")
        << ""
        << "善鼓云和瑟，常闻帝子灵。冯夷空自舞，楚客不堪听。苦调凄金石，清音入杳冥。"
           "苍梧来怨慕，白芷动芳馨。流水传潇浦，悲风过洞庭。曲终人不见，江上数峰青。"
        << "五排"
        << "" << 0;
    QTest::newRow("南涧中题: a 五古 of sixteen lines")
        << ""
        << "秋气集南涧，独游亭午时。回风一萧瑟，林影久参差。始至若有得，稍深遂忘疲。"
           "羁禽响幽谷，寒藻舞沦漪。去国魂已游，怀人泪空垂。孤生易为感，失路少所宜。"
           "索寞竟何事，徘徊只自知。谁为后来者，当与此心期。"
        << ""
        << "五古" << 0;
    QTest::newRow("月下独酌 其二 filed as 五排")
        << "五排"
        << "天若不爱酒，酒星不在天。地若不爱酒，地应无酒泉。天地既爱酒，爱酒不愧天。"
           "已闻清比圣，复道浊如贤。贤圣既已饮，何必求神仙。三杯通大道，一斗合自然。"
           "但得酒中趣，勿为醒者传。"
        << ""
        << "五古" << 0;
    // A couplet's first line ending level rhymes where no rhyme is due, as only old-style
    // verse does: 张谓's 读后汉逸人传 (谁谓颍阳人, 名位苟无心).
    QTest::newRow("读后汉逸人传: a 五古 of twenty lines")
        << ""
        << "子陵没已久，读史思其贤。谁谓颍阳人，千秋如比肩。尝闻汉皇帝，曾是旷周旋。"
           "名位苟无心，对君犹可眠。东过富春渚，乐此佳山川。夜卧松下月，朝看江上烟。"
           "钓时如有待，钓罢应忘筌。生事在林壑，悠悠经暮年。于今七里濑，遗迹尚依然。"
           "高台竟寂寞，流水空潺湲。"
        << ""
        << "五古" << 0;
    // A 排律 keeps one rhyme: 刘希夷 代闺人春日 rhymes 彩 待 before it turns to 五微.
    QTest::newRow("代闺人春日, its rhyme changed: a 五古")
        << ""
        << "珠帘的晓光，玉颜艳春彩。林间鸟鸣唤，户外花相待。花鸟惜芳菲，鸟鸣花乱飞。"
           "人今伴花鸟，日暮不能归。池月怜歌扇，山云爱舞衣。佳期杨柳陌，携手莫相违。"
        << ""
        << "五古" << 0;
    // 庚 and 青 rhymed together, as Song poets did in 排律: one rhyme, not a change of it
    // (姜特立 湖光为刘庆远作也).
    QTest::newRow("湖光, 庚 and 青 together: a 五排")
        << ""
        << "湖水浸坤轴，湖光混太清。风来縠纹起，夜静镜奁平。初讶琉璃软，还疑组练横。"
           "微茫连泽国，潋滟蹙寒汀。破碎翻千月，泓澄印万星。雨来添点缀，日射斗晶荧。"
           "桥影虹垂涧，杉阴幕覆亭。鱼跳全荐玉，山卧半沈青。小泛依吴榜，长谣任楚萍。"
           "挤排李白醉，勾引屈原醒。暇日宜呼客，平时好濯缨。吟哦万景集，未足称诗情。"
        << "五排"
        << "" << 0;
    // A 散曲 sung to its tune keeps its label, whatever its shape.
    QTest::newRow("散曲 of a 绝's shape") << "散曲" << chunWang.left(24) << ""
                                          << "" << 0;
    // Lines of other lengths: the label decides.
    QTest::newRow("lines of other lengths") << "五律"
                                            << "床前明月光，疑是地上霜。\n举头望明月。"
                                            << "五律"
                                            << "" << 0;
}

void TestAnalysis::theFormComesFromTheTextsShape() {
    QFETCH(QString, genre);
    QFETCH(QString, text);
    QFETCH(QString, form);
    QFETCH(QString, oldStyle);
    QFETCH(int, breaks);
    const Analysis a = analysed(genre, text);
    QCOMPARE(a.form, form);
    QCOMPARE(a.oldStyleForm, oldStyle);
    QCOMPARE(a.breaks, breaks);
    QVERIFY2(a.summary().startsWith(form + oldStyle), qPrintable(a.summary()));
}

// 孤平 (王力: 平平仄仄平, 七言 仄仄平平仄仄平, with the first, third, character oblique too,
// so that the 2nd, 4th, is the line's one level tone before the rhyme) is found in that
// pattern only: a line ending 仄平 whose 2nd (4th) is oblique breaks the alternation.
void TestAnalysis::theLoneLevelIsTheFaultOfItsOwnPattern_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("marks"); // character:rule of the line's marks
    // 杜甫 春水生二绝其二: 一夜水高二尺强, 仄仄仄平仄仄平: 高 alone.
    QTest::newRow("杜甫 一夜水高二尺强")
        << "七绝"
        << "一夜水高二尺强，数日不可更禁当。\n南市津头有船卖，无钱即买系篱旁。" << 0 << "高:孤平";
    // 苏轼 二乐榭: 二乐并君已是三, 仄仄仄平仄仄平: 君 alone.
    QTest::newRow("苏轼 二乐并君已是三")
        << "七绝"
        << "此间真趣岂容谈，二乐并君已是三。\n仁智更烦诃妄见，坐令鲁叟作瞿昙。" << 1 << "君:孤平";
    // 陆游: 吴翁一夕呼不醒 is 平平仄仄仄平平 with its 6th oblique (平平仄仄平仄平): 不 breaks
    // the alternation; 呼 is no lone level.
    QTest::newRow("陆游 吴翁一夕呼不醒")
        << "七绝"
        << "章老三年病方死，吴翁一夕呼不醒。\n独有此身顽似铁，倚门常看暮山青。" << 1 << "不:二四六";
}

void TestAnalysis::theLoneLevelIsTheFaultOfItsOwnPattern() {
    QFETCH(QString, genre);
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, marks);
    const Analysis a = analysed(genre, text);
    QCOMPARE(a.form, genre);
    QStringList found;
    for (const analysis::Char &c : a.lines[size_t(line)].chars)
        if (!c.breaks.isEmpty())
            found.append(c.character + u':' + c.breaks);
    QCOMPARE(found.join(u' '), marks);
}

// 拗救 as 王力's 诗词格律 gives them: 孤平拗救 (本句自救), 仄平平仄平 in the place of 平平仄仄平;
// 对句相救, the first line's 4th (七言 6th) character oblique (×仄平仄仄, ×仄仄仄仄) and the
// next line's 3rd (5th) level (平平平仄平). Neither is a break; each is counted apart.
void TestAnalysis::aRescuedToneIsNoBreak_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("breaks");
    QTest::addColumn<int>("rescues");
    QTest::addColumn<QString>("rescued"); // the characters of the 拗救, in order
    QTest::addColumn<QString>("kind");    // of the first of them
    // 李商隐 登乐游原: 向晚意不适 仄仄仄仄仄, answered by 驱车登古原 平平平仄平.
    QTest::newRow("登乐游原") << "五绝"
                              << "向晚意不适，驱车登古原。\n夕阳无限好，只是近黄昏。" << 0 << 1
                              << "不登"
                              << "对句相救";
    // 白居易 赋得古原草送别: 野火烧不尽 仄仄平仄仄, 春风吹又生 平平平仄平.
    QTest::newRow("赋得古原草送别") << "五律"
                                    << "离离原上草，一岁一枯荣。\n野火烧不尽，春风吹又生。\n"
                                       "远芳侵古道，晴翠接荒城。\n又送王孙去，萋萋满别情。"
                                    << 0 << 1 << "不吹"
                                    << "对句相救";
    // 李商隐 无题二首其二: 竹碧转怅望 (望 of either tone), 池清尤寂寥.
    QTest::newRow("竹碧转怅望") << "五绝"
                                << "幽人不倦赏，秋暑贵招邀。\n竹碧转怅望，池清尤寂寥。" << 0 << 1
                                << "怅尤"
                                << "对句相救";
    // 孟浩然 与诸子登岘山: 人事有代谢 仄仄仄仄仄, 往来成古今 仄平平仄平: 成 answers the line
    // before and saves its own line from a 孤平 (往).
    QTest::newRow("与诸子登岘山") << "五律"
                                  << "人事有代谢，往来成古今。\n江山留胜迹，我辈复登临。\n"
                                     "水落鱼梁浅，天寒梦泽深。\n羊公碑尚在，读罢泪沾襟。"
                                  << 0 << 2 << "代往成"
                                  << "对句相救";
    // 温庭筠 商山早行: 客行悲故乡 and 枳花明驿墙, 仄平平仄平, each its own remedy.
    QTest::newRow("商山早行") << "五律"
                              << "晨起动征铎，客行悲故乡。\n鸡声茅店月，人迹板桥霜。\n"
                                 "槲叶落山路，枳花明驿墙。\n因思杜陵梦，凫雁满回塘。"
                              << 0 << 2 << "客悲枳明"
                              << "孤平拗救";
    // 杜牧 江南春: 南朝四百八十寺 (十 in the 6th place oblique), 多少楼台烟雨中 (烟 level).
    QTest::newRow("江南春 (七言)")
        << "七绝"
        << "千里莺啼绿映红，水村山郭酒旗风。\n南朝四百八十寺，多少楼台烟雨中。" << 0 << 1 << "十烟"
        << "对句相救";
    // 杜甫 奉济驿重送严公四韵: 远送从此别 仄仄平仄仄, 青山空复情 平平平仄平.
    QTest::newRow("奉济驿重送严公四韵") << "五律"
                                        << "远送从此别，青山空复情。\n几时杯重把，昨夜月同行。\n"
                                           "列郡讴歌惜，三朝出入荣。\n江村独归处，寂寞养残生。"
                                        << 0 << 1 << "此空"
                                        << "对句相救";
    // 李商隐 临发崇让宅紫薇: 不先摇落应为有 (为 wèi "because", the 6th oblique), answered by
    // 已欲别离休更开, whose 4th 离 is of either tone (别离 四支) and 5th 休 level.
    QTest::newRow("临发崇让宅紫薇 (离 of either tone)")
        << "七律"
        << "一树秾姿独看来，秋庭暮雨类轻埃。\n不先摇落应为有，已欲别离休更开。\n"
           "桃绶含情依露井，柳绵相忆隔章台。\n天涯地角同荣谢，岂要移根上苑栽。"
        << 0 << 1 << "为休"
        << "对句相救";
    // Unanswered, the 拗 stays a break: 驱车上古原 is 平平仄仄平.
    QTest::newRow("not answered") << "五绝"
                                  << "向晚意不适，驱车上古原。\n夕阳无限好，只是近黄昏。" << 1 << 0
                                  << ""
                                  << "";
    // 平平平仄平 after a first line that keeps its pattern needs no answer: nothing to mark
    // (李白 赠孟浩然: 吾爱孟夫子，风流天下闻).
    QTest::newRow("nothing to answer") << "五律"
                                       << "吾爱孟夫子，风流天下闻。\n红颜弃轩冕，白首卧松云。\n"
                                          "醉月频中圣，迷花不事君。\n高山安可仰，徒此揖清芬。"
                                       << 0 << 0 << ""
                                       << "";
}

void TestAnalysis::aRescuedToneIsNoBreak() {
    QFETCH(QString, genre);
    QFETCH(QString, text);
    QFETCH(int, breaks);
    QFETCH(int, rescues);
    QFETCH(QString, rescued);
    QFETCH(QString, kind);
    const Analysis a = analysed(genre, text);
    QCOMPARE(a.form, genre);
    QCOMPARE(a.breaks, breaks);
    QCOMPARE(a.rescues, rescues);
    QCOMPARE(::rescued(a), rescued);
    for (const analysis::Line &line : a.lines)
        for (const analysis::Char &c : line.chars) {
            QVERIFY2(c.rescue.isEmpty() || c.breaks.isEmpty(), qPrintable(c.character));
            if (!rescued.isEmpty() && c.character == rescued.front())
                QCOMPARE(c.rescue, kind);
        }
    QCOMPARE(a.summary().contains(QStringLiteral("拗救%1处").arg(rescues)), rescues > 0);
    QVERIFY(!a.summary().contains(QStringLiteral("拗救0")));
}

// Old-style verse rhymes a line end in the tone its reading shows, in the group of the rhyme
// book that tone gives it (长恨歌; 平水韵: 扇 钿 去声 十七霰 as well as 平声 一先; 共 去声 二宋;
// 梦 去声 一送; 处 去 六御 beside 上 六语).
void TestAnalysis::oldStyleRhymesInTheToneOfItsReadings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rhymes"); // character:group of each rhyming line end
    QTest::newRow("扇 钿 见")
        << "钗留一股合一扇，钗擘黄金合分钿。\n但教心似金钿坚，天上人间会相见。"
        << QStringList{"扇:十七霰", "钿:十七霰", "见:十七霰"};
    // 重 "heavy" is 上声 二肿 as well as 去声 二宋: either rhymes with 共 and 梦.
    QTest::newRow("重 共 梦")
        << "鸳鸯瓦冷霜华重，翡翠衾寒谁与共。\n悠悠生死别经年，魂魄不曾来入梦。\n"
           "临邛道士鸿都客，能以精诚致魂魄。"
        << QStringList{"重:", "共:二宋", "梦:一送", "客:十一陌", "魄:十一陌"};
    // 梅尧臣 稻畦: 青青稻苗长 "the rice shoots grow", zhǎng 上声, rhymes with 上 (飞下上,
    // 上声 "to rise") in 二十二养: the rhyme reads the character of two senses in the sense it
    // rhymes in.
    QTest::newRow("苗长 zhǎng") << "浅浅碧水平，青青稻苗长。\n偏知楚客爱，白鹭飞下上。"
                                << QStringList{"长:二十二养", "上:二十二养"};
    // 文同 秋山: 疏木耸坚干 "the firm trunks", gàn 去声, with 断 in 十五翰; 义存: 肯去也大难
    // "is very hard", nán, with 安 in 十四寒.
    QTest::newRow("坚干 gàn") << "孤峰露苍骨，疏木耸坚干。\n高堂挂虚壁，爽气来不断。"
                              << QStringList{"干:十五翰", "断:十五翰"};
    QTest::newRow("大难 nán") << "莫道肯去易，肯去也大难。\n虚空满天下，迷人坐不安。"
                              << QStringList{"难:十四寒", "安:十四寒"};
    QTest::newRow("处 雾 去")
        << "回头下望人寰处，不见长安见尘雾。\n惟将旧物表深情，钿合金钗寄将去。"
        << QStringList{"处:六御", "雾:七遇", "去:六御"};
}

void TestAnalysis::oldStyleRhymesInTheToneOfItsReadings() {
    QFETCH(QString, text);
    QFETCH(QStringList, rhymes);
    const Analysis a = analysed(QStringLiteral("七古"), text);
    QStringList found;
    for (const analysis::Line &line : a.lines)
        if (line.rhyme)
            found.append(
                line.rhyme->character + u':' +
                (rhymes.contains(line.rhyme->character + u':') ? QString() : line.rhyme->group));
    QCOMPARE(found, rhymes);
    // Each rhyme in the tone its character is read in.
    for (const analysis::Line &line : a.lines)
        if (line.rhyme) {
            const int group = rhymebook::RhymeBook::groupNamed(line.rhyme->group);
            const bool level =
                rhymebook::RhymeBook::toneOfGroup(group) == rhymebook::BookTone::Level;
            QCOMPARE(line.chars[line.rhyme->at].tone,
                     level ? tone::Class::Level : tone::Class::Oblique);
        }
}

// Every rhyme 长恨歌 is shown with is in a group of the tone its character is shown in.
void TestAnalysis::changHenGesRhymesAgreeWithItsReadings() {
    const Analysis a = analysed(QStringLiteral("七古"), changHenGe);
    QCOMPARE(a.oldStyleForm, QStringLiteral("七古"));
    int rhymes = 0;
    for (const analysis::Line &line : a.lines) {
        if (!line.rhyme)
            continue;
        ++rhymes;
        const analysis::Char &c = line.chars[line.rhyme->at];
        const int group = rhymebook::RhymeBook::groupNamed(line.rhyme->group);
        QVERIFY2(group > 0, qPrintable(line.text));
        const bool level = rhymebook::RhymeBook::toneOfGroup(group) == rhymebook::BookTone::Level;
        QVERIFY2(c.tone == (level ? tone::Class::Level : tone::Class::Oblique),
                 qPrintable(line.text + u' ' + line.rhyme->group + u' ' + c.reading));
    }
    QVERIFY(rhymes > 60);
    QVERIFY(a.changes > 20);
}

// An even line's end of a 律诗 must rhyme: a character of two senses there is read in the
// group's tone (重 chóng "layered", 平声 二冬, not zhòng), so the group and the reading agree.
void TestAnalysis::aRhymePlaceOfRegulatedVerseIsReadInTheRhymesTone_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("group");
    // 李白 湖边采莲妇: 溪湖千万重.
    QTest::newRow("千万重") << "小姑织白纻，未解将人语。\n大嫂采芙蓉，溪湖千万重。\n"
                               "长兄行不在，莫使外人逢。\n愿学秋胡妇，真心比古松。"
                            << 3 << "chóng"
                            << "二冬";
    // 杜甫 李监宅: 谁看异味重, among 浓 蓉 龙.
    QTest::newRow("异味重") << "尚觉王孙贵，豪家意颇浓。\n屏开金孔雀，褥隐绣芙蓉。\n"
                               "且食双鱼美，谁看异味重。\n门阑多喜色，女婿近乘龙。"
                            << 5 << "chóng"
                            << "二冬";
}

void TestAnalysis::aRhymePlaceOfRegulatedVerseIsReadInTheRhymesTone() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, reading);
    QFETCH(QString, group);
    const Analysis a = analysed(QStringLiteral("五律"), text);
    QCOMPARE(a.form, QStringLiteral("五律"));
    QCOMPARE(a.rhymeGroup, group);
    const analysis::Char &end = a.lines[size_t(line)].chars.back();
    QCOMPARE(end.reading, reading);
    QCOMPARE(end.tone, tone::Class::Level);
    QCOMPARE(a.lines[size_t(line)].rhyme->status, rhyme::Status::Rhyme);
}

// Verse before the Tang is read and toned but has no 平水韵 group, no 出韵 and no 换韵; the
// same text of a later dynasty is judged.
void TestAnalysis::verseBeforeTheTangHasNoGroup_data() {
    QTest::addColumn<QString>("dynasty");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldStyle");
    QTest::newRow("诗经 蒹葭")
        << "先秦"
        << "蒹葭苍苍，白露为霜。所谓伊人，在水一方。溯洄从之，道阻且长。溯游从之，宛在水中央。\n"
           "蒹葭萋萋，白露未晞。所谓伊人，在水之湄。溯洄从之，道阻且跻。溯游从之，宛在水中坻。"
        << "";
    QTest::newRow("楚辞 山鬼") << "先秦"
                               << "若有人兮山之阿，被薜荔兮带女萝。"
                               << "";
    QTest::newRow("曹操 观沧海") << "魏晋"
                                 << "东临碣石，以观沧海。水何澹澹，山岛竦峙。树木丛生，百草丰茂。"
                                 << "";
    // 谢朓 玉阶怨, a 南北朝 poem of a 五绝's shape: a 古绝, held to no pattern.
    QTest::newRow("谢朓 玉阶怨") << "南北朝"
                                 << "夕殿下珠帘，流萤飞复息。\n长夜缝罗衣，思君此何极。"
                                 << "古绝";
    // 古诗十九首 of 汉, eight lines of five rhymed level: no 五律.
    QTest::newRow("汉 古诗 涉江采芙蓉") << "汉"
                                        << "涉江采芙蓉，兰泽多芳草。\n采之欲遗谁？所思在远道。\n"
                                           "还顾望旧乡，长路漫浩浩。\n同心而离居，忧伤以终老。"
                                        << "五古";
}

void TestAnalysis::verseBeforeTheTangHasNoGroup() {
    QFETCH(QString, dynasty);
    QFETCH(QString, text);
    QFETCH(QString, oldStyle);
    const Analysis a = analysedOf(QString(), text, dynasty);
    QVERIFY(a.beforeTang);
    QCOMPARE(a.form, QString());
    QCOMPARE(a.oldStyleForm, oldStyle);
    QCOMPARE(a.rhymeGroup, QString());
    QCOMPARE(a.changes, 0);
    QCOMPARE(a.breaks, 0);
    for (const analysis::Line &line : a.lines) {
        QVERIFY2(!line.rhyme, qPrintable(line.text));
        for (const analysis::Char &c : line.chars) {
            QVERIFY2(!c.reading.isEmpty(), qPrintable(c.character));
            QVERIFY2(c.tone != tone::Class::Unknown, qPrintable(c.character));
        }
    }
    QVERIFY2(a.summary().contains(QStringLiteral("不以平水韵论")), qPrintable(a.summary()));
    QVERIFY(!a.summary().contains(QStringLiteral("换韵")));
    // Of the Tang, the same text is judged by the book.
    QVERIFY(!analysedOf(QString(), text, QStringLiteral("唐")).beforeTang);
}

// A line closed by a particle (虚字脚: 之, 兮 …) rhymes on the character before it, where the
// particle ends a neighbouring line too or is 兮: 关雎 typed without a dynasty rhymes 鸠 洲 逑
// 流 求 in 十一尤 (流之, 求之), never on 之.
void TestAnalysis::aClosingParticleIsNotTheRhyme() {
    const Analysis a =
        analysed(QString(), QStringLiteral("关关雎鸠，在河之洲。窈窕淑女，君子好逑。\n"
                                           "参差荇菜，左右流之。窈窕淑女，寤寐求之。"));
    QStringList found;
    for (const analysis::Line &line : a.lines)
        if (line.rhyme) {
            found.append(line.rhyme->character + u':' + line.rhyme->group);
            QVERIFY(!line.rhyme->change);
        }
    QCOMPARE(found, (QStringList{"鸠:十一尤", "洲:十一尤", "逑:十一尤", "流:十一尤", "求:十一尤"}));
    QCOMPARE(a.lines[5].rhyme->at, std::size_t(2));
    QCOMPARE(a.changes, 0);
}

void TestAnalysis::jsonCountsTheRescuesApart() {
    const Analysis a =
        analysed(QStringLiteral("五绝"),
                 QStringLiteral("向晚意不适，驱车登古原。\n夕阳无限好，只是近黄昏。"));
    const QJsonObject o = QJsonDocument::fromJson(analysisjson::ofWork(a).text()).object();
    QCOMPARE(o.value(u"breaks").toInt(), 0);
    QCOMPARE(o.value(u"rescues").toInt(), 1);
    QCOMPARE(o.value(u"before_tang").toBool(), false);
    const QJsonObject bu =
        o.value(u"lines").toArray()[0].toObject().value(u"chars").toArray()[3].toObject();
    QCOMPARE(bu.value(u"char").toString(), QStringLiteral("不"));
    QCOMPARE(bu.value(u"break").toString(), QString());
    QCOMPARE(bu.value(u"rescue").toString(), QStringLiteral("对句相救"));
    const Analysis early =
        analysedOf(QString(), QStringLiteral("关关雎鸠，在河之洲。"), QStringLiteral("先秦"));
    const QJsonObject e = QJsonDocument::fromJson(analysisjson::ofWork(early).text()).object();
    QCOMPARE(e.value(u"before_tang").toBool(), true);
    QVERIFY(e.value(u"rhyme_group").isNull());
}

void TestAnalysis::jsonHasTheNamesInOrder() {
    const Analysis a = analysed(QStringLiteral("七绝"), qingMing);
    const QByteArray text = analysisjson::ofWork(a).text();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject o = doc.object();
    QCOMPARE(o.value(u"id").toInt(), 1);
    QCOMPARE(o.value(u"form").toString(), QStringLiteral("七绝"));
    QCOMPARE(o.value(u"book").toString(), QStringLiteral("平水韵"));
    QCOMPARE(o.value(u"rhyme_group").toString(), QStringLiteral("十三元"));
    QCOMPARE(o.value(u"breaks").toInt(), 0);
    const QJsonArray lines = o.value(u"lines").toArray();
    QCOMPARE(lines.size(), 4);
    const QJsonObject first = lines[0].toObject();
    QCOMPARE(first.value(u"text").toString(), QStringLiteral("清明时节雨纷纷，"));
    QCOMPARE(first.value(u"chars").toArray().size(), 7);
    const QJsonObject jie = first.value(u"chars").toArray()[3].toObject();
    QCOMPARE(jie.value(u"char").toString(), QStringLiteral("节"));
    QCOMPARE(jie.value(u"pinyin").toString(), QStringLiteral("jié"));
    QCOMPARE(jie.value(u"tone").toString(), QStringLiteral("仄"));
    QCOMPARE(jie.value(u"entering").toBool(), true);
    QCOMPARE(jie.value(u"break").toString(), QString());
    QCOMPARE(first.value(u"rhyme").toObject().value(u"status").toString(),
             QStringLiteral("借邻韵"));
    QVERIFY(lines[2].toObject().value(u"rhyme").isNull());
    // The names in the order given, the work's first.
    QVERIFY(text.startsWith("{\"id\": 1, \"title\": "));
    QVERIFY(text.indexOf("\"form\"") < text.indexOf("\"book\""));
    QVERIFY(text.indexOf("\"rhyme_group\"") < text.indexOf("\"breaks\""));
    QVERIFY(text.indexOf("\"breaks\"") < text.indexOf("\"lines\""));
    // More names go after a part's own, in the order added.
    analysisjson::Extensions more;
    more.work = [](analysisjson::Object &object, const Analysis &) {
        object.add(QStringLiteral("tune"), QStringLiteral("无"));
    };
    more.character = [](analysisjson::Object &object, std::size_t line, std::size_t position) {
        object.add(QStringLiteral("sign"), QStringLiteral("%1.%2").arg(line).arg(position));
    };
    const QByteArray extended = analysisjson::ofWork(a, more).text();
    const QJsonObject e = QJsonDocument::fromJson(extended).object();
    QCOMPARE(e.value(u"tune").toString(), QStringLiteral("无"));
    QCOMPARE(
        e.value(u"lines").toArray()[1].toObject().value(u"chars").toArray()[2].toObject().value(
            u"sign"),
        QJsonValue(QStringLiteral("1.2")));
    QVERIFY(extended.endsWith(", \"tune\": \"无\"}"));
    QCOMPARE(e.value(u"lines").toArray()[0].toObject().value(u"rhyme"),
             o.value(u"lines").toArray()[0].toObject().value(u"rhyme"));
    // No group: null.
    const Analysis none = analysed(QString(), QStringLiteral("之乎者也。"));
    QVERIFY(QJsonDocument::fromJson(analysisjson::ofWork(none).text())
                .object()
                .value(u"rhyme_group")
                .isNull());
}

// Texts no poem has: the analysis reads them whole, one verse line per run of Han
// characters, and its JSON parses.
void TestAnalysis::anyTextIsRead_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << "七律"
                           << "" << 0;
    QTest::newRow("punctuation only") << "五绝"
                                      << "，。！？\n\n（）()" << 0;
    QTest::newRow("one character") << "七律"
                                   << "春" << 1;
    QTest::newRow("lines of every length") << "七律"
                                           << "春。\n春风。\n春风十里扬州路卷上珠帘总不如。" << 3;
    // An opening parenthesis left open starts no note: it and the colon are punctuation.
    QTest::newRow("a note left open") << "五绝"
                                      << "床前（一作：窗前明月光，疑是地上霜。" << 4;
    QTest::newRow("notes inside notes") << "五绝"
                                        << "床前（一作（宋本）：窗前）明月光，疑是地上霜。" << 2;
    QTest::newRow("a lone surrogate") << "词" << QString(QChar(0xD800)) + "月落乌啼" << 1;
    // Characters beyond the BMP carry no tone, as on the reading mode's page.
    QTest::newRow("beyond the BMP") << "五古"
                                    << "𠀋𠀋𠀋，月明。" << 1;
    QTest::newRow("letters and digits") << "七绝"
                                        << "abc 123 明月光 x" << 1;
    QTest::newRow("eight lines without a rhyme")
        << "五律"
        << "一二三四五，六七八九十。甲乙丙丁戊，己庚辛壬癸。"
           "子丑寅卯辰，巳午未申酉。东西南北中，上下左右外。"
        << 8;
}

void TestAnalysis::anyTextIsRead() {
    QFETCH(QString, genre);
    QFETCH(QString, text);
    QFETCH(int, lines);
    const Analysis a = analysed(genre, text);
    QCOMPARE(int(a.lines.size()), lines);
    int breaks = 0;
    for (const analysis::Line &line : a.lines) {
        QVERIFY(!line.chars.empty());
        for (const analysis::Char &c : line.chars)
            breaks += !c.breaks.isEmpty();
        if (line.rhyme)
            QCOMPARE(line.rhyme->character, line.chars.back().character);
    }
    QCOMPARE(a.breaks, breaks);
    QJsonParseError error;
    QJsonDocument::fromJson(analysisjson::ofWork(a).text(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The rhymes found from the text alone are the same line ends.
    QCOMPARE(analysis::lineEndsOf(text).size(), a.lines.size());
}

QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
