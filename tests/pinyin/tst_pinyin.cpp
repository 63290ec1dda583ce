// Readings of text as annotations of classical verse print them, the command that prints
// them, and the patterns of regulated verse.
#include "pinyin/annotator.h"
#include "pinyin/tonepattern.h"

#include "base/apperror.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using tonepattern::Fault;
using Tone = tone::Class;

namespace {

QString readingsOf(const QString &text) {
    QStringList out;
    for (const pinyin::Syllable &s : pinyin::Annotator::standard().annotate(text))
        out.append(s.reading.isEmpty() ? QStringLiteral("_") : s.reading);
    return out.join(u' ');
}

// "平仄○" to tones: 平 level, 仄 oblique, anything else unmarked.
std::vector<std::vector<Tone>> verse(const QStringList &lines) {
    std::vector<std::vector<Tone>> out;
    for (const QString &line : lines) {
        out.emplace_back();
        for (const QChar c : line)
            out.back().push_back(c == u'平'   ? Tone::Level
                                 : c == u'仄' ? Tone::Oblique
                                              : Tone::Unknown);
    }
    return out;
}

QString describe(const std::vector<tonepattern::Mark> &marks) {
    static const char *names[] = {"alternation", "opposition", "adhesion", "lone level",
                                  "level tail"};
    QStringList out;
    for (const tonepattern::Mark &m : marks)
        out.append(QStringLiteral("%1:%2 %3")
                       .arg(m.line)
                       .arg(m.position)
                       .arg(QLatin1String(names[int(m.fault)])));
    return out.join(QStringLiteral(", "));
}

} // namespace

class TestPinyin : public QObject {
    Q_OBJECT
  private slots:
    void classicalReadings_data();
    void classicalReadings();
    void alignment_data();
    void alignment();
    void theTablesLoadAndBadEntriesAreNamed();
    void commandPrintsLines();
    void patterns_data();
    void patterns();
};

// Each row: a line of verse and the reading school editions print, where modern usage
// (and the dictionary alone) reads otherwise.
void TestPinyin::classicalReadings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readings");
    QTest::newRow("还 return") << "明月何时照我还"
                               << "míng yuè hé shí zhào wǒ huán";
    QTest::newRow("朝 morning") << "朝辞白帝彩云间"
                                << "zhāo cí bái dì cǎi yún jiān";
    QTest::newRow("朝 dynasty") << "南朝四百八十寺"
                                << "nán cháo sì bǎi bā shí sì";
    QTest::newRow("明朝 tomorrow") << "明朝散发弄扁舟"
                                   << "míng zhāo sàn fà nòng piān zhōu";
    QTest::newRow("将 please") << "将进酒"
                               << "qiāng jìn jiǔ";
    QTest::newRow("可汗") << "可汗大点兵"
                          << "kè hán dà diǎn bīng";
    QTest::newRow("龟兹") << "龟兹"
                          << "qiū cí";
    QTest::newRow("吐蕃") << "吐蕃"
                          << "tǔ bō";
    QTest::newRow("为 to be") << "白露为霜"
                              << "bái lù wéi shuāng";
    QTest::newRow("为 for") << "提携玉龙为君死"
                            << "tí xié yù lóng wèi jūn sǐ";
    // The catalogue's text of 题临安邸 writes 熏 as 薰; its 得 is the particle all the same.
    QTest::newRow("薰得 the particle") << "暖风薰得游人醉"
                                       << "nuǎn fēng xūn de yóu rén zuì";
    QTest::newRow("应 should") << "应是绿肥红瘦"
                               << "yīng shì lǜ féi hóng shòu";
    QTest::newRow("塞 frontier") << "征蓬出汉塞"
                                 << "zhēng péng chū hàn sài";
    QTest::newRow("塞 block") << "欲渡黄河冰塞川"
                              << "yù dù huáng hé bīng sè chuān";
    QTest::newRow("燕 the state") << "燕山月似钩"
                                  << "yān shān yuè sì gōu";
    QTest::newRow("燕 swallow") << "旧时王谢堂前燕"
                                << "jiù shí wáng xiè táng qián yàn";
    QTest::newRow("卷 roll") << "卷地风来忽吹散"
                             << "juǎn dì fēng lái hū chuī sàn";
    QTest::newRow("卷 volume") << "卷卷有爷名"
                               << "juàn juàn yǒu yé míng";
    QTest::newRow("了 end") << "春花秋月何时了"
                            << "chūn huā qiū yuè hé shí liǎo";
    QTest::newRow("说 read as 悦") << "不亦说乎"
                                   << "bù yì yuè hū";
    // Citation tones: no spoken change of 一 and 不.
    QTest::newRow("一 and 不") << "一去不复返"
                               << "yī qù bù fù fǎn";
    QTest::newRow("不 before a fourth tone") << "不见"
                                             << "bù jiàn";
    QTest::newRow("一 in a dictionary word") << "一念之差"
                                             << "yī niàn zhī chā";
    // A dictionary word's neutral syllable takes the character's full reading.
    QTest::newRow("neutral syllable") << "衣裳"
                                      << "yī cháng";
    // A word of the classical table wins over a longer word of the dictionary.
    QTest::newRow("classical word over a longer one") << "衣裳之会"
                                                      << "yī cháng zhī huì";
    // Well-known lines whose senses take readings of their own, as school editions print them.
    QTest::newRow("千乘 chariots") << "九重城阙烟尘生，千乘"
                                   << "jiǔ chóng chéng què yān chén shēng _ qiān shèng";
    QTest::newRow("飞将 general") << "但使龙城飞将在"
                                  << "dàn shǐ lóng chéng fēi jiàng zài";
    QTest::newRow("为感 because") << "为感君王辗转思"
                                  << "wèi gǎn jūn wáng niǎn zhuǎn sī";
    QTest::newRow("为伊 for her") << "为伊消得人憔悴"
                                  << "wèi yī xiāo dé rén qiáo cuì";
    QTest::newRow("睡觉 waking") << "云鬓半偏新睡觉"
                                 << "yún bìn bàn piān xīn shuì jué";
    QTest::newRow("重寄 again") << "临别殷勤重寄词"
                                << "lín bié yīn qín chóng jì cí";
    QTest::newRow("重生男 to value") << "不重生男重生女"
                                     << "bù zhòng shēng nán zhòng shēng nǚ";
    QTest::newRow("难着 to wear") << "都护铁衣冷难着"
                                  << "dū hù tiě yī lěng nán zhuó";
    QTest::newRow("守著 the particle") << "守著窗儿"
                                       << "shǒu zhe chuāng ér";
    QTest::newRow("还坚劲 still firm") << "千磨万击还坚劲"
                                       << "qiān mó wàn jī hái jiān jìng";
    QTest::newRow("少小 young") << "少小离家老大回"
                                << "shào xiǎo lí jiā lǎo dà huí";
    QTest::newRow("熏得 the particle") << "暖风熏得游人醉"
                                       << "nuǎn fēng xūn de yóu rén zuì";
    QTest::newRow("不胜 to bear") << "浑欲不胜簪"
                                  << "hún yù bù shēng zān";
}

void TestPinyin::classicalReadings() {
    QFETCH(QString, text);
    QFETCH(QString, readings);
    QCOMPARE(readingsOf(text), readings);
}

// Each row: text and one reading per character, "_" for a character without one.
void TestPinyin::alignment_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readings");
    QTest::newRow("punctuation") << "春眠，不觉晓。"
                                 << "chūn mián _ bù jué xiǎo _";
    QTest::newRow("letters and digits") << "AI写诗2首"
                                        << "_ _ xiě shī _ shǒu";
    QTest::newRow("outside the basic plane") << QString::fromUcs4(U"黄𠀀河") << "huáng _ hé";
    QTest::newRow("outside GBK's common set") << "龘"
                                              << "dá";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces and line breaks") << "天 地\n人"
                                            << "tiān _ dì _ rén";
    QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) + "月"
                                      << "_ yuè";
}

void TestPinyin::alignment() {
    QFETCH(QString, text);
    QFETCH(QString, readings);
    const std::vector<pinyin::Syllable> syllables = pinyin::Annotator::standard().annotate(text);
    QString joined;
    for (const pinyin::Syllable &s : syllables)
        joined += s.character;
    QCOMPARE(joined, text); // every character once, in order
    QCOMPARE(readingsOf(text), readings);
}

void TestPinyin::theTablesLoadAndBadEntriesAreNamed() {
    const pinyin::ReadingTables &tables = pinyin::builtInTables();
    QVERIFY(tables.characterCount() > 20000);
    QVERIFY(tables.wordCount() > 4000);
    QTemporaryDir dir;
    const QString dictionary = dir.filePath("dictionary.txt");
    const QString classical = dir.filePath("classical.txt");
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(dictionary, "c\t\xe6\x9c\x88\tyu\xc3\xa8\n");
    write(classical, "# a comment\n\xe6\x9c\x88\xe5\x85\x89\tyu\xc3\xa8\tbecause\n");
    try {
        pinyin::loadTables(dictionary, classical);
        QFAIL("two characters with one reading were taken");
    } catch (const AppError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("classical.txt, line 2"), e.what());
    }
}

void TestPinyin::commandPrintsLines() {
    QProcess tool;
    tool.start(QStringLiteral(SICI_PINYIN_PATH), QStringList());
    QVERIFY(tool.waitForStarted());
    tool.write("床前明月光，疑是地上霜。\n\nAI时代\r\n将进酒");
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
             QStringLiteral("chuáng qián míng yuè guāng，yí shì dì shàng shuāng。\n"
                            "\n"
                            "AI shí dài\n"
                            "qiāng jìn jiǔ\n"));
}

// Each row: the tones of the lines, and the marks the checker must give.
void TestPinyin::patterns_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("marks");
    // 杜甫《春望》's pattern: regular throughout.
    const QStringList regular{"仄仄平平仄", "平平仄仄平", "平平平仄仄", "仄仄仄平平"};
    QTest::newRow("regular") << regular << "";
    QTest::newRow("unknown tones prove nothing")
        << QStringList{"○○○○○", "○○○○○", "○○○○○", "○○○○○"} << "";
    QTest::newRow("2nd and 4th the same")
        << QStringList{"仄仄平仄仄", "平平仄仄平", "平平平仄仄", "仄仄仄平平"} << "0:3 alternation";
    QTest::newRow("4th and 6th the same in seven")
        << QStringList{"平平仄仄平平仄", "仄仄平平仄平平", "仄仄平平平仄仄", "平平仄仄仄平平"}
        << "1:5 alternation";
    QTest::newRow("couplet does not oppose")
        << QStringList{"仄仄平平仄", "仄仄仄平平", "平平平仄仄", "仄仄仄平平"}
        << "1:1 opposition, 2:1 adhesion";
    QTest::newRow("lines do not stick")
        << QStringList{"仄仄平平仄", "平平仄仄平", "仄仄平平仄", "平平仄仄平"} << "2:1 adhesion";
    QTest::newRow("lone level") << QStringList{"仄仄平平仄", "仄平仄仄平", "平平平仄仄",
                                               "仄仄仄平平"}
                                << "1:1 lone level";
    QTest::newRow("three level tail")
        << QStringList{"平平仄仄仄", "仄仄平平平", "仄仄平平仄", "平平仄仄平"}
        << "1:2 level tail, 1:3 level tail, 1:4 level tail";
    QTest::newRow("lone level in seven: the first two lead in")
        << QStringList{"平平仄仄平平仄", "仄仄仄平仄仄平", "仄仄平平平仄仄", "平平仄仄仄平平"}
        << "1:3 lone level";
    // 平平仄平仄 (仄仄平平仄平仄) in the place of 平平平仄仄 (仄仄平平平仄仄): the accepted
    // special form, its 3rd and 4th (5th and 6th) characters changing places.
    QTest::newRow("special form") << QStringList{"仄仄平平仄", "平平仄仄平", "平平仄平仄",
                                                 "仄仄仄平平"}
                                  << "";
    QTest::newRow("special form in seven")
        << QStringList{"平平仄仄平平仄", "仄仄平平仄仄平", "仄仄平平仄平仄", "平平仄仄仄平平"}
        << "";
    // 孟浩然《过故人庄》: 故人具鸡黍，邀我至田家。绿树村边合，青山郭外斜。
    QTest::newRow("special form with an oblique first character")
        << QStringList{"仄平仄平仄", "平仄仄平平", "仄仄平平仄", "平平仄仄平"} << "";
    // 李白《渡荆门送别》's pattern: line 7 is 仍连故乡水.
    QTest::newRow("special form in line 7 of eight")
        << QStringList{"仄仄平平仄", "平平仄仄平", "平平平仄仄", "仄仄仄平平",
                       "仄仄平平仄", "平平仄仄平", "平平仄平仄", "仄仄仄平平"}
        << "";
    QTest::newRow("special form with an unknown 3rd character")
        << QStringList{"仄仄平平仄", "平平仄仄平", "平平○平仄", "仄仄仄平平"} << "";
    QTest::newRow("level 3rd and 4th: not the special form")
        << QStringList{"仄仄平平仄", "平平仄仄平", "平平平平仄", "仄仄仄平平"} << "2:3 alternation";
    QTest::newRow("level 5th and 6th in seven: not the special form")
        << QStringList{"平平仄仄平平仄", "仄仄平平仄仄平", "仄仄平平平平仄", "平平仄仄仄平平"}
        << "2:5 alternation";
    QTest::newRow("special form in a couplet's second line")
        << QStringList{"平平平仄仄", "平平仄平仄", "仄仄平平仄", "平平仄仄平"}
        << "1:3 alternation, 1:1 opposition, 2:1 adhesion";
    QTest::newRow("three lines: no pattern")
        << QStringList{"仄仄平平仄", "平平仄仄平", "平平平仄仄"} << "";
    QTest::newRow("mixed lengths: no pattern")
        << QStringList{"仄仄平平仄", "平平仄仄平", "平平平仄仄", "仄仄仄平平平"} << "";
}

void TestPinyin::patterns() {
    QFETCH(QStringList, lines);
    QFETCH(QString, marks);
    QCOMPARE(describe(tonepattern::check(verse(lines))), marks);
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
