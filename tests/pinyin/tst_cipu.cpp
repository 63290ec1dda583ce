// The tunes of ci and their patterns: the tables built in, the tune a title names, the
// pattern that fits a ci, and the tune list of the 词谱 window.
#include "pinyin/cipufit.h"
#include "pinyin/cipurhyme.h"
#include "pinyin/tuneindex.h"

#include "base/apperror.h"
#include "tests/common/famousci.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Tone = tone::Class;

namespace {

// Returned by reference on purpose: tests keep pointers and references to patterns and tunes
// inside these tables, and a copy made here would be gone by the end of the statement that took
// them.
const cipu::Tables &tables() {
    return cipu::builtIn();
}

// The tones a pattern asks for: 中 and anything else unknown.
std::vector<Tone> tonesOfSigns(const QString &signs) {
    // One entry for each sign, in the same order, so out[i] is the tone asked of character i. 平仄中
    // gives Level, Oblique, Unknown.
    std::vector<Tone> out;
    for (QChar c : signs)
        out.push_back(c == cipu::level     ? Tone::Level
                      : c == cipu::oblique ? Tone::Oblique
                                           : Tone::Unknown);
    return out;
}

// A title without a tune becomes "-", so the data rows can compare plain strings and a null result
// never gets dereferenced.
QString tuneName(const QString &title) {
    const cipu::Tune *tune = cipu::tuneOfTitle(title);
    return tune ? tune->name() : QStringLiteral("-");
}

// For tests that cannot go on without the tune. A missing name ends the whole run through qFatal:
// the function has to return a reference, and QVERIFY, which leaves by a bare return, does not
// compile in a function with a result.
const cipu::Tune &tune(const QString &name) {
    const cipu::Tune *t = tables().tuneNamed(name);
    if (!t)
        qFatal("no tune %s", qPrintable(name));
    return *t;
}

// The path is good only while dir lives, since QTemporaryDir deletes its contents when destroyed.
// The name is fixed, so a second call with the same dir overwrites the first file.
QString writeFile(const QTemporaryDir &dir, const QByteArray &text) {
    const QString path = dir.filePath(QStringLiteral("cipu.txt"));
    QFile file(path);
    // The text may still sit in QFile's buffer after write(). It reaches the disk when file is
    // destroyed on return, before the caller opens the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of the
// slot named like it with _data. The class has no fields, so a test depends on no other and can be
// run alone.
class TestCipu : public QObject {
    Q_OBJECT

  private slots:
    void tablesHoldBothBooks();
    void everyPatternFitsItsOwnExample();
    void badTablesAreRefused_data();
    void badTablesAreRefused();
    void tuneOfTitle_data();
    void tuneOfTitle();
    void famousCiFitAPatternOfTheirLength_data();
    void famousCiFitAPatternOfTheirLength();
    void fewestDeparturesWin();
    void departures_data();
    void departures();
    void missingCharacterIsNamedNotForced();
    void lengthNoPatternHas();
    void sentencesCutAgainstEveryFormFitNone();
    void kinTuneOfTheSameName();
    void verseLeavesNotesOut();
    void rhymePlaces();
    void aFurtherFormTakesTheFirstFormsEither();
    void stanzaBreak_data();
    void stanzaBreak();
    void chineseNumbers_data();
    void chineseNumbers();
    void tuneIndexFinds_data();
    void tuneIndexFinds();
    void tuneIndexOrders();
};

void TestCipu::tablesHoldBothBooks() {
    // The counts the two books' tables give: 817 tunes, 2,294 patterns of 钦定词谱 and 230
    // of 唐宋词格律 for 163 tunes.
    QCOMPARE(int(tables().tunes.size()), 817);
    int qinding = 0, longyusheng = 0;
    // p.tune is an index into tables().tunes. The set drops repeats, so a tune with several
    // patterns in the second book counts once: 230 patterns, 163 tunes.
    QSet<int> withSecondBook;
    for (const cipu::Pattern &p : tables().patterns) {
        if (p.book == cipu::Book::QinDing) {
            // The else branch takes whatever is not QinDing, so a third book added to the enum
            // would be counted with 唐宋词格律 and break the numbers below.
            ++qinding;
        } else {
            ++longyusheng;
            withSecondBook.insert(p.tune);
        }
    }
    QCOMPARE(qinding, 2294);
    QCOMPARE(longyusheng, 230);
    QCOMPARE(withSecondBook.size(), 163);

    const cipu::Tune &niannujiao = tune(QStringLiteral("念奴娇"));
    QVERIFY(niannujiao.names.contains(QStringLiteral("酹江月")));
    QCOMPARE(niannujiao.kind, QStringLiteral("双调"));
    QCOMPARE(niannujiao.length, 100);
    // 钦定词谱 first, its first form the 正体.
    const cipu::Pattern &first = tables().patterns[size_t(niannujiao.patterns.front())];
    QCOMPARE(first.book, cipu::Book::QinDing);
    QCOMPARE(first.formName(), QStringLiteral("正体"));
    // 十六字令: 天。休使圆蟾照客眠。人何在，桂影自婵娟。 rhymes at 天, 眠, 娟.
    const cipu::Tune &shiliu = tune(QStringLiteral("十六字令"));
    // Tune::patterns holds indices into Tables::patterns, not patterns. front() gives one of 钦定词谱
    // and back() one of 唐宋词格律 where a tune has both.
    const cipu::Pattern &p = tables().patterns[size_t(shiliu.patterns.back())];
    QCOMPARE(p.book, cipu::Book::LongYuSheng);
    QCOMPARE(p.length(), 16);
    // Places are counted from 0 over the characters alone, without punctuation: 天 is 0, 眠 is 7, 娟
    // is 15. They share one inner list because they rhyme with each other.
    QCOMPARE(p.rhymeSets, (std::vector<std::vector<int>>{{0, 7, 15}}));
    // A cut belongs to the character before it: the 。 after 天 is a Stop at 0, the ， after 在 a
    // Sentence at 10.
    QCOMPARE(p.cuts[0], cipu::Cut::Stop);
    QCOMPARE(p.cuts[10], cipu::Cut::Sentence);
    QVERIFY(p.rhymesAt(7) && !p.rhymesAt(8));
}

void TestCipu::everyPatternFitsItsOwnExample() {
    // Each book's example ci read with the pattern's own tones fits that pattern, or one
    // with the same signs, without a departure or a cut difference.
    for (const cipu::Pattern &p : tables().patterns) {
        const cipu::Verse verse = cipu::verseOf(p.example);
        // Example and signs must be equally long, or the tones built from the signs below would be
        // set against the wrong characters.
        QCOMPARE(verse.length(), p.length());
        // The whole tune is searched, not just p, and two of its patterns may have the same signs.
        // So the checks below ask for a perfect fit and not for p itself. A 中 turns into an
        // unknown tone, which departs from nothing.
        const cipu::Fit fit =
            cipu::fit(&tables().tunes[size_t(p.tune)], verse, tonesOfSigns(p.signs));
        QCOMPARE(fit.kind, cipu::Fit::Kind::Matched);
        QCOMPARE(fit.departures, 0);
        QCOMPARE(fit.cutDifferences, 0);
    }
}

void TestCipu::badTablesAreRefused_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("where");
    const QByteArray tune = "T\t1\t单调\t某调\tmd moudiao\n";
    // 甲 is not a sign; the rest of the line is in order.
    QTest::newRow("sign") << tune + "P\t1\tQ\t平甲\t-.\t1\t天地。\n"
                          << "line 2";
    // Two signs but only one cut mark, where the other rows have one mark for each character.
    QTest::newRow("cuts") << tune + "P\t1\tQ\t平仄\t.\t1\t天地。\n"
                          << "line 2";
    // Places start at 0, so in a pattern of two characters 1 is the last and 2 lies just outside.
    QTest::newRow("rhyme outside") << tune + "P\t1\tQ\t平仄\t-.\t2\t天地。\n"
                                   << "line 2";
    // The pattern refers to tune 9, while the text declares only tune 1.
    QTest::newRow("unknown tune") << tune + "P\t9\tQ\t平仄\t-.\t1\t天地。\n"
                                  << "line 2";
    QTest::newRow("no name") << QByteArray("# a comment\nT\t1\t单调\t\tmd\n") << "line 2";
}

void TestCipu::badTablesAreRefused() {
    QFETCH(QByteArray, text);
    QFETCH(QString, where);
    QTemporaryDir dir;
    const QString path = writeFile(dir, text);
    try {
        cipu::Tables::load(path);
        QFAIL("a bad table was read");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(path + QStringLiteral(", ") + where),
                 qPrintable(error.message()));
    }
    // No file called "none" was written, so this asks that an unreadable path raise the same
    // AppError and not yield empty tables.
    QVERIFY_THROWS_EXCEPTION(AppError, cipu::Tables::load(dir.filePath(QStringLiteral("none"))));
}

void TestCipu::tuneOfTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tune");
    QTest::newRow("tune and first clause") << "浣溪沙·一曲新词酒一杯"
                                           << "浣溪沙";
    QTest::newRow("only the tune") << "浣溪沙"
                                   << "浣溪沙";
    QTest::newRow("tune and subject") << "青玉案·元夕"
                                      << "青玉案";
    QTest::newRow("other name") << "酹江月·驿中言别"
                                << "念奴娇";
    QTest::newRow("other name alone") << "大江东去"
                                      << "念奴娇";
    QTest::newRow("data set's other name") << "百字令·半堤花雨"
                                           << "念奴娇";
    // Two parts ahead of the first clause are tune names here; the tune expected is the one called
    // by the second, as in the next row.
    QTest::newRow("two names") << "望江南·忆江南·春未老"
                               << "忆江南";
    QTest::newRow("book's name wins") << "江神子·江城子·老夫聊发少年狂"
                                      << "江城子";
    QTest::newRow("number after a blank") << "菩萨蛮 其一"
                                          << "菩萨蛮";
    QTest::newRow("in parentheses") << "浣溪沙（其二）"
                                    << "浣溪沙";
    // 失调名 says that the tune is lost. It stands where a tune name would, but must not be taken for
    // one.
    QTest::newRow("lost tune") << "失调名·春风"
                               << "-";
    QTest::newRow("a poem") << "静夜思"
                            << "-";
    QTest::newRow("empty") << ""
                           << "-";
}

void TestCipu::tuneOfTitle() {
    QFETCH(QString, title);
    QFETCH(QString, tune);
    QCOMPARE(tuneName(title), tune);
}

void TestCipu::famousCiFitAPatternOfTheirLength_data() {
    // The rows come from the shared header and have to supply the columns title, text, tune and
    // length with the types fetched below, since QFETCH finds them by name.
    addFamousCiRows();
}

void TestCipu::famousCiFitAPatternOfTheirLength() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, tune);
    QFETCH(int, length);
    const cipu::Verse verse = cipu::verseOf(text);
    QCOMPARE(verse.length(), length);
    // With no tones given, only the length and the cuts can decide, so this checks the choice of a
    // pattern and not the judging of tones.
    const cipu::Fit fit = cipu::fit(cipu::tuneOfTitle(title), verse, {});
    QCOMPARE(fit.kind, cipu::Fit::Kind::Matched);
    // Read from the fit and not from the title, because it is the fit's tune that the summary
    // names.
    QCOMPARE(fit.tune->name(), tune);
    QCOMPARE(fit.pattern->length(), length);
    // One flag for each character even with no tones known, so a caller may index departs by
    // character after a match.
    QCOMPARE(fit.departs.size(), size_t(length));
    const QString line = cipu::summary(fit, verse);
    QVERIFY2(line.contains(cipu::bookName(fit.pattern->book) + u' ' + tune + u' '),
             qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("字声皆合谱")), qPrintable(line)); // no tones known
}

void TestCipu::fewestDeparturesWin() {
    // 念奴娇 has many forms of 100 characters; the text of 苏轼's, as 钦定词谱 prints it
    // for its form, read with the tones that form asks for, fits exactly that form.
    const cipu::Tune &niannujiao = tune(QStringLiteral("念奴娇"));
    const cipu::Pattern *su = nullptr;
    int ofLength = 0;
    for (int k : niannujiao.patterns) {
        const cipu::Pattern &p = tables().patterns[size_t(k)];
        ofLength += p.length() == 100 ? 1 : 0;
        // The loop does not stop at a hit, so su ends as the last 钦定词谱 pattern whose example opens
        // this way.
        if (p.book == cipu::Book::QinDing && p.example.startsWith(QStringLiteral("大江东去")))
            su = &p;
    }
    QVERIFY(su);
    // With several forms of the same length, length alone cannot settle the choice; the tones have
    // to.
    QVERIFY(ofLength > 3);
    const cipu::Verse verse = cipu::verseOf(su->example);
    std::vector<Tone> tones = tonesOfSigns(su->signs);
    const cipu::Fit fit = cipu::fit(&niannujiao, verse, tones);
    // Signs are compared, not addresses: another pattern with the same signs would be an equally
    // right answer.
    QCOMPARE(fit.pattern->signs, su->signs);
    QCOMPARE(fit.departures, 0);
    QCOMPARE(cipu::patternTitle(*fit.pattern),
             QStringLiteral("钦定词谱 念奴娇 又一体，双调一百字"));

    // Three characters turned the other way depart, wherever a pattern asks for them (the
    // signs the ci is held to: this form's, with 中 where the book's first form has it).
    int turned = 0;
    for (size_t i = 0; i < tones.size() && turned < 3; ++i) {
        // The place is picked by judgedSigns, not by signs. A place printed 平 but judged 中 takes
        // either tone, so turning it would add no departure and the count below would stay under
        // 3.
        if (su->judgedSigns[qsizetype(i)] == cipu::level) {
            tones[i] = Tone::Oblique;
            ++turned;
        }
    }
    const cipu::Fit changed = cipu::fit(&niannujiao, verse, tones);
    // Three departures must not push the ci over to another form: this one still has the fewest.
    QCOMPARE(changed.pattern->signs, su->signs);
    QCOMPARE(changed.departures, 3);
    // The flags and the total have to agree, since the summary states the number and departs marks
    // the characters.
    QCOMPARE(int(std::count(changed.departs.begin(), changed.departs.end(), true)), 3);
    QVERIFY2(cipu::summary(changed, verse).contains(QStringLiteral("不合谱3字")),
             qPrintable(cipu::summary(changed, verse)));
}

void TestCipu::departures_data() {
    QTest::addColumn<QString>("sign");
    // The tone travels as an int, which QTest columns take without registering the enum, and is
    // cast back in the test.
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("departs");
    QTest::newRow("平 level") << "平" << int(Tone::Level) << false;
    QTest::newRow("平 oblique") << "平" << int(Tone::Oblique) << true;
    QTest::newRow("仄 level") << "仄" << int(Tone::Level) << true;
    QTest::newRow("仄 oblique") << "仄" << int(Tone::Oblique) << false;
    QTest::newRow("中 level") << "中" << int(Tone::Level) << false;
    QTest::newRow("中 oblique") << "中" << int(Tone::Oblique) << false;
    // An unknown tone never counts against the ci. This is why fits made with an empty tone list
    // report no departures.
    QTest::newRow("平 unknown") << "平" << int(Tone::Unknown) << false;
    QTest::newRow("仄 unknown") << "仄" << int(Tone::Unknown) << false;
}

void TestCipu::departures() {
    QFETCH(QString, sign);
    QFETCH(int, tone);
    QFETCH(bool, departs);
    QCOMPARE(cipu::departsFrom(sign.front(), Tone(tone)), departs);
}

void TestCipu::missingCharacterIsNamedNotForced() {
    // The data set's 雨霖铃 reads 留恋处 for 方留恋处: 102 characters, where the tune's forms
    // have 103.
    const QString text = QStringLiteral(
        "寒蝉凄切。对长亭晚，骤雨初歇。都门帐饮无绪，留恋处、兰舟催发。执手相看泪眼，竟无语凝噎"
        "。念去去、千里烟波，暮霭沈沈楚天阔。多情自古伤离别。更那堪、冷落清秋节。今宵酒醒何处，"
        "杨柳岸、晓风残月。此去经年，应是良辰、好景虚设。便纵有、千种风情，更与何人说。");
    const cipu::Verse verse = cipu::verseOf(text);
    QCOMPARE(verse.length(), 102);
    const cipu::Fit fit =
        cipu::fit(cipu::tuneOfTitle(QStringLiteral("雨霖铃·寒蝉凄切")), verse, {});
    QCOMPARE(fit.kind, cipu::Fit::Kind::Near);
    QCOMPARE(fit.pattern->length(), 103);
    // Ci minus pattern: 102 - 103 = -1, so a negative number means characters missing from the ci.
    QCOMPARE(fit.lengthDifference, -1);
    // sentenceFrom and sentenceTo bound a half-open range of the ci's characters; patternFrom and
    // patternTo do the same for the pattern. Three characters against four place the gap in this
    // one sentence.
    QCOMPARE(verse.characters.mid(fit.sentenceFrom, fit.sentenceTo - fit.sentenceFrom),
             QStringLiteral("留恋处"));
    QCOMPARE(fit.patternTo - fit.patternFrom, 4);
    // Past the gap each character would stand beside the wrong sign, so a near fit judges none.
    // departs is empty here and must not be indexed.
    QVERIFY(fit.departs.empty());
    const QString line = cipu::summary(fit, verse);
    QVERIFY2(line.contains(QStringLiteral("“留恋处”少一字")), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("未能对谱")), qPrintable(line));

    // A character too many is named the same way.
    const cipu::Verse more = cipu::verseOf(QStringLiteral(
        "昨夜雨疏风骤。浓睡不消残酒。试问那卷帘人，却道海棠依旧。知否。知否。应是绿肥红瘦。"));
    // 如梦令 has 33 characters and this text 34: 那 makes six of the five in 试问卷帘人, hence the
    // difference of +1.
    const cipu::Fit extra = cipu::fit(&tune(QStringLiteral("如梦令")), more, {});
    QCOMPARE(extra.kind, cipu::Fit::Kind::Near);
    QCOMPARE(extra.lengthDifference, 1);
    QCOMPARE(more.characters.mid(extra.sentenceFrom, extra.sentenceTo - extra.sentenceFrom),
             QStringLiteral("试问那卷帘人"));
    QVERIFY(cipu::summary(extra, more).contains(QStringLiteral("多一字")));
}

void TestCipu::lengthNoPatternHas() {
    // Far from every form of the tune: no pattern, said so.
    const cipu::Verse verse = cipu::verseOf(QStringLiteral("床前明月光，疑是地上霜。"));
    const cipu::Fit fit = cipu::fit(&tune(QStringLiteral("念奴娇")), verse, {});
    QCOMPARE(fit.kind, cipu::Fit::Kind::NoPattern);
    // pattern is null when nothing fits, so callers must look at kind or at the pointer before
    // using it.
    QVERIFY(!fit.pattern);
    QCOMPARE(cipu::summary(fit, verse), QStringLiteral("词谱：念奴娇各体均无十字者，未能对谱。"));
    // A null tune is valid input, which lets the result of tuneOfTitle() be passed on unchecked.
    // It gives a kind of its own, and summary() still has something to say.
    const cipu::Fit none = cipu::fit(nullptr, verse, {});
    QCOMPARE(none.kind, cipu::Fit::Kind::NoTune);
    QVERIFY(!cipu::summary(none, verse).isEmpty());
    // An empty text with a known tune is a length no pattern has, not a missing tune.
    QCOMPARE(cipu::fit(&tune(QStringLiteral("念奴娇")), cipu::verseOf(u""), {}).kind,
             cipu::Fit::Kind::NoPattern);
}

void TestCipu::sentencesCutAgainstEveryFormFitNone() {
    // 李清照's 如梦令 cut after every second character ends most of its sentences where no
    // form of the tune does: it is held to none, and says why.
    QString cut;
    const QString text = QStringLiteral("昨夜雨疏风骤浓睡不消残酒试问卷帘人却道海棠依旧知否知否"
                                        "应是绿肥红瘦");
    // 33 characters give 16 pairs and a single 瘦, so 17 cuts. Only those after characters 5, 11
    // and 32 fall where the ci's usual punctuation stands.
    for (qsizetype k = 0; k < text.size(); k += 2)
        cut += text.mid(k, 2) + QStringLiteral("，");
    const cipu::Verse verse = cipu::verseOf(cut);
    const cipu::Fit fit = cipu::fit(&tune(QStringLiteral("如梦令")), verse, {});
    // The length is right, so it is the cuts alone that rule out a match. Which of the other kinds
    // is returned is left open.
    QVERIFY(fit.kind != cipu::Fit::Kind::Matched);
    QVERIFY(fit.unlikeCuts > 3);
    QVERIFY2(cipu::summary(fit, verse).contains(QStringLiteral("断句与此词多不合")),
             qPrintable(cipu::summary(fit, verse)));
    // The same text typed without punctuation tells nothing by its cuts: it fits.
    const cipu::Fit plain = cipu::fit(&tune(QStringLiteral("如梦令")), cipu::verseOf(text), {});
    // Cuts count against a form only where the text has them; a text with none is matched by its
    // length.
    QCOMPARE(plain.kind, cipu::Fit::Kind::Matched);
    QCOMPARE(plain.unlikeCuts, 0);
}

void TestCipu::kinTuneOfTheSameName() {
    // 李煜's 浪淘沙 (54 characters) is of 浪淘沙令; the books' 浪淘沙 is the Tang quatrain.
    const cipu::Verse verse = cipu::verseOf(QStringLiteral(
        "帘外雨潺潺，春意阑珊。罗衾不耐五更寒。梦里不知身是客，一晌贪欢。独自莫凭栏，无限江山。"
        "别时容易见时难。流水落花春去也，天上人间。"));
    QCOMPARE(verse.length(), 54);
    const cipu::Fit fit =
        cipu::fit(cipu::tuneOfTitle(QStringLiteral("浪淘沙·帘外雨潺潺")), verse, {});
    QCOMPARE(fit.kind, cipu::Fit::Kind::Matched);
    // The tune checked is the one whose pattern was chosen. 54 characters lead to 浪淘沙令 although
    // the title says 浪淘沙.
    QCOMPARE(fit.tune->name(), QStringLiteral("浪淘沙令"));
    // The quatrain keeps its own tune.
    const cipu::Fit quatrain =
        cipu::fit(&tune(QStringLiteral("浪淘沙")),
                  cipu::verseOf(QStringLiteral(
                      "九曲黄河万里沙，浪淘风簸自天涯。如今直上银河去，同到牵牛织女家。")),
                  {});
    QCOMPARE(quatrain.kind, cipu::Fit::Kind::Matched);
    QCOMPARE(quatrain.tune->name(), QStringLiteral("浪淘沙"));
}

void TestCipu::verseLeavesNotesOut() {
    const cipu::Verse verse =
        cipu::verseOf(QStringLiteral("知否（一作：知否知否），知□。\n应是 绿肥（红瘦"));
    // The note in parentheses goes with its contents, while □ stays: it stands for a lost
    // character and keeps the later places from shifting.
    QCOMPARE(verse.characters, QStringLiteral("知否知□应是绿肥红瘦"));
    // An opening parenthesis left open is punctuation; a blank is not.
    const std::vector<bool> cuts{false, true, false, true, false, false, false, true, false, false};
    QCOMPARE(verse.cutAfter, cuts);
}

void TestCipu::rhymePlaces() {
    // 如梦令 rhymes at 骤 酒 旧 否 否 瘦, all of 词林正韵's 第十二部; 红 is of 第一部.
    const QHash<QChar, QList<int>> book{{u'骤', {12}}, {u'酒', {12}}, {u'旧', {12}},
                                        {u'否', {12}}, {u'瘦', {12}}, {u'红', {1}}};
    // QHash::value() returns an empty list for a character the book lacks, which is how "not
    // known" reaches rhymePlaces(). The second argument is not needed here. The lambda refers to
    // book, so book must outlive it.
    const cipu::RhymeGroups groups = [&](QChar c, QChar) { return book.value(c); };
    const auto placesOf = [&](const QString &text) {
        const cipu::Verse verse = cipu::verseOf(text);
        return cipu::rhymePlaces(cipu::fit(&tune(QStringLiteral("如梦令")), verse, {}), verse,
                                 groups);
    };
    const QString text =
        QStringLiteral("昨夜雨疏风骤。浓睡不消残酒。试问卷帘人，却道海棠依旧。知否。知否。"
                       "应是绿肥红瘦。");
    std::vector<cipu::RhymePlace> places = placesOf(text);
    QCOMPARE(places.size(), size_t(6));
    // Counted from 0 without punctuation. 人 at 16 ends a sentence but is not listed, since the
    // places come from the pattern's rhymes and not from the cuts.
    const std::vector<int> positions{5, 11, 22, 24, 26, 32};
    for (size_t k = 0; k < places.size(); ++k) {
        QCOMPARE(places[k].position, positions[k]);
        QCOMPARE(places[k].group, 12);
        // The optional has three states: true rhymes, false does not, and empty means that it
        // could not be judged.
        QCOMPARE(places[k].rhymes, std::optional<bool>(true));
    }
    // A character of another 部 does not rhyme; one the book lacks is not judged.
    QString changed = text;
    // Both replacements swap two characters for two, so the length stays 33 and the six places
    // stay put. The last character becomes 红, of group 1, and the one at 11 becomes 醪, which book
    // lacks.
    changed.replace(QStringLiteral("红瘦"), QStringLiteral("肥红"));
    changed.replace(QStringLiteral("残酒"), QStringLiteral("残醪"));
    places = placesOf(changed);
    QCOMPARE(places.size(), size_t(6));
    QCOMPARE(places[5].rhymes, std::optional<bool>(false));
    QCOMPARE(places[1].rhymes, std::nullopt);
    // One wrong rhyme and one unjudged leave the others as they were: the ci is still held to
    // group 12.
    QCOMPARE(places[0].rhymes, std::optional<bool>(true));
    // No pattern, no places.
    const cipu::Verse short_ = cipu::verseOf(QStringLiteral("昨夜雨疏风骤。"));
    QVERIFY(
        cipu::rhymePlaces(cipu::fit(&tune(QStringLiteral("如梦令")), short_, {}), short_, groups)
            .empty());
}

void TestCipu::aFurtherFormTakesTheFirstFormsEither() {
    // 钦定词谱's 水调歌头: its first form (毛滂) opens 中中中中仄，中仄仄平平; 苏轼's form is
    // printed with the tones of 明月几时有，把酒问青天. The ci is held to 苏轼's form with the
    // first form's 中; the book's signs stay as printed.
    const cipu::Pattern *first = nullptr, *su = nullptr;
    for (int k : tune(QStringLiteral("水调歌头")).patterns) {
        const cipu::Pattern &p = tables().patterns[size_t(k)];
        if (p.book != cipu::Book::QinDing)
            continue;
        // Numbers are compared only after the other book has been skipped, so number 1 here means
        // the first form of 钦定词谱.
        if (p.number == 1)
            first = &p;
        if (p.example.startsWith(QStringLiteral("明月几时有")))
            su = &p;
    }
    QVERIFY(first && su);
    QCOMPARE(first->signs.left(10), QStringLiteral("中中中中仄中仄仄平平"));
    QCOMPARE(first->judgedSigns, first->signs);
    QCOMPARE(su->signs.left(10), QStringLiteral("平仄仄平仄仄仄仄平平"));
    // The first form's 中 replaces the printed sign at places 0 to 3 and 5; elsewhere the print
    // stands. So 平仄仄平仄仄… becomes 中中中中仄中….
    QCOMPARE(su->judgedSigns.left(10), QStringLiteral("中中中中仄中仄仄平平"));
    // 唐宋词格律 marks its own.
    for (int k : tune(QStringLiteral("水调歌头")).patterns)
        if (tables().patterns[size_t(k)].book == cipu::Book::LongYuSheng)
            QCOMPARE(tables().patterns[size_t(k)].judgedSigns, tables().patterns[size_t(k)].signs);
    // 明月几时有 read as 平仄仄平仄 keeps the form either way; 仄仄平平仄 departs from the book's
    // print, not from the form.
    const cipu::Verse verse = cipu::verseOf(su->example);
    std::vector<Tone> tones = tonesOfSigns(su->signs);
    // Places 0 and 2 are printed 平 and 仄 and get the opposite tone, but both are judged 中, so
    // neither may be flagged.
    tones[0] = Tone::Oblique;
    tones[2] = Tone::Level;
    const cipu::Fit fit = cipu::fit(&tune(QStringLiteral("水调歌头")), verse, tones);
    QCOMPARE(fit.kind, cipu::Fit::Kind::Matched);
    QVERIFY(!fit.departs[0] && !fit.departs[2]);
}

void TestCipu::stanzaBreak_data() {
    // The books' patterns by their example ci, and where school editions and the books end
    // the first stanza (上阕) of that ci; a 单调 has none.
    QTest::addColumn<QString>("tune");
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("firstStanzaEnds");
    // The number of characters in the first stanza, punctuation left out; 0 marks a tune with no
    // break.
    QTest::addColumn<int>("length");
    QTest::newRow("水调歌头") << "水调歌头"
                              << "明月几时有"
                              << "何似在人间" << 48;
    QTest::newRow("清平乐, 换韵 at the break") << "清平乐"
                                               << "别来春半"
                                               << "拂了一身还满" << 22;
    QTest::newRow("念奴娇") << "念奴娇"
                            << "大江东去"
                            << "一时多少豪杰" << 49;
    QTest::newRow("菩萨蛮, four rhymes") << "菩萨蛮"
                                         << "平林漠漠"
                                         << "有人楼上愁" << 24;
    QTest::newRow("忆秦娥, shorter above") << "忆秦娥"
                                           << "箫声咽"
                                           << "灞陵伤别" << 21;
    QTest::newRow("定风波") << "定风波"
                            << "暖日闲窗"
                            << "玉闺深掩过年华" << 30;
    QTest::newRow("雨霖铃") << "雨霖铃"
                            << "寒蝉凄切"
                            << "楚天阔" << 51;
    // The book's example reads 扇影风 for 扇底风.
    QTest::newRow("鹧鸪天") << "鹧鸪天"
                            << "彩袖殷勤"
                            << "歌尽桃花扇影风" << 28;
    QTest::newRow("破阵子") << "破阵子"
                            << "醉里挑灯"
                            << "沙场秋点兵" << 31;
    QTest::newRow("满江红") << "满江红"
                            << "暮雨初收"
                            << "伤漂泊" << 47;
    QTest::newRow("沁园春") << "沁园春"
                            << "孤鹤归飞"
                            << "点鬓霜新" << 56;
    QTest::newRow("声声慢") << "声声慢"
                            << "寻寻觅觅"
                            << "却是旧时相识" << 49;
    QTest::newRow("最高楼, 换头 in another rhyme") << "最高楼"
                                                   << "长安道"
                                                   << "更吟诗" << 36;
    QTest::newRow("洞仙歌") << "洞仙歌"
                            << "冰肌玉骨"
                            << "钗横鬓乱" << 34;
    // Two stanzas of equal length, so the break falls exactly in the middle of the 70 characters.
    QTest::newRow("江城子 twice 35") << "江城子"
                                     << "十年生死"
                                     << "鬓如霜" << 35;
    QTest::newRow("如梦令, 单调") << "如梦令"
                                  << "曲台"
                                  << "" << 0;
    QTest::newRow("十六字令, 单调") << "十六字令"
                                    << "归"
                                    << "" << 0;
}

void TestCipu::stanzaBreak() {
    QFETCH(QString, tune);
    QFETCH(QString, example);
    QFETCH(QString, firstStanzaEnds);
    QFETCH(int, length);
    const cipu::Pattern *found = nullptr;
    // The fetched QString hides the helper of the same name, hence ::tune. Without a break in the
    // loop, the !found test keeps the first match.
    for (int k : ::tune(tune).patterns)
        if (!found && tables().patterns[size_t(k)].example.startsWith(example))
            found = &tables().patterns[size_t(k)];
    if (!found && length == 0) // a 单调: any of its patterns
        found = &tables().patterns[size_t(::tune(tune).patterns.front())];
    QVERIFY2(found, qPrintable(example));
    // The index of the first stanza's last character, or -1 if the pattern is not divided. For
    // 水调歌头 it is 47, so 48 characters come before the break.
    const int end = tables().stanzaEndOf(*found);
    if (length == 0) {
        QCOMPARE(end, -1);
        return;
    }
    const QString verse = cipu::verseOf(found->example).characters;
    QCOMPARE(end + 1, length);
    // The number alone could be right for the wrong text; the closing words show that the break
    // falls after the sentence meant.
    QVERIFY2(verse.left(length).endsWith(firstStanzaEnds), qPrintable(verse.left(length)));
}

void TestCipu::chineseNumbers_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("7") << 7 << "七";
    // A leading ten is written 十 without 一, whereas after a hundred it takes one: 116 is 一百一十六.
    QTest::newRow("16") << 16 << "十六";
    QTest::newRow("42") << 42 << "四十二";
    QTest::newRow("100") << 100 << "一百";
    // An empty tens place is bridged by 零. Empty units, as in 100 and 240, are simply left off.
    QTest::newRow("102") << 102 << "一百零二";
    QTest::newRow("116") << 116 << "一百一十六";
    QTest::newRow("240") << 240 << "二百四十";
}

void TestCipu::chineseNumbers() {
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(cipu::chineseNumber(n), text);
}

void TestCipu::tuneIndexFinds_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("notFound");
    QTest::newRow("initials") << "nnj"
                              << "念奴娇"
                              << "浣溪沙";
    QTest::newRow("initials, case and blanks") << " N NJ"
                                               << "念奴娇"
                                               << "浣溪沙";
    QTest::newRow("pinyin") << "niannu"
                            << "念奴娇"
                            << "浣溪沙";
    QTest::newRow("part of a name") << "奴娇"
                                    << "念奴娇"
                                    << "浣溪沙";
    QTest::newRow("other name") << "酹江月"
                                << "念奴娇"
                                << "浣溪沙";
    // The letters run over from one syllable into the next and stop before the end of 酹江月, so a
    // beginning of an other name's pinyin is enough.
    QTest::newRow("pinyin of an other name") << "leijiang"
                                             << "念奴娇"
                                             << "浣溪沙";
    QTest::newRow("name") << "浣溪沙"
                          << "浣溪沙"
                          << "念奴娇";
    // An empty found column means that the search must return nothing at all, not merely miss one
    // tune.
    QTest::newRow("nothing") << "xyzxyz"
                             << ""
                             << "念奴娇";
}

void TestCipu::tuneIndexFinds() {
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(QString, notFound);
    QStringList names;
    for (int i : cipu::findTunes(typed, cipu::TuneOrder::ByName))
        names.append(tables().tunes[size_t(i)].name());
    if (!found.isEmpty())
        QVERIFY2(names.contains(found), qPrintable(names.join(u' ')));
    else
        QVERIFY(names.isEmpty());
    // The list may hold further tunes besides the one wanted; this shows that the search does
    // leave tunes out.
    QVERIFY(!names.contains(notFound));
}

void TestCipu::tuneIndexOrders() {
    const std::vector<int> byName = cipu::findTunes(QString(), cipu::TuneOrder::ByName);
    const std::vector<int> byLength = cipu::findTunes(QString(), cipu::TuneOrder::ByLength);
    // An empty search text filters nothing, so both orders must list the full table.
    QCOMPARE(byName.size(), tables().tunes.size());
    QCOMPARE(byLength.size(), tables().tunes.size());
    // By pinyin, as dictionaries order them: bā before bǔ before cǎi before zhè.
    const auto place = [&](const QString &name) {
        for (size_t k = 0; k < byName.size(); ++k)
            if (tables().tunes[size_t(byName[k])].name() == name)
                return int(k);
        return -1;
    };
    // place() gives -1 for a missing name, which would pass the first "<" unnoticed. With this
    // check the chain below also fails if one of the later names is missing.
    QVERIFY(place(QStringLiteral("八声甘州")) >= 0);
    QVERIFY(place(QStringLiteral("八声甘州")) < place(QStringLiteral("卜算子")));
    QVERIFY(place(QStringLiteral("卜算子")) < place(QStringLiteral("采桑子")));
    QVERIFY(place(QStringLiteral("采桑子")) < place(QStringLiteral("鹧鸪天")));
    // By length, shortest first: 十六字令 (16) before 如梦令 (33) before 念奴娇 (100).
    for (size_t k = 1; k < byLength.size(); ++k)
        QVERIFY(tables().tunes[size_t(byLength[k - 1])].length <=
                tables().tunes[size_t(byLength[k])].length);
    QCOMPARE(tables().tunes[size_t(byLength.front())].length, 14);
}

// The guiless main sets up a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCipu)
#include "tst_cipu.moc"
