// The share card: which cell each character takes (a column a whole clause, a row a whole
// couplet, the vertical forms of the marks, bands and limits), the card's size and ink
// following that layout in its own font, and the dialog's preview of the whole card.
#include "app/sharecarddialog.h"
#include "view/cardlayout.h"
#include "view/sharecard.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <tuple>

namespace {

// The cells as "glyph@column,row" (with "^" for the upper right, "/band" past the first), in
// order.
QStringList cells(const card::Layout &layout) {
    QStringList out;
    for (const card::Cell &cell : layout.cells)
        out.append(cell.glyph + u'@' + QString::number(cell.column) + u',' +
                   QString::number(cell.row) +
                   (cell.place == card::Place::UpperRight ? QStringLiteral("^") : QString()) +
                   (cell.band > 0 ? u'/' + QString::number(cell.band) : QString()));
    return out;
}

const char *const jingYeSi = "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。";
const char *const dengGao = "风急天高猿啸哀，渚清沙白鸟飞回。\n无边落木萧萧下，不尽长江滚滚来。\n"
                            "万里悲秋常作客，百年多病独登台。\n艰难苦恨繁霜鬓，潦倒新停浊酒杯。";
// Clauses of three, four, five, six and seven characters, two stanzas.
const char *const chibiHuaigu =
    "大江东去，浪淘尽，千古风流人物。\n故垒西边，人道是，三国周郎赤壁。\n"
    "乱石穿空，惊涛拍岸，卷起千堆雪。\n江山如画，一时多少豪杰。\n\n"
    "遥想公瑾当年，小乔初嫁了，雄姿英发。\n羽扇纶巾，谈笑间，樯橹灰飞烟灭。\n"
    "故国神游，多情应笑我，早生华发。\n人生如梦，一尊还酹江月。";
const char *const changHenGe =
    "汉皇重色思倾国，御宇多年求不得。\n杨家有女初长成，养在深闺人未识。\n"
    "天生丽质难自弃，一朝选在君王侧。\n回眸一笑百媚生，六宫粉黛无颜色。\n"
    "春寒赐浴华清池，温泉水滑洗凝脂。\n侍儿扶起娇无力，始是新承恩泽时。\n"
    "云鬓花颜金步摇，芙蓉帐暖度春宵。\n春宵苦短日高起，从此君王不早朝。\n"
    "承欢侍宴无闲暇，春从春游夜专夜。\n后宫佳丽三千人，三千宠爱在一身。\n"
    "金屋妆成娇侍夜，玉楼宴罢醉和春。\n姊妹弟兄皆列土，可怜光彩生门户。\n"
    "遂令天下父母心，不重生男重生女。\n骊宫高处入青云，仙乐风飘处处闻。\n"
    "缓歌慢舞凝丝竹，尽日君王看不足。\n渔阳鼙鼓动地来，惊破霓裳羽衣曲。\n"
    "九重城阙烟尘生，千乘万骑西南行。\n翠华摇摇行复止，西出都门百余里。\n"
    "六军不发无奈何，宛转蛾眉马前死。\n花钿委地无人收，翠翘金雀玉搔头。\n"
    "君王掩面救不得，回看血泪相和流。\n黄埃散漫风萧索，云栈萦纡登剑阁。\n"
    "峨嵋山下少人行，旌旗无光日色薄。\n蜀江水碧蜀山青，圣主朝朝暮暮情。\n"
    "行宫见月伤心色，夜雨闻铃肠断声。\n天旋地转回龙驭，到此踌躇不能去。\n"
    "马嵬坡下泥土中，不见玉颜空死处。\n君臣相顾尽沾衣，东望都门信马归。\n"
    "归来池苑皆依旧，太液芙蓉未央柳。\n芙蓉如面柳如眉，对此如何不泪垂。\n"
    "春风桃李花开日，秋雨梧桐叶落时。\n西宫南内多秋草，落叶满阶红不扫。\n"
    "梨园弟子白发新，椒房阿监青娥老。\n夕殿萤飞思悄然，孤灯挑尽未成眠。\n"
    "迟迟钟鼓初长夜，耿耿星河欲曙天。\n鸳鸯瓦冷霜华重，翡翠衾寒谁与共。\n"
    "悠悠生死别经年，魂魄不曾来入梦。\n临邛道士鸿都客，能以精诚致魂魄。\n"
    "为感君王辗转思，遂教方士殷勤觅。\n排空驭气奔如电，升天入地求之遍。\n"
    "上穷碧落下黄泉，两处茫茫皆不见。\n忽闻海上有仙山，山在虚无缥渺间。\n"
    "楼阁玲珑五云起，其中绰约多仙子。\n中有一人字太真，雪肤花貌参差是。\n"
    "金阙西厢叩玉扃，转教小玉报双成。\n闻道汉家天子使，九华帐里梦魂惊。\n"
    "揽衣推枕起徘徊，珠箔银屏迤逦开。\n云鬓半偏新睡觉，花冠不整下堂来。\n"
    "风吹仙袂飘飖举，犹似霓裳羽衣舞。\n玉容寂寞泪阑干，梨花一枝春带雨。\n"
    "含情凝睇谢君王，一别音容两渺茫。\n昭阳殿里恩爱绝，蓬莱宫中日月长。\n"
    "回头下望人寰处，不见长安见尘雾。\n惟将旧物表深情，钿合金钗寄将去。\n"
    "钗留一股合一扇，钗擘黄金合分钿。\n但教心似金钿坚，天上人间会相见。\n"
    "临别殷勤重寄词，词中有誓两心知。\n七月七日长生殿，夜半无人私语时。\n"
    "在天愿作比翼鸟，在地愿为连理枝。\n天长地久有时尽，此恨绵绵无绝期。";

// 长恨歌 as the full catalogue gives it: the editors' notes after two of its couplets.
QString changHenGeWithNotes() {
    return QString::fromUtf8(changHenGe)
        .replace("红不扫。", "红不扫。(花开日 一作：花开夜；南内 一作：南苑)")
        .replace("春带雨。", "春带雨。(阑 通：栏；飘飘 一作：飘飖)");
}

// Lines of 琵琶行 with notes in full-width and half-width brackets, one inside a line; as the
// card shows them, and as the catalogue has them.
const char *const piPaXing = "转轴拨弦三两声，未成曲调先有情。\n弦弦掩抑声声思，似诉平生不得志。\n"
                             "轻拢慢捻抹复挑，初为《霓裳》后《六幺》。\n"
                             "冰泉冷涩弦凝绝，凝绝不通声暂歇。";
const char *const piPaXingWithNotes =
    "转轴拨弦三两声，未成曲调先有情。\n弦弦掩抑声声思，似诉平生不得志。（不得志 一作：意）\n"
    "轻拢慢捻抹复挑，初为《霓裳》后《六幺》（六幺 一作：绿腰）。\n"
    "冰泉冷涩弦凝绝，凝绝不通声暂歇。(暂歇 一作：渐歇)";

// Three hundred couplets: more than a card holds either way.
QString tooLong() {
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines.append(QStringLiteral("第%1回春风里，明月照关山。").arg(i));
    return lines.join(u'\n');
}

// A vertical form back to the mark of the text (the forms of Unicode's Vertical Forms and
// CJK Compatibility Forms blocks).
QString markOf(const QString &glyph) {
    static const QHash<QString, QString> marks = {
        {"︐", "，"}, {"︑", "、"}, {"︒", "。"}, {"︓", "："}, {"︔", "；"}, {"︕", "！"},
        {"︖", "？"}, {"︹", "〔"}, {"︺", "〕"}, {"︽", "《"}, {"︾", "》"}};
    return marks.value(glyph, glyph);
}

// The texts of a layout's columns (vertical) or rows (horizontal) in reading order, each
// read top to bottom or left to right, marks as in the text; "_" for a cell left empty
// inside a line, "‼" for two characters in one cell. Empty lines are left out.
QStringList linesOf(const card::Layout &layout, bool vertical) {
    std::map<std::pair<int, int>, QStringList> lines; // (band, line) → cells
    for (const card::Cell &cell : layout.cells) {
        QStringList &line = lines[{cell.band, vertical ? cell.column : cell.row}];
        const int at = vertical ? cell.row : cell.column;
        while (line.size() <= at)
            line.append(QStringLiteral("_"));
        line[at] = line[at] == QLatin1String("_") ? markOf(cell.glyph) : QStringLiteral("‼");
    }
    QStringList out;
    for (const auto &[place, line] : lines)
        out.append(line.join(QString()));
    return out;
}

// The poem's clauses (up to a ，。！？；：) or sentences (up to a 。！？), found afresh.
QStringList piecesOf(const QString &poem, const char *ends) {
    const QRegularExpression piece(QStringLiteral("[^%1\\s]+[%1]?").arg(QString::fromUtf8(ends)));
    QStringList out;
    for (const QRegularExpressionMatch &match : piece.globalMatch(poem))
        out.append(match.captured());
    return out;
}

// The card's own font, LXGW WenKai, as the card loads it; none where it is not installed.
QRawFont wenKai() {
    const QFont font = card::font(card::cellPixels);
    if (QFontInfo(font).family() != QLatin1String("LXGW WenKai"))
        return {};
    return QRawFont::fromFont(font);
}

// The characters the font has no glyph of (that would show its .notdef box).
QString missingIn(const QRawFont &font, const QStringList &glyphs) {
    QString missing;
    for (const QString &glyph : glyphs) {
        const QList<quint32> indexes = font.glyphIndexesForString(glyph);
        if (indexes.isEmpty() || indexes.contains(0u))
            missing += glyph;
    }
    return missing;
}

// Pixels of ink (not paper, not the grey of the frame) in a part of the card.
int inkIn(const QImage &image, const QRect &area) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

} // namespace

class TestCard : public QObject {
    Q_OBJECT
  private slots:
    void vertical_data();
    void vertical();
    void textLeavesTheNotesOut_data();
    void textLeavesTheNotesOut();
    void columnsAreWholeClauses_data();
    void columnsAreWholeClauses();
    void rowsAreWholeSentences_data() { columnsAreWholeClauses_data(); }
    void rowsAreWholeSentences();
    void glyphsAreTheCardFonts_data() { columnsAreWholeClauses_data(); }
    void glyphsAreTheCardFonts();
    void horizontalRowsWrap();
    void verticalForms_data();
    void verticalForms();
    void cardGrowsWithItsText();
    void cardInksTheCellsOfItsLayout_data();
    void cardInksTheCellsOfItsLayout();
    void previewShowsTheWholeCard();
};

void TestCard::vertical_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("maxColumns");
    QTest::addColumn<int>("maxBands");
    QTest::addColumn<QStringList>("poemCells"); // the cells after title and byline
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("cut");
    QTest::newRow("a clause a column, marks upright in the upper right")
        << QStringList{"床前，举头。"} << 14 << 30 << 1
        << QStringList{"床@3,0", "前@3,1", "︐@3,2^", "举@4,0", "头@4,1", "︒@4,2^"} << 5 << 3
        << false;
    QTest::newRow("an enumeration comma parts no clause")
        << QStringList{"人道是、三国周郎赤壁。"} << 14 << 30 << 1
        << QStringList{"人@3,0", "道@3,1", "是@3,2", "︑@3,3^", "三@3,4",  "国@3,5",
                       "周@3,6", "郎@3,7", "赤@3,8", "壁@3,9",  "︒@3,10^"}
        << 4 << 11 << false;
    QTest::newRow("a long clause goes on in the next column")
        << QStringList{"一二三四五"} << 3 << 30 << 1
        << QStringList{"一@3,0", "二@3,1", "三@3,2", "四@4,0", "五@4,1"} << 5 << 3 << false;
    QTest::newRow("no column begins with a mark")
        << QStringList{"一二三，"} << 3 << 30 << 1
        << QStringList{"一@3,0", "二@3,1", "三@4,0", "︐@4,1^"} << 5 << 2 << false;
    QTest::newRow("a closing quote stays with its clause, the colon turned")
        << QStringList{"曰：“不可。”"} << 14 << 30 << 1
        << QStringList{"曰@3,0", "︓@3,1^", "﹁@4,0", "不@4,1", "可@4,2", "︒@4,3^", "﹂@4,4"} << 5
        << 5 << false;
    QTest::newRow("a blank line between stanzas is an empty column")
        << QStringList{"甲", "", "乙"} << 14 << 30 << 1 << QStringList{"甲@3,0", "乙@5,0"} << 6 << 2
        << false;
    QTest::newRow("a surrogate pair is one character, spaces are none")
        << QStringList{"𠀀 乙"} << 14 << 30 << 1 << QStringList{"𠀀@3,0", "乙@3,1"} << 4 << 2
        << false;
    QTest::newRow("beyond the limit the card shows the opening")
        << QStringList{"甲", "乙", "丙"} << 14 << 4 << 1 << QStringList{"甲@3,0"} << 4 << 2 << true;
    QTest::newRow("a line that does not fit is left out whole")
        << QStringList{"一二", "三四五六"} << 2 << 5 << 1 << QStringList{"一@3,0", "二@3,1"} << 4
        << 2 << true;
    QTest::newRow("a sentence that does not fit goes to the next band")
        << QStringList{"一，二。", "三，四。"} << 14 << 5 << 2
        << QStringList{"一@3,0",   "︐@3,1^",   "二@4,0",   "︒@4,1^",
                       "三@0,0/1", "︐@0,1^/1", "四@1,0/1", "︒@1,1^/1"}
        << 5 << 2 << false;
    QTest::newRow("bands as even as their number allows")
        << QStringList{"一。", "二。", "三。", "四。", "五。"} << 14 << 6 << 2
        << QStringList{"一@3,0",    "︒@3,1^",  "二@0,0/1",  "︒@0,1^/1", "三@1,0/1",
                       "︒@1,1^/1", "四@2,0/1", "︒@2,1^/1", "五@3,0/1",  "︒@3,1^/1"}
        << 4 << 2 << false;
}

void TestCard::vertical() {
    QFETCH(QStringList, lines);
    QFETCH(int, maxRows);
    QFETCH(int, maxColumns);
    QFETCH(int, maxBands);
    QFETCH(QStringList, poemCells);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, cut);
    const card::Layout layout = card::vertical(
        {QStringLiteral("题目"), QStringLiteral("李白"), lines}, maxRows, maxColumns, maxBands);
    const QStringList all = cells(layout);
    // The title in the rightmost column, the byline in the next, then an empty column.
    QCOMPARE(all.mid(0, 2), (QStringList{"题@0,0", "目@0,1"}));
    QCOMPARE(all.mid(2, 2), (QStringList{"李@1,0", "白@1,1"}));
    QCOMPARE(all.mid(4), poemCells);
    QCOMPARE(layout.columns, columns);
    QCOMPARE(layout.rows, rows);
    QCOMPARE(layout.cut, cut);
}

void TestCard::textLeavesTheNotesOut_data() {
    QTest::addColumn<QString>("poem");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a note after the line, half-width")
        << "西宫南内多秋草，落叶满阶红不扫。(花开日 一作：花开夜；南内 一作：南苑)"
        << QStringList{"西宫南内多秋草，落叶满阶红不扫。"};
    QTest::newRow("a note before the stop, full-width")
        << "轻拢慢捻抹复挑，初为《霓裳》后《六幺》（六幺 一作：绿腰）。"
        << QStringList{"轻拢慢捻抹复挑，初为《霓裳》后《六幺》。"};
    QTest::newRow("a note inside a clause, a note inside it, the brackets of either width")
        << "床前（一作（宋本）：窗前)明月光，疑是地上霜。"
        << QStringList{"床前明月光，疑是地上霜。"};
    QTest::newRow("a bracket left open is verse")
        << "床前（一作：窗前明月光，疑是地上霜。"
        << QStringList{"床前（一作：窗前明月光，疑是地上霜。"};
    QTest::newRow("a line that is all note is no blank line")
        << "甲，乙。\n（下缺）\n丙，丁。\n（《塞上》）。\n\n戊。"
        << QStringList{"甲，乙。", "丙，丁。", "", "戊。"};
    QTest::newRow("notes at either end leave no blank line")
        << "（选自《左传》）\n\n甲。\n\n(一作：乙)\n"
        << QStringList{"甲。"};
    QTest::newRow("marks without a note stay") << "甲。\n……" << QStringList{"甲。", "……"};
}

void TestCard::textLeavesTheNotesOut() {
    QFETCH(QString, poem);
    QFETCH(QStringList, lines);
    const card::Text text = card::textOf("题", "某", "唐", poem);
    QCOMPARE(text.lines, lines);
    QCOMPARE(text.title, QStringLiteral("题"));
    QCOMPARE(text.byline, QStringLiteral("〔唐〕某"));
}

void TestCard::columnsAreWholeClauses_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("dynasty");
    QTest::addColumn<QString>("poem");
    QTest::addColumn<QString>("verse"); // the poem as the card shows it, without its notes
    QTest::addColumn<int>("rows");      // the longest clause with its mark, or the title
    QTest::addColumn<bool>("cut");
    QTest::newRow("五绝") << "静夜思"
                          << "李白"
                          << "唐" << jingYeSi << jingYeSi << 6 << false;
    QTest::newRow("七律") << "登高"
                          << "杜甫"
                          << "唐" << dengGao << dengGao << 8 << false;
    QTest::newRow("a ci of short and long clauses")
        << "念奴娇·赤壁怀古"
        << "苏轼"
        << "宋" << chibiHuaigu << chibiHuaigu << 8 << false;
    QTest::newRow("长恨歌") << "长恨歌"
                            << "白居易"
                            << "唐" << changHenGe << changHenGe << 8 << false;
    QTest::newRow("长恨歌 with its notes")
        << "长恨歌"
        << "白居易"
        << "唐" << changHenGeWithNotes() << changHenGe << 8 << false;
    // The longest column is the verse's 初为《霓裳》后《六幺》。, not a note's.
    QTest::newRow("琵琶行 with notes inside its lines")
        << "琵琶行"
        << "白居易"
        << "唐" << piPaXingWithNotes << piPaXing << 12 << false;
    QTest::newRow("more than a card holds") << "长"
                                            << "某"
                                            << "唐" << tooLong() << tooLong() << 8 << true;
}

void TestCard::columnsAreWholeClauses() {
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QString, dynasty);
    QFETCH(QString, poem);
    QFETCH(QString, verse);
    QFETCH(int, rows);
    QFETCH(bool, cut);
    const card::Layout layout = card::vertical(card::textOf(title, author, dynasty, poem),
                                               card::maxRows, card::maxColumns, card::maxBands);
    const QStringList columns = linesOf(layout, true);
    // Every column a whole clause of the verse, in the poem's order; cut, the card ends with
    // a sentence.
    const QStringList clauses = piecesOf(verse, "，。！？；：");
    const QStringList shown = columns.mid(2);
    QCOMPARE(shown, cut ? clauses.mid(0, shown.size()) : clauses);
    QCOMPARE(layout.cut, cut);
    QVERIFY(!shown.isEmpty() && shown.last().endsWith(u'。'));
    // The title's column, then the poet's: 〔唐〕李白.
    QCOMPARE(columns.mid(0, 2), (QStringList{title, "〔" + dynasty + "〕" + author}));
    QCOMPARE(layout.rows, rows);
    for (const card::Cell &cell : layout.cells)
        QVERIFY2((cell.place == card::Place::UpperRight) ==
                     QStringLiteral("，。、；：！？").contains(markOf(cell.glyph)),
                 qPrintable(cell.glyph));
}

void TestCard::rowsAreWholeSentences() {
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QString, dynasty);
    QFETCH(QString, poem);
    QFETCH(QString, verse);
    QFETCH(bool, cut);
    const card::Layout layout = card::horizontal(card::textOf(title, author, dynasty, poem),
                                                 card::maxColumns, card::maxHorizontalRows);
    const QStringList rows = linesOf(layout, false);
    // Every row a couplet (a sentence up to its stop), in order; cut, before a couplet.
    const QStringList sentences = piecesOf(verse, "。！？");
    const QStringList shown = rows.mid(2);
    QCOMPARE(shown, cut ? sentences.mid(0, shown.size()) : sentences);
    QCOMPARE(layout.cut, cut);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(rows.mid(0, 2), (QStringList{title, "〔" + dynasty + "〕" + author}));
    qsizetype longest = 0;
    for (const QString &row : rows)
        longest = std::max(longest, row.size());
    QCOMPARE(layout.columns, longest);
    // Set in rows, marks keep their own forms and places.
    for (const card::Cell &cell : layout.cells)
        QVERIFY(cell.place == card::Place::Centre && markOf(cell.glyph) == cell.glyph);
}

void TestCard::glyphsAreTheCardFonts() {
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QString, dynasty);
    QFETCH(QString, poem);
    const QRawFont font = wenKai();
    if (!font.isValid())
        QSKIP("the card's font, LXGW WenKai (fonts-lxgw-wenkai), is not installed");
    const card::Text text = card::textOf(title, author, dynasty, poem);
    QStringList drawn = card::glyphs(card::cutNotice());
    for (const card::Layout &layout :
         {card::vertical(text, card::maxRows, card::maxColumns, card::maxBands),
          card::horizontal(text, card::maxColumns, card::maxHorizontalRows)})
        for (const card::Cell &cell : layout.cells)
            drawn.append(cell.glyph);
    QCOMPARE(missingIn(font, drawn), QString());
}

void TestCard::horizontalRowsWrap() {
    // A clause longer than the row goes on in the next, the comma not first in a row; the
    // next clause follows on the same row while it fits.
    const card::Layout layout =
        card::horizontal({QStringLiteral("题"), QStringLiteral("李"), {"一二三，四"}}, 3, 40);
    QCOMPARE(cells(layout),
             (QStringList{"题@0,0", "李@0,1", "一@0,3", "二@1,3", "三@0,4", "，@1,4", "四@2,4"}));
    QCOMPARE(layout.rows, 5);
    QCOMPARE(layout.columns, 3);
    // Rows up to the limit, then cut before the couplet that does not fit.
    const card::Layout cut = card::horizontal(
        {QStringLiteral("题"), QStringLiteral("李"), {"一二，三四。五六，七八。"}}, 3, 5);
    QCOMPARE(linesOf(cut, false), (QStringList{"题", "李", "一二，", "三四。"}));
    QVERIFY(cut.cut);
}

void TestCard::verticalForms_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("vertical");
    QTest::newRow("brackets") << "（"
                              << "︵";
    QTest::newRow("book title marks") << "《"
                                      << "︽";
    QTest::newRow("tortoise shell brackets") << "〔"
                                             << "︹";
    QTest::newRow("quotes") << "“"
                            << "﹁";
    QTest::newRow("closing quotes") << "”"
                                    << "﹂";
    QTest::newRow("dash") << "—"
                          << "︱";
    QTest::newRow("ellipsis") << "…"
                              << "︙";
    QTest::newRow("comma") << "，"
                           << "︐";
    QTest::newRow("enumeration comma") << "、"
                                       << "︑";
    QTest::newRow("full stop") << "。"
                               << "︒";
    QTest::newRow("colon") << "："
                           << "︓";
    QTest::newRow("semicolon") << "；"
                               << "︔";
    QTest::newRow("exclamation mark") << "！"
                                      << "︕";
    QTest::newRow("question mark") << "？"
                                   << "︖";
    QTest::newRow("half-width opening bracket") << "("
                                                << "︵";
    QTest::newRow("half-width closing bracket") << ")"
                                                << "︶";
    QTest::newRow("half-width square bracket") << "["
                                               << "﹇";
    QTest::newRow("half-width brace") << "}"
                                      << "︸";
    QTest::newRow("half-width colon") << ":"
                                      << "︓";
    QTest::newRow("a character") << "月"
                                 << "月";
}

void TestCard::verticalForms() {
    QFETCH(QString, mark);
    QFETCH(QString, vertical);
    QCOMPARE(card::verticalForm(mark), vertical);
    // Set horizontally, a mark keeps its own form.
    const card::Layout flat = card::horizontal({{}, {}, {mark}}, 10, 10);
    QCOMPARE(flat.cells.constLast().glyph, mark);
    // The card's font draws the vertical form, not a box.
    const QRawFont font = wenKai();
    if (!font.isValid())
        QSKIP("the card's font, LXGW WenKai (fonts-lxgw-wenkai), is not installed");
    QCOMPARE(missingIn(font, {vertical}), QString());
}

void TestCard::cardGrowsWithItsText() {
    const int m = card::marginPixels;
    const int c = card::cellPixels;
    // 静夜思: columns of five characters and a mark, seven columns in 1080 px.
    const card::Text quatrain = card::textOf("静夜思", "李白", "唐", jingYeSi);
    QCOMPARE(card::render(quatrain, false).size(), QSize(card::width, 2 * m + 6 * c));
    // In rows: title, byline, an empty row, two couplets of 12.
    QCOMPARE(card::render(quatrain, true).size(), QSize(card::width, 2 * m + 5 * c));
    // A couplet of 七言 on one row of 16 widens the card.
    QCOMPARE(card::render(card::textOf("登高", "杜甫", "唐", dengGao), true).size(),
             QSize(2 * m + 16 * c, 2 * m + 7 * c));
    // 长恨歌 in rows: all sixty couplets under the heading, a tall card.
    const card::Text song = card::textOf("长恨歌", "白居易", "唐", changHenGe);
    QCOMPARE(card::render(song, true).size(), QSize(2 * m + 16 * c, 2 * m + 63 * c));
    // In columns: bands of columns of eight, one under the other, an empty row between.
    const card::Layout bands =
        card::vertical(song, card::maxRows, card::maxColumns, card::maxBands);
    QVERIFY(bands.bands > 1 && !bands.cut);
    const QImage tall = card::render(song, false);
    QCOMPARE(tall.size(), QSize(std::max(card::width, 2 * m + bands.columns * c),
                                2 * m + bands.bands * 9 * c - c));
    QVERIFY(tall.height() > tall.width());
    // Beyond the last band: full bands (73 couplets, their clauses up to "第73回春风里，")
    // and a row for the note at the foot.
    const card::Text endless = card::textOf("长", "某", "唐", tooLong());
    QCOMPARE(card::render(endless, false).size(),
             QSize(2 * m + card::maxColumns * c, 2 * m + card::maxBands * 9 * c - c + c));
    // In rows: the rows' limit (77 couplets, up to "第77回春风里，明月照关山。").
    QCOMPARE(card::render(endless, true).size(),
             QSize(2 * m + 14 * c, 2 * m + card::maxHorizontalRows * c + c));
}

void TestCard::cardInksTheCellsOfItsLayout_data() {
    QTest::addColumn<QString>("poem");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("五绝 in columns") << jingYeSi << false;
    QTest::newRow("长恨歌 in bands of columns") << changHenGe << false;
    QTest::newRow("a ci in columns") << chibiHuaigu << false;
    QTest::newRow("七律 in rows") << dengGao << true;
}

void TestCard::cardInksTheCellsOfItsLayout() {
    QFETCH(QString, poem);
    QFETCH(bool, horizontal);
    const card::Text text = card::textOf("题", "某", "唐", poem);
    const card::Layout layout =
        horizontal ? card::horizontal(text, card::maxColumns, card::maxHorizontalRows)
                   : card::vertical(text, card::maxRows, card::maxColumns, card::maxBands);
    const QImage image = card::render(text, horizontal);
    const int m = card::marginPixels;
    const int c = card::cellPixels;
    // The block of columns in the middle of the card, its bands an empty row apart.
    const int spare = horizontal ? 0 : (image.width() - 2 * m - layout.columns * c) / 2;
    std::map<std::tuple<int, int, int>, card::Place> filled;
    for (const card::Cell &cell : layout.cells)
        filled[{cell.band, cell.column, cell.row}] = cell.place;
    for (int band = 0; band < layout.bands; ++band) {
        for (int column = 0; column < layout.columns; ++column) {
            for (int row = 0; row < layout.rows; ++row) {
                const QRect box(horizontal ? m + column * c
                                           : image.width() - m - spare - (column + 1) * c,
                                m + (band * (layout.rows + 1) + row) * c, c, c);
                const auto found = filled.find({band, column, row});
                const QString where =
                    QStringLiteral("band %1, column %2, row %3").arg(band).arg(column).arg(row);
                QVERIFY2((inkIn(image, box) > 0) == (found != filled.end()), qPrintable(where));
                // A mark all in the upper right quarter of its cell.
                if (found != filled.end() && found->second == card::Place::UpperRight)
                    QVERIFY2(inkIn(image, box) == inkIn(image, box.adjusted(c / 2, 0, 0, -c / 2)),
                             qPrintable(where));
            }
        }
    }
}

void TestCard::previewShowsTheWholeCard() {
    const card::Text song = card::textOf("长恨歌", "白居易", "唐", changHenGe);
    ShareCardDialog dialog(nullptr, song);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto *preview = dialog.findChild<QLabel *>(QStringLiteral("cardPreview"));
    auto *horizontal = dialog.findChild<QCheckBox *>(QStringLiteral("horizontalBox"));
    QVERIFY(preview && horizontal);
    // Empty where the preview shows all of the card, as large as its room allows (never
    // larger than the card), in the card's proportions, inside the dialog.
    const auto fault = [&dialog, preview](const QImage &card) -> QString {
        const QSize shown = preview->pixmap().deviceIndependentSize().toSize();
        const QSize room = preview->contentsRect().size();
        const QRect placed(preview->mapTo(&dialog, QPoint()), preview->size());
        if (!dialog.rect().contains(placed) || !preview->isVisible())
            return QStringLiteral("the preview is not all in the dialog");
        if (shown.width() > room.width() || shown.height() > room.height())
            return QStringLiteral("%1×%2 does not fit %3×%4")
                .arg(shown.width())
                .arg(shown.height())
                .arg(room.width())
                .arg(room.height());
        if (shown != card.size() && room.width() - shown.width() > 1 &&
            room.height() - shown.height() > 1)
            return QStringLiteral("%1×%2 is smaller than its room")
                .arg(shown.width())
                .arg(shown.height());
        if (std::abs(qint64(shown.width()) * card.height() -
                     qint64(shown.height()) * card.width()) > std::max(card.width(), card.height()))
            return QStringLiteral("not in the card's proportions");
        return {};
    };
    QCOMPARE(dialog.image().size(), card::render(song, false).size());
    QCOMPARE(fault(dialog.image()), QString());
    horizontal->click();
    QCOMPARE(dialog.image().size(), card::render(song, true).size());
    QCOMPARE(fault(dialog.image()), QString());
    dialog.resize(420, 360);
    QTRY_COMPARE(fault(dialog.image()), QString());
    dialog.resize(1400, 1100);
    QTRY_COMPARE(fault(dialog.image()), QString());
}

QTEST_MAIN(TestCard)
#include "tst_card.moc"
