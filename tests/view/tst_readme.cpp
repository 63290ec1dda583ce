#include "base/apperror.h"
#include "base/gbk.h"
#include "tests/common/fixture.h"
#include "view/readme.h"
#include "view/rtfreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The character format at the first occurrence of text in the document.
QTextCharFormat formatAt(QTextDocument &document, const QString &text) {
    const QTextCursor found = document.find(text);
    if (found.isNull())
        return {};
    QTextCursor at(&document);
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

// The lines a view is given: its document's blocks.
QStringList blocksOf(const QTextDocument &document) {
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.append(block.text());
    return blocks;
}

// A line as the view is given it: a break after every `length` characters.
QString brokenEvery(const QString &line, qsizetype length) {
    QStringList pieces;
    for (qsizetype at = 0; at < line.size(); at += length)
        pieces.append(line.mid(at, length));
    return pieces.join(QLatin1Char('\n'));
}

} // namespace

class TestReadme : public QObject {
    Q_OBJECT
  private slots:
    void rtfFormatting();
    void rtfCharacters_data();
    void rtfCharacters();
    void malformedRtf_data();
    void malformedRtf();
    void readmeFile();
    void unreadableReadmeSaysSo();
    void longReadmeIsCut_data();
    void longReadmeIsCut();
    void viewIsGivenShortLinesWithoutControls_data();
    void viewIsGivenShortLinesWithoutControls();
    void manyFormattedRuns();
    void deepNesting();
};

void TestReadme::rtfFormatting() {
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil SimSun;}}"
                           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                           "{\\*\\generator Riched20;}\\f0\\fs24 plain "
                           "{\\b bold}{\\i italic}{\\ul under\\ulnone line}"
                           "\\cf1 red\\cf2 navy\\cf0 {\\fs40 big}\\par second\\line third}";
    QTextDocument document;
    readRtf(rtf, document);
    QCOMPARE(document.blockCount(), 2);
    QCOMPARE(document.firstBlock().text(), QStringLiteral("plain bolditalicunderlinerednavybig"));
    QCOMPARE(document.lastBlock().text(),
             QStringLiteral("second") + QChar(QChar::LineSeparator) + QStringLiteral("third"));
    QVERIFY(!document.toPlainText().contains(QStringLiteral("SimSun")));
    QVERIFY(!document.toPlainText().contains(QStringLiteral("Riched")));
    QCOMPARE(formatAt(document, QStringLiteral("bold")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(document, QStringLiteral("plain")).fontWeight(), int(QFont::Normal));
    QVERIFY(formatAt(document, QStringLiteral("italic")).fontItalic());
    QVERIFY(!formatAt(document, QStringLiteral("bold")).fontItalic());
    QVERIFY(formatAt(document, QStringLiteral("under")).fontUnderline());
    QVERIFY(!formatAt(document, QStringLiteral("line")).fontUnderline());
    QCOMPARE(formatAt(document, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatAt(document, QStringLiteral("navy")).foreground().color(), QColor(0, 0, 128));
    QCOMPARE(formatAt(document, QStringLiteral("big")).fontPointSize(), 20.0);
    QCOMPARE(formatAt(document, QStringLiteral("plain")).fontPointSize(), 12.0);
}

void TestReadme::manyFormattedRuns() {
    // A readme of 4,000 formatted runs, loaded into a view that is on screen; the line goes
    // on in a line of its own after 2,000 characters.
    QTemporaryDir dir;
    QFile file(dir.filePath("readme.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi " + QByteArray("\\b x\\b0 y").repeated(2000) + "}");
    file.close();
    QTextEdit view;
    view.show();
    loadReadme(view, file.fileName());
    QTextDocument &document = *view.document();
    QCOMPARE(document.toPlainText(),
             QStringLiteral("xy").repeated(1000) + '\n' + QStringLiteral("xy").repeated(1000));
    for (const int position : {0, 1, 1000, 1999, 2000, 2001, 3998, 3999}) {
        QTextCursor at(&document);
        at.setPosition(position + 1 + (position >= 2000 ? 1 : 0)); // after the break
        QCOMPARE(at.charFormat().fontWeight(),
                 position % 2 == 0 ? int(QFont::Bold) : int(QFont::Normal));
    }
}

void TestReadme::deepNesting() {
    // Deeper than the reader keeps: the deepest groups keep the formatting they were
    // opened in, and closing them all returns to the formatting outside.
    const QByteArray rtf = "{\\rtf1 {\\i " + QByteArray("{\\b ").repeated(10000) + "a{\\b0 b}c" +
                           QByteArray("}").repeated(10000) + "d}\\ul e}";
    QTextDocument document;
    readRtf(rtf, document);
    QCOMPARE(document.toPlainText(), QStringLiteral("abcde"));
    for (const QString &text : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        QCOMPARE(formatAt(document, text).fontWeight(), int(QFont::Bold));
        QVERIFY(formatAt(document, text).fontItalic());
    }
    QCOMPARE(formatAt(document, QStringLiteral("d")).fontWeight(), int(QFont::Normal));
    QVERIFY(formatAt(document, QStringLiteral("d")).fontItalic());
    QVERIFY(!formatAt(document, QStringLiteral("e")).fontItalic());
    QVERIFY(formatAt(document, QStringLiteral("e")).fontUnderline());

    // A destination skipped beyond the depth kept stays hidden, and what follows it shows.
    QTextDocument hidden;
    readRtf("{\\rtf1 " + QByteArray("{").repeated(150) +
                "a{\\*\\generator secret{\\b more} tail}{\\fonttbl x;}b" +
                QByteArray("}").repeated(150) + "c}",
            hidden);
    QCOMPARE(hidden.toPlainText(), QStringLiteral("abc"));

    // Within the depth kept, every group restores what it changed.
    QTextDocument shallow;
    readRtf("{\\rtf1 " + QByteArray("{\\b ").repeated(50) + "a{\\b0 b}c" +
                QByteArray("}").repeated(50) + "d}",
            shallow);
    QCOMPARE(formatAt(shallow, QStringLiteral("b")).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(shallow, QStringLiteral("c")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(shallow, QStringLiteral("d")).fontWeight(), int(QFont::Normal));
}

void TestReadme::rtfCharacters_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("hex escapes are GBK bytes")
        << QByteArray("{\\rtf1 \\'c4\\'ab\\'c0\\'bd}") << QStringLiteral("墨澜");
    QTest::newRow("raw GBK bytes")
        << gbk::encode(QStringLiteral("{\\rtf1 吟苑}")) << QStringLiteral("吟苑");
    QTest::newRow("unicode with one fallback")
        << QByteArray("{\\rtf1 \\u21535?x}") << QStringLiteral("吟x");
    QTest::newRow("unicode with uc2")
        << QByteArray("{\\rtf1\\uc2 \\u33489\\'d4\\'b7y}") << QStringLiteral("苑y");
    QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3?}") << QString(QChar(0xFFFD));
    QTest::newRow("escaped symbols")
        << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << QStringLiteral("a{b}c\\d");
    QTest::newRow("unknown words skipped")
        << QByteArray("{\\rtf1\\pard\\qc\\sa200 text}") << QStringLiteral("text");
    QTest::newRow("tab") << QByteArray("{\\rtf1 a\\tab b}") << QStringLiteral("a\tb");
}

void TestReadme::rtfCharacters() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    readRtf(rtf, document);
    QCOMPARE(document.toPlainText(), text);
}

void TestReadme::malformedRtf_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("startsWith");
    QTest::newRow("truncated in group")
        << QByteArray("{\\rtf1 {\\b bold") << QStringLiteral("bold");
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 ok\\'c") << QStringLiteral("ok");
    QTest::newRow("truncated word") << QByteArray("{\\rtf1 ok\\") << QStringLiteral("ok");
    QTest::newRow("half a GBK character") << QByteArray("{\\rtf1 ok\\'c4}") << QStringLiteral("ok");
    QTest::newRow("too many closing braces")
        << QByteArray("{\\rtf1 a}}}} b") << QStringLiteral("a");
    QTest::newRow("huge parameters")
        << QByteArray("{\\rtf1\\fs99999999999\\cf77777777777\\uc99999 a}") << QStringLiteral("a");
    QTest::newRow("unicode without number") << QByteArray("{\\rtf1 \\u a}") << QStringLiteral("a");
    QTest::newRow("colour table truncated") << QByteArray("{\\rtf1{\\colortbl;\\red9") << QString();
    QTest::newRow("only the header") << QByteArray("{\\rtf") << QString();
}

void TestReadme::malformedRtf() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, startsWith);
    QTextDocument document;
    readRtf(rtf, document);
    if (startsWith.isEmpty()) // nothing to show
        QCOMPARE(document.toPlainText(), QString());
    else
        QVERIFY2(document.toPlainText().startsWith(startsWith), qPrintable(document.toPlainText()));
}

void TestReadme::readmeFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readme.txt"));
    QTextEdit view;

    loadReadme(view, path); // absent: the view stays as it is
    QVERIFY(view.toPlainText().isEmpty());

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(gbk::encode(QStringLiteral("墨澜吟苑\r\n说明")));
    file.close();
    loadReadme(view, path);
    QCOMPARE(view.toPlainText(), QStringLiteral("墨澜吟苑\n说明"));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\\rtf1 {\\b \\'c4\\'ab}\\par x}");
    file.close();
    loadReadme(view, path);
    QCOMPARE(view.toPlainText(), QStringLiteral("墨\nx"));

    // Only a regular file is read: a pipe of that name would block the start in open().
    QTemporaryDir other;
    const QString pipe = other.filePath(QStringLiteral("readme.txt"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    loadReadme(view, pipe);
    QCOMPARE(view.toPlainText(), QStringLiteral("墨\nx"));

    // A file that cannot be read says so (as a plain user: root reads any file).
    QFile::setPermissions(path, QFileDevice::Permissions());
    if (getuid() != 0)
        QVERIFY_THROWS_EXCEPTION(AppError, loadReadme(view, path));
}

void TestReadme::unreadableReadmeSaysSo() {
    RUN_AS_PLAIN_USER(QStringLiteral("unreadableReadmeSaysSo"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readme.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("secret") == 6);
    file.close();
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    QTextEdit view;
    view.setPlainText(QStringLiteral("as it was"));
    try {
        loadReadme(view, path);
        QFAIL("an unreadable readme was read");
    } catch (const AppError &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Cannot open file \"%1\". Permission denied").arg(path));
    }
    QCOMPARE(view.toPlainText(), QStringLiteral("as it was"));
}

// A readme above 1 MiB is shown up to its last whole line within 1 MiB (or its last whole
// character, when it has no line break there), then a line says the rest is not shown. A line
// goes on in a line of its own after 2,000 characters.
void TestReadme::longReadmeIsCut_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("shown");                                    // before the notice
    const QByteArray line = gbk::encode(QStringLiteral("一行说明文字\n")); // 13 bytes
    const qsizetype wholeLines = (1 << 20) / line.size();
    QTest::newRow("10 MB of lines") << line.repeated(10 * 1024 * 1024 / line.size())
                                    << gbk::decode(line.repeated(wholeLines)).chopped(1);
    // One byte ahead of the characters: a cut at 1 MiB would split one in two.
    const QByteArray characters = "x" + gbk::encode(QStringLiteral("墨")).repeated(1 << 20);
    QTest::newRow("one long line")
        << characters << brokenEvery("x" + QString(((1 << 20) - 1) / 2, QChar(u'墨')), 2000);
    QTest::newRow("exactly 1 MiB")
        << QByteArray(1 << 20, 'a') << brokenEvery(QString(1 << 20, QLatin1Char('a')), 2000);
}

void TestReadme::longReadmeIsCut() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("readme.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    file.close();
    QTextEdit view;
    loadReadme(view, file.fileName());
    const QString expected =
        contents.size() > (1 << 20)
            ? shown + QStringLiteral("\n……（说明文件超过 1 MB，以下部分未显示）")
            : shown;
    QCOMPARE(view.toPlainText().size(), expected.size());
    QVERIFY(view.toPlainText() == expected);
}

// The view lays out a line in a time that grows with the square of its length: it is given
// no line above 2,000 characters (a pair of UTF-16 units stays whole, one over at most) and
// no control character, whatever the readme holds. Nothing else of the text is left out.
void TestReadme::viewIsGivenShortLinesWithoutControls_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("lines");
    const QString a1500(1500, QLatin1Char('a')), b1500(1500, QLatin1Char('b'));
    QTest::newRow("NUL bytes") << QByteArray(20000, '\0') << QStringList{QString()};
    QTest::newRow("control characters in plain text") << QByteArray("a\x01"
                                                                    "b\x1b[0mc\x7f\td\r\ne\x0c\x08")
                                                      << QStringList{"ab[0mc\td", "e"};
    QTest::newRow("plain line ends start the count again")
        << (a1500 + "\r\n" + b1500 + "\n" + a1500).toLatin1() << QStringList{a1500, b1500, a1500};
    QTest::newRow("one line of letters")
        << QByteArray(4500, 'a')
        << QStringList{QString(2000, QLatin1Char('a')), QString(2000, QLatin1Char('a')),
                       QString(500, QLatin1Char('a'))};
    QTest::newRow("RTF run without a break")
        << "{\\rtf1 " + QByteArray(5000, 'a') + "}"
        << QStringList{QString(2000, QLatin1Char('a')), QString(2000, QLatin1Char('a')),
                       QString(1000, QLatin1Char('a'))};
    QTest::newRow("RTF runs of formatting count together")
        << "{\\rtf1 " + QByteArray("\\b x\\b0 y").repeated(1500) + "}"
        << QStringList{QStringLiteral("xy").repeated(1000), QStringLiteral("xy").repeated(500)};
    QTest::newRow("RTF control characters")
        << QByteArray("{\\rtf1 a\\'00\\'01b\\u7?\\u27?c\\tab d}") << QStringList{"abc\td"};
    QTest::newRow("RTF paragraphs start the count again")
        << ("{\\rtf1 " + a1500 + "\\par " + b1500 + "}").toLatin1() << QStringList{a1500, b1500};
    const QString face = QStringLiteral("\U0001F600");
    QTest::newRow("RTF pair of units at the break")
        << "{\\rtf1 " + QByteArray(1999, 'a') + "\\u-10179?\\u-8704?b}"
        << QStringList{QString(1999, QLatin1Char('a')) + face, "b"};
}

void TestReadme::viewIsGivenShortLinesWithoutControls() {
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("readme.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    file.close();
    QTextEdit view;
    loadReadme(view, file.fileName());
    const QStringList blocks = blocksOf(*view.document());
    QCOMPARE(blocks.size(), lines.size());
    for (qsizetype i = 0; i < blocks.size(); ++i)
        QVERIFY2(blocks[i] == lines[i],
                 qPrintable(QStringLiteral("line %1: %2 characters").arg(i).arg(blocks[i].size())));
}

QTEST_MAIN(TestReadme)
#include "tst_readme.moc"
