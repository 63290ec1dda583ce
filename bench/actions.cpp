// sici-bench-actions: every user action end to end through the main window's controls,
// offscreen, on a catalogue folder, beside the bare statements the action needs run
// straight through SQLite on the same connections.
//   QT_QPA_PLATFORM=offscreen sici-bench-actions CATALOGUE_DIR [RUNS]
#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "base/gbk.h"
#include "bench/timing.h"
#include "bench/workcopy.h"
#include "buildconfig.h"
#include "catalogue/contentstatements.h"
#include "catalogue/hitlist.h"
#include "catalogue/indexstatements.h"
#include "catalogue/pairindex.h"
#include "catalogue/statement.h"
#include "catalogue/tonetables.h"
#include "search/cataloguecharacters.h"
#include "search/simplifiedinput.h"
#include "service/catalogue.h"
#include "service/listmodel.h"
#include "tests/common/controls.h"
#include "tests/common/sqliteseam.h"
#include "userdata/exchange.h"
#include "userdata/userstore.h"
#include "view/look.h"
#include "view/poemprint.h"
#include "view/sharecard.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

// The same on a window opened afresh for each run, its lists read only as far as they show;
// the window's opening is not timed.
Stats measureOnNewWindow(int runs, const std::function<void(MainWindow &)> &action) {
    QList<double> ms;
    for (int i = 0; i <= runs; ++i) { // the first warms
        MainWindow window;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window did not show");
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        action(window);
        if (i > 0)
            ms.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.first(), ms.last()};
}

// Steps a statement until `rows` rows are read (or all of them, with rows < 0).
int step(sqlite3 *db, const QByteArray &sql, int rows = Query::blockSize) {
    Statement statement(db, sql);
    int n = 0;
    while ((rows < 0 || n < rows) && statement.step())
        ++n;
    return n;
}

// The content search's hits as the catalogue finds them now: from the index of characters
// and their pairs where it narrows the term, else the like over every text.
std::vector<qint64> contentHits(Connection &content, const QByteArray &text) {
    if (std::optional<std::vector<qint64>> found = pairindex::hits(content, text))
        return *found;
    Query scan(content);
    scan.setForwardOnly(true);
    scan.setSql(contentsql::contentHits(text));
    scan.open();
    std::vector<qint64> ids;
    for (; !scan.eof(); scan.next())
        ids.push_back(scan.fieldByName("id").toLongLong());
    return ids;
}

void report(const QByteArray &name, const Stats &action, const Stats &bare) {
    const double limit = 1.5 * bare.median + 5.0;
    std::printf("| %s | %.2f (%.2f–%.2f) | %.2f (%.2f–%.2f) | %.2f | %s |\n", name.constData(),
                action.median, action.min, action.max, bare.median, bare.min, bare.max,
                action.median / std::max(bare.median, 0.001),
                action.median <= limit ? "yes" : "no");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    look::applyStyle(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: sici-bench-actions CATALOGUE_DIR [RUNS]\n");
        return 2;
    }
    const QTemporaryDir copy;
    if (!enterWorkCopy(QFile::decodeName(argv[1]), copy))
        return 1;
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 11;

    sqliteseam::watch();
    MainWindow w;
    QSignalSpy idleReadingDone(w.findChild<QObject *>(QStringLiteral("idleReading")),
                               SIGNAL(finished()));
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    // The actions are timed once the window has read the works' rows ahead in its idle time
    // (app/idlereading.h), which it begins a while after it shows: as a user finds it.
    if (!idleReadingDone.wait(30000))
        return 1;
    // The bare statements run on the window's own connections; the rest of what the
    // benchmark reads, on connections of its own to the same files.
    sqlite3 *index = sqliteseam::oldestTo(QStringLiteral("sici.idb"));
    sqlite3 *content = sqliteseam::oldestTo(QStringLiteral("sici.dbf"));
    Connection ownIndex(QStringLiteral("sici.idb"));
    ownIndex.setEncryptionKey(QByteArray(buildconfig::catalogueKey));
    ownIndex.open();
    // Opened as the reader opens its own (its page cache holds the texts and the index of
    // pairs the content searches read): with SQLite's default cache of 2 MiB, 月_花 read
    // its pages again from the file at every run.
    Connection ownContent(QStringLiteral("sici.dbf"));
    for (const QByteArray &sql : contentsql::openingStatements())
        ownContent.addOpeningStatement(sql);
    ownContent.open();
    const Controls c(w);
    const auto settle = [] { QCoreApplication::processEvents(); };

    std::printf("| action | through the handlers, ms median (min–max) | bare statements, ms median "
                "(min–max) | ratio | within 1.5 × bare + 5 ms |\n");
    std::printf("|---|---|---|---|---|\n");

    const auto quick = [&](QRadioButton *mode, const QByteArray &text) {
        return [&c, &settle, mode, text] {
            mode->setChecked(true);
            c.quickSearchBox->setText(gbk::decode(text));
            c.findButton->click();
            settle();
        };
    };
    report("title search 明月", measure(runs, quick(c.byTitle, gbk::encode(u"明月"))),
           measure(runs, [&] { step(index, indexsql::titleSearch(gbk::encode(u"明月"))); }));
    report("author search 李白", measure(runs, quick(c.byAuthor, gbk::encode(u"李白"))),
           measure(runs, [&] { step(index, indexsql::authorSearch(gbk::encode(u"李白"))); }));

    {
        // Finds nothing, so the handler would stop at its warning box: the statement alone.
        const Stats percents =
            measure(3, [&] { step(index, indexsql::titleSearch(QByteArray(20000, '%') + 'x')); });
        std::printf("\ntitle search of 20,000 '%%' and a letter (statement alone, no hits): median "
                    "%.1f ms (%.1f–%.1f)\n\n",
                    percents.median, percents.min, percents.max);
    }

    // The bare statements of a content search are what the catalogue runs for it: the hits
    // (catalogue/pairindex.h), handed whole to the hit list, and the first block of the
    // result read through it. %%%% matches every text, which no index narrows: every text
    // is read.
    HitList bareHits(ownIndex);
    Catalogue searching; // for a term the window refuses, as the catalogue runs it
    searching.openContent();
    searching.openIndex();
    for (const char16_t *term : {u"明月", u"春风", u"琵琶", u"月", u"月_花", u"%%%%"}) {
        const QByteArray text = gbk::encode(term);
        const QByteArray name = "content search " + QString::fromUtf16(term).toUtf8();
        const int hits = static_cast<int>(contentHits(ownContent, text).size());
        // The window asks for two characters at least: a term of one is searched by the
        // catalogue alone, its first rows read.
        const bool warned = text.size() < 4;
        const Stats action = warned ? measure(runs, [&] { searching.contentSearch(text); })
                                    : measure(runs, quick(c.byContent, text));
        const Stats bare = measure(runs, [&] {
            bareHits.set(contentHits(ownContent, text));
            step(ownIndex.handle(), indexsql::hitsResult());
        });
        const QByteArray label = name + " (" + QByteArray::number(hits) + " hits" +
                                 (warned ? ", the catalogue's search alone" : "") + ")";
        report(label.constData(), action, bare);
    }
    std::printf("\n");

    std::printf("| action | through the handlers, ms median (min–max) | bare statements, ms median "
                "(min–max) | ratio | within 1.5 × bare + 5 ms |\n");
    std::printf("|---|---|---|---|---|\n");
    indexsql::AdvancedConditions conditions{
        gbk::encode(u"唐"), gbk::encode(u"七绝"), {}, {}, gbk::encode(u"月")};
    report("advanced search 唐 + 七绝 + title 月",
           measure(runs,
                   [&] {
                       c.dynastyChoice->setCurrentIndex(6);
                       c.genreChoice->setCurrentIndex(2);
                       c.titleBox->setText(QStringLiteral("月"));
                       c.searchButton->click();
                       settle();
                   }),
           measure(runs, [&] { step(index, indexsql::advancedSearch(conditions)); }));

    // The user scrolls the poet list down to 李白: the rows up to his are read.
    int poetRows = 0;
    showPageQuietly(w, 1);
    report("choose 唐, scroll to 李白 and choose him",
           measure(runs,
                   [&] {
                       QListWidget *dynasties = c.dynastyList;
                       QTest::mouseClick(dynasties->viewport(), Qt::LeftButton, {},
                                         dynasties->visualItemRect(dynasties->item(5)).center());
                       settle();
                       auto *poets = c.poetGrid->listModel();
                       int row = 0;
                       while (true) {
                           while (row < poets->rowCount() &&
                                  poets->rawValue(row, 0) != gbk::encode(u"李白"))
                               ++row;
                           if (row < poets->rowCount() || !poets->canFetchMore({}))
                               break;
                           poets->fetchMore({});
                       }
                       poetRows = poets->rowCount();
                       clickRow(c.poetGrid, row, 0);
                       settle();
                   }),
           measure(runs, [&] {
               step(index, indexsql::dynastyPoets(gbk::encode(u"唐")), poetRows);
               step(index, indexsql::poetWorks(gbk::encode(u"李白")));
           }));

    // One keystroke in the title filter: the text goes from `before` to `after`, the list
    // is filled and painted; then back to `before` without a search, for the next run.
    const auto keystroke = [&c, &settle](const QString &before, const QString &after) {
        return [&c, &settle, before, after] {
            c.titleFilterBox->setText(after);
            settle();
            c.titleFilterBox->blockSignals(true);
            c.titleFilterBox->setText(before);
            c.titleFilterBox->blockSignals(false);
        };
    };
    // The rows the list read for the last keystroke: a result that does not fill the list
    // is read whole, so a catalogue with more matching titles shows and paints more rows.
    const auto rowsRead = [&c]() -> QByteArray {
        return QByteArray::number(c.resultGrid->listModel()->rowCount()) +
               (c.resultGrid->listModel()->canFetchMore({}) ? " rows read of more" : " rows");
    };
    const Stats fewRows = measure(runs, keystroke(QStringLiteral("静"), QStringLiteral("静夜")));
    report("title-filter keystroke 静夜 (one change of the text; " + rowsRead() + ")", fewRows,
           measure(runs, [&] { step(index, indexsql::titleFilter(gbk::encode(u"静夜"))); }));
    const Stats traditional =
        measure(runs, keystroke(QStringLiteral("靜"), QStringLiteral("靜夜")));
    report("title-filter keystroke 靜夜, typed in traditional characters", traditional,
           measure(runs, [&] { step(index, indexsql::titleFilter(gbk::encode(u"静夜"))); }));
    const Stats fillsTheList =
        measure(runs, keystroke(QStringLiteral("春"), QStringLiteral("春日")));
    report("title-filter keystroke 春日, a result that fills the list (" + rowsRead() + ")",
           fillsTheList,
           measure(runs, [&] { step(index, indexsql::titleFilter(gbk::encode(u"春日"))); }));
    {
        QElapsedTimer first;
        first.start();
        SimplifiedInput fresh;
        fresh.fold(QStringLiteral("靜"));
        const double made = first.nsecsElapsed() / 1e6;
        const Stats folding = measure(runs, [&] {
            for (int i = 0; i < 100; ++i)
                fresh.fold(QStringLiteral("靜夜思"));
        });
        // The characters the catalogue holds, read once at the first fold that changes one.
        const Stats characters =
            measure(runs, [&] { readCatalogueCharacters(ownIndex, ownContent); });
        std::printf(
            "\nfolding to simplified characters: the converter made on first use %.1f ms; "
            "then one fold of 靜夜思 %.3f ms (median of %d × 100); the catalogue's characters "
            "read once, at the first fold that changes a character: %.1f ms (median of %d)\n\n",
            made, folding.median / 100, runs, characters.median, runs);
    }

    std::printf("| action | through the handlers, ms median (min–max) | bare statements, ms median "
                "(min–max) | ratio | within 1.5 × bare + 5 ms |\n");
    std::printf("|---|---|---|---|---|\n");
    const QByteArray id = [&] {
        Query q(ownIndex);
        q.setSql(indexsql::titleFilter(gbk::encode(u"静夜思")));
        q.open();
        return q.fieldByName("id");
    }();
    // The work's row in 浏览全部, which shows it at a click.
    showPageQuietly(w, 2);
    int workRow = 0;
    {
        ListModel *works = c.allWorksGrid->listModel();
        works->fetchAll();
        while (workRow < works->rowCount() && works->rawValue(workRow, 0) != id)
            ++workRow;
    }
    // What showing the poem asks of the databases.
    const auto bareDisplay = [&] {
        step(index, indexsql::displayRequest(id));
        step(content, indexsql::displayRequest(id));
        step(index, indexsql::poetRow(gbk::encode(u"李白")));
    };
    report("show a poem with highlight 明月",
           measure(runs,
                   [&] {
                       c.poemPane->setHighlightTerm(QStringLiteral("明月"));
                       clickRow(c.allWorksGrid, workRow);
                       settle();
                   }),
           measure(runs, bareDisplay));

    // The same in the reading mode: pinyin, tones and the pattern check; the first display
    // loads the reading tables and the catalogue's tones of characters. A catalogue built
    // before the tones were kept has no reading mode: the window would say so in a box that
    // waits for a click.
    if (!tonetables::present(ownContent)) {
        std::printf("\nthe reading mode: skipped, this catalogue has no tone tables (built "
                    "before they were kept; build it again with sici-build)\n\n");
    } else {
        QAction *reading = Controls::find<QAction>(c.poemGroup, "readingModeAction");
        reading->trigger();
        QElapsedTimer first;
        first.start();
        clickRow(c.allWorksGrid, workRow);
        settle();
        const double firstShow = first.nsecsElapsed() / 1e6;
        report("show a poem in the reading mode, highlight 明月",
               measure(runs,
                       [&] {
                           clickRow(c.allWorksGrid, workRow);
                           settle();
                       }),
               measure(runs, bareDisplay));
        // A long poem: 白居易's 长恨歌, 120 lines.
        const QByteArray longId = [&] {
            Query q(ownIndex);
            q.setSql(indexsql::titleFilter(gbk::encode(u"长恨歌")));
            q.open();
            return q.fieldByName("id");
        }();
        int longRow = 0;
        ListModel *works = c.allWorksGrid->listModel();
        while (longRow < works->rowCount() && works->rawValue(longRow, 0) != longId)
            ++longRow;
        if (longRow < works->rowCount()) {
            report("show 长恨歌 in the reading mode",
                   measure(runs,
                           [&] {
                               clickRow(c.allWorksGrid, longRow);
                               settle();
                           }),
                   measure(runs, [&] { step(content, indexsql::displayRequest(longId)); }));
        }
        reading->trigger();
        std::printf("\nthe first poem shown in the reading mode (reading tables and the tones of "
                    "characters read): %.1f ms\n\n",
                    firstShow);
    }

    // Ctrl+End in 浏览全部: every row read and the last one current, on a window opened
    // afresh each run (only the first rows read).
    int reached = 0;
    const Stats toTheEnd = measureOnNewWindow(runs, [&](MainWindow &fresh) {
        const Controls f(fresh);
        f.listTabs->setCurrentIndex(2);
        f.allWorksGrid->setFocus();
        settle();
        f.allWorksGrid->setCurrentIndex(f.allWorksGrid->model()->index(0, 1));
        QTest::keyClick(f.allWorksGrid, Qt::Key_End, Qt::ControlModifier);
        settle();
        reached = f.allWorksGrid->currentIndex().row() + 1;
    });
    // The list itself, on a catalogue of the benchmark's own opened as the reader opens
    // its own: opened again, and read to its end without a view.
    Catalogue own;
    own.openContent();
    own.openIndex();
    Query &allWorks = own.list(Catalogue::List::AllWorks);
    const Stats reopen = measure(runs, [&] {
        allWorks.close();
        allWorks.open();
    });
    const Stats readOnly = measure(runs, [&] {
        allWorks.close();
        allWorks.open();
        while (!allWorks.allRowsRead())
            allWorks.fetchBlock();
    });
    std::printf("\nreading every row of 浏览全部 without the view: median %.1f ms\n",
                readOnly.median);
    std::printf("\nCtrl+End in 浏览全部 to row %d, on a window just opened: median %.1f ms "
                "(%.1f–%.1f); opening the list again: %.2f ms\n",
                reached, toTheEnd.median, toTheEnd.min, toTheEnd.max, reopen.median);
    // Typing a title in 浏览全部 that no work has: every row is read and looked at; on a
    // window opened afresh each run.
    {
        const Stats typedMiss = measureOnNewWindow(runs, [&](MainWindow &fresh) {
            const Controls f(fresh);
            f.listTabs->setCurrentIndex(2);
            f.allWorksGrid->setFocus();
            settle();
            QInputMethodEvent typed(QString(), {});
            typed.setCommitString(QStringLiteral("𠀀𠀀"));
            QApplication::sendEvent(f.allWorksGrid, &typed);
            settle();
        });
        std::printf("typing a title no work has in 浏览全部 (every row read): median %.1f ms "
                    "(%.1f–%.1f)\n",
                    typedMiss.median, typedMiss.min, typedMiss.max);
    }
    // The benchmark's window again, 浏览全部 in front.
    w.activateWindow();
    c.listTabs->setCurrentIndex(2);
    settle();

    // The user's own data: a store of 10,000 favourites and 1,000 poems read, then a
    // favourite added to it (Ctrl+D on the poem shown) and the 收藏 page brought to the front.
    {
        UserStore store(UserStore::defaultPath());
        QList<UserStore::Entry> entries;
        for (qint64 n = 1; n <= 11000; ++n)
            entries.append({{n, "t" + QByteArray::number(n), "a", "d", "l"},
                            n <= 10000 ? QStringLiteral("我的收藏") : QString(),
                            1700000000000 + n});
        store.merge(entries);
    }
    clickRow(c.allWorksGrid, workRow); // the store opens at the first poem shown
    settle();
    QAction *favourite = Controls::find<QAction>(&w, "favouriteAction");
    QList<double> adds;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        favourite->trigger(); // adds
        adds.append(timer.nsecsElapsed() / 1e6);
        favourite->trigger(); // removes, unmeasured
    }
    std::sort(adds.begin(), adds.end());
    const Stats page = measure(runs, [&] {
        showPageQuietly(w, 2);
        c.listTabs->setCurrentIndex(3); // 收藏: its lists read afresh
        settle();
    });
    std::printf("\nadding a favourite (Ctrl+D) to a store of 10,000: median %.2f ms (%.2f–%.2f)\n"
                "bringing the 收藏 page with 10,000 favourites and 1,000 read to the front: "
                "median %.2f ms (%.2f–%.2f)\n",
                adds[adds.size() / 2], adds.first(), adds.last(), page.median, page.min, page.max);

    // An import of 100,000 history entries of the catalogue's poems (a file of about 30 MB)
    // through the 收藏 page's menu, into that store: from the file chosen to the box that says
    // what was added. The history keeps the newest 1,000.
    {
        const int entries = 100000;
        QList<UserStore::Entry> history;
        Query works(ownIndex);
        works.setSql("select id, tm, zz from sici order by id limit " +
                     QByteArray::number(entries));
        works.open();
        for (qint64 n = 0; !works.eof(); works.next(), ++n)
            history.append({{works.fieldByName("id").toLongLong(),
                             works.fieldByName("tm"),
                             works.fieldByName("zz"),
                             {},
                             {}},
                            QString(),
                            1700000000000 + n * 1000});
        const QString path = QDir::current().filePath(QStringLiteral("history.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(exchange::toJson(history, {})) < 0)
            return 1;
        file.close();
        showPageQuietly(w, 2);
        c.listTabs->setCurrentIndex(3);
        settle();
        QList<double> imports;
        QString said;
        for (int i = 0; i < std::min(runs, 5); ++i) {
            QElapsedTimer timer;
            QTimer answer;
            answer.setInterval(1);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
                    timer.start();
                    QMetaObject::invokeMethod(dialog, "accept");
                } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    imports.append(timer.nsecsElapsed() / 1e6);
                    if (said.isEmpty())
                        said = box->text();
                    box->accept();
                }
            });
            answer.start();
            Controls::find<QAction>(&w, "importAction")->trigger();
        }
        std::sort(imports.begin(), imports.end());
        std::printf(
            "\nimporting %d history entries (%.1f MB) through the 收藏 page: median %.0f ms "
            "(%.0f–%.0f); the first run said: %s\n",
            static_cast<int>(history.size()), QFileInfo(path).size() / 1e6,
            imports[imports.size() / 2], imports.first(), imports.last(),
            said.toUtf8().constData());
    }

    // On paper and as a picture: the work with the most text (poem and sections), and 静夜思.
    {
        Query longest(ownContent);
        longest.setSql("select id from sici order by length(nr) + length(zs) + length(yw) + "
                       "length(jx) desc limit 1");
        longest.open();
        const Poem full = *readerOf(w).poem(longest.fieldByName("id").toLongLong());
        const QString pdf = QDir::current().filePath(QStringLiteral("bench.pdf"));
        const Stats printing = measure(runs, [&] { poemprint::writePdf(full, pdf); });
        const card::Text text = card::textOf(full.title, full.author, full.dynasty, full.text);
        const Stats drawing = measure(runs, [&] { card::render(text, false); });
        std::printf(
            "\nthe work with the most text (%s, %lld bytes): a PDF of it with all its "
            "sections median %.1f ms (%.1f–%.1f), %lld bytes; its card median %.1f ms "
            "(%.1f–%.1f)\n",
            full.title.toUtf8().constData(),
            static_cast<long long>(
                gbk::encode(full.text + full.notes + full.translation + full.appreciation).size()),
            printing.median, printing.min, printing.max,
            static_cast<long long>(QFileInfo(pdf).size()), drawing.median, drawing.min,
            drawing.max);
        const Poem quatrain = *readerOf(w).poem(id.toLongLong());
        const card::Text small =
            card::textOf(quatrain.title, quatrain.author, quatrain.dynasty, quatrain.text);
        const Stats smallCard = measure(runs, [&] { card::render(small, false); });
        std::printf("the card of 静夜思: median %.1f ms (%.1f–%.1f)\n", smallCard.median,
                    smallCard.min, smallCard.max);
    }
    return 0;
}
