// A ci in the reading mode: its pattern's signs under its tones, departures and rhyme places
// marked, and the legend naming tune, book and pattern, or saying why there is none.
#include "pinyin/cipufit.h"
#include "tests/common/famousci.h"
#include "view/poemtext.h"
#include "view/readingpage.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace {

const QString ruMengLing = QStringLiteral(
    "昨夜雨疏风骤。浓睡不消残酒。试问卷帘人，却道海棠依旧。知否。知否。应是绿肥红瘦。");

// What the page shows of a ci's lines, read back from the view's rows: the verse
// characters, the sign row under each, and the characters marked.
struct Shown {
    QString characters, signs;
    QString marked; // the characters with a background: departures and missed rhymes
    QString rhymes; // the characters with 韵 under them
    QString legend; // the text after the last row
    QString legendLink;
    int signRows = 0; // rows with a row of signs
    int tables = 0;   // rows
};

Shown shown(const QString &title, const QString &genre, const QString &text,
            const std::vector<tone::Class> &tones = {}) {
    Poem poem;
    poem.title = title;
    poem.author = QStringLiteral("李清照");
    poem.dynasty = QStringLiteral("宋");
    poem.genre = genre;
    poem.text = text;
    poem.hasContent = true;
    const readingpage::Page page(poem, {tones, nullptr}, QString());
    QTextDocument document;
    QFont font;
    font.setPixelSize(16);
    page.fill(document, 2000, font);
    Shown out;
    for (const readingpage::ShownRow &row : readingpage::shownRows(document)) {
        ++out.tables;
        if (row.cells.empty() || !row.cells.front().signs)
            continue;
        ++out.signRows;
        for (const readingpage::ShownCell &cell : row.cells) {
            const QString sign = cell.sign.trimmed();
            if (sign.isEmpty())
                continue;
            out.characters += cell.character;
            out.signs += sign.front();
            if (sign.endsWith(u'韵'))
                out.rhymes += cell.character;
            if (cell.marked)
                out.marked += cell.character;
        }
    }
    for (QTextBlock block = document.lastBlock(); block.isValid(); block = block.previous()) {
        if (readingpage::isRow(block))
            break;
        out.legend.prepend(block.text() + u'\n');
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                out.legendLink = it.fragment().charFormat().anchorHref();
    }
    return out;
}

// One tone a Han character, as the catalogue gives them, from a pattern's signs.
std::vector<tone::Class> tonesOf(const QString &signs) {
    std::vector<tone::Class> tones;
    for (QChar c : signs)
        tones.push_back(c == cipu::level     ? tone::Class::Level
                        : c == cipu::oblique ? tone::Class::Oblique
                                             : tone::Class::Unknown);
    return tones;
}

} // namespace

class TestCipuReading : public QObject {
    Q_OBJECT
  private slots:
    void signsUnderACi();
    void departuresAreMarked();
    void aCiWithoutAPatternSaysSoInOneLine_data();
    void aCiWithoutAPatternSaysSoInOneLine();
    void otherWorksAreAsBefore();
    void famousCiShowTheirPattern_data();
    void famousCiShowTheirPattern();
    void theSecondStanzaStandsApart();
    void links_data();
    void links();
};

void TestCipuReading::signsUnderACi() {
    const Shown page =
        shown(QStringLiteral("如梦令·昨夜雨疏风骤"), QStringLiteral("词"), ruMengLing);
    QVERIFY(page.signRows > 0);
    QCOMPARE(page.signRows, page.tables - 1); // the title has none
    QCOMPARE(page.characters.size(), 33);
    for (QChar sign : page.signs)
        QVERIFY(sign == cipu::level || sign == cipu::oblique || sign == cipu::either);
    // The rhyme places of 如梦令: 骤 酒 旧 否 否 瘦.
    QCOMPARE(page.rhymes, QStringLiteral("骤酒旧否否瘦"));
    QVERIFY(page.marked.isEmpty()); // no tones known, nothing departs
    QVERIFY2(page.legend.contains(QStringLiteral("如梦令 正体，单调三十三字")),
             qPrintable(page.legend));
    QVERIFY(page.legend.contains(QStringLiteral("绿字为谱")));
    QCOMPARE(readingpage::Page::tuneOfLink(page.legendLink), QStringLiteral("如梦令"));
    QVERIFY(readingpage::Page::patternOfLink(page.legendLink) >= 0);
}

void TestCipuReading::departuresAreMarked() {
    const Shown plain =
        shown(QStringLiteral("如梦令·昨夜雨疏风骤"), QStringLiteral("词"), ruMengLing);
    // The ci with the character at the pattern's first level place (疏, whose tone its reading
    // sets, whatever the data set marks) turned to 去, oblique in every reading.
    std::vector<tone::Class> tones = tonesOf(plain.signs);
    const auto level = std::find(tones.begin(), tones.end(), tone::Class::Level);
    QVERIFY(level != tones.end());
    const qsizetype first = level - tones.begin();
    QString text = ruMengLing;
    for (qsizetype i = 0, han = 0; i < text.size(); ++i)
        if (text[i].script() == QChar::Script_Han && han++ == first) {
            text[i] = u'去';
            break;
        }
    const Shown page = shown(QStringLiteral("如梦令·昨夜雨疏风骤"), QStringLiteral("词"), text);
    QCOMPARE(page.signs, plain.signs);
    QCOMPARE(page.marked, QString(page.characters[first]));
    QCOMPARE(page.marked, QStringLiteral("去"));
    QVERIFY2(page.legend.contains(QStringLiteral("不合谱1字")), qPrintable(page.legend));
}

void TestCipuReading::aCiWithoutAPatternSaysSoInOneLine_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    QTest::newRow("no tune") << "失调名·春风" << ruMengLing << "词谱：标题中未见词谱所收的词牌。";
    QTest::newRow("no length") << "如梦令·残句"
                               << "昨夜雨疏风骤。"
                               << "如梦令各体均无六字者";
    QTest::newRow("a character short")
        << "如梦令·昨夜雨疏风骤"
        << "昨夜雨疏风骤。浓睡不消残酒。试问帘人，却道海棠依旧。知否。知否。应是绿肥红瘦。"
        << "第3句“试问帘人”少一字";
}

void TestCipuReading::aCiWithoutAPatternSaysSoInOneLine() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, says);
    const Shown page = shown(title, QStringLiteral("词"), text);
    QCOMPARE(page.signRows, 0);
    QVERIFY2(page.legend.contains(says), qPrintable(page.legend));
    // One line of the legend, the rest of it as before.
    QCOMPARE(page.legend.split(u'\n').filter(QRegularExpression(QStringLiteral("^词谱："))).size(),
             1);
    QVERIFY(!page.legend.contains(QStringLiteral("绿字为谱")));
}

void TestCipuReading::otherWorksAreAsBefore() {
    // A poem titled like a ci is no ci: no signs, no line about a tune.
    const Shown page = shown(QStringLiteral("如梦令"), QStringLiteral("杂言"), ruMengLing);
    QCOMPARE(page.signRows, 0);
    QVERIFY(!page.legend.contains(QStringLiteral("词谱")));
}

void TestCipuReading::famousCiShowTheirPattern_data() {
    addFamousCiRows();
}

void TestCipuReading::famousCiShowTheirPattern() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, tune);
    QFETCH(int, length);
    const Shown page = shown(title, QStringLiteral("词"), text);
    QCOMPARE(page.characters.size(), length);
    QVERIFY2(page.legend.contains(u' ' + tune + u' '), qPrintable(page.legend));
    QVERIFY2(page.legend.contains(cipu::chineseNumber(length) + QStringLiteral("字。")),
             qPrintable(page.legend));
    QCOMPARE(readingpage::Page::tuneOfLink(page.legendLink), tune);
}

// 苏轼's 水调歌头 in one line of text: its first stanza ends at 何似在人间 (school editions),
// a row ends there and an empty line parts the stanzas.
void TestCipuReading::theSecondStanzaStandsApart() {
    Poem poem;
    poem.title = QStringLiteral("水调歌头·明月几时有");
    poem.author = QStringLiteral("苏轼");
    poem.genre = QStringLiteral("词");
    poem.text = QStringLiteral(
        "明月几时有，把酒问青天。不知天上宫阙，今夕是何年。我欲乘风归去，又恐琼楼玉宇，高处不胜寒"
        "。起舞弄清影，何似在人间。转朱阁，低绮户，照无眠。不应有恨，何事长向别时圆。人有悲欢离合"
        "，月有阴晴圆缺，此事古难全。但愿人长久，千里共婵娟。");
    poem.hasContent = true;
    const readingpage::Page page(poem, {}, QString());
    QTextDocument document;
    QFont font;
    font.setPixelSize(16);
    page.fill(document, 2000, font);
    // The characters of each row, and the blank space above it as laid out.
    QStringList rows;
    std::vector<qreal> gaps;
    qreal bottom = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!readingpage::isRow(block))
            continue;
        QString row;
        for (const readingpage::ShownCell &cell : readingpage::cellsOf(block))
            row += cell.character;
        const QRectF box = document.documentLayout()->blockBoundingRect(block);
        rows.append(row);
        gaps.push_back(box.top() - bottom);
        bottom = box.bottom();
    }
    const qsizetype second = rows.indexOf(QRegularExpression(QStringLiteral("转朱阁.*")));
    QVERIFY2(second > 0, qPrintable(rows.join(u'|')));
    QVERIFY2(rows[second - 1].endsWith(QStringLiteral("何似在人间。")),
             qPrintable(rows.join(u'|')));
    // More blank space before the second stanza than between any other two rows of the ci
    // (the first row, 0, is the title's).
    for (qsizetype k = 2; k < rows.size(); ++k)
        if (k != second)
            QVERIFY2(gaps[size_t(k)] < gaps[size_t(second)], qPrintable(rows[k]));
}

void TestCipuReading::links_data() {
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("tune");
    QTest::addColumn<int>("pattern");
    QTest::newRow("tune and pattern") << readingpage::Page::tuneLink("念奴娇", 3) << "念奴娇" << 3;
    QTest::newRow("tune alone") << readingpage::Page::tuneLink("念奴娇", -1) << "念奴娇" << -1;
    QTest::newRow("not a number") << "cipu:念奴娇#x"
                                  << "念奴娇" << -1;
    QTest::newRow("negative") << "cipu:念奴娇#-2"
                              << "念奴娇" << -1;
    QTest::newRow("another link") << "http://example.com/#2"
                                  << "" << -1;
}

void TestCipuReading::links() {
    QFETCH(QString, href);
    QFETCH(QString, tune);
    QFETCH(int, pattern);
    QCOMPARE(readingpage::Page::tuneOfLink(href), tune);
    QCOMPARE(readingpage::Page::patternOfLink(href), pattern);
}

QTEST_MAIN(TestCipuReading)
#include "tst_cipureading.moc"
