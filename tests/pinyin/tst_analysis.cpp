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
