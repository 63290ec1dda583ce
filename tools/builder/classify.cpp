// The genre and category rules of the catalogue, in one place. docs/CATALOGUE.md
// explains them; the builder tests hold a table of examples.
#include "tools/builder/classify.h"

#include "catalogue/tonetables.h"
#include "pinyin/analysis.h"
#include "pinyin/verseform.h"

#include <QList>
#include <algorithm>

// Full-width and ASCII punctuation count alike, and so do line breaks. Quotation marks and
// brackets are not listed, so they stay part of their clause.
bool endsClause(QChar c) {
    static const QString ends = QStringLiteral("，。？！；：、,.?!;:\r\n");
    return ends.contains(c);
}

namespace {

// A tab or a space inside a line separates its clauses too when they are counted.
bool isClauseBreak(QChar c) {
    return endsClause(c) || c == u'\t' || c == u' ';
}

// The clauses (lines) of a text, split at punctuation; each holds only its characters.
QStringList clauses(const QString &text) {
    // For "床前明月光，疑是地上霜。\n" this gives two clauses: the comma closes the first, the full stop the
    // second, and the line break finds current empty and adds nothing. Runs of separators
    // therefore never make empty clauses.
    QStringList out;
    QString current;
    for (const QChar c : text) {
        if (isClauseBreak(c)) {
            if (!current.isEmpty())
                out.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // A text may end without punctuation; its last clause is added here.
    if (!current.isEmpty())
        out.append(current);
    return out;
}

// Number of Chinese characters in each clause of the text.
QList<int> clauseLengths(const QString &text) {
    QList<int> lengths;
    for (const QString &clause : clauses(text)) {
        int count = 0;
        for (const QChar c : clause) {
            // QChar is one UTF-16 unit, and a rare character such as 𪩘 takes two. Counting the
            // high surrogate and not the low one makes it one character. Quotation marks, brackets
            // and digits are not Han and do not count.
            if (c.script() == QChar::Script_Han || c.isHighSurrogate())
                ++count;
        }
        // A clause without Chinese characters is left out. A 0 in the list would make the lengths
        // unequal, and formFromShape would call a regular poem 杂言.
        if (count > 0)
            lengths.append(count);
    }
    return lengths;
}

// Looks for each word anywhere inside the text, so a one-character word matches every title that
// contains it. An empty list matches nothing.
bool containsAny(const QString &text, const QStringList &words) {
    for (const QString &word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

bool isYuefu(const WorkFacts &work) {
    // 乐府 and the headings of 《乐府诗集》 under which the Tang collection files its ballads.
    static const QStringList headings = {
        QStringLiteral("乐府"),     QStringLiteral("相和歌辞"), QStringLiteral("杂曲歌辞"),
        QStringLiteral("横吹曲辞"), QStringLiteral("鼓吹曲辞"), QStringLiteral("清商曲辞"),
        QStringLiteral("郊庙歌辞"), QStringLiteral("琴曲歌辞"), QStringLiteral("近代曲辞"),
        QStringLiteral("新乐府辞"), QStringLiteral("舞曲歌辞"), QStringLiteral("燕射歌辞"),
        QStringLiteral("杂歌谣辞"),
    };
    for (const QString &tag : work.tags) {
        // A tag has to equal a heading as a whole, because QStringList::contains compares complete
        // strings.
        if (headings.contains(tag))
            return true;
    }
    // In a title the heading may stand anywhere: 乐府 alone already catches a title with 新乐府 in it.
    return containsAny(work.title, headings);
}

// A form named by a tag or an anthology's heading.
QString formFromTags(const QStringList &tags) {
    // The table's order decides, not that of the tags: a work tagged both 七言律诗 and 五言绝句 becomes
    // 五绝, as that row is tried first.
    static const QList<std::pair<QString, QString>> forms = {
        {QStringLiteral("五言绝句"), QStringLiteral("五绝")},
        {QStringLiteral("七言绝句"), QStringLiteral("七绝")},
        {QStringLiteral("五言律诗"), QStringLiteral("五律")},
        {QStringLiteral("七言律诗"), QStringLiteral("七律")},
        {QStringLiteral("五言排律"), QStringLiteral("五排")},
        {QStringLiteral("七言排律"), QStringLiteral("七排")},
        {QStringLiteral("五言古诗"), QStringLiteral("五古")},
        {QStringLiteral("七言古诗"), QStringLiteral("七古")},
    };
    for (const auto &[tag, form] : forms) {
        if (tags.contains(tag))
            return form;
    }
    // Empty means that no tag names a form; genreOf then goes by the shape of the text.
    return {};
}

// The tones of a text from the data set's marks, as the reader takes them from the
// catalogue.
std::vector<tone::Class> tonesOf(const QString &text, const QString &strains) {
    std::vector<tone::Class> tones;
    // Any mark other than level or oblique becomes Unknown, so a character that may be read either
    // way, or has no mark, is not forced into one tone.
    for (const char kept : tonetables::align(text, strains))
        tones.push_back(kept == tonetables::level     ? tone::Class::Level
                        : kept == tonetables::oblique ? tone::Class::Oblique
                                                      : tone::Class::Unknown);
    return tones;
}

// Lines of a regulated form's shape, read as the reading mode reads them: the regulated
// form where the text keeps it, else old-style verse of its line length (a 古绝 is filed
// with the 五古 or 七古 of its length). Empty where the reading sees no such shape.
QString formReadFrom(const WorkFacts &work, const QString &text, int length) {
    // The tones are worked out from the very text passed in, not from work.text, because marks and
    // characters have to line up in the version being read.
    const analysis::Analysis read = analysis::analyse(
        {0, work.title, {}, {}}, analysis::linesOf(text, tonesOf(text, work.strains), nullptr));
    // The regulated form is asked for first; the old-style one counts only where the reading finds
    // none.
    if (!read.form.isEmpty())
        return read.form;
    if (read.oldStyleForm.isEmpty())
        return {};
    // formFromShape lets only lengths 5 and 7 get this far, so anything but 5 is 7.
    return length == 5 ? QStringLiteral("五古") : QStringLiteral("七古");
}

// The form of the text the catalogue keeps, which the reading mode reads; where a character
// GBK lacks (kept as □) cuts a line there, of the data set's own text; empty where an
// editor's bracket or a character beyond the reading's (𪩘) cuts that too.
QString formReadFromText(const WorkFacts &work, const QString &stored, int length) {
    // An empty stored text means there is no separate catalogue version, so the data set's own
    // text is read at once.
    const QString read = formReadFrom(work, stored.isEmpty() ? work.text : stored, length);
    // A second reading is worth doing only if the first found nothing and used a different text.
    // With stored empty or equal to work.text it would repeat the same work with the same result.
    if (!read.isEmpty() || stored.isEmpty() || stored == work.text)
        return read;
    return formReadFrom(work, work.text, length);
}

// Goes from the coarse to the fine: equal line length first, then the length itself, then the
// number of lines, and the tones only where these leave a choice. It always returns a form, never
// an empty string.
QString formFromShape(const WorkFacts &work, const QString &stored) {
    const QList<int> lengths = clauseLengths(work.text);
    // A text without any Chinese characters has no first length to compare with.
    if (lengths.isEmpty())
        return QStringLiteral("杂言");
    const int length = lengths.first();
    // A single clause of another length is enough: 7, 7, 3, 7 is 杂言, while 5, 5, 5, 5 goes on.
    if (std::any_of(lengths.cbegin(), lengths.cend(), [length](int l) { return l != length; }))
        return QStringLiteral("杂言");
    // Lines of four, and of six below, are filed by their length alone, however many there are.
    if (length == 4)
        return QStringLiteral("四古");
    if (length == 6)
        return QStringLiteral("六古");
    // From here on length is 5 or 7. The choices by five below and formReadFrom depend on that.
    if (length != 5 && length != 7)
        return QStringLiteral("杂言");
    const bool five = length == 5;
    const auto count = lengths.size();
    // A title that names the form is the poet's own word for it.
    const bool namedPailu = count > 8 && work.title.contains(QStringLiteral("排律"));
    // Only line counts that a regulated form can have are read: 4, 8, and even numbers from 10 up.
    // Six or eleven lines skip this step. So does a long poem whose title says 排律, as otherwise an
    // old-style reading would overrule the title.
    if ((count == 4 || count == 8 || (count > 8 && count % 2 == 0)) && !namedPailu) {
        const QString read = formReadFromText(work, stored, length);
        if (!read.isEmpty())
            return read;
    }
    // The shape alone where the reading cannot judge the text, as the reading mode then
    // shows no form: 绝 and 律 by their lines, 排律 by the data set's marks.
    if (count == 4)
        return five ? QStringLiteral("五绝") : QStringLiteral("七绝");
    if (count == 8)
        return five ? QStringLiteral("五律") : QStringLiteral("七律");
    if (count > 8) {
        // An even number of lines is required even when the title names the form. Twelve lines of
        // five with 排律 in the title give 五排 without a look at the marks; eleven such lines give
        // 五古. Without the word in the title, tonesRegulated decides.
        const bool regulated =
            count % 2 == 0 && (namedPailu || tonesRegulated(work.strains, count, length));
        if (regulated)
            return five ? QStringLiteral("五排") : QStringLiteral("七排");
        return five ? QStringLiteral("五古") : QStringLiteral("七古");
    }
    // Two, three, five, six or seven lines: verse of that line length in no fixed form.
    return five ? QStringLiteral("五言") : QStringLiteral("七言");
}

// 1 for 平, -1 for 仄, 0 where the character may be read either way or is unknown.
int markedTone(const QString &line, qsizetype at) {
    // Positions count from 0, so at = 1 is the second character. A position past the end is
    // treated as unknown instead of being read.
    if (at >= line.size())
        return 0;
    if (line[at] == QChar(u'平'))
        return 1;
    if (line[at] == QChar(u'仄'))
        return -1;
    return 0;
}

} // namespace

// Tests the tones at the second, fourth and, in lines of seven, sixth character, where they must
// alternate within a line and follow a fixed pattern from line to line. The other positions are
// not looked at. The marks have to carry the same punctuation as the text, since they are split
// into lines by it.
bool tonesRegulated(const QString &strains, qsizetype lines, int length) {
    const QStringList tones = clauses(strains);
    // If the marks split into another number of lines than the text, they cannot be matched to it.
    // At least two lines are needed to compare one with the next.
    if (tones.size() != lines || lines < 2)
        return false;
    int checks = 0;
    int faults = 0;
    // same tells whether the two tones ought to be equal. For 平 and 仄 with same false, a == b is
    // false too, so there is no fault; 平 and 平 would be one. A pair with an unknown tone counts
    // neither as a check nor as a fault.
    const auto check = [&](int a, int b, bool same) {
        if (a == 0 || b == 0)
            return;
        ++checks;
        faults += ((a == b) != same) ? 1 : 0;
    };
    for (qsizetype i = 0; i < lines; ++i) {
        const QString &line = tones[i];
        // One line of the wrong length rejects the whole poem, as its positions would no longer be
        // comparable.
        if (line.size() != length)
            return false;
        // In 仄仄平平仄 the second character is 仄 and the fourth 平: they differ, as they should.
        check(markedTone(line, 1), markedTone(line, 3), false);
        if (length == 7)
            check(markedTone(line, 3), markedTone(line, 5), false);
        if (i > 0) // the second line of a couplet opposes the first; the next couplet sticks
            check(markedTone(tones[i - 1], 1), markedTone(line, 1), i % 2 == 0);
    }
    // A few licences are allowed; a poem whose tones are mostly unknown proves nothing.
    const int possible = static_cast<int>(lines) * (length == 7 ? 3 : 2) - 1;
    // Twelve lines of five allow 12 checks inside lines and 11 between them, so possible is 23. At
    // least 12 must have been made, and with all 23 made up to 2 faults pass (20 <= 23, but 30 is
    // too many). With no checks at all the first test fails, since possible is at least 3.
    // Whole-number products avoid rounding.
    return checks * 2 >= possible && faults * 10 <= checks;
}

// Song lyrics, arias and prose take their genre from their kind alone. Only poems go through the
// tests below, from the strongest evidence to the weakest: ballad heading, tagged form, shape of
// the text.
QString genreOf(const WorkFacts &work, const QString &stored) {
    // There is no default branch, so a compiler can warn when WorkKind gets a new value that is
    // not handled here.
    switch (work.kind) {
    case WorkKind::Ci:
        return QStringLiteral("词");
    case WorkKind::Qu:
        return QStringLiteral("散曲");
    case WorkKind::Prose:
        return QStringLiteral("古文");
    case WorkKind::Poem:
        break;
    }
    // Comes before the form, so a ballad that is also tagged 五言古诗 is filed as 乐府.
    if (isYuefu(work))
        return QStringLiteral("乐府");
    const QString form = formFromTags(work.tags);
    // formFromShape always has an answer, so no poem is left without a genre.
    return form.isEmpty() ? formFromShape(work, stored) : form;
}

namespace {

// One row of the category table. The two lists are matched differently: a tag must be equal as a
// whole, while a title word may stand anywhere in the title. An empty tags list leaves the rule to
// titles alone.
struct CategoryRule {
    // Points at a string literal, which lives as long as the program, so the row owns nothing
    // here.
    const char16_t *category;
    QStringList tags;       // any of the data set's tags
    QStringList titleWords; // any of these in the title, for works whose tags name no category
};

// In order of precedence: the first rule that matches gives the category. Narrow
// themes come before the broad ones they would otherwise fall into (留别 before 送别,
// 送别 before 山水, everything before 抒怀).
const QList<CategoryRule> &categoryRules() {
    // Built once, on the first call, and then shared by reference. Moving a row changes results,
    // because many title words are single characters that catch a lot: 题 in 题物 would also take the
    // titles with 题画 if that row did not stand first, and 别 in 送别 those with 留别. A new narrow rule
    // has to go above each broader one whose words it contains.
    static const QList<CategoryRule> rules = {
        {u"题画",
         {},
         {QStringLiteral("题画"), QStringLiteral("画图"), QStringLiteral("画像"),
          QStringLiteral("图歌"), QStringLiteral("画鹰"), QStringLiteral("画马"),
          QStringLiteral("画松"), QStringLiteral("画障")}},
        {u"留别", {}, {QStringLiteral("留别")}},
        {u"送别",
         {QStringLiteral("送别"), QStringLiteral("离别"), QStringLiteral("赠别"),
          QStringLiteral("惜别"), QStringLiteral("不舍")},
         {QStringLiteral("送"), QStringLiteral("别"), QStringLiteral("饯")}},
        {u"怀古",
         {QStringLiteral("怀古"), QStringLiteral("咏史怀古"), QStringLiteral("咏史"),
          QStringLiteral("吊古伤今"), QStringLiteral("凭吊"), QStringLiteral("借古讽今")},
         {QStringLiteral("怀古"), QStringLiteral("咏史"), QStringLiteral("览古"),
          QStringLiteral("吊古"), QStringLiteral("古迹")}},
        {u"边塞",
         {QStringLiteral("边塞")},
         {QStringLiteral("塞"), QStringLiteral("从军"), QStringLiteral("戍"),
          QStringLiteral("边城"), QStringLiteral("边庭"), QStringLiteral("陇头"),
          QStringLiteral("凉州")}},
        {u"记兵",
         {QStringLiteral("战争"), QStringLiteral("将士"), QStringLiteral("军旅"),
          QStringLiteral("战士"), QStringLiteral("将军"), QStringLiteral("征人")},
         {QStringLiteral("战"), QStringLiteral("兵"), QStringLiteral("征"), QStringLiteral("阵"),
          QStringLiteral("将军")}},
        {u"闺情",
         {QStringLiteral("闺怨"), QStringLiteral("宫怨"), QStringLiteral("女子"),
          QStringLiteral("妇女"), QStringLiteral("少女"), QStringLiteral("爱情"),
          QStringLiteral("相思")},
         {QStringLiteral("闺"), QStringLiteral("宫怨"), QStringLiteral("宫词"),
          QStringLiteral("思妇"), QStringLiteral("怨"), QStringLiteral("美人"),
          QStringLiteral("妾"), QStringLiteral("长门")}},
        {u"田园",
         {QStringLiteral("田园"), QStringLiteral("农村"), QStringLiteral("乡村"),
          QStringLiteral("隐居"), QStringLiteral("归隐"), QStringLiteral("闲适"),
          QStringLiteral("农事")},
         {QStringLiteral("田园"), QStringLiteral("田家"), QStringLiteral("田舍"),
          QStringLiteral("村"), QStringLiteral("农家"), QStringLiteral("山居"),
          QStringLiteral("归田"), QStringLiteral("隐居")}},
        {u"羁旅",
         {QStringLiteral("羁旅"), QStringLiteral("思乡"), QStringLiteral("漂泊"),
          QStringLiteral("思归"), QStringLiteral("归乡"), QStringLiteral("家乡"),
          QStringLiteral("旅途"), QStringLiteral("行舟"), QStringLiteral("渡江"),
          QStringLiteral("纪行")},
         {QStringLiteral("旅"), QStringLiteral("客中"), QStringLiteral("客夜"),
          QStringLiteral("客舍"), QStringLiteral("行役"), QStringLiteral("途中"),
          QStringLiteral("道中"), QStringLiteral("宿"), QStringLiteral("思归"),
          QStringLiteral("乡思")}},
        {u"代简",
         {},
         {QStringLiteral("寄"), QStringLiteral("代书"), QStringLiteral("代简"),
          QStringLiteral("书怀寄")}},
        {u"答谢",
         {},
         {QStringLiteral("答"), QStringLiteral("谢赐"), QStringLiteral("谢人"),
          QStringLiteral("谢寄"), QStringLiteral("谢惠"), QStringLiteral("谢送"),
          QStringLiteral("谢赠"), QStringLiteral("谢恩")}},
        {u"酬赠",
         {QStringLiteral("友情"), QStringLiteral("友人"), QStringLiteral("友谊")},
         {QStringLiteral("赠"), QStringLiteral("酬"), QStringLiteral("奉和"),
          QStringLiteral("次韵"), QStringLiteral("呈"), QStringLiteral("唱和")}},
        {u"怀人",
         {QStringLiteral("怀人"), QStringLiteral("思念"), QStringLiteral("怀念"),
          QStringLiteral("追忆"), QStringLiteral("思亲"), QStringLiteral("悼亡"),
          QStringLiteral("回忆"), QStringLiteral("忆旧")},
         {QStringLiteral("怀人"), QStringLiteral("忆"), QStringLiteral("怀友"),
          QStringLiteral("怀旧"), QStringLiteral("见怀"), QStringLiteral("有怀"),
          QStringLiteral("悼"), QStringLiteral("哭"), QStringLiteral("相思")}},
        {u"记游",
         {QStringLiteral("纪游"), QStringLiteral("游历"), QStringLiteral("春游"),
          QStringLiteral("踏青"), QStringLiteral("登高"), QStringLiteral("登楼"),
          QStringLiteral("寻访"), QStringLiteral("访友"), QStringLiteral("景点"),
          QStringLiteral("岳阳楼"), QStringLiteral("滕王阁"), QStringLiteral("黄鹤楼"),
          QStringLiteral("名楼、庙宇"), QStringLiteral("寺庙")},
         {QStringLiteral("游"), QStringLiteral("登"), QStringLiteral("访"), QStringLiteral("寻"),
          QStringLiteral("泛舟"), QStringLiteral("望")}},
        {u"山水",
         {QStringLiteral("山水"),   QStringLiteral("写山"), QStringLiteral("描写山"),
          QStringLiteral("山"),     QStringLiteral("写水"), QStringLiteral("描写水"),
          QStringLiteral("水"),     QStringLiteral("西湖"), QStringLiteral("洞庭湖"),
          QStringLiteral("庐山"),   QStringLiteral("长江"), QStringLiteral("衡山"),
          QStringLiteral("泰山"),   QStringLiteral("太湖"), QStringLiteral("黄河"),
          QStringLiteral("钱塘江"), QStringLiteral("华山"), QStringLiteral("九华山"),
          QStringLiteral("终南山"), QStringLiteral("黄山"), QStringLiteral("峨眉山"),
          QStringLiteral("天门山"), QStringLiteral("恒山")},
         {QStringLiteral("山水"), QStringLiteral("山"), QStringLiteral("江"), QStringLiteral("湖"),
          QStringLiteral("溪"), QStringLiteral("泉"), QStringLiteral("峰"), QStringLiteral("瀑"),
          QStringLiteral("潭"), QStringLiteral("峡")}},
        {u"记时",
         {QStringLiteral("春天"),       QStringLiteral("夏天"),   QStringLiteral("秋天"),
          QStringLiteral("冬天"),       QStringLiteral("春"),     QStringLiteral("夏"),
          QStringLiteral("寒食节"),     QStringLiteral("重阳节"), QStringLiteral("春节"),
          QStringLiteral("中秋节"),     QStringLiteral("中秋"),   QStringLiteral("七夕节"),
          QStringLiteral("七夕情人节"), QStringLiteral("清明节"), QStringLiteral("清明"),
          QStringLiteral("端午节"),     QStringLiteral("元宵节"), QStringLiteral("元宵"),
          QStringLiteral("节日"),       QStringLiteral("重阳"),   QStringLiteral("惜春"),
          QStringLiteral("伤春"),       QStringLiteral("悲秋")},
         {QStringLiteral("春"), QStringLiteral("夏"), QStringLiteral("秋"), QStringLiteral("冬"),
          QStringLiteral("除夜"), QStringLiteral("除夕"), QStringLiteral("元日"),
          QStringLiteral("寒食"), QStringLiteral("清明"), QStringLiteral("中秋"),
          QStringLiteral("重阳"), QStringLiteral("九日"), QStringLiteral("七夕"),
          QStringLiteral("端午"), QStringLiteral("上元"), QStringLiteral("元夕"),
          QStringLiteral("岁暮"), QStringLiteral("守岁")}},
        {u"动物",
         {QStringLiteral("动物"), QStringLiteral("写鸟"), QStringLiteral("鸟"),
          QStringLiteral("写马"), QStringLiteral("马")},
         {QStringLiteral("鸟"), QStringLiteral("马"),   QStringLiteral("鹤"),
          QStringLiteral("雁"), QStringLiteral("莺"),   QStringLiteral("蝉"),
          QStringLiteral("鹰"), QStringLiteral("猿"),   QStringLiteral("鱼"),
          QStringLiteral("蝶"), QStringLiteral("鹦鹉"), QStringLiteral("鸥"),
          QStringLiteral("鹊"), QStringLiteral("萤"),   QStringLiteral("蜂"),
          QStringLiteral("虎"), QStringLiteral("鸡"),   QStringLiteral("鸦"),
          QStringLiteral("犬"), QStringLiteral("鹭")}},
        {u"静物",
         {QStringLiteral("花"), QStringLiteral("写花"), QStringLiteral("梅花"),
          QStringLiteral("荷花"), QStringLiteral("菊花"), QStringLiteral("牡丹"),
          QStringLiteral("桃花"), QStringLiteral("竹子"), QStringLiteral("柳树"),
          QStringLiteral("植物")},
         {QStringLiteral("花"), QStringLiteral("梅"), QStringLiteral("竹"), QStringLiteral("菊"),
          QStringLiteral("柳"), QStringLiteral("松"), QStringLiteral("莲"), QStringLiteral("荷"),
          QStringLiteral("牡丹"), QStringLiteral("芙蓉"), QStringLiteral("石"),
          QStringLiteral("镜"), QStringLiteral("琴"), QStringLiteral("剑"), QStringLiteral("扇"),
          QStringLiteral("灯"), QStringLiteral("烛")}},
        {u"记物",
         {QStringLiteral("咏物"), QStringLiteral("咏物诗"), QStringLiteral("写物")},
         {QStringLiteral("咏"), QStringLiteral("赋得")}},
        {u"题物", {}, {QStringLiteral("题")}},
        {u"人民",
         {QStringLiteral("人民"), QStringLiteral("农民"), QStringLiteral("劳动"),
          QStringLiteral("同情")},
         {QStringLiteral("农"), QStringLiteral("民"), QStringLiteral("耕"), QStringLiteral("织"),
          QStringLiteral("蚕"), QStringLiteral("樵"), QStringLiteral("渔"),
          QStringLiteral("卖炭")}},
        {u"论政",
         {QStringLiteral("忧国忧民"), QStringLiteral("讽刺"), QStringLiteral("讽喻"),
          QStringLiteral("政治"), QStringLiteral("爱国"), QStringLiteral("忧国"),
          QStringLiteral("社会")},
         {QStringLiteral("讽"), QStringLiteral("谏"), QStringLiteral("论"), QStringLiteral("感事"),
          QStringLiteral("时事"), QStringLiteral("忧国"), QStringLiteral("政")}},
        {u"记人",
         {QStringLiteral("写人"), QStringLiteral("写人诗"), QStringLiteral("儿童"),
          QStringLiteral("母亲"), QStringLiteral("寓人")},
         {QStringLiteral("上人"), QStringLiteral("僧"), QStringLiteral("道士"),
          QStringLiteral("处士"), QStringLiteral("山人"), QStringLiteral("隐者"),
          QStringLiteral("少年"), QStringLiteral("女"), QStringLiteral("翁"),
          QStringLiteral("人")}},
        {u"记事",
         {QStringLiteral("叙事"), QStringLiteral("故事"), QStringLiteral("记梦"),
          QStringLiteral("宴饮"), QStringLiteral("宴会"), QStringLiteral("饮酒"),
          QStringLiteral("风俗"), QStringLiteral("神话"), QStringLiteral("典故")},
         {QStringLiteral("记"), QStringLiteral("事"), QStringLiteral("宴"), QStringLiteral("饮"),
          QStringLiteral("梦"), QStringLiteral("行")}},
        {u"论人生",
         {QStringLiteral("哲理"), QStringLiteral("人生"), QStringLiteral("励志"),
          QStringLiteral("惜时"), QStringLiteral("议论"), QStringLiteral("读书"),
          QStringLiteral("勉励"), QStringLiteral("劝诫"), QStringLiteral("规劝"),
          QStringLiteral("劝慰"), QStringLiteral("理想"), QStringLiteral("志向")},
         {QStringLiteral("劝"), QStringLiteral("戒"), QStringLiteral("读书"),
          QStringLiteral("人生"), QStringLiteral("勉"), QStringLiteral("示儿"),
          QStringLiteral("训"), QStringLiteral("箴"), QStringLiteral("铭"), QStringLiteral("说")}},
        {u"记景",
         {QStringLiteral("写景"), QStringLiteral("写雨"), QStringLiteral("雨"),
          QStringLiteral("写雪"), QStringLiteral("雪"), QStringLiteral("写风"),
          QStringLiteral("风"), QStringLiteral("月亮"), QStringLiteral("月夜"),
          QStringLiteral("夜晚"), QStringLiteral("写云"), QStringLiteral("借景抒情"),
          QStringLiteral("景中情"), QStringLiteral("江南")},
         {QStringLiteral("景"), QStringLiteral("雨"), QStringLiteral("雪"), QStringLiteral("风"),
          QStringLiteral("月"), QStringLiteral("云"), QStringLiteral("晴"), QStringLiteral("晚"),
          QStringLiteral("晓"), QStringLiteral("夜"), QStringLiteral("烟"), QStringLiteral("霞")}},
        {u"抒怀",
         {QStringLiteral("抒怀"),     QStringLiteral("抒情"),     QStringLiteral("感伤"),
          QStringLiteral("伤怀"),     QStringLiteral("孤独"),     QStringLiteral("感慨"),
          QStringLiteral("怀才不遇"), QStringLiteral("壮志未酬"), QStringLiteral("愁苦"),
          QStringLiteral("愤懑"),     QStringLiteral("豪迈"),     QStringLiteral("孤寂"),
          QStringLiteral("感叹"),     QStringLiteral("无奈"),     QStringLiteral("愁绪"),
          QStringLiteral("壮志"),     QStringLiteral("惆怅"),     QStringLiteral("失意"),
          QStringLiteral("愤慨"),     QStringLiteral("抱负"),     QStringLiteral("哀怨"),
          QStringLiteral("悲伤"),     QStringLiteral("喜悦"),     QStringLiteral("言志"),
          QStringLiteral("述志"),     QStringLiteral("贬谪")},
         {QStringLiteral("怀"), QStringLiteral("感"), QStringLiteral("兴"), QStringLiteral("遣"),
          QStringLiteral("叹"), QStringLiteral("愁"), QStringLiteral("醉"), QStringLiteral("闲"),
          QStringLiteral("偶"), QStringLiteral("自"), QStringLiteral("志"),
          QStringLiteral("杂诗")}},
    };
    return rules;
}

} // namespace

// Goes through the whole table twice, first for the tags and then for the title, so any known tag
// outweighs any title word. 送友人 tagged 写景 becomes 记景, although 送 belongs to the earlier rule 送别.
QString categoryOf(const WorkFacts &work) {
    const QList<CategoryRule> &rules = categoryRules();
    for (const CategoryRule &rule : rules) {
        // The rules form the outer loop, so their order decides and not that of the tags: a work
        // tagged 山水 and then 送别 is filed under 送别.
        for (const QString &tag : work.tags) {
            if (rule.tags.contains(tag))
                return QString::fromUtf16(rule.category);
        }
    }
    // Lyrics and arias are titled with the tune's name, then · and the title proper. The tune says
    // nothing about the subject.
    const bool sung = work.kind == WorkKind::Ci || work.kind == WorkKind::Qu;
    const qsizetype tuneEnd = sung ? work.title.indexOf(QChar(u'·')) : -1;
    // In 沁园春·雪 only 雪 is kept, which gives 记景; the 春 of the tune would have made it 记时. Without a
    // ·, and for poems and prose, the title is used whole.
    const QString title = tuneEnd < 0 ? work.title : work.title.mid(tuneEnd + 1);
    // Reached only when none of the tags is in the table.
    for (const CategoryRule &rule : rules) {
        if (containsAny(title, rule.titleWords))
            return QString::fromUtf16(rule.category);
    }
    // Neither a tag nor the title matched. Callers have to expect an empty category, unlike
    // genreOf, which names a genre for each kind it lists.
    return {};
}
