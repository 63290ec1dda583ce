/*
 * Exercises the text of a poem record on its way to the view: poemtext::compose builds labelled
 * sections with CR LF line ends, poemtext::normalise rewrites quotes, dashes and line ends and
 * trims the result, and poemtext::forView reduces line ends to single LFs. Separate cases run
 * markOccurrences on a live QTextEdit and read the colours, the cursor and the scroll position
 * back from it. Most cases are table driven, and the composing ones start from one fully filled
 * record.
 */
#include "base/gbk.h"
#include "tests/common/fixture.h"
#include "view/highlight.h"
#include "view/poemtext.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// A record with every section filled. Some values carry edge whitespace on purpose: the spaces
// around the notes and the leading LF of the biography must come through compose unchanged.
Poem fullPoem() {
    Poem r;
    r.title = "静夜思";
    r.author = "李白";
    r.dynasty = "唐";
    r.genre = "五绝";
    r.category = "思乡";
    r.text = "床前明月光，\r\n疑是地上霜。";
    r.notes = " 注 ";
    r.translation = "译";
    r.appreciation = "赏";
    r.biography = "\n传";
    r.hasContent = true;
    r.hasPoet = true;
    return r;
}

// Indexes of the characters shown red.
QList<int> redCharacters(QTextDocument &document) {
    QList<int> red;
    // characterCount() includes the document's final paragraph separator, so the last index is
    // left out.
    for (int i = 0; i < document.characterCount() - 1; ++i) {
        // At the start of a non-empty block charFormat() gives the format of the character after
        // the cursor, so a separator before a red character would itself count as red.
        if (document.characterAt(i) == QChar::ParagraphSeparator)
            continue;
        QTextCursor c(&document);
        // charFormat() describes the character before the cursor, so position i + 1 reads
        // character i.
        c.setPosition(i + 1);
        if (c.charFormat().foreground().color() == QColor(255, 0, 0))
            red.append(i);
    }
    return red;
}

} // namespace

class TestPoemText : public QObject {
    Q_OBJECT
  private slots:
    void compose_data();
    void compose();
    void replacements_data();
    void replacements();
    void normaliseTrimsBothEnds();
    void viewShowsOneBreakPerLine();
    void marking_data();
    void marking();
    void markingMovesNothingWithoutOccurrence();
};

// The variant number selects the change that compose() makes to the full record; 0 leaves it as it
// is.
void TestPoemText::compose_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("expected");
    const QString head = "【标题】：静夜思\r\n【作者】：李白\r\n【朝代】：唐\r\n";
    const QString poem = "\r\n床前明月光，\r\n疑是地上霜。\r\n";
    // The biography has no line break after its label: the LF seen there is the value's own.
    QTest::newRow("every section") << 0
                                   << head + "【体裁】：五绝\r\n【类别】：思乡\r\n" + poem +
                                          "\r\n【注释】\r\n 注 \r\n\r\n【译文】\r\n译\r\n"
                                          "\r\n【赏析】\r\n赏\r\n\r\n【作者小传】\n传\r\n";
    QTest::newRow("blank optional values") << 1 << head + poem;
    QTest::newRow("no poet row")
        << 2
        << head + "【体裁】：五绝\r\n【类别】：思乡\r\n" + poem +
               "\r\n【注释】\r\n 注 \r\n\r\n【译文】\r\n译\r\n\r\n【赏析】\r\n赏\r\n";
    // Title, author and dynasty keep their labels even when empty, while the other sections
    // vanish. The last two CR LFs are the blank line before the poem and the end of its empty
    // text.
    QTest::newRow("empty lines still labelled")
        << 3 << "【标题】：\r\n【作者】：\r\n【朝代】：\r\n\r\n\r\n";
    // QChar::isSpace() counts U+3000 as a space, so a blank test built on QString::trimmed() would
    // drop this section and fail here.
    QTest::newRow("full-width space is not blank") << 4 << head + "【体裁】：　\r\n" + poem;
}

void TestPoemText::compose() {
    QFETCH(int, variant);
    QFETCH(QString, expected);
    Poem r = fullPoem();
    switch (variant) {
    case 1:
        r.genre = " \t";
        r.category.clear();
        r.notes = "\r\n";
        // A lone control character counts as blank too.
        r.translation = "\x01";
        r.appreciation.clear();
        r.biography = "  ";
        break;
    case 2:
        // The biography text is still set; the flag alone leaves the section out.
        r.hasPoet = false;
        break;
    case 3:
        r = Poem();
        break;
    case 4:
        r.genre = "　";
        r.category.clear();
        r.notes.clear();
        r.translation.clear();
        r.appreciation.clear();
        r.hasPoet = false;
        break;
    default:
        break;
    }
    QCOMPARE(poemtext::compose(r), expected);
}

void TestPoemText::replacements_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("curly quotes") << fixture::gbk("他说“好”") << fixture::gbk("他说\"好\"");
    QTest::newRow("dash") << fixture::gbk("甲—乙") << fixture::gbk("甲- 乙");
    QTest::newRow("two dashes") << fixture::gbk("甲——乙") << fixture::gbk("甲- - 乙");
    QTest::newRow("bare LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
    // Each LF becomes CR LF whatever stands before it, so an existing CR is doubled.
    QTest::newRow("CR LF gets a second CR") << QByteArray("a\r\nb") << QByteArray("a\r\r\nb");
    // 啊安 is B0 A1 B0 B2: A1 B0 inside it is no quote mark.
    QTest::newRow("only on character boundaries") << fixture::gbk("啊安") << fixture::gbk("啊安");
    QTest::newRow("full-width colon stays")
        << fixture::gbk("【标题】：") << fixture::gbk("【标题】：");
    // The x takes one byte, so the pair A1 B0 at offset 1 is a whole character, the opening quote.
    QTest::newRow("bytes after an ASCII byte") << QByteArray("x\xA1\xB0y") << QByteArray("x\"y");
}

void TestPoemText::replacements() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    // The catalogue's text as the reader hands it up: decoded.
    QCOMPARE(poemtext::normalise(gbk::decode(text)), gbk::decode(expected));
}

void TestPoemText::normaliseTrimsBothEnds() {
    Poem r = fullPoem();
    r.biography = "传 \r\n";
    const QString text = poemtext::normalise(poemtext::compose(r));
    QVERIFY(text.startsWith("【标题】：静夜思\r\r\n"));
    QVERIFY(text.endsWith("【作者小传】传"));         // the biography starts on the label's line
    QVERIFY(text.contains("床前明月光，\r\r\n疑是")); // a stored CR LF reaches the view as CR CR LF
    QCOMPARE(poemtext::normalise(" \r\n\t"), QString());
}

void TestPoemText::viewShowsOneBreakPerLine() {
    // A run of CRs with or without an LF after it is one break: the three CRs and LF before f give
    // a single line end.
    QCOMPARE(poemtext::forView("a\r\r\nb\r\nc\nd\re\r\r\r\nf"), QStringLiteral("a\nb\nc\nd\ne\nf"));
}

void TestPoemText::marking_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QList<int>>("red");
    QTest::newRow("adjacent single characters") << "月月"
                                                << "月"
                                                << "月月" << QList<int>{0, 1};
    // The match at 0 and 1 uses up both characters, and the one left at 2 is too short for
    // another.
    QTest::newRow("overlap marked from the left") << "月月月"
                                                  << "月月"
                                                  << "月月月" << QList<int>{0, 1};
    QTest::newRow("in labels and lines") << "【作者】：甲\n作者小传"
                                         << "作者"
                                         << "【作者】：甲\n作者小传" << QList<int>{1, 2, 7, 8};
    // The matched text also takes on the term's case, so Abc and aBC both read abc afterwards.
    QTest::newRow("Latin letters in any case") << "Abc aBC"
                                               << "abc"
                                               << "abc abc" << QList<int>{0, 1, 2, 4, 5, 6};
    QTest::newRow("term across a line break is not found") << "明\n月"
                                                           << "明月"
                                                           << "明\n月" << QList<int>{};
}

void TestPoemText::marking() {
    QFETCH(QString, text);
    QFETCH(QString, term);
    QFETCH(QString, after);
    QFETCH(QList<int>, red);
    QTextEdit view;
    view.setPlainText(text);
    markOccurrences(view, term, term);
    QCOMPARE(view.toPlainText(), after);
    QCOMPARE(redCharacters(*view.document()), red);
    if (!red.isEmpty()) {
        QVERIFY(!view.textCursor().hasSelection());
        // The cursor ends just behind the last match, for example at 9 when the last red index is
        // 8.
        QCOMPARE(view.textCursor().position(), red.last() + 1);
    }
}

void TestPoemText::markingMovesNothingWithoutOccurrence() {
    QTextEdit view;
    view.resize(200, 60);
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("第%1行\n").arg(i);
    view.setPlainText(text);
    view.show();
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(5);
    // The cursor is set before the scroll bar because setTextCursor() scrolls to make the cursor
    // visible, which could undo the value 40.
    view.setTextCursor(cursor);
    view.verticalScrollBar()->setValue(40);
    QCOMPARE(markOccurrences(view, QStringLiteral("明月"), QStringLiteral("明月")), 0);
    QCOMPARE(view.verticalScrollBar()->value(), 40);
    QCOMPARE(view.textCursor().position(), 5);
    QCOMPARE(view.toPlainText(), text);
}

QTEST_MAIN(TestPoemText)
#include "tst_poemtext.moc"
