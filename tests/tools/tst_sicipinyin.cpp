// sici-pinyin, the command that prints the readings of any text: every line of its input
// comes out once, whatever bytes it holds and however long it is.
#include "pinyin/annotator.h"
#include "tools/readinglines.h"

#include <QProcess>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runCommand(const QByteArray &input) {
    QProcess tool;
    tool.start(QStringLiteral(SICI_PINYIN_PATH), QStringList());
    Run run;
    if (!tool.waitForStarted())
        return run;
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

QByteArray repeated(const char *text, int times, const char *separator = "") {
    QByteArrayList parts;
    for (int i = 0; i < times; ++i)
        parts.append(text);
    return parts.join(separator);
}

} // namespace

class TestSiciPinyin : public QObject {
    Q_OBJECT
  private slots:
    void everyLineComesOutOnce_data();
    void everyLineComesOutOnce();
    void longLinesComeOutWhole_data();
    void longLinesComeOutWhole();
    void piecesReadAsTheWholeLine_data();
    void piecesReadAsTheWholeLine();
};

void TestSiciPinyin::everyLineComesOutOnce_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    using namespace Qt::Literals::StringLiterals;
    // A 0x00 byte has no reading: it passes through like a punctuation mark.
    QTest::newRow("NUL inside a line") << "a\0b\nc\n"_qba
                                       << "a\0b\nc\n"_qba;
    QTest::newRow("NUL between syllables") << "月\0光\n"_qba
                                           << "yuè\0guāng\n"_qba;
    QTest::newRow("a line of one NUL") << "\0"_qba
                                       << "\0\n"_qba;
    QTest::newRow("a NUL line after a long one")
        << "床前明月光，疑是地上霜。\n\0\n"_qba
        << "chuáng qián míng yuè guāng，yí shì dì shàng shuāng。\n\0\n"_qba;
    QTest::newRow("empty lines") << "\n\n一\n\n"_qba
                                 << "\n\nyī\n\n"_qba;
    QTest::newRow("no line break at the end") << "将进酒"_qba
                                              << "qiāng jìn jiǔ\n"_qba;
    QTest::newRow("CR LF, and a CR at the end") << "月\r\n光\r"_qba
                                                << "yuè\nguāng\n"_qba;
    QTest::newRow("nothing") << QByteArray() << QByteArray();
    QTest::newRow("a byte that is no UTF-8") << "\xff月\n"_qba
                                             << "\xEF\xBF\xBDyuè\n"_qba;
}

void TestSiciPinyin::everyLineComesOutOnce() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    const Run run = runCommand(input);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, output);
}

// Lines far longer than the pieces the command reads them in (64 KiB).
void TestSiciPinyin::longLinesComeOutWhole_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("punctuated, then a short line")
        << repeated("床前明月光，", 30000) + "\n将进酒\n"
        << repeated("chuáng qián míng yuè guāng，", 30000) + "\nqiāng jìn jiǔ\n";
    QTest::newRow("no punctuation, no line break")
        << repeated("月", 100000) << repeated("yuè", 100000, " ") + '\n';
    QTest::newRow("letters without readings") << repeated("AI", 100000) + '\n'
                                              << repeated("AI", 100000) + '\n';
}

void TestSiciPinyin::longLinesComeOutWhole() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    const Run run = runCommand(input);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.size(), output.size());
    QVERIFY(run.out == output);
}

// Pieces far shorter than the lines, the text coming in blocks of several sizes: the
// readings are those of the whole line, spaces between them included.
void TestSiciPinyin::piecesReadAsTheWholeLine_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<QByteArray>("output");
    const QByteArray poem = "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。";
    const QByteArray readings = "chuáng qián míng yuè guāng，yí shì dì shàng shuāng。\n"
                                "jǔ tóu wàng míng yuè，dī tóu sī gù xiāng。\n";
    // A clause with its mark is 18 bytes: the second half of a 40-byte piece always holds
    // a mark to end the piece after.
    QTest::newRow("cut after marks") << poem << 40 << readings;
    QTest::newRow("cut between characters")
        << repeated("月", 30) << 16 << repeated("yuè", 30, " ") + '\n';
    QTest::newRow("cut between letters and syllables")
        << repeated("AI月", 12) << 9 << repeated("AI yuè", 12, " ") + '\n';
    QTest::newRow("a character longer than half a piece") << repeated("😀月", 6) + "\n"
                                                          << 8 << repeated("😀yuè", 6) + '\n';
}

void TestSiciPinyin::piecesReadAsTheWholeLine() {
    QFETCH(QByteArray, input);
    QFETCH(int, pieceSize);
    QFETCH(QByteArray, output);
    for (const qsizetype block : {1, 2, 5, 1000}) {
        QByteArray out;
        ReadingLines lines(
            pinyin::Annotator::standard(), [&out](QByteArrayView bytes) { out += bytes; },
            pieceSize);
        for (qsizetype at = 0; at < input.size(); at += block)
            lines.feed(QByteArrayView(input).sliced(at, std::min(block, input.size() - at)));
        lines.finish();
        QVERIFY2(
            out == output,
            qPrintable(QStringLiteral("blocks of %1: %2").arg(block).arg(QString::fromUtf8(out))));
    }
}

QTEST_GUILESS_MAIN(TestSiciPinyin)
#include "tst_sicipinyin.moc"
