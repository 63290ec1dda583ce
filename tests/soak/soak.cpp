// sici-soak: drives the real main window for a long time with random user actions drawn
// from a seeded generator, on a copy of a catalogue folder, on Qt's offscreen platform, its
// online services pointed at a loopback server that answers badly at random. After every
// action it checks that the catalogue files are unchanged, that both connections are in
// autocommit, that no grid shows more rows than its statement gives and that the action
// took under a second; that resident memory stays under its bound, and that the program's
// own memory does not grow after the warm-up.
//
//   sici-soak DIR [--minutes M] [--seed S] [--until N] [--rss-bound MB] [--leak KB]
//
// A failure prints the seed, the step and the last 20 actions; --seed S --until N replays
// the run up to that step. --leak KB keeps that much memory after every action, as a leak
// would: the memory check is to find it.
#include "app/aboutdialog.h"
#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "base/gbk.h"
#include "bench/workcopy.h"
#include "online/onlineservices.h"
#include "service/listmodel.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/httpserver.h"
#include "tests/common/sqliteseam.h"
#include "view/sharecard.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <sqlite3.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

// The bound of resident memory, and of its growth after the warm-up in MB per 1,000
// actions. AddressSanitizer shadows all memory and reuses freed memory in an order of its
// own, after a quarantine, so that a run under it grows for longer before it levels off:
// it is held to wider bounds, which still find a leak of any size that matters; the
// release build's run holds the tight ones.
qint64 defaultRssBoundMb() {
    return underAddressSanitizer ? 1500 : 400;
}
double growthBoundMb() {
    return underAddressSanitizer ? 32 : 2;
}

} // namespace

// Under AddressSanitizer, freed memory waits in a quarantine of 256 MB before it is reused,
// which over a run of thousands of actions looks like growth; a small one keeps the trend
// test meaningful (use after free is still found, within the last 16 MB freed).
extern "C" const char *__asan_default_options() {
    return "quarantine_size_mb=16";
}

namespace {

struct Options {
    QString dir;
    double minutes = 1;
    quint64 seed = 0;
    qint64 until = -1;
    qint64 rssBoundMb = defaultRssBoundMb();
    qint64 leakKb = 0;    // kept after every action, to show that the memory check finds it
    bool verbose = false; // each action said as it ends
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: sici-soak DIR [--minutes M] [--seed S] [--until N] "
                         "[--rss-bound MB] [--leak KB] [--verbose]\n");
    std::exit(2);
}

Options parse(const QStringList &args) {
    Options o;
    o.seed = QRandomGenerator::system()->generate64() % 1000000000;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                usage();
            return args[++i];
        };
        bool ok = true;
        if (a == QLatin1String("--minutes"))
            o.minutes = value().toDouble(&ok);
        else if (a == QLatin1String("--seed"))
            o.seed = value().toULongLong(&ok);
        else if (a == QLatin1String("--until"))
            o.until = value().toLongLong(&ok);
        else if (a == QLatin1String("--verbose"))
            o.verbose = true;
        else if (a == QLatin1String("--rss-bound"))
            o.rssBoundMb = value().toLongLong(&ok);
        else if (a == QLatin1String("--leak"))
            o.leakKb = value().toLongLong(&ok);
        else if (o.dir.isEmpty() && !a.startsWith(QLatin1String("--")))
            o.dir = a;
        else
            usage();
        if (!ok)
            usage();
    }
    if (o.dir.isEmpty())
        usage();
    return o;
}

// A line of /proc/self/status in KB, such as "VmRSS:".
qint64 statusKb(const QByteArray &field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 residentKb() {
    return statusKb("VmRSS:");
}

// The program's own resident memory: its anonymous pages, once Qt's pixmap cache is
// emptied and the C library has given back the free pages of its heap. What is left out
// is bounded elsewhere and fills for thousands of actions, which a short run would take
// for growth. The pages of mapped files are mostly the CJK fonts', read a glyph at a time
// as new characters are shown, up to the size of their mappings (114 MB here); they are
// the system's file cache. The pixmap cache takes each file dialog's icons under keys of
// their own, never used again, 10 to 16 KB a dialog, up to its limit (10 MB). Freed memory
// stays resident in the heap until trimmed: a 4K window's backing store (33 MB) freed at
// the next resize would count for as long as it stays there.
qint64 ownResidentKb() {
    QPixmapCache::clear();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return statusKb("RssAnon:");
}

struct FileState {
    qint64 size;
    QDateTime modified;
    bool operator==(const FileState &) const = default;
};

FileState stateOf(const QString &path) {
    const QFileInfo info(path);
    return {info.size(), info.lastModified()};
}

// What the loopback server answers: good, slow, closed, oversized or malformed, at random.
TestHttpServer::Reply badReply(QRandomGenerator &random) {
    const QByteArray body = "2.0.1\r\n";
    const QByteArray good =
        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    TestHttpServer::Reply reply;
    switch (random.bounded(5)) {
    case 0:
        reply.bytes = good;
        break;
    case 1:
        reply.bytes = good;
        reply.dripMs = 5;
        break;
    case 2:
        reply.closeAfter = true;
        break;
    case 3:
        reply.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 3000000\r\n\r\n";
        reply.padTo = 3000000;
        break;
    default:
        reply.bytes = "HTTP/1.1 ???\r\n\xff\xfe garbage \r\n\r\n%%%";
        reply.closeAfter = true;
        break;
    }
    return reply;
}

class Soak {
  public:
    explicit Soak(const Options &options)
        : m_options(options), m_random(options.seed), m_serverRandom(options.seed ^ 0x5eed) {}
    int run();

  private:
    using Action = std::function<QString()>; // does it; says what it did
    struct Kind {
        const char *name;
        int weight;
        Action action;
        qint64 count = 0;
        double slowestMs = 0;
        QString slowest;
    };

    void fail(const QString &why);
    void check(const QString &what, double ms);
    void answerDialogs();

    // Random input.
    int below(int n) { return n <= 0 ? 0 : int(m_random.bounded(n)); }
    bool chance(int percent) { return below(100) < percent; }
    QString catalogueText(const char *column);
    QString randomText();
    DataGrid *randomGrid();

    // The actions.
    QString quickSearch();
    QString advancedSearch();
    QString browse();
    QString typeTitleFilter();
    QString changePage();
    QString showPoem();
    QString poemMenu();
    QString resize();
    QString favourites();
    QString readingMode();
    QString pdfAndCard();
    QString exportImport();
    QString about();
    QString onlineFetch();

    Options m_options;
    QRandomGenerator m_random;
    QRandomGenerator m_serverRandom;
    QTemporaryDir m_copy;
    QTemporaryDir m_out;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<AboutDialog> m_about;
    std::unique_ptr<OnlineServices> m_online;
    std::vector<Kind> m_kinds;
    std::deque<QString> m_last;
    qint64 m_step = 0;
    QString m_filePath; // what a file dialog is given
    std::map<QString, FileState> m_files;
    std::map<QString, QByteArray> m_hashes;
    // The program's own memory is read every sampleEvery actions; each block of blockSize
    // actions keeps its least reading, so that what one action holds for a while (a 4K
    // window's backing store, a long poem's reading page, a card) does not count as
    // growth, while what is never given back raises every reading after it.
    static constexpr qint64 sampleEvery = 50;
    static constexpr qint64 blockSize = 500;
    std::vector<std::pair<qint64, qint64>> m_floors; // (step, KB), one per block
    qint64 m_blockFloorKb = -1;
    qint64 m_peakKb = 0;
    std::vector<std::unique_ptr<char[]>> m_leaked; // --leak
    qint64 m_maxWorkId = 1;
};

void Soak::fail(const QString &why) {
    std::printf("\nsici-soak: FAILED at step %lld, seed %llu: %s\nthe last actions:\n",
                static_cast<long long>(m_step), static_cast<unsigned long long>(m_options.seed),
                qPrintable(why));
    qint64 n = m_step - qint64(m_last.size()) + 1;
    for (const QString &a : m_last)
        std::printf("  %lld  %s\n", static_cast<long long>(n++), qPrintable(a));
    std::printf("replay: sici-soak %s --seed %llu --until %lld\n", qPrintable(m_options.dir),
                static_cast<unsigned long long>(m_options.seed), static_cast<long long>(m_step));
    std::fflush(stdout);
    std::_Exit(1);
}

QString Soak::catalogueText(const char *column) {
    const QList<QByteArray> values =
        sqliteseam::firstColumn(sqliteseam::oldestTo(QStringLiteral("sici.idb")),
                                QByteArray("select ") + column + " from sici where id = " +
                                    QByteArray::number(1 + below(int(m_maxWorkId))));
    const QString text = values.isEmpty() ? QString() : gbk::decode(values.first());
    if (text.size() <= 2)
        return text;
    const int from = below(int(text.size()) - 1);
    return text.mid(from, 1 + below(int(text.size()) - from));
}

QString Soak::randomText() {
    static const QStringList pieces{"明", "月", "春风", "%", "_",  "'",  "\"", "a",  "Z",   "7",
                                    " ",  "靜", "𠀀",   "é", "\\", "；", "——", "\t", "李白"};
    QString out;
    const int n = chance(5) ? 300 + below(2000) : 1 + below(6);
    for (int i = 0; i < n; ++i)
        out += pieces[below(int(pieces.size()))];
    return out;
}

DataGrid *Soak::randomGrid() {
    const Controls c = ui(*m_window);
    QList<DataGrid *> grids{c.allWorksGrid, c.poetGrid, c.poetWorksGrid, c.resultGrid};
    for (const char *name : {"favouritesGrid", "historyGrid"})
        if (auto *g = m_window->findChild<DataGrid *>(QLatin1String(name)))
            grids.append(g);
    return grids[below(int(grids.size()))];
}

QString Soak::quickSearch() {
    const Controls c = ui(*m_window);
    QRadioButton *modes[] = {c.byTitle, c.byContent, c.byAuthor};
    const int mode = below(3);
    modes[mode]->setChecked(true);
    const char *columns[] = {"tm", "tm", "zz"};
    const QString text = chance(60) ? catalogueText(columns[mode]) : randomText();
    c.quickSearchBox->setText(text);
    QTest::mouseClick(c.findButton, Qt::LeftButton);
    return QStringLiteral("quick search, mode %1: %2").arg(mode).arg(text.left(40));
}

QString Soak::advancedSearch() {
    const Controls c = ui(*m_window);
    for (QComboBox *box : {c.dynastyChoice, c.genreChoice, c.categoryChoice})
        box->setCurrentIndex(chance(50) ? 0 : below(box->count()));
    c.authorBox->setText(chance(50) ? QString() : chance(70) ? catalogueText("zz") : randomText());
    c.titleBox->setText(chance(50) ? QString() : chance(70) ? catalogueText("tm") : randomText());
    QTest::mouseClick(c.searchButton, Qt::LeftButton);
    return QStringLiteral("advanced search: %1 %2 %3 author %4 title %5")
        .arg(c.dynastyChoice->currentText(), c.genreChoice->currentText(),
             c.categoryChoice->currentText(), c.authorBox->text().left(20),
             c.titleBox->text().left(20));
}

QString Soak::browse() {
    const Controls c = ui(*m_window);
    c.listTabs->setCurrentIndex(2);
    DataGrid *grid = c.allWorksGrid;
    if (chance(20)) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        return QStringLiteral("浏览全部: Ctrl+End");
    }
    ListModel *model = grid->listModel();
    const int target = below(model->rowCount() + 200);
    while (model->rowCount() <= target && model->canFetchMore({}))
        model->fetchMore({});
    const int row = std::min(target, model->rowCount() - 1);
    if (row >= 0)
        grid->scrollTo(model->index(row, 1));
    return QStringLiteral("浏览全部: scroll to row %1").arg(row);
}

QString Soak::typeTitleFilter() {
    const Controls c = ui(*m_window);
    c.listTabs->setCurrentIndex(2);
    c.titleFilterBox->setFocus();
    c.titleFilterBox->clear();
    const QString text = chance(70) ? catalogueText("tm").left(4) : randomText().left(6);
    // Typed as an input method commits it, a character at a time.
    for (const QChar ch : text) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QApplication::sendEvent(c.titleFilterBox, &commit);
    }
    const int back = below(int(text.size()) + 1);
    for (int i = 0; i < back; ++i)
        QTest::keyClick(c.titleFilterBox, Qt::Key_Backspace);
    return QStringLiteral("title filter: typed %1, %2 deleted").arg(text).arg(back);
}

QString Soak::changePage() {
    QTabWidget *tabs = ui(*m_window).listTabs;
    const int page = below(tabs->count());
    tabs->setCurrentIndex(page);
    if (page == 1 && chance(50)) {
        QListWidget *dynasties = ui(*m_window).dynastyList;
        const int row = below(dynasties->count());
        QTest::mouseClick(dynasties->viewport(), Qt::LeftButton, {},
                          dynasties->visualItemRect(dynasties->item(row)).center());
        return QStringLiteral("page %1, dynasty %2").arg(page).arg(row);
    }
    return QStringLiteral("page %1").arg(page);
}

QString Soak::showPoem() {
    DataGrid *grid = randomGrid();
    const int rows = grid->model()->rowCount();
    if (rows == 0)
        return QStringLiteral("show a poem: %1 is empty").arg(grid->objectName());
    const int row = below(std::min(rows, 200));
    QTabWidget *tabs = ui(*m_window).listTabs;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(grid))
            tabs->setCurrentIndex(i);
    if (!grid->isVisible())
        return QStringLiteral("show a poem: %1 not shown").arg(grid->objectName());
    clickRow(grid, row, grid->model()->columnCount() > 1 ? 1 : 0);
    return QStringLiteral("show a poem: %1 row %2").arg(grid->objectName()).arg(row);
}

QString Soak::poemMenu() {
    const Controls c = ui(*m_window);
    QAction *actions[] = {c.copyAction, c.selectAllAction, c.lookUpAction, c.copyPoemAction};
    const int which = below(4);
    if (chance(50)) {
        QTextCursor cursor = c.poemView->textCursor();
        const int end = c.poemView->document()->characterCount() - 1;
        cursor.setPosition(below(end + 1));
        cursor.setPosition(below(end + 1), QTextCursor::KeepAnchor);
        c.poemView->setTextCursor(cursor);
    }
    actions[which]->trigger();
    return QStringLiteral("poem menu: %1").arg(actions[which]->text());
}

QString Soak::resize() {
    const QSize size(80 + below(3760), 60 + below(2100));
    m_window->resize(size);
    return QStringLiteral("resize to %1×%2").arg(size.width()).arg(size.height());
}

QString Soak::favourites() {
    const char *names[] = {"favouriteAction",    "favouritesPageAction", "newFolderAction",
                           "renameFolderAction", "deleteFolderAction",   "clearHistoryAction"};
    const int which = below(6);
    auto *action = m_window->findChild<QAction *>(QLatin1String(names[which]));
    if (!action)
        return QStringLiteral("favourites: %1 not there yet").arg(QLatin1String(names[which]));
    action->trigger();
    return QStringLiteral("favourites: %1").arg(QLatin1String(names[which]));
}

QString Soak::readingMode() {
    Controls::find<QAction>(m_window.get(), "readingModeAction")->trigger();
    return QStringLiteral("reading mode toggled");
}

QString Soak::pdfAndCard() {
    const QString name = QStringLiteral("out-%1").arg(m_step);
    if (chance(50)) {
        m_filePath = m_out.filePath(name + QStringLiteral(".pdf"));
        auto *pdf = Controls::find<QAction>(m_window.get(), "pdfAction");
        if (pdf->isEnabled())
            pdf->trigger();
        QFile::remove(m_filePath);
        return QStringLiteral("PDF of the shown poem");
    }
    auto *cardAction = Controls::find<QAction>(m_window.get(), "cardAction");
    if (cardAction->isEnabled())
        cardAction->trigger(); // the dialog is closed by the dialog answerer
    const QImage image =
        card::render(card::textOf(catalogueText("tm"), catalogueText("zz"), QStringLiteral("唐"),
                                  randomText() + QLatin1Char('\n') + catalogueText("tm")),
                     chance(50));
    image.save(m_out.filePath(name + QStringLiteral(".png")));
    QFile::remove(m_out.filePath(name + QStringLiteral(".png")));
    return QStringLiteral("card of the shown poem, and one of random lines");
}

QString Soak::exportImport() {
    auto *exportAction = m_window->findChild<QAction *>(QStringLiteral("exportAction"));
    auto *importAction = m_window->findChild<QAction *>(QStringLiteral("importAction"));
    if (!exportAction || !importAction)
        return QStringLiteral("export and import: no 收藏 page yet");
    // A new file each time: a file dialog asked to write over one asks first.
    m_filePath = m_out.filePath(QStringLiteral("favourites-%1.json").arg(m_step));
    exportAction->trigger();
    if (chance(30)) { // a damaged file
        QFile file(m_filePath);
        if (file.open(QIODevice::ReadWrite))
            file.resize(file.size() / 2);
    }
    importAction->trigger();
    QFile::remove(m_filePath);
    return QStringLiteral("export and import of favourites");
}

QString Soak::about() {
    ui(*m_window).aboutAction->trigger(); // modal; the dialog answerer closes it
    return QStringLiteral("About dialog opened and closed");
}

QString Soak::onlineFetch() {
    m_online->fetchOnce();
    return QStringLiteral("online fetch started");
}

// Answers whatever modal dialog an action opens, as a user would: a file dialog is given
// the path of the action, a message box its default button, a name box a name; any other
// dialog is closed once it has been shown a moment.
void Soak::answerDialogs() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto *files = qobject_cast<QFileDialog *>(modal)) {
        if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(m_filePath);
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        QAbstractButton *button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        else
            box->done(0);
    } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        input->setTextValue(QStringLiteral("soak %1").arg(m_step));
        QMetaObject::invokeMethod(input, "accept", Qt::QueuedConnection);
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    } else {
        modal->close();
    }
}

void Soak::check(const QString &what, double ms) {
    for (auto &[path, state] : m_files) {
        if (stateOf(path) != state)
            fail(QStringLiteral("%1 changed").arg(path));
    }
    if (m_step % 500 == 0) {
        for (auto &[path, hash] : m_hashes) {
            if (fixture::fileHash(path) != hash)
                fail(QStringLiteral("the bytes of %1 changed").arg(path));
        }
    }
    for (sqlite3 *connection : sqliteseam::openTo(QStringLiteral("sici.idb")) +
                                   sqliteseam::openTo(QStringLiteral("sici.dbf"))) {
        if (!sqlite3_get_autocommit(connection))
            fail(QStringLiteral("a transaction is left open on %1")
                     .arg(QString::fromLocal8Bit(sqlite3_db_filename(connection, "main"))));
    }
    // No grid shows more rows than its statement gives (every 25 actions: counting the
    // works of 浏览全部 reads them all). A list with rows still to read keeps its statement
    // on the window's index, where SQLite lists it: the one whose first row is the grid's
    // first is counted. A list read to its end has let its statement go; the grid shows
    // what was read.
    sqlite3 *index = sqliteseam::oldestTo(QStringLiteral("sici.idb"));
    QList<QByteArray> reading;
    for (sqlite3_stmt *s = sqlite3_next_stmt(index, nullptr); s; s = sqlite3_next_stmt(index, s)) {
        if (sqlite3_stmt_busy(s))
            reading.append(sqlite3_sql(s));
    }
    const Controls c = ui(*m_window);
    for (DataGrid *grid : {c.allWorksGrid, c.poetGrid, c.poetWorksGrid, c.resultGrid}) {
        if (grid != c.resultGrid && m_step % 25 != 0)
            continue;
        ListModel *list = grid->listModel();
        if (!list->canFetchMore({}) || list->rowCount() == 0)
            continue;
        qint64 rows = -1;
        for (const QByteArray &sql : reading) {
            const QList<QByteArray> first =
                sqliteseam::firstColumn(index, "select * from (" + sql + ") limit 1");
            if (first.value(0) == list->rawValue(0, 0)) {
                rows = std::max(rows,
                                sqliteseam::firstColumn(index, "select count(*) from (" + sql + ")")
                                    .value(0)
                                    .toLongLong());
            }
        }
        if (rows < 0)
            fail(QStringLiteral("%1 has rows to read and no statement reading them")
                     .arg(grid->objectName()));
        else if (grid->model()->rowCount() > rows)
            fail(QStringLiteral("%1 shows %2 rows; its statement gives %3")
                     .arg(grid->objectName())
                     .arg(grid->model()->rowCount())
                     .arg(rows));
    }
    if (ms > 1000)
        fail(QStringLiteral("%1 took %2 ms").arg(what).arg(ms, 0, 'f', 0));
    if (m_step % sampleEvery == 0) {
        const qint64 kb = residentKb();
        m_peakKb = std::max(m_peakKb, kb);
        if (kb > m_options.rssBoundMb * 1024)
            fail(QStringLiteral("resident memory %1 MB is above the bound of %2 MB")
                     .arg(kb / 1024)
                     .arg(m_options.rssBoundMb));
        const qint64 own = ownResidentKb();
        m_blockFloorKb = m_blockFloorKb < 0 ? own : std::min(m_blockFloorKb, own);
        if (m_step % blockSize == 0) {
            m_floors.emplace_back(m_step, m_blockFloorKb);
            m_blockFloorKb = -1;
        }
    }
}

int Soak::run() {
    if (!enterWorkCopy(m_options.dir, m_copy) || !m_out.isValid())
        return 1;
    for (const char *name : {"sici.idb", "sici.dbf"}) {
        const QString path = m_copy.filePath(QLatin1String(name));
        m_files[path] = stateOf(path);
        m_hashes[path] = fixture::fileHash(path);
    }
    m_server = std::make_unique<TestHttpServer>();
    m_server->handler = [this](const QByteArray &) { return badReply(m_serverRandom); };
    sqliteseam::watch();
    m_window = std::make_unique<MainWindow>();
    m_about = std::make_unique<AboutDialog>(m_window.get(), m_server->site());
    m_window->setAboutDialog(m_about.get());
    m_online =
        std::make_unique<OnlineServices>(m_server->site(), OnlineServices::Intervals{50, 100});
    m_window->setOnlineServices(m_online.get());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get())) {
        std::fprintf(stderr, "sici-soak: the window did not come up\n");
        return 1;
    }
    {
        const QList<QByteArray> max = sqliteseam::firstColumn(
            sqliteseam::oldestTo(QStringLiteral("sici.idb")), "select max(id) from sici");
        m_maxWorkId = std::max<qint64>(1, max.value(0).toLongLong());
    }
    QTimer answerer;
    answerer.setInterval(30);
    QObject::connect(&answerer, &QTimer::timeout, [this] { answerDialogs(); });
    answerer.start();

    const auto add = [this](const char *name, int weight, QString (Soak::*f)()) {
        m_kinds.push_back({name, weight, [this, f] { return (this->*f)(); }, 0, 0, QString()});
    };
    add("quick search", 14, &Soak::quickSearch);
    add("advanced search", 8, &Soak::advancedSearch);
    add("browse and scroll", 8, &Soak::browse);
    add("title filter typing", 8, &Soak::typeTitleFilter);
    add("page change", 6, &Soak::changePage);
    add("show a poem", 16, &Soak::showPoem);
    add("poem menu", 8, &Soak::poemMenu);
    add("resize", 5, &Soak::resize);
    add("favourites and history", 8, &Soak::favourites);
    add("reading mode", 5, &Soak::readingMode);
    add("PDF and card", 3, &Soak::pdfAndCard);
    add("export and import", 2, &Soak::exportImport);
    add("About dialog", 2, &Soak::about);
    add("online fetch", 2, &Soak::onlineFetch);
    int totalWeight = 0;
    for (const Kind &k : m_kinds)
        totalWeight += k.weight;

    std::printf("sici-soak: seed %llu, on a copy of %s\n",
                static_cast<unsigned long long>(m_options.seed), qPrintable(m_options.dir));
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    const qint64 until = m_options.until;
    const qint64 ms = qint64(m_options.minutes * 60000);
    while (until >= 0 ? m_step < until : clock.elapsed() < ms) {
        ++m_step;
        int pick = below(totalWeight);
        Kind *kind = &m_kinds.front();
        for (Kind &k : m_kinds) {
            if (pick < k.weight) {
                kind = &k;
                break;
            }
            pick -= k.weight;
        }
        QElapsedTimer timer;
        timer.start();
        m_last.push_back(QStringLiteral("%1 …").arg(QLatin1String(kind->name)));
        if (m_options.verbose)
            std::fprintf(stderr, "%lld %s …\n", static_cast<long long>(m_step), kind->name);
        if (m_last.size() > 20)
            m_last.pop_front();
        const QString what = kind->action();
        QApplication::processEvents();
        if (m_options.leakKb > 0) {
            const auto size = size_t(m_options.leakKb) * 1024;
            m_leaked.push_back(std::make_unique_for_overwrite<char[]>(size));
            std::memset(m_leaked.back().get(), 1, size); // resident, as a leak that is used
        }
        const double taken = timer.nsecsElapsed() / 1e6;
        m_last.back() = what;
        if (m_options.verbose)
            std::fprintf(stderr, "%lld %.1f ms %s\n", static_cast<long long>(m_step), taken,
                         qPrintable(what));
        ++kind->count;
        if (taken > kind->slowestMs) {
            kind->slowestMs = taken;
            kind->slowest = what;
        }
        check(what, taken);
    }

    // No upward trend after the warm-up: over the blocks after the first third, the
    // least-squares slope of the program's own memory stays under its bound (2 MB for
    // every 1,000 actions).
    std::printf("own resident memory, least of each %lld actions, MB:",
                static_cast<long long>(blockSize));
    for (const auto &[step, kb] : m_floors)
        std::printf(" %lld", static_cast<long long>(kb / 1024));
    std::printf("\n");
    const auto warm = m_floors.begin() + qsizetype(m_floors.size() / 3);
    const qsizetype n = m_floors.end() - warm;
    if (n >= 4) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (auto it = warm; it != m_floors.end(); ++it) {
            sx += double(it->first);
            sy += double(it->second);
            sxx += double(it->first) * double(it->first);
            sxy += double(it->first) * double(it->second);
        }
        const double slope = (double(n) * sxy - sx * sy) / (double(n) * sxx - sx * sx); // KB/step
        std::printf("own resident memory after the warm-up grows %.2f MB per 1,000 actions\n",
                    slope * 1000 / 1024);
        if (slope * 1000 > growthBoundMb() * 1024)
            fail(QStringLiteral("own resident memory grows %1 MB per 1,000 actions")
                     .arg(slope * 1000 / 1024, 0, 'f', 1));
    }
    m_peakKb = std::max(m_peakKb, residentKb());
    std::printf("| action | count | slowest, ms | the slowest |\n|---|---:|---:|---|\n");
    for (const Kind &k : m_kinds)
        std::printf("| %s | %lld | %.1f | %s |\n", k.name, static_cast<long long>(k.count),
                    k.slowestMs, qPrintable(k.slowest.left(60)));
    std::printf("sici-soak: %lld actions in %.0f s, seed %llu, peak RSS %lld MB\n",
                static_cast<long long>(m_step), clock.elapsed() / 1000.0,
                static_cast<unsigned long long>(m_options.seed),
                static_cast<long long>(m_peakKb / 1024));
    std::fflush(stdout);
    m_online.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const Options options = parse(app.arguments().mid(1));
    Soak soak(options);
    return soak.run();
}
