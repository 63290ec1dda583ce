// sici-bench: start-up time, peak memory and LIKE counts on a catalogue folder.
//   sici-bench CATALOGUE_DIR [RUNS]
// Start-up is measured from starting a fresh process to its main window shown with the
// four lists filled; peak memory after the browse-all list is scrolled to its end.
#include "app/aboutdialog.h"
#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "base/gbk.h"
#include "bench/workcopy.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"
#include "catalogue/statement.h"
#include "online/onlineservices.h"
#include "tests/common/controls.h"
#include "view/look.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Measures the program from outside and inside by starting itself again as a child process. The
// parent enters a working copy of the catalogue, times fresh children until their first output,
// then runs one child that scrolls and one that searches and prints what they report. A child
// shows the real main window, writes "ready" and reads its own memory figures from /proc, so these
// exist on Linux only; a field that is not found gives -1. The key and LIKE timings run last, in
// the parent, on the same copy.
long statusKib(const QByteArray &field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// VmHWM is the highest resident size since the process began and does not fall when memory is
// given back. That is why scrolling and searching each get a process of their own.
long peakKib() {
    return statusKib("VmHWM:");
}
long residentKib() {
    return statusKib("VmRSS:");
}
// Resident memory of the program's own (heap, stacks), without file pages mapped in.
long anonymousKib() {
    return statusKib("RssAnon:");
}

// Memory held after content searches: the widest one stages every id.
void contentSearchMemory(MainWindow &window) {
    // Goes through the window's own controls, as a user would, and handles pending events before
    // it reads the row count and the memory.
    const auto search = [&window](const QString &text) {
        ui(window).byContent->setChecked(true);
        ui(window).quickSearchBox->setText(text);
        ui(window).findButton->click();
        QCoreApplication::processEvents();
        std::printf("after content search %-6s rows shown %6d  resident %7ld KiB (own %7ld KiB)  "
                    "peak %7ld KiB\n",
                    text.toUtf8().constData(), ui(window).resultGrid->model()->rowCount(),
                    residentKib(), anonymousKib(), peakKib());
    };
    // The content database is read into SQLite's page cache, bounded at 32 MiB: a search
    // that reads every text keeps at most that much of it.
    std::printf(
        "before content search             resident %7ld KiB (own %7ld KiB)  peak %7ld KiB\n",
        residentKib(), anonymousKib(), peakKib());
    // The widest search comes again after a narrow one: if its memory is reused, the second figure
    // stays near the first, while growth would show as a rise.
    search(QStringLiteral("%%%%"));
    search(QStringLiteral("明月"));
    search(QStringLiteral("%%%%"));
    search(QStringLiteral("春风"));
}

// Child: bring the window up, say "ready", optionally scroll browse-all to its end.
int child(int argc, char **argv, bool scroll, bool search) {
    QApplication app(argc, argv);
    look::applyStyle(app);
    MainWindow window;
    // The other two forms of a start-up, on a loopback site that refuses at once.
    const QString site = QStringLiteral("http://127.0.0.1:9");
    // Declared after the window, so it is destroyed before it. A dialog on the stack that outlived
    // its parent's destructor would be deleted twice.
    AboutDialog aboutDialog(&window, site);
    OnlineServices onlineServices(site, {});
    window.setAboutDialog(&aboutDialog);
    window.setOnlineServices(&onlineServices);
    window.show();
    // Leaving here writes no "ready", which the parent's reading of the scroll output reports as
    // failed.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    std::printf("ready\n");
    // Standard output to a pipe is buffered in full, so without the flush the parent would see the
    // line only when the child ends, and would time the whole run.
    std::fflush(stdout);
    if (search)
        contentSearchMemory(window);
    if (scroll) {
        showPageQuietly(window, 2);
        QCoreApplication::processEvents();
        const long before = residentKib();
        const qint64 sqliteBefore = sqlite3_memory_used();
        QScrollBar *bar = ui(window).allWorksGrid->verticalScrollBar();
        // The model hands out its rows in portions. Moving the bar to its end asks for the next
        // one, and the events must be processed for it to arrive, until nothing is left to fetch.
        while (ui(window).allWorksGrid->model()->canFetchMore({})) {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
        const int rows = ui(window).allWorksGrid->model()->rowCount();
        // SQLite counts bytes and /proc gives KiB, hence the two divisors for the same unit. With
        // 50 MB grown, 20 of them SQLite's, and 60,000 rows, the last figure is 30 * 100000 /
        // 60000 = 50 MB.
        const double sqliteMb = (sqlite3_memory_used() - sqliteBefore) / 1048576.0;
        const double grownMb = (residentKib() - before) / 1024.0;
        std::printf("  %d rows, peak %ld KiB; resident %ld KiB before scrolling, %ld KiB after: "
                    "%.1f MB more, of which\n"
                    "  %.1f MB SQLite's page cache (it ends at the size of sici.idb) and %.1f MB "
                    "the rows and the grid,\n"
                    "  %.1f MB per 100,000 rows\n",
                    rows, peakKib(), before, residentKib(), grownMb, sqliteMb, grownMb - sqliteMb,
                    (grownMb - sqliteMb) * 100000.0 / rows);
    }
    return 0;
}

// Expects a query with one number in its first column; -1 means that no row came, which no real
// count can be.
qint64 count(sqlite3 *db, const QByteArray &sql) {
    Statement counting(db, sql);
    return counting.step() ? counting.integer(0) : -1;
}

// Title and text matches with SQLite's built-in LIKE and with the program's.
void likeFigures() {
    struct Case {
        const char *file;
        const char16_t *sql;
    } cases[] = {{"sici.idb", u"select count(*) from sici where tm like '%明月%'"},
                 {"sici.dbf", u"select count(*) from sici where nr like '%明月%'"},
                 {"sici.dbf", u"select count(*) from sici where nr like '%春风%'"}};
    for (const Case &c : cases) {
        sqlite3 *raw = nullptr;
        // A bare SQLite connection, without what Connection sets up, so this count uses the
        // built-in LIKE.
        sqlite3_open(c.file, &raw);
        // The key has to be given before the first statement reads the file. Only the index takes
        // one; the content database is opened without.
        if (QByteArray(c.file) == "sici.idb")
            sqlite3_key(raw, buildconfig::catalogueKey, 12);
        // The stored text is GBK, so the pattern inside the statement must be the same bytes to
        // match. Both connections get the identical statement.
        const QByteArray sql = gbk::encode(QString::fromUtf16(c.sql));
        const qint64 builtIn = count(raw, sql);
        // Closed before the program's own connection opens, so the two counts do not share the
        // file.
        sqlite3_close(raw);
        Connection connection(QString::fromLatin1(c.file));
        if (QByteArray(c.file) == "sici.idb")
            connection.setEncryptionKey(buildconfig::catalogueKey);
        connection.open();
        const qint64 ours = count(connection.handle(), sql);
        std::printf("%-55s built-in %6lld  GBK-aware %6lld\n",
                    QString::fromUtf16(c.sql).toUtf8().constData(), static_cast<long long>(builtIn),
                    static_cast<long long>(ours));
    }
}

void keyDerivation() {
    QList<double> ms;
    for (int i = 0; i < 5; ++i) {
        // A new connection in each round, so each open does the work with the key again. The timer
        // starts after the key is set and covers open() alone.
        Connection indexDb(QStringLiteral("sici.idb"));
        indexDb.setEncryptionKey(buildconfig::catalogueKey);
        QElapsedTimer timer;
        timer.start();
        indexDb.open();
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    // Of five sorted times the one at index 2 is the median.
    std::sort(ms.begin(), ms.end());
    std::printf("open of sici.idb with key (median of 5): %.1f ms\n", ms[2]);
}

} // namespace

int main(int argc, char **argv) {
    // Comes before the usage check, since a child gets its flag where the parent has the folder.
    // Seven characters are compared, so --child, --child-scroll and --child-search all match; the
    // two full comparisons then pick the extra work.
    if (argc >= 2 && qstrncmp(argv[1], "--child", 7) == 0)
        return child(argc, argv, qstrcmp(argv[1], "--child-scroll") == 0,
                     qstrcmp(argv[1], "--child-search") == 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: sici-bench CATALOGUE_DIR [RUNS]\n");
        return 2;
    }
    const QString self = QFile::decodeName(argv[0]);
    // Made absolute before the working copy is entered. A relative name such as ./sici-bench would
    // otherwise be looked for inside the copy.
    const QString program = QDir::current().absoluteFilePath(self);
    // Must live until main returns: the children and the last two measurements use the files in
    // it, and its destructor removes them.
    const QTemporaryDir copy;
    if (!enterWorkCopy(QFile::decodeName(argv[1]), copy))
        return 1;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;

    QList<double> ms;
    // One start more than asked for: with 15 runs, 16 processes start and 15 times are kept.
    for (int i = 0; i <= runs; ++i) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(program, {QStringLiteral("--child")});
        // Returns at the child's first output, its "ready" line, or after a minute. The wait for
        // the child's end comes after the time is taken, so closing down is not counted.
        process.waitForReadyRead(60000);
        const double elapsed = timer.nsecsElapsed() / 1e6;
        process.waitForFinished(60000);
        if (i > 0) // the first run warms the file cache
            ms.append(elapsed);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("start-up to window shown with its lists filled, %d warm runs: median %.1f ms, min "
                "%.1f, max %.1f\n",
                runs, ms[ms.size() / 2], ms.first(), ms.last());

    QProcess scroll;
    scroll.start(program, {QStringLiteral("--child-scroll")});
    scroll.waitForFinished(300000);
    // The first six bytes are "ready\n", the signal for timing, and are cut off before the report
    // is shown.
    const QByteArray scrolled = scroll.readAllStandardOutput();
    std::printf("browse-all scrolled to its end:\n%s",
                scrolled.startsWith("ready\n") ? scrolled.mid(6).constData() : "(failed)\n");

    QProcess search;
    search.start(program, {QStringLiteral("--child-search")});
    search.waitForFinished(300000);
    std::printf("%s", search.readAllStandardOutput().mid(6).constData());

    // Both open the databases by bare file name, so they depend on the working copy still being
    // the current folder.
    keyDerivation();
    likeFigures();
    return 0;
}
