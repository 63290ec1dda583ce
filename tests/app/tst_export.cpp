// The poem on paper and as a picture: molan --pdf and --card as a script runs them, and the
// window's 打印, 导出PDF and 分享图片.
#include "app/mainwindow.h"
#include "base/savefile.h"
#include "buildconfig.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/smalldisk.h"
#include "view/sharecard.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct Run {
    int status = -1;
    QString out, err;
};

Run molan(const QString &folder, const QStringList &arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(MOLAN_PATH), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString tool(const char *name) {
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Everything below a folder, each file with the hash of its bytes: equal before and after a
// run that failed shows that it wrote nothing there, neither the target nor a part of it.
QStringList contents(const QString &folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        out.append(entry.filePath() + QLatin1Char(' ') +
                   QString::fromLatin1(entry.isFile() ? fixture::fileHash(entry.filePath()).toHex()
                                                      : QByteArray("not a file")));
    }
    out.sort();
    return out;
}

// Whether the path is the full device (character device 1, 7) itself, not a file put there.
bool isFullDevice(const QString &path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode) &&
           status.st_rdev == makedev(1, 7);
}

// A full device to write to. As root, a node of its own in `folder`: a build that renamed a
// file over its target would spoil that node, not the machine's /dev/full. Else /dev/full,
// which a plain user cannot replace. Empty where root cannot make a device node.
QString fullDevice(const QString &folder) {
    if (::geteuid() != 0)
        return QStringLiteral("/dev/full");
    const QString node = QDir(folder).filePath(QStringLiteral("full"));
    return ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0
               ? node
               : QString();
}

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void pdfHoldsThePoemAsTextWithItsFont();
    void longPoemFlowsOverPagesWithoutCuttingALine();
    void cardFromTheCommandLine();
    void commandLineErrors_data();
    void commandLineErrors();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void smallFileOnAFullDisk_data();
    void smallFileOnAFullDisk();
    void pipeThatNoProgramReads_data();
    void pipeThatNoProgramReads();
    void pipeWhoseReaderLeavesEarly();
    void windowCommandsActOnTheShownPoem();
    void pdfFromTheWindow();
    void cardDialogSavesTheFormatItsNameAsks_data();
    void cardDialogSavesTheFormatItsNameAsks();
    void analyseFromTheCommandLine();
    void analyseWithoutThePoetsTable();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExport::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::copyCatalogue(m_dir->path());
}

void TestExport::pdfHoldsThePoemAsTextWithItsFont() {
    if (tool("pdftotext").isEmpty() || tool("pdffonts").isEmpty())
        QSKIP("pdftotext and pdffonts (poppler-utils) are not installed");
    const QString pdf = m_dir->filePath(QStringLiteral("poem.pdf"));
    const Run run = molan(m_dir->path(), {"--pdf", "1", pdf});
    QCOMPARE(run.status, 0);
    QProcess text;
    text.start(tool("pdftotext"), {pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString extracted = QString::fromUtf8(text.readAllStandardOutput());
    // The heading, the poem and the biography as text, in reading order.
    qsizetype at = 0;
    for (const QString &part :
         {QStringLiteral("静夜思"), QStringLiteral("李白 · 唐"),
          QStringLiteral("床前明月光，疑是地上霜。"), QStringLiteral("举头望明月，低头思故乡。"),
          QStringLiteral("作者小传"), QStringLiteral("李白，字太白")}) {
        const qsizetype found = extracted.indexOf(part, at);
        QVERIFY2(found >= 0, qPrintable(part + " in: " + extracted));
        at = found + part.size();
    }
    QVERIFY2(extracted.contains(QLatin1Char('1')), "a page number");
    QProcess fonts;
    fonts.start(tool("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished(30000));
    const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n');
    QVERIFY(rows.size() > 3);
    for (const QString &row : rows.mid(2)) {
        if (row.trimmed().isEmpty())
            continue;
        // name, type…, encoding, then emb: every font is embedded.
        QVERIFY2(row.contains(QStringLiteral(" yes ")), qPrintable(row));
    }
}

void TestExport::longPoemFlowsOverPagesWithoutCuttingALine() {
    if (tool("pdftotext").isEmpty() || tool("pdfinfo").isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed");
    // 160 lines that each fit the width of A4: several pages.
    QStringList lines;
    for (int i = 1; i <= 160; ++i)
        lines.append(QStringLiteral("第%1行，").arg(i) + QString(12, QChar(u'月')) +
                     QStringLiteral("，尽%1。").arg(i));
    fixture::execSql(m_dir->filePath(QStringLiteral("sici.dbf")), {},
                     "update sici set nr = '" + fixture::gbk(lines.join(QStringLiteral("\r\n"))) +
                         "' where id = 1");
    const QString pdf = m_dir->filePath(QStringLiteral("long.pdf"));
    QCOMPARE(molan(m_dir->path(), {"--pdf", "1", pdf}).status, 0);
    QProcess info;
    info.start(tool("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(infoText);
    QVERIFY2(pages.hasMatch() && pages.captured(1).toInt() > 3, qPrintable(infoText));
    // Page by page: every line begins and ends on the same page, in order.
    int next = 1;
    for (int page = 1; page <= pages.captured(1).toInt(); ++page) {
        QProcess text;
        text.start(tool("pdftotext"),
                   {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString onPage = QString::fromUtf8(text.readAllStandardOutput()).remove(u'\n');
        while (next <= 160 && onPage.contains(QStringLiteral("第%1行，").arg(next))) {
            QVERIFY2(onPage.contains(QStringLiteral("尽%1。").arg(next)),
                     qPrintable(
                         QStringLiteral("line %1 cut at the foot of page %2").arg(next).arg(page)));
            ++next;
        }
    }
    QCOMPARE(next, 161);
}

void TestExport::cardFromTheCommandLine() {
    constexpr int m = card::marginPixels;
    constexpr int c = card::cellPixels;
    // Each column (from the right) or row of the card's grid as its cells from the top or the
    // left: "#" inked, "^" inked only in the upper right quarter, "." blank.
    const auto grid = [](const QImage &image, int lines, int length, bool horizontal) {
        const auto ink = [&image](const QRect &area) {
            int pixels = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    pixels += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            return pixels;
        };
        // Vertical: the block of columns in the middle of the card.
        const int right = image.width() - m - (image.width() - 2 * m - lines * c) / 2;
        QStringList out;
        for (int line = 0; line < lines; ++line) {
            QString cells;
            for (int at = 0; at < length; ++at) {
                const QRect box = horizontal ? QRect(m + at * c, m + line * c, c, c)
                                             : QRect(right - (line + 1) * c, m + at * c, c, c);
                const int all = ink(box);
                cells += all == 0                                        ? u'.'
                         : all == ink(box.adjusted(c / 2, 0, 0, -c / 2)) ? u'^'
                                                                         : u'#';
            }
            out.append(cells);
        }
        return out;
    };
    // The card shows the poem's own characters where they stand: two cells look alike where
    // the texts below repeat a character there (明月 twice, 思 in the title and the last
    // line), and differ wherever the characters do.
    const auto sameWhereTheTextRepeats = [](const QImage &image, const QStringList &lines,
                                            bool horizontal) {
        const int right = image.width() - m - (image.width() - 2 * m - lines.size() * c) / 2;
        QList<std::pair<QChar, QImage>> cells;
        for (int line = 0; line < lines.size(); ++line)
            for (int at = 0; at < lines[line].size(); ++at)
                cells.append(
                    {lines[line][at],
                     image.copy(horizontal ? QRect(m + at * c, m + line * c, c, c)
                                           : QRect(right - (line + 1) * c, m + at * c, c, c))});
        QStringList wrong;
        for (qsizetype i = 0; i < cells.size(); ++i)
            for (qsizetype j = i + 1; j < cells.size(); ++j)
                if ((cells[i].first == cells[j].first) != (cells[i].second == cells[j].second))
                    wrong.append(QString(cells[i].first) + cells[j].first);
        return wrong;
    };
    // Work 1, 静夜思, as the catalogue holds it.
    const card::Text text = card::textOf("静夜思", "李白", "唐",
                                         "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。");
    const QString png = m_dir->filePath(QStringLiteral("card.png"));
    QCOMPARE(molan(m_dir->path(), {"--card", "1", png}).status, 0);
    const QImage vertical = QImage(png).convertToFormat(QImage::Format_RGB32);
    // Columns of a clause each, its mark in the upper right: the size follows the clause.
    QCOMPARE(vertical.size(), QSize(card::width, 2 * m + 6 * c));
    QCOMPARE(grid(vertical, 7, 6, false),
             (QStringList{"###...", "#####.", "......", "#####^", "#####^", "#####^", "#####^"}));
    QCOMPARE(sameWhereTheTextRepeats(vertical,
                                     {"静夜思", "〔唐〕李白", "", "床前明月光，", "疑是地上霜。",
                                      "举头望明月，", "低头思故乡。"},
                                     false),
             QStringList{});
    QCOMPARE(molan(m_dir->path(), {"--card", "1", png, "--horizontal"}).status, 0);
    const QImage horizontal = QImage(png).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(horizontal.size(), QSize(card::width, 2 * m + 5 * c));
    QCOMPARE(grid(horizontal, 5, 12, true),
             (QStringList{"###.........", "#####.......", "............", "############",
                          "############"}));
    QCOMPARE(sameWhereTheTextRepeats(horizontal,
                                     {"静夜思", "〔唐〕李白", "", "床前明月光，疑是地上霜。",
                                      "举头望明月，低头思故乡。"},
                                     true),
             QStringList{});
    // Every character drawn is one of the card's font, not its .notdef box.
    QFont own = card::font(c);
    own.setStyleStrategy(QFont::NoFontMerging);
    if (QFontInfo(own).family() != QLatin1String("LXGW WenKai"))
        QSKIP("the card's font, LXGW WenKai (fonts-lxgw-wenkai), is not installed");
    const QFontMetrics metrics(own);
    for (const card::Layout &layout :
         {card::vertical(text, card::maxRows, card::maxColumns, card::maxBands),
          card::horizontal(text, card::maxColumns, card::maxHorizontalRows)})
        for (const card::Cell &cell : layout.cells)
            QVERIFY2(metrics.inFontUcs4(cell.glyph.toUcs4().value(0)), qPrintable(cell.glyph));
}

void TestExport::commandLineErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("inCatalogue");
    QTest::addColumn<QString>("message");
    QTest::newRow("an id of no work")
        << QStringList{"--pdf", "999", "x.pdf"} << true << "molan: no work with id 999";
    QTest::newRow("an id of 19 digits") << QStringList{"--pdf", "9223372036854775807", "x.pdf"}
                                        << true << "molan: no work with id 9223372036854775807";
    QTest::newRow("an id past the largest")
        << QStringList{"--card", "99999999999999999999", "x.png"} << true
        << "molan: no work with id 99999999999999999999";
    QTest::newRow("an id that is no number")
        << QStringList{"--card", "1;2", "x.png"} << true << "is not the id of a work";
    QTest::newRow("a file that cannot be written") << QStringList{"--pdf", "1", "missing/x.pdf"}
                                                   << true << "molan: cannot write missing/x.pdf";
    QTest::newRow("a card that cannot be written") << QStringList{"--card", "1", "missing/x.png"}
                                                   << true << "molan: cannot write missing/x.png";
    QTest::newRow("no catalogue here")
        << QStringList{"--pdf", "1", "x.pdf"} << false << "run it in a catalogue folder";
    QTest::newRow("a file missing") << QStringList{"--pdf", "1"} << true << "usage: molan --pdf";
}

void TestExport::commandLineErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, inCatalogue);
    QFETCH(QString, message);
    QTemporaryDir empty;
    const QString folder = inCatalogue ? m_dir->path() : empty.path();
    const QStringList before = contents(folder);
    const Run run = molan(folder, arguments);
    QCOMPARE(run.status, 1);
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts).filter("molan:");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(message), qPrintable(run.err));
    // Nothing written where it ran: no file, no part of one.
    QCOMPARE(contents(folder), before);
}

// A PDF that cannot be written in full: status 1 and one line, and the file that was there,
// or its absence, as it was.
void TestExport::failedWriteChangesNothing_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("onFullDisk");
    QTest::addColumn<bool>("overOldFile");
    for (const char *option : {"--pdf", "--card"}) {
        const QByteArray what(option + 2);
        QTest::newRow(QByteArray(what + ": a full device").constData())
            << QString::fromLatin1(option) << false << false;
        QTest::newRow(QByteArray(what + ": a full disk, a new file").constData())
            << QString::fromLatin1(option) << true << false;
        QTest::newRow(QByteArray(what + ": a full disk, over an old file").constData())
            << QString::fromLatin1(option) << true << true;
    }
}

void TestExport::failedWriteChangesNothing() {
    QFETCH(QString, option);
    QFETCH(bool, onFullDisk);
    QFETCH(bool, overOldFile);
    std::unique_ptr<SmallDisk> disk;
    QString target;
    if (onFullDisk) {
        disk = std::make_unique<SmallDisk>(m_dir->filePath(QStringLiteral("disk")), 8192);
        if (!disk->cannotMount().isEmpty())
            QSKIP(qPrintable(disk->cannotMount()));
        target =
            m_dir->filePath(option == QLatin1String("--pdf") ? QStringLiteral("disk/静夜思.pdf")
                                                             : QStringLiteral("disk/静夜思.png"));
        if (overOldFile)
            QCOMPARE(molan(m_dir->path(), {option, "1", target}).status, 0);
        // A longer poem: the new PDF needs more room than the old one holds.
        fixture::execSql(
            m_dir->filePath(QStringLiteral("sici.dbf")), {},
            "update sici set nr = '" +
                fixture::gbk(QStringList(200, QStringLiteral("床前明月光，疑是地上霜。"))
                                 .join(QStringLiteral("\r\n"))) +
                "' where id = 1");
        QVERIFY(disk->fill());
    } else {
        target = fullDevice(m_dir->path());
        if (target.isEmpty())
            QSKIP("no device node can be made here");
    }
    const QString folder = QFileInfo(target).absolutePath();
    const bool ownFolder = folder != QLatin1String("/dev"); // others may add nodes to /dev
    const QStringList before = ownFolder ? contents(folder) : QStringList();
    const Run run = molan(m_dir->path(), {option, "1", target});
    QCOMPARE(run.status, 1);
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts).filter("molan:");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("molan: cannot write " + target + ": "), qPrintable(run.err));
    if (ownFolder)
        QCOMPARE(contents(folder), before);
    if (!onFullDisk)
        QVERIFY2(isFullDevice(target), "the device is still the device");
}

// A file smaller than the write buffer (an exported list, a launcher) meets the full disk
// only when the buffer is written out: that failure is reported, and the old file stays.
void TestExport::smallFileOnAFullDisk_data() {
    QTest::addColumn<bool>("overOldFile");
    QTest::newRow("a new file") << false;
    QTest::newRow("over an old file") << true;
}

void TestExport::smallFileOnAFullDisk() {
    QFETCH(bool, overOldFile);
    SmallDisk disk(m_dir->filePath(QStringLiteral("disk")), 256);
    if (!disk.cannotMount().isEmpty())
        QSKIP(qPrintable(disk.cannotMount()));
    const QString path = m_dir->filePath(QStringLiteral("disk/收藏.json"));
    if (overOldFile)
        QCOMPARE(savefile::replace(path, "old"), QString());
    QVERIFY(disk.fill());
    const QString error = savefile::replace(path, QByteArray(100, 'x'));
    QVERIFY2(!error.isEmpty(), "a write onto a full disk was reported done");
    if (overOldFile) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    } else {
        QVERIFY(!QFile::exists(path));
    }
    const QStringList left =
        overOldFile ? QStringList{QStringLiteral("filler"), QStringLiteral("收藏.json")}
                    : QStringList{QStringLiteral("filler")};
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("disk"))).entryList(QDir::Files), left);
}

// A FIFO named as the file, with no program reading it: refused in one line at once, where
// opening it would wait for a reader that never comes.
void TestExport::pipeThatNoProgramReads_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("pdf") << QStringLiteral("--pdf");
    QTest::newRow("card") << QStringLiteral("--card");
}

void TestExport::pipeThatNoProgramReads() {
    QFETCH(QString, option);
    const QString fifo = m_dir->filePath(QStringLiteral("pipe.png"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Run run = molan(m_dir->path(), {option, "1", fifo});
    QCOMPARE(run.status, 1);
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts).filter("molan:");
    QCOMPARE(lines, QStringList{"molan: cannot write " + fifo + ": 没有程序在读这个管道"});
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(fifo).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
}

// The reader takes one byte and goes: the rest of the card cannot be written, which is said
// like any failed export, and the program is not ended by the pipe's signal.
void TestExport::pipeWhoseReaderLeavesEarly() {
    // A card larger than a pipe holds (64 KiB on Linux), so the writer is still writing when
    // the reader goes.
    const QString whole = m_dir->filePath(QStringLiteral("whole.png"));
    QCOMPARE(molan(m_dir->path(), {"--card", "2", whole}).status, 0);
    if (QFileInfo(whole).size() <= 65536 + 4096)
        QSKIP("the card is not larger than a pipe holds");
    const QString fifo = m_dir->filePath(QStringLiteral("pipe.png"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.start(QStringLiteral("head"), {QStringLiteral("-c"), QStringLiteral("1"), fifo});
    QVERIFY(reader.waitForStarted());
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.start(QStringLiteral(MOLAN_PATH), {"--card", "2", fifo});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY(reader.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.filter("molan:").size(), 1);
    QCOMPARE(lines.filter("molan:").first(),
             "molan: cannot write " + fifo + ": 读这个管道的程序在写完之前退出了");
}

void TestExport::windowCommandsActOnTheShownPoem() {
    QDir::setCurrent(m_dir->path());
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAction *share = Controls::find<QAction>(&w, "cardAction");
    QAction *pdf = Controls::find<QAction>(&w, "pdfAction");
    QAction *print = Controls::find<QAction>(&w, "printAction");
    QVERIFY(!share->isEnabled() && !pdf->isEnabled() && !print->isEnabled());
    clickWork(w, "1");
    QVERIFY(share->isEnabled() && pdf->isEnabled() && print->isEnabled());
    QSize shown;
    QSize room;
    QTimer::singleShot(100, [&shown, &room] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto *preview = dialog->findChild<QLabel *>(QStringLiteral("cardPreview"))) {
            shown = preview->pixmap().deviceIndependentSize().toSize();
            room = preview->contentsRect().size();
        }
        dialog->reject();
    });
    share->trigger();
    // The whole card of work 1 (静夜思), in its proportions, within the preview's room.
    const QSize card =
        card::render(card::textOf("静夜思", "李白", "唐",
                                  "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。"),
                     false)
            .size();
    QVERIFY2(!shown.isEmpty(), "the dialog showed no card");
    QVERIFY2(shown.width() <= room.width() && shown.height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(room.width())
                            .arg(room.height())));
    QVERIFY(shown.width() == room.width() || shown.height() == room.height() || shown == card);
    QVERIFY(qAbs(double(shown.width()) / shown.height() - double(card.width()) / card.height()) <
            0.02);
}

// 导出PDF… writes the shown poem; where it cannot, one box names the file, and a device is
// left the device it was.
void TestExport::pdfFromTheWindow() {
    QDir::setCurrent(m_dir->path());
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickWork(w, "1");
    QAction *pdf = Controls::find<QAction>(&w, "pdfAction");
    const QString file = m_dir->filePath(QStringLiteral("静夜思.pdf"));
    QStringList boxes;
    fixture::answerFileDialog(file, [&] { boxes = fixture::answerBoxes([&] { pdf->trigger(); }); });
    QCOMPARE(boxes, QStringList{});
    const QByteArray written = bytesOf(file);
    QVERIFY2(written.startsWith("%PDF-") && written.trimmed().endsWith("%%EOF"),
             written.left(16).constData());

    const QString full = fullDevice(m_dir->path());
    if (full.isEmpty())
        QSKIP("no device node can be made here");
    // The file dialog asks whether to replace what is there: yes.
    fixture::answerFileDialog(
        full, [&] { boxes = fixture::answerBoxes([&] { pdf->trigger(); }, QMessageBox::Yes); });
    const QStringList errors = boxes.filter(QStringLiteral("无法写入"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("墨澜吟苑|无法写入 ") +
                                  QDir::toNativeSeparators(full) + QStringLiteral("：")),
             qPrintable(boxes.join(u'\n')));
    QVERIFY2(isFullDevice(full), "the device is still the device");
}

void TestExport::cardDialogSavesTheFormatItsNameAsks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format"); // empty: refused
    QTest::newRow(".png") << "静夜思.png" << QByteArray("png");
    QTest::newRow(".jpg") << "静夜思.jpg" << QByteArray("jpeg");
    QTest::newRow(".gif") << "静夜思.gif" << QByteArray();
}

// 分享图片's 保存…: the picture in the format its name asks for; a name of a format the card
// is not written in is refused in one box, and nothing is written.
void TestExport::cardDialogSavesTheFormatItsNameAsks() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QDir::setCurrent(m_dir->path());
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickWork(w, "1");
    const QString path = m_dir->filePath(name);
    QStringList boxes;
    bool saved = false;
    QTimer::singleShot(100, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *save = Controls::find<QPushButton>(dialog, "saveCardButton");
        fixture::answerFileDialog(path,
                                  [&] { boxes = fixture::answerBoxes([&] { save->click(); }); });
        saved = true;
        dialog->reject();
    });
    Controls::find<QAction>(&w, "cardAction")->trigger();
    QVERIFY2(saved, "the dialog did not come up");
    if (format.isEmpty()) {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(QStringLiteral("墨澜吟苑|无法写入 ") +
                                     QDir::toNativeSeparators(path) + QStringLiteral("：")) &&
                     boxes[0].contains(QStringLiteral("PNG 或 JPEG")),
                 qPrintable(boxes[0]));
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(boxes, QStringList{});
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
}

void TestExport::analyseFromTheCommandLine() {
    // Work 1 of the fixture is 静夜思, a 古绝 rhymed in 七阳 (光 霜 乡): four lines of five
    // that keep the patterns in one line only, whatever the data set files them as.
    const Run run = molan(m_dir->path(), {"--analyse", "1"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.count(u'\n'), 1); // one object, one line
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value(u"id").toInt(), 1);
    QCOMPARE(o.value(u"title").toString(), QStringLiteral("静夜思"));
    QCOMPARE(o.value(u"author").toString(), QStringLiteral("李白"));
    QCOMPARE(o.value(u"form").toString(), QString());
    QCOMPARE(o.value(u"old_style_form").toString(), QStringLiteral("古绝"));
    QCOMPARE(o.value(u"book").toString(), QStringLiteral("平水韵"));
    QCOMPARE(o.value(u"rhyme_group").toString(), QStringLiteral("七阳"));
    const QJsonArray lines = o.value(u"lines").toArray();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0].toObject().value(u"text").toString(), QStringLiteral("床前明月光，"));
    const QJsonObject yue = lines[0].toObject().value(u"chars").toArray()[3].toObject();
    QCOMPARE(yue.value(u"char").toString(), QStringLiteral("月"));
    QCOMPARE(yue.value(u"pinyin").toString(), QStringLiteral("yuè"));
    QCOMPARE(yue.value(u"tone").toString(), QStringLiteral("仄"));
    QVERIFY(yue.value(u"entering").toBool());
    QCOMPARE(lines[1].toObject().value(u"rhyme").toObject().value(u"char").toString(),
             QStringLiteral("霜"));
    int breaks = 0;
    for (const QJsonValue &line : lines)
        for (const QJsonValue &c : line.toObject().value(u"chars").toArray())
            breaks += !c.toObject().value(u"break").toString().isEmpty();
    QCOMPARE(o.value(u"breaks").toInt(), breaks);

    // An id the catalogue lacks: one line on standard error, status 1, nothing on standard
    // output.
    const Run unknown = molan(m_dir->path(), {"--analyse", "999999"});
    QCOMPARE(unknown.status, 1);
    QCOMPARE(unknown.out, QString());
    QCOMPARE(unknown.err.split(u'\n', Qt::SkipEmptyParts).filter("molan:").size(), 1);
    QVERIFY(molan(m_dir->path(), {"--analyse", "x"}).status == 1);
}

// A damaged index without its poets' table: the work is analysed all the same.
void TestExport::analyseWithoutThePoetsTable() {
    fixture::execSql(m_dir->filePath(QStringLiteral("sici.idb")), buildconfig::catalogueKey,
                     "drop table poet");
    const Run run = molan(m_dir->path(), {"--analyse", "1"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(o.value(u"title").toString(), QStringLiteral("静夜思"));
    QCOMPARE(o.value(u"lines").toArray().size(), 4);
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
