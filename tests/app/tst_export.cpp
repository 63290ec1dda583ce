// The poem on paper and as a picture: molan --pdf and --card as a script runs them, and the
// window's 打印, 导出PDF and 分享图片.
#include "app/mainwindow.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "view/sharecard.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
    void windowCommandsActOnTheShownPoem();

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
    const QString png = m_dir->filePath(QStringLiteral("card.png"));
    QCOMPARE(molan(m_dir->path(), {"--card", "1", png}).status, 0);
    const QImage vertical(png);
    QCOMPARE(vertical.width(), card::width);
    // The longest column: the poem's lines of 12 characters.
    QCOMPARE(vertical.height(), 2 * card::marginPixels + 12 * card::cellPixels);
    QCOMPARE(molan(m_dir->path(), {"--card", "1", png, "--horizontal"}).status, 0);
    const QImage horizontal(png);
    QCOMPARE(horizontal.width(), card::width);
    QCOMPARE(horizontal.height(), 2 * card::marginPixels + 5 * card::cellPixels);
}

void TestExport::commandLineErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("inCatalogue");
    QTest::addColumn<QString>("message");
    QTest::newRow("an id of no work")
        << QStringList{"--pdf", "999", "x.pdf"} << true << "molan: no work with id 999";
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
    const Run run = molan(inCatalogue ? m_dir->path() : empty.path(), arguments);
    QCOMPARE(run.status, 1);
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts).filter("molan:");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.pdf"))));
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
    QTimer::singleShot(100, [&shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto *preview = dialog->findChild<QLabel *>(QStringLiteral("cardPreview")))
            shown = preview->pixmap().size();
        dialog->reject();
    });
    share->trigger();
    // The card at half its size.
    QCOMPARE(shown, QSize(card::width / 2, card::marginPixels + 6 * card::cellPixels));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
