// sici-bench-cipu: how many of a catalogue's ci get a tune and a pattern, the commonest
// titles that get none, a list of well-known ci with their tune, pattern and departures,
// the time the fit takes, and the time the reading mode takes to read a ci, find its
// pattern and lay it out.
//   QT_QPA_PLATFORM=offscreen sici-bench-cipu CATALOGUE_DIR [FAMOUS_LIST]
// FAMOUS_LIST: one ci a line, "title<TAB>author" (bench/cipu/famous.txt).
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/statement.h"
#include "pinyin/analysis.h"
#include "pinyin/cipuanalysis.h"
#include "pinyin/cipufit.h"
#include "service/catalogue.h"
#include "service/reader.h"
#include "service/tuneworks.h"
#include "view/poemtext.h"
#include "view/readingpage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace {

// One ci put together from two databases: id, title and author come from the index, the text from
// the content file. The text stays empty when the content has no row for the id.
struct Ci {
    qint64 id;
    QString title, author, text;
};

// Works in two passes: the index picks the works whose `tc` is the ci genre, then one prepared
// statement fetches each text by id. Both connections must be open already. No order is asked for,
// so the list keeps the order in which SQLite hands out the rows.
std::vector<Ci> catalogueCi(Connection &index, Connection &content) {
    std::vector<Ci> out;
    Statement ci(index, "select id, tm, zz from sici where tc = ?");
    // The column holds GBK bytes, so the genre is encoded before it is compared; a UTF-8 or UTF-16
    // value would match nothing.
    ci.bind(1, gbk::encode(u"词"));
    while (ci.step())
        out.push_back(
            {ci.integer(0), gbk::decode(ci.bytes(1)), gbk::decode(ci.bytes(2)), QString()});
    Statement text(content, "select nr from sici where id = ?");
    for (Ci &each : out) {
        // A ci without a content row is kept, with its empty text, and so still counts in the
        // totals.
        if (text.bind(1, each.id).step())
            each.text = gbk::decode(text.bytes(0));
        // SQLite refuses a new binding on a statement that has been stepped and not reset, so the
        // next id needs this, whether or not a row was found.
        text.reset();
    }
    return out;
}

// A ci read as the reading mode reads it: its verse lines and their tones from the analysis
// (the rhyme book and the readings, else the catalogue's tones of characters).
analysis::Analysis analysed(const Ci &ci, const QHash<QChar, tone::Class> &table) {
    // The genre can be written out here because catalogueCi selects no other.
    return analysis::analyse({ci.id, ci.title, ci.author, QStringLiteral("词")},
                             analysis::linesOf(ci.text, {}, &table));
}

// Returns the verse and fills `tones` beside it, both from one analysis, which is then dropped.
// The vector is emptied first, so a caller may pass one that was used before.
cipu::Verse verseWithTones(const Ci &ci, const QHash<QChar, tone::Class> &table,
                           std::vector<tone::Class> &tones) {
    tones.clear();
    return cipuanalysis::verseOf(analysed(ci, table), ci.text, &tones);
}

// Cuts a title at the first middle dot, then at the first space, so that works to one tune are
// counted together: "念奴娇·赤壁怀古" gives "念奴娇". A title with neither comes back whole.
QString headOf(const QString &title) {
    return title.section(QChar(0x00B7), 0, 0).section(u' ', 0, 0);
}

// The map is ordered by name, so its entries are copied out as (count, name) pairs and sorted by
// count. Prints at most `n` of them, fewer when the map is smaller.
template <typename Map> void printCommonest(const char *what, const Map &counts, int n) {
    std::vector<std::pair<int, QString>> sorted;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        sorted.emplace_back(it->second, it->first);
    // Larger counts come first and equal counts go by name, which keeps the output the same from
    // run to run: b 7, a 7, c 9 prints as c, a, b.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::printf("%s:", what);
    for (int i = 0; i < n && i < int(sorted.size()); ++i)
        std::printf(" %s %d%s", qPrintable(sorted[size_t(i)].second), sorted[size_t(i)].first,
                    i + 1 < n && i + 1 < int(sorted.size()) ? "," : "");
    std::printf("\n");
}

// An empty whole gives 0 instead of a division by zero. The 100.0 makes the arithmetic floating
// point: 1 of 8 is 12.5.
double percent(int part, int whole) {
    return whole ? 100.0 * part / whole : 0;
}

} // namespace

int main(int argc, char **argv) {
    // A QApplication, not a QCoreApplication, because the pages below are laid out with fonts.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: sici-bench-cipu CATALOGUE_DIR [FAMOUS_LIST]\n");
        return 2;
    }
    // Made absolute before the working directory changes; a relative path would otherwise be
    // looked for inside the catalogue folder.
    const QString famousList =
        argc > 2 ? QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2])) : QString();
    // The database names below are relative, so this has to come before anything is opened.
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    QElapsedTimer timer;
    timer.start();
    const cipu::Tables &tables = cipu::builtIn();
    std::printf("tables: %zu tunes, %zu patterns, read in %.1f ms\n", tables.tunes.size(),
                tables.patterns.size(), timer.nsecsElapsed() / 1e6);

    Catalogue catalogue;
    catalogue.openContent();
    catalogue.openIndex();
    const QHash<QChar, tone::Class> &characterTones = catalogue.characterTones();
    // Connections of this benchmark's own beside the reader's, for the statements it runs.
    Connection index(QStringLiteral("sici.idb"));
    // The key has to be in place before the index is opened; the content file is opened without
    // one.
    index.setEncryptionKey(QByteArray(buildconfig::catalogueKey));
    index.open();
    Connection content(QStringLiteral("sici.dbf"));
    content.open();
    const std::vector<Ci> all = catalogueCi(index, content);

    // `matched` and `near` are parts of `tuned`, and what remains had no pattern at all: 100
    // tuned, 80 matched and 15 near leave 5. `exactCuts` counts within `matched`, `byAlias` within
    // `tuned`.
    int tuned = 0, matched = 0, near = 0, exactCuts = 0, byAlias = 0;
    std::map<QString, int> noTune, noPattern;
    std::vector<double> fitTimes;
    // Two ratios: `departures` of `known` from the bare fit, `shown` of `shownOf` from the fields
    // the reading displays.
    long departures = 0, known = 0, shown = 0, shownOf = 0;
    for (const Ci &ci : all) {
        std::vector<tone::Class> tones;
        const cipu::Verse verse = verseWithTones(ci, characterTones, tones);
        QElapsedTimer one;
        // Started after the analysis, so only the tune lookup and the fit are timed.
        one.start();
        const cipu::Tune *tune = cipu::tuneOfTitle(ci.title, tables);
        // Called even when no tune was found, so `fitTimes` has one entry for each ci.
        const cipu::Fit fit = cipu::fit(tune, verse, tones, tables);
        fitTimes.push_back(one.nsecsElapsed() / 1e6);
        if (!tune) {
            ++noTune[headOf(ci.title)];
            continue;
        }
        ++tuned;
        // When none of the tune's own names occurs anywhere in the title, the tune must have been
        // found by another name.
        bool byBookName = false;
        for (const QString &name : tune->names)
            byBookName = byBookName || ci.title.contains(name);
        byAlias += byBookName ? 0 : 1;
        // As the reading shows them: the fit with the rhyme book's tones at the rhyme places,
        // which are read in the rhyme's tone.
        analysis::Analysis work = analysed(ci, characterTones);
        const cipuanalysis::Fields fields =
            cipuanalysis::fieldsOf(work, QStringLiteral("词"), ci.text);
        // Both sides of the ratio are added only when a pattern was found, so they cover the same
        // ci.
        if (fields.pattern) {
            shown += fields.departures;
            for (const analysis::Line &line : work.lines)
                shownOf += std::count_if(
                    line.chars.begin(), line.chars.end(),
                    [](const analysis::Char &c) { return c.tone != tone::Class::Unknown; });
        }
        if (fit.kind == cipu::Fit::Kind::Matched) {
            ++matched;
            exactCuts += fit.cutDifferences == 0 ? 1 : 0;
            departures += fit.departures;
            known += std::count_if(tones.begin(), tones.end(),
                                   [](tone::Class t) { return t != tone::Class::Unknown; });
        } else {
            // Near fits are also entered in `noPattern`, so the list printed from it covers more
            // than the ci counted as "none".
            near += fit.kind == cipu::Fit::Kind::Near ? 1 : 0;
            ++noPattern[tune->name()];
        }
    }
    std::printf("ci: %zu; a tune found: %d (%.1f%%; %d by another name the data set gives); "
                "none: %zu\n",
                all.size(), tuned, percent(tuned, int(all.size())), byAlias,
                all.size() - size_t(tuned));
    std::printf("of those with a tune: a pattern of their length %d (%.1f%%; sentences cut as "
                "the pattern's: %d), a character more or fewer against the nearest %d, none %d\n",
                matched, percent(matched, tuned), exactCuts, near, tuned - matched - near);
    std::printf("departures: %ld of %ld characters of known tone in the matched ci (%.1f%%); "
                "as the reading shows them, %ld of %ld (%.1f%%)\n",
                departures, known, percent(int(departures), int(known)), shown, shownOf,
                percent(int(shown), int(shownOf)));
    printCommonest("commonest titles without a tune", noTune, 20);
    printCommonest("commonest tunes without a pattern of the ci's length", noPattern, 15);

    // Sorted, the times give the percentiles by index: of 200, the median is at 100, the 99th at
    // 198 and the maximum at 199.
    std::sort(fitTimes.begin(), fitTimes.end());
    std::printf("tune and pattern of one ci (its verse and tones read): median %.3f ms, 99th %.3f "
                "ms, max %.3f ms\n",
                fitTimes[fitTimes.size() / 2], fitTimes[fitTimes.size() * 99 / 100],
                fitTimes.back());

    // The reading mode's page of a ci, every 40th of the catalogue: read (readings, tones),
    // its tune and pattern found, laid out in a view 700 pixels wide.
    std::vector<double> pageTimes, fillTimes;
    QFont font;
    // A size in pixels keeps the layout independent of the screen's resolution.
    font.setPixelSize(16);
    Reader reader;
    reader.openIndex();
    // The first page reads the reading tables; it is timed apart.
    double firstPage = -1;
    // Takes indexes 0, 40, 80 and so on: 1000 ci give 25 pages, of which the first is timed apart
    // and 24 enter the medians.
    for (size_t k = 0; k < all.size(); k += 40) {
        const std::optional<Poem> poem = reader.poem(all[k].id);
        if (!poem)
            continue;
        // Looked up before the timer starts, so the cost of fetching the work's tones is not in
        // the page's time.
        const tone::CatalogueTones tones{catalogue.workTones(poem->id), &characterTones};
        QElapsedTimer one;
        one.start();
        const readingpage::Page page(*poem, tones, QString());
        pageTimes.push_back(one.nsecsElapsed() / 1e6);
        // A new document for each page, made before the timer restarts, so that its construction
        // is not counted as layout.
        QTextDocument document;
        one.restart();
        page.fill(document, 700, font);
        fillTimes.push_back(one.nsecsElapsed() / 1e6);
        // The negative start value marks that no page has been timed yet. The first page's times
        // are taken out again, as they would distort the maximum.
        if (firstPage < 0) {
            firstPage = pageTimes.back() + fillTimes.back();
            pageTimes.pop_back();
            fillTimes.pop_back();
        }
    }
    // Each list is sorted by itself, so equal indexes no longer mean the same ci. The sum of the
    // two maxima is therefore an upper bound: 9 ms to read one ci and 5 ms to lay out another give
    // 14, though no single page took that long.
    for (auto *times : {&pageTimes, &fillTimes})
        std::sort(times->begin(), times->end());
    std::printf("reading page of a ci (%zu ci): read and fitted, median %.2f ms, 99th %.2f ms; "
                "laid out, median %.2f ms, 99th %.2f ms; together at most %.2f ms (the first, "
                "which reads the reading tables, %.1f ms)\n",
                pageTimes.size(), pageTimes[pageTimes.size() / 2],
                pageTimes[pageTimes.size() * 99 / 100], fillTimes[fillTimes.size() / 2],
                fillTimes[fillTimes.size() * 99 / 100], pageTimes.back() + fillTimes.back(),
                firstPage);

    // 本调作品: the catalogue's ci of a few tunes, and the time the list takes to find.
    for (const char16_t *name : {u"念奴娇", u"浣溪沙", u"水调歌头", u"浪淘沙令", u"雨霖铃"}) {
        // A name added to this list must be one the tables know, since the tune is dereferenced
        // below.
        const cipu::Tune *tune = tables.tuneNamed(QString::fromUtf16(name));
        QElapsedTimer one;
        one.start();
        const std::vector<qint64> ids = tuneworks::find(index, content, *tune);
        std::printf("本调作品 %s: %zu ci, found in %.1f ms\n", qPrintable(tune->name()), ids.size(),
                    one.nsecsElapsed() / 1e6);
    }

    if (famousList.isEmpty())
        return 0;
    QFile list(famousList);
    if (!list.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(famousList));
        return 1;
    }
    std::printf("\nwell-known ci:\n");
    for (const QByteArray &bytes : list.readAll().split('\n')) {
        // Trimming also takes off the carriage return of a file with Windows line ends.
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString title = line.section(u'\t', 0, 0), author = line.section(u'\t', 1, 1);
        // Title and author must both match exactly; of several such works the first in the list is
        // taken.
        const auto ci = std::find_if(all.begin(), all.end(), [&](const Ci &c) {
            return c.title == title && c.author == author;
        });
        if (ci == all.end()) {
            std::printf("%s %s: not in the catalogue\n", qPrintable(title), qPrintable(author));
            continue;
        }
        std::vector<tone::Class> tones;
        const cipu::Verse verse = verseWithTones(*ci, characterTones, tones);
        const cipu::Fit fit = cipu::fit(cipu::tuneOfTitle(ci->title, tables), verse, tones, tables);
        QString where;
        // Lists each departure as its place counted from 1, the character, and the pattern's sign
        // in brackets: index 4 is printed as 5. Without departures the string stays empty and the
        // pattern is not touched.
        for (int i = 0; i < int(fit.departs.size()); ++i)
            if (fit.departs[size_t(i)])
                where += QStringLiteral(" %1%2(%3)")
                             .arg(i + 1)
                             .arg(verse.characters[i])
                             .arg(fit.pattern->signs[i]);
        // The example's opening characters show which pattern was chosen; a fit without a pattern
        // adds nothing.
        const QString example = fit.pattern
                                    ? QStringLiteral(" (例：%1…)").arg(fit.pattern->example.left(8))
                                    : QString();
        std::printf("%s %s [%d]: %s%s%s\n", qPrintable(title), qPrintable(author), int(ci->id),
                    qPrintable(cipu::summary(fit, verse, tables)), qPrintable(example),
                    qPrintable(where));
    }
    return 0;
}
