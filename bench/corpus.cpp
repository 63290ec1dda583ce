// sici-bench-corpus: the default catalogue beside the full one, in one run, each figure
// measured in turns on both so that the machine's drift falls on both alike.
//   QT_QPA_PLATFORM=offscreen sici-bench-corpus DEFAULT_DIR FULL_DIR [ROUNDS]
// Every round measures, on each catalogue in turn: start-up in fresh processes (to the
// window shown with its lists), the window's actions in a further process (title-filter
// keystroke, content searches, showing a poem, lists read to their end beside a plain read
// of the same rows, and searches with 按热度排序 off and on), ripgrep over the same texts,
// and once the peak memory after 浏览全部 is scrolled to its end. Both folders are copied
// first; neither is written.
#include "app/aboutdialog.h"
#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "base/gbk.h"
#include "bench/timing.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/indexstatements.h"
#include "catalogue/query.h"
#include "catalogue/statement.h"
#include "online/onlineservices.h"
#include "service/catalogue.h"
#include "service/listmodel.h"
#include "service/reader.h"
#include "tests/common/controls.h"
#include "tests/common/sqliteseam.h"
#include "view/look.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QMap>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

double median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of runs of the action, in ms.
double medianOf(int runs, const std::function<void()> &action) {
    return measure(runs, action).median;
}

long peakKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

QAction *fameOrderAction(const Controls &c) {
    for (QAction *action : Controls::find<QMenu>(c.listsGroup, "resultsMenu")->actions()) {
        if (action->objectName() == QLatin1String("fameOrderAction"))
            return action;
    }
    qFatal("no fameOrderAction");
}

// The window of a child, as a real start makes it: with the About dialog and the online
// services on a loopback site that refuses.
struct ChildWindow {
    MainWindow window;
    AboutDialog about{&window, QStringLiteral("http://127.0.0.1:9")};
    OnlineServices online{QStringLiteral("http://127.0.0.1:9"), {}};
    ChildWindow() {
        window.setAboutDialog(&about);
        window.setOnlineServices(&online);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window did not come up");
    }
};

void say(const char *name, double value) {
    std::printf("%s\t%.3f\n", name, value);
    std::fflush(stdout);
}

// Steps a statement to its end on a connection of the reader's, keeping nothing: the plain
// read a list read to its end is measured against.
int readAll(sqlite3 *db, const QByteArray &sql) {
    Statement statement(db, sql);
    int rows = 0;
    while (statement.step()) {
        for (int c = 0; c < statement.columnCount(); ++c)
            statement.view(c);
        ++rows;
    }
    return rows;
}

// A plain read of a statement's rows on a connection to the index opened for each run as
// the reader opens it (not timed), its pages not yet read: as a window just opened has it.
double freshRead(int runs, const QByteArray &sql) {
    QList<double> ms;
    for (int i = 0; i <= runs; ++i) { // the first warms
        Connection fresh(QStringLiteral("sici.idb"));
        fresh.setEncryptionKey(buildconfig::catalogueKey);
        fresh.setCacheWholeFile(true);
        fresh.open();
        QElapsedTimer timer;
        timer.start();
        readAll(fresh.handle(), sql);
        if (i > 0)
            ms.append(timer.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// The bytes of the page cache of the newest connection to the index: the window's.
double indexCacheKib() {
    int used = 0, highest = 0;
    sqlite3_db_status(sqliteseam::openTo(QStringLiteral("sici.idb")).last(),
                      SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used / 1024.0;
}

double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// What the window's idle reading after start-up took, over the windows of a run.
struct IdleCost {
    QList<double> wallMs, cpuMs, cacheKib;
};

// The median of runs of an action on a window opened afresh for each (not timed), its
// lists read only as far as they show; with `afterIdleReading`, the action waits until the
// window has read the works' rows ahead in its idle time (app/idlereading.h), as a window
// the user has looked at for a moment has; without, it runs at once, before that begins.
double medianOnNewWindow(int runs, const std::function<void(MainWindow &)> &action,
                         bool afterIdleReading, IdleCost *cost = nullptr) {
    QList<double> ms;
    for (int i = 0; i <= runs; ++i) { // the first warms
        MainWindow window;
        QObject *reading = window.findChild<QObject *>(QStringLiteral("idleReading"));
        QSignalSpy finished(reading, SIGNAL(finished()));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window did not show");
        QCoreApplication::processEvents();
        const double cacheBefore = indexCacheKib();
        const double cpuBefore = cpuMs();
        QElapsedTimer shown;
        shown.start();
        if (afterIdleReading) {
            if (!finished.wait(30000))
                qFatal("the idle reading did not end");
            if (cost && i > 0) {
                cost->wallMs.append(shown.nsecsElapsed() / 1e6);
                cost->cpuMs.append(cpuMs() - cpuBefore);
                cost->cacheKib.append(indexCacheKib() - cacheBefore);
            }
        }
        QElapsedTimer timer;
        timer.start();
        action(window);
        if (i > 0)
            ms.append(timer.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// The content searches of every kind, through the catalogue as the window's search runs
// them, its first rows read (a term of one character is warned of in the window, so the
// search alone is timed), each with its hit count.
void contentSearches(int runs) {
    Catalogue own;
    own.openContent();
    own.openIndex();
    for (const char16_t *term : {u"月", u"月_花", u"春风", u"琵琶", u"鹧鸪", u"关关雎鸠"}) {
        const QByteArray bytes = gbk::encode(term);
        // Named apart from the window's content searches of the same terms (春风).
        const QByteArray name =
            "the catalogue's content search " + QString::fromUtf16(term).toUtf8();
        say(name.constData(), medianOf(runs, [&] { own.contentSearch(bytes); }));
        Query &results = own.list(Catalogue::List::Results);
        own.contentSearch(bytes);
        while (!results.allRowsRead())
            results.fetchBlock();
        say(QByteArray(name + ", hits").constData(), results.recordCount());
    }
}

int childActions(int runs) {
    sqliteseam::watch();
    ChildWindow child;
    MainWindow &w = child.window;
    const Controls c(w);
    const auto settle = [] { QCoreApplication::processEvents(); };
    const auto quick = [&](QRadioButton *by, const QString &text) {
        return [&c, &settle, by, text] {
            by->setChecked(true);
            c.quickSearchBox->setText(text);
            c.findButton->click();
            settle();
        };
    };
    say("title-filter keystroke 静夜", medianOf(runs, [&] {
            c.titleFilterBox->setText(QStringLiteral("静夜"));
            settle();
            c.titleFilterBox->blockSignals(true);
            c.titleFilterBox->setText(QStringLiteral("静"));
            c.titleFilterBox->blockSignals(false);
        }));
    // A prefix that fills the list on both catalogues: what the catalogue's size alone costs.
    say("title-filter keystroke 春日", medianOf(runs, [&] {
            c.titleFilterBox->setText(QStringLiteral("春日"));
            settle();
            c.titleFilterBox->blockSignals(true);
            c.titleFilterBox->setText(QStringLiteral("春"));
            c.titleFilterBox->blockSignals(false);
        }));
    // A search and its first rows in the grid, as the user sees them.
    say("content search 春风", medianOf(runs, quick(c.byContent, QStringLiteral("春风"))));
    say("content search 明月", medianOf(runs, quick(c.byContent, QStringLiteral("明月"))));
    say("title search 明月", medianOf(runs, quick(c.byTitle, QStringLiteral("明月"))));
    say("author search 李白", medianOf(runs, quick(c.byAuthor, QStringLiteral("李白"))));
    say("a poet's works: 陆游", medianOf(runs, [&] {
            readerOf(w).listPoetWorks(QStringLiteral("陆游"));
            settle();
        }));
    // The same searches read to their last row (Ctrl+End): what the statement costs whole,
    // where the first rows of the list in id order need only the start of it.
    const auto whole = [&](QRadioButton *by, const QString &text) {
        return [&c, quick, by, text] {
            quick(by, text)();
            c.resultGrid->listModel()->fetchAll();
        };
    };
    say("title search 明月, read to its end",
        medianOf(runs, whole(c.byTitle, QStringLiteral("明月"))));
    say("author search 李白, read to its end",
        medianOf(runs, whole(c.byAuthor, QStringLiteral("李白"))));
    say("content search 春风, read to its end",
        medianOf(runs, whole(c.byContent, QStringLiteral("春风"))));
    // The same rows read plainly, on the reader's own connection to the index.
    sqlite3 *index = sqliteseam::oldestTo(QStringLiteral("sici.idb"));
    say("title search 明月, read to its end: a plain read",
        medianOf(runs, [&] { readAll(index, indexsql::titleSearch(gbk::encode(u"明月"))); }));
    say("author search 李白, read to its end: a plain read",
        medianOf(runs, [&] { readAll(index, indexsql::authorSearch(gbk::encode(u"李白"))); }));
    say("浏览全部: a plain read", medianOf(runs, [&] { readAll(index, indexsql::browseAll()); }));
    // Ctrl+End in 浏览全部 and a title typed there that no work has, each on a window just
    // opened: every row read, their pages decrypted for the first time, as a plain read on a
    // connection just opened reads them.
    say("浏览全部: a plain read on a connection just opened",
        freshRead(runs, indexsql::browseAll()));
    const auto toEnd = [&](MainWindow &fresh) {
        const Controls f(fresh);
        f.listTabs->setCurrentIndex(2);
        f.allWorksGrid->setFocus();
        settle();
        f.allWorksGrid->setCurrentIndex(f.allWorksGrid->model()->index(0, 1));
        QTest::keyClick(f.allWorksGrid, Qt::Key_End, Qt::ControlModifier);
        settle();
    };
    const auto typeNoTitle = [&](MainWindow &fresh) {
        const Controls f(fresh);
        f.listTabs->setCurrentIndex(2);
        f.allWorksGrid->setFocus();
        settle();
        QInputMethodEvent typed(QString(), {});
        typed.setCommitString(QStringLiteral("𠀀𠀀"));
        QApplication::sendEvent(f.allWorksGrid, &typed);
        settle();
    };
    IdleCost idle;
    say("浏览全部, Ctrl+End", medianOnNewWindow(runs, toEnd, true, &idle));
    say("typing a title no work has in 浏览全部", medianOnNewWindow(runs, typeNoTitle, true));
    // What the idle reading cost each window: from its first paint to the reading's end (it
    // waits 400 ms first), the process's CPU time over it, and what it added to the page
    // cache of the window's connection to the index.
    say("idle reading after start-up: wall clock", median(idle.wallMs));
    say("idle reading after start-up: CPU", median(idle.cpuMs));
    say("idle reading after start-up: page cache KiB added", median(idle.cacheKib));
    // The same at once, before the idle reading: the pages decrypted as the rows are read.
    say("浏览全部, Ctrl+End, before the idle reading", medianOnNewWindow(runs, toEnd, false));
    say("typing a title no work has in 浏览全部, before the idle reading",
        medianOnNewWindow(runs, typeNoTitle, false));
    contentSearches(runs);

    fameOrderAction(c)->trigger();
    say("content search 春风, 按热度排序",
        medianOf(runs, quick(c.byContent, QStringLiteral("春风"))));
    say("content search 明月, 按热度排序",
        medianOf(runs, quick(c.byContent, QStringLiteral("明月"))));
    // Where 静夜思 comes among the works with 明月 by fame, and the first ten.
    quick(c.byContent, QStringLiteral("明月"))();
    ListModel *results = c.resultGrid->listModel();
    int at = -1;
    QStringList firstTen;
    for (int row = 0; row < 10 && row < results->rowCount(); ++row) {
        const QString title = gbk::decode(results->rawValue(row, 1));
        firstTen.append(title);
        if (at < 0 && title == QStringLiteral("静夜思"))
            at = row + 1;
    }
    say("静夜思's row among 明月, 按热度排序", at);
    std::fprintf(stderr, "明月 by fame: %s\n", firstTen.join(u' ').toUtf8().constData());
    say("title search 明月, 按热度排序", medianOf(runs, quick(c.byTitle, QStringLiteral("明月"))));
    say("author search 李白, 按热度排序",
        medianOf(runs, quick(c.byAuthor, QStringLiteral("李白"))));
    say("a poet's works: 陆游, 按热度排序", medianOf(runs, [&] {
            readerOf(w).listPoetWorks(QStringLiteral("陆游"));
            settle();
        }));
    say("title search 明月, read to its end, 按热度排序",
        medianOf(runs, whole(c.byTitle, QStringLiteral("明月"))));
    say("author search 李白, read to its end, 按热度排序",
        medianOf(runs, whole(c.byAuthor, QStringLiteral("李白"))));
    say("content search 春风, read to its end, 按热度排序",
        medianOf(runs, whole(c.byContent, QStringLiteral("春风"))));
    fameOrderAction(c)->trigger();

    // Showing 静夜思 from 浏览全部, the term 明月 marked.
    showPageQuietly(w, 2);
    ListModel *works = c.allWorksGrid->listModel();
    works->fetchAll();
    int row = 0;
    while (row < works->rowCount() && gbk::decode(works->rawValue(row, 1)) != u"静夜思")
        ++row;
    say("show a poem (静夜思, 明月 marked)", medianOf(runs, [&] {
            c.poemPane->setHighlightTerm(QStringLiteral("明月"));
            clickRow(c.allWorksGrid, row);
            settle();
        }));
    return 0;
}

int childScroll() {
    ChildWindow child;
    const Controls c(child.window);
    showPageQuietly(child.window, 2);
    QCoreApplication::processEvents();
    QScrollBar *bar = c.allWorksGrid->verticalScrollBar();
    while (c.allWorksGrid->model()->canFetchMore({})) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    say("rows of 浏览全部", c.allWorksGrid->model()->rowCount());
    say("peak memory after 浏览全部 scrolled to its end, KiB", peakKib());
    return 0;
}

// A copy of a catalogue folder, with the first-run marker, for the children to run in.
bool copyCatalogue(const QString &from, const QTemporaryDir &to) {
    for (const char *name : {"sici.idb", "sici.dbf", "readme.txt"}) {
        const QString source = QDir(from).filePath(QLatin1String(name));
        if (!QFile::exists(source) && qstrcmp(name, "readme.txt") == 0)
            continue;
        if (!QFile::copy(source, to.filePath(QLatin1String(name)))) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
            return false;
        }
    }
    QFile marker(to.filePath(QStringLiteral("ado.dll")));
    return marker.open(QIODevice::WriteOnly) && marker.write("ok") == 2;
}

struct Measured {
    QString name;
    QTemporaryDir copy;
    QMap<QString, QList<double>> figures;
};

// The poem texts of a catalogue as ripgrep reads them: one line a work, in id order, its
// line breaks made spaces, the GBK bytes as they are.
bool writeTexts(const Measured &catalogue) {
    Connection content(catalogue.copy.filePath(QStringLiteral("sici.dbf")));
    Query texts(content);
    texts.setForwardOnly(true);
    texts.setSql("select nr from sici order by id");
    texts.open();
    QFile out(catalogue.copy.filePath(QStringLiteral("texts.txt")));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (; !texts.eof(); texts.next()) {
        QByteArray text = texts.fieldByName("nr");
        text.replace('\n', ' ').replace('\r', ' ');
        out.write(text + '\n');
    }
    return out.error() == QFileDevice::NoError;
}

// A term as ripgrep's pattern over the raw bytes: each byte escaped, '_' any double-byte
// character. ripgrep knows nothing of GBK, so it also counts a term's bytes that straddle
// two characters; its counts are given beside the reader's.
QString ripgrepPattern(const char16_t *term) {
    QString pattern = QStringLiteral("(?-u)");
    for (const QChar c : QString::fromUtf16(term)) {
        if (c == u'_') {
            pattern += QStringLiteral("[\\x81-\\xfe].");
            continue;
        }
        for (const char byte : gbk::encode(QString(c)))
            pattern += QStringLiteral("\\x%1").arg(static_cast<uchar>(byte), 2, 16, QChar(u'0'));
    }
    return pattern;
}

const char16_t *const ripgrepTerms[] = {u"月", u"月_花", u"春风", u"琵琶", u"鹧鸪", u"关关雎鸠"};

// ripgrep counting the lines (works) that hold each term, from its start to its end.
void ripgrep(Measured &catalogue) {
    for (const char16_t *term : ripgrepTerms) {
        QProcess rg;
        QElapsedTimer timer;
        timer.start();
        rg.start(QStringLiteral("rg"),
                 {QStringLiteral("--no-config"), QStringLiteral("-c"), QStringLiteral("-a"),
                  ripgrepPattern(term), catalogue.copy.filePath(QStringLiteral("texts.txt"))});
        rg.waitForFinished(60000);
        const double ms = timer.nsecsElapsed() / 1e6;
        const QString name = QStringLiteral("ripgrep ") + QString::fromUtf16(term);
        catalogue.figures[name].append(ms);
        catalogue.figures[name + QStringLiteral(", hits")].append(
            rg.readAllStandardOutput().trimmed().toDouble());
    }
}

QProcess *start(const QString &program, const Measured &catalogue, const QStringList &args) {
    auto *process = new QProcess;
    process->setWorkingDirectory(catalogue.copy.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       catalogue.copy.filePath(QStringLiteral("userdata")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       catalogue.copy.filePath(QStringLiteral("config")));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, args);
    return process;
}

void collect(QProcess *process, Measured &catalogue) {
    process->waitForFinished(600000);
    for (const QByteArray &line : process->readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2)
            catalogue.figures[QString::fromUtf8(parts[0])].append(parts[1].toDouble());
    }
    delete process;
}

void startUp(const QString &program, Measured &catalogue, int runs) {
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QProcess *process = start(program, catalogue, {QStringLiteral("--child-start")});
        process->waitForReadyRead(60000);
        const double ms = timer.nsecsElapsed() / 1e6;
        process->waitForFinished(60000);
        delete process;
        catalogue.figures[QStringLiteral("start-up to the window with its lists")].append(ms);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && qstrncmp(argv[1], "--child", 7) == 0) {
        QApplication app(argc, argv);
        look::applyStyle(app);
        if (qstrcmp(argv[1], "--child-start") == 0) {
            ChildWindow child;
            std::printf("ready\n");
            std::fflush(stdout);
            return 0;
        }
        if (qstrcmp(argv[1], "--child-scroll") == 0)
            return childScroll();
        return childActions(argc > 2 ? std::max(3, std::atoi(argv[2])) : 11);
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: sici-bench-corpus DEFAULT_DIR FULL_DIR [ROUNDS]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    Measured both[2];
    both[0].name = QStringLiteral("default");
    both[1].name = QStringLiteral("full");
    for (int i = 0; i < 2; ++i) {
        if (!copyCatalogue(QFile::decodeName(argv[1 + i]), both[i].copy))
            return 1;
    }
    const bool withRipgrep = !QStandardPaths::findExecutable(QStringLiteral("rg")).isEmpty();
    if (!withRipgrep)
        std::fprintf(stderr, "no ripgrep (rg): its rows are left out (scripts/install-deps.sh "
                             "bench installs it)\n");
    for (Measured &catalogue : both) { // warms the file cache
        collect(start(program, catalogue, {QStringLiteral("--child-start")}), catalogue);
        if (withRipgrep && !writeTexts(catalogue))
            return 1;
    }
    for (Measured &catalogue : both)
        catalogue.figures.clear();
    for (int round = 0; round < rounds; ++round) {
        for (Measured &catalogue : both) {
            startUp(program, catalogue, 3);
            collect(start(program, catalogue, {QStringLiteral("--child-actions")}), catalogue);
            if (withRipgrep)
                ripgrep(catalogue);
            if (round == 0)
                collect(start(program, catalogue, {QStringLiteral("--child-scroll")}), catalogue);
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }

    // The median of every round's figure, side by side.
    std::printf("| what | default | full | full / default |\n|---|---:|---:|---:|\n");
    for (auto it = both[0].figures.cbegin(); it != both[0].figures.cend(); ++it) {
        const double a = median(it.value());
        const double b = median(both[1].figures.value(it.key()));
        std::printf("| %s | %.2f | %.2f | %.2f |\n", it.key().toUtf8().constData(), a, b,
                    a > 0 ? b / a : 0.0);
    }
    // What the fame order adds to each search, on each catalogue.
    std::printf(
        "\n| search | catalogue | off, ms | 按热度排序, ms | added |\n|---|---|---:|---:|---:|\n");
    for (const Measured &catalogue : both) {
        for (auto it = catalogue.figures.cbegin(); it != catalogue.figures.cend(); ++it) {
            const QString on = it.key() + QStringLiteral(", 按热度排序");
            if (!catalogue.figures.contains(on))
                continue;
            const double off = median(it.value());
            const double with = median(catalogue.figures.value(on));
            std::printf("| %s | %s | %.2f | %.2f | %+.1f%% |\n", it.key().toUtf8().constData(),
                        catalogue.name.toUtf8().constData(), off, with,
                        off > 0 ? 100.0 * (with - off) / off : 0.0);
        }
    }
    return 0;
}
