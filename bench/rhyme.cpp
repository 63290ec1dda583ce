// sici-bench-rhyme: the tones, marks and rhymes of the reading mode over a whole catalogue.
// Prints the load time of the rhyme book; how often the tone classes agree with the rhyme
// book where it gives a character one class, for the data set's tones as the catalogue keeps
// them and for the classes the reader shows; the pattern marks and how many rest on a
// character of either tone; the share of regulated poems whose rhyme group is found; and,
// with --sample N, N marks drawn at random from the regulated verse of 杜甫, 王维, 李商隐,
// 杜牧 and 李白 to check by hand. --find TEXT lists the works whose title holds TEXT with
// their ids; --show lists the regulated poems without a group found.
//
//   sici-bench-rhyme CATALOGUE_DIR [--sample N [--seed S]] [--find TEXT] [--show]
#include "base/gbk.h"
#include "catalogue/tonetables.h"
#include "pinyin/analysis.h"
#include "pinyin/annotator.h"
#include "pinyin/tonepattern.h"
#include "pinyin/verseform.h"
#include "pinyin/versetone.h"
#include "service/catalogue.h"
#include "tests/common/sqliteseam.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace {

// Loads a whole catalogue into memory, runs the reading mode's analysis on each work and tallies
// the results against the rhyme book. main opens the catalogue first, because allWorks borrows the
// connections that opening it creates. allWorks joins three tables by id into Work records, and
// each record then goes through analysis::linesOf and analysis::analyse. The input lines and the
// analysed lines are walked in step with the same indexes, so the stored tones and the shown ones
// can be compared character by character. The small helpers turn the book's readings and today's
// readings into level or oblique answers for those tallies.
struct Work {
    qint64 id;
    QString title, author, genre;
    QString text;
    std::vector<tone::Class> tones;
};

// A byte that is neither the level nor the oblique sign becomes Unknown, which the agreement count
// leaves out.
tone::Class fromData(char t) {
    return t == tonetables::level     ? tone::Class::Level
           : t == tonetables::oblique ? tone::Class::Oblique
                                      : tone::Class::Unknown;
}

// Read beside the catalogue on its own connections (the tests' seam).
std::vector<Work> allWorks() {
    // Keyed by id, so the texts and tones read later find their work, and the works come out in id
    // order. That fixed order also lets a seed draw the same sample again.
    std::map<qint64, Work> works;
    sqlite3 *index = sqliteseam::oldestTo(QStringLiteral("sici.idb"));
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(index, "select id, tm, zz, tc from sici", -1, &stmt, nullptr);
    // Takes stmt by reference, since the statement is prepared before each use and the variable is
    // reused. A null column has zero bytes and gives an empty string.
    const auto text = [&stmt](int column) {
        return gbk::decode(
                   QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(stmt, column)),
                              sqlite3_column_bytes(stmt, column)))
            .trimmed();
    };
    // The index decides which works exist. Text and tones start empty and stay so for an id that
    // the two content tables lack.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        works[sqlite3_column_int64(stmt, 0)] = {
            sqlite3_column_int64(stmt, 0), text(1), text(2), text(3), {}, {}};
    sqlite3_finalize(stmt);
    sqlite3 *content = sqliteseam::oldestTo(QStringLiteral("sici.dbf"));
    sqlite3_prepare_v2(content, "select id, nr from sici", -1, &stmt, nullptr);
    // Rows whose id is not in the index are passed over. The text is kept as stored, without the
    // trimming the titles get, because it is later handed to linesOf together with its tones.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        if (auto it = works.find(sqlite3_column_int64(stmt, 0)); it != works.end())
            it->second.text =
                gbk::decode(QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(stmt, 1)),
                                       sqlite3_column_bytes(stmt, 1)));
    sqlite3_finalize(stmt);
    // One byte of sl stands for one tone class, so a value of 20 bytes appends 20 classes to the
    // work.
    sqlite3_prepare_v2(content, "select id, sl from strains", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        if (auto it = works.find(sqlite3_column_int64(stmt, 0)); it != works.end()) {
            const QByteArray kept(reinterpret_cast<const char *>(sqlite3_column_blob(stmt, 1)),
                                  sqlite3_column_bytes(stmt, 1));
            for (const char t : kept)
                it->second.tones.push_back(fromData(t));
        }
    sqlite3_finalize(stmt);
    // Moves the records out in the map's order; the map is left with emptied works and goes at the
    // return.
    std::vector<Work> out;
    for (auto &[id, work] : works)
        out.push_back(std::move(work));
    return out;
}

// The book's one class for a character, or none where it has both or lacks it.
std::optional<bool> bookLevel(const QString &character) {
    // Works on the code point, so a rare character stored as a surrogate pair is looked up as one.
    // An empty string gives code point 0 through value(0) instead of reading past the end.
    const QList<rhymebook::Reading> readings =
        rhymebook::RhymeBook::standard().readings(pinyin::codePoints(character).value(0));
    if (readings.isEmpty())
        return std::nullopt;
    // Each reading raises one of the two flags, and a tone other than Level counts as oblique. A
    // character with one level and one oblique reading raises both and gets no answer; one with
    // two level readings still answers true.
    bool level = false, oblique = false;
    for (const rhymebook::Reading &r : readings)
        (r.tone == rhymebook::BookTone::Level ? level : oblique) = true;
    if (level && oblique)
        return std::nullopt;
    // At least one reading was seen and not both classes, so a false level here means oblique.
    return level;
}

// Tells a character with both classes from one the book lacks, which bookLevel answers alike with
// nullopt. With no readings both flags stay down and the result is false.
bool twoClasses(const QString &character) {
    const QList<rhymebook::Reading> readings =
        rhymebook::RhymeBook::standard().readings(pinyin::codePoints(character).value(0));
    bool level = false, oblique = false;
    for (const rhymebook::Reading &r : readings)
        (r.tone == rhymebook::BookTone::Level ? level : oblique) = true;
    return level && oblique;
}

// Whether the character's readings today part its two tones (乘 chéng, shèng): then the
// reading shown set the tone its mark rests on. Else its other tone is a sense read alike
// today that the table does not list (知 zhì "wisdom", 不 fǒu), the commoner one taken.
bool partedToday(const QString &character) {
    // Today's tones 1 and 2 count as level, 3 and 4 as oblique, and another number raises neither
    // flag. For 乘, chéng has tone 2 and shèng tone 4, so both flags are up and the result is true.
    bool level = false, oblique = false;
    for (const QString &s :
         pinyin::builtInTables().readingsOf(pinyin::codePoints(character).value(0))) {
        const int t = pinyin::toneNumberOf(s);
        level = level || t == 1 || t == 2;
        oblique = oblique || t == 3 || t == 4;
    }
    return level && oblique;
}

// A share in per cent, with 0 for an empty total so that a catalogue without such characters still
// prints. Three of four gives 75.0.
double pct(qint64 a, qint64 b) {
    return b ? 100.0 * double(a) / double(b) : 0.0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: sici-bench-rhyme CATALOGUE_DIR [--sample N [--seed S]] "
                             "[--find TEXT] [--show]\n");
        return 2;
    }
    // value() past the end of the list gives an empty string, so --sample without a number turns
    // into 0 and draws nothing.
    const int sampleSize =
        args.contains(u"--sample"_qs) ? args.value(args.indexOf(u"--sample"_qs) + 1).toInt() : 0;
    // Without --seed the draw uses 36, so two plain runs over the same catalogue list the same
    // marks.
    const quint32 seed =
        args.contains(u"--seed"_qs) ? args.value(args.indexOf(u"--seed"_qs) + 1).toUInt() : 36;
    const QString find =
        args.contains(u"--find"_qs) ? args.value(args.indexOf(u"--find"_qs) + 1) : QString();
    const bool show = args.contains(u"--show"_qs);

    // The book is timed before anything else here asks for it, so loading done on first use falls
    // within this figure. A lookup moved above this point would hide that cost.
    QElapsedTimer timer;
    timer.start();
    const int bookCharacters = rhymebook::RhymeBook::standard().characterCount();
    const double bookMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    // Both results are dropped: the calls are made for their loading time, and so that the
    // analysis timed below finds the tables ready.
    versetone::SenseTable::standard();
    pinyin::builtInTables();
    const double tablesMs = timer.nsecsElapsed() / 1e6;
    std::printf("rhyme book: %d characters loaded in %.1f ms; the reading tables in %.1f ms\n",
                bookCharacters, bookMs, tablesMs);

    // The database files are opened by bare name, so the catalogue folder has to be the current
    // one first. A relative path used after this would be resolved inside it.
    QDir::setCurrent(args[1]);
    // The seam must be watching before the catalogue opens its files, since allWorks asks it for
    // those connections by file name.
    sqliteseam::watch();
    Catalogue catalogue;
    catalogue.openContent();
    catalogue.openIndex();
    // A reference into the catalogue, used by each linesOf call below, so the catalogue has to
    // stay alive until the sample is printed.
    const QHash<QChar, tone::Class> &characterTones = catalogue.characterTones();
    const std::vector<Work> works = allWorks();
    // The title search ends the run before any analysis; the load times have been printed by then.
    if (!find.isEmpty()) {
        for (const Work &w : works)
            if (w.title.contains(find))
                std::printf("%lld\t%s\t%s\t%s\n", static_cast<long long>(w.id), qPrintable(w.title),
                            qPrintable(w.author), qPrintable(w.genre));
        return 0;
    }

    // In the counters, old and data stand for the tones as stored, new and ours for the classes
    // the reader shows. Each agreement count has its own total, because the two sides leave out
    // different characters.
    qint64 dataAgree = 0, dataCounted = 0, oursAgree = 0, oursCounted = 0;
    qint64 oldMarks = 0, oldMarksTwoTone = 0, newMarks = 0, newMarksEither = 0, newMarksTwoTone = 0,
           newMarksParted = 0, checkedPoems = 0, poemsWithMarks = 0;
    qint64 regulatedPoems = 0, groupFound = 0, neighbour = 0, outOfGroup = 0;
    qint64 entering = 0, characters = 0;
    // Keeps just a place, not the analysed line. The pointer stays valid because works is const
    // and is not resized; line and position count from 0.
    struct Sampled {
        const Work *work;
        int line, position;
        QString rule;
    };
    std::vector<Sampled> pool;
    std::map<QString, int> twoToneMarks;
    qint64 eitherInPatterns = 0;         // 中 characters of regulated verse
    std::map<QString, int> eitherReread; // of them, read in the tone their place needs
    const QStringList poets = {u"杜甫"_qs, u"王维"_qs, u"李商隐"_qs, u"杜牧"_qs, u"李白"_qs};
    // Leaves out the table loading and the reading of the databases. The tallies inside the loop
    // are part of the time.
    timer.restart();
    for (const Work &w : works) {
        const std::vector<analysis::InputLine> lines =
            analysis::linesOf(w.text, w.tones, &characterTones);
        const analysis::Analysis a = analysis::analyse({w.id, w.title, w.author, w.genre}, lines);
        // Built with the same shape as a.lines, so the line and position of a mark found on the
        // stored tones also index the analysed characters.
        std::vector<std::vector<tone::Class>> oldTones;
        for (std::size_t i = 0; i < a.lines.size(); ++i) {
            oldTones.emplace_back();
            for (std::size_t k = 0; k < a.lines[i].chars.size(); ++k) {
                const analysis::Char &c = a.lines[i].chars[k];
                const tone::Class data = lines[i].chars[k].dataTone;
                oldTones.back().push_back(data);
                ++characters;
                entering += c.entering;
                const std::optional<bool> level = bookLevel(c.character);
                // Characters with both classes in the book, or absent from it, cannot settle who
                // is right and count for neither side.
                if (!level)
                    continue;
                // Unknown is left out of the total, so gaps in the stored tones do not lower their
                // agreement. A stored Level where the book says level adds one to both counters.
                if (data != tone::Class::Unknown) {
                    ++dataCounted;
                    dataAgree += (data == tone::Class::Level) == *level;
                }
                // Either and Unknown make no claim that the book could confirm, so they stay out
                // of the total.
                if (c.tone == tone::Class::Level || c.tone == tone::Class::Oblique) {
                    ++oursCounted;
                    oursAgree += (c.tone == tone::Class::Level) == *level;
                }
            }
        }
        if (verseform::keepsPatterns(w.genre)) {
            // Runs the pattern check on the stored tones alone, giving the figure that the
            // reader's own marks are compared with.
            for (const tonepattern::Mark &m : tonepattern::check(oldTones)) {
                ++oldMarks;
                oldMarksTwoTone +=
                    twoClasses(a.lines[size_t(m.line)].chars[size_t(m.position)].character);
            }
            checkedPoems += a.checked;
            poemsWithMarks += a.breaks > 0;
            for (std::size_t i = 0; i < a.lines.size(); ++i)
                for (std::size_t k = 0; k < a.lines[i].chars.size(); ++k) {
                    const analysis::Char &c = a.lines[i].chars[k];
                    if (c.tone == tone::Class::Either) {
                        ++eitherInPatterns;
                        // The input line still holds the reading from before the analysis, so a
                        // difference means the analysis chose another one to suit the place. The
                        // key joins character and reading, so two readings of one character are
                        // counted apart.
                        if (c.reading != lines[i].chars[k].reading)
                            ++eitherReread[c.character + QLatin1Char(' ') + c.reading];
                    }
                    if (c.breaks.isEmpty())
                        continue;
                    ++newMarks;
                    newMarksEither += c.tone == tone::Class::Either;
                    if (twoClasses(c.character)) {
                        ++newMarksTwoTone;
                        // Counted only within the two-tone marks, so the difference printed at the
                        // end, the marks on a sense read alike, cannot fall below zero.
                        newMarksParted += partedToday(c.character);
                        ++twoToneMarks[c.character + QLatin1Char(' ') + c.reading];
                    }
                    // The poets are matched by exact author name, and a poem gets here only if its
                    // genre keeps patterns.
                    if (poets.contains(w.author))
                        pool.push_back({&w, int(i), int(k), c.breaks});
                }
        }
        // A test of its own, separate from the pattern genres above: the long regulated forms
        // count here too, while fragments under four lines are left out.
        if (verseform::isRegulated(w.genre) && a.lines.size() >= 4) {
            ++regulatedPoems;
            groupFound += !a.rhymeGroup.isEmpty();
            if (a.rhymeGroup.isEmpty() && show)
                std::printf("no group: %lld %s %s %s\n", static_cast<long long>(w.id),
                            qPrintable(w.title), qPrintable(w.author),
                            qPrintable(w.text.left(40).replace(u'\n', u' ')));
            for (const analysis::Line &l : a.lines)
                if (l.rhyme) {
                    neighbour += l.rhyme->status == rhyme::Status::Neighbour;
                    outOfGroup += l.rhyme->status == rhyme::Status::OutOfGroup;
                }
        }
    }
    const double analyseS = timer.nsecsElapsed() / 1e9;
    std::printf("%zu works analysed in %.1f s (%.0f µs a work), %lld Han characters, %lld "
                "of them entering (入声)\n",
                works.size(), analyseS, 1e6 * analyseS / double(works.size()),
                static_cast<long long>(characters), static_cast<long long>(entering));
    std::printf("\ntone classes where the rhyme book gives one class:\n");
    std::printf("  the data set's tones: %.2f%% agree (%lld of %lld)\n",
                pct(dataAgree, dataCounted), static_cast<long long>(dataAgree),
                static_cast<long long>(dataCounted));
    std::printf("  the reader's:         %.2f%% agree (%lld of %lld)\n",
                pct(oursAgree, oursCounted), static_cast<long long>(oursAgree),
                static_cast<long long>(oursCounted));
    std::printf(
        "\npattern marks in 五绝, 七绝, 五律, 七律 (%lld poems checked, %lld with marks):\n",
        static_cast<long long>(checkedPoems), static_cast<long long>(poemsWithMarks));
    std::printf("  the data set's tones: %lld marks, %lld on a character of two tones\n",
                static_cast<long long>(oldMarks), static_cast<long long>(oldMarksTwoTone));
    std::printf("  the reader's:         %lld marks, %lld on a character of either tone (中), "
                "%lld on one of two tones in the book: %lld whose readings today part the two "
                "(the reading shown set it), %lld whose other tone is a rarer sense read alike\n",
                static_cast<long long>(newMarks), static_cast<long long>(newMarksEither),
                static_cast<long long>(newMarksTwoTone), static_cast<long long>(newMarksParted),
                static_cast<long long>(newMarksTwoTone - newMarksParted));
    int reread = 0;
    QString rereadList;
    for (const auto &[key, n] : eitherReread) {
        reread += n;
        rereadList += QStringLiteral(" %1 %2,").arg(key).arg(n);
    }
    std::printf("  characters of either tone (中): %lld, %d of them read in the tone their "
                "place needs:%s\n",
                static_cast<long long>(eitherInPatterns), reread, qPrintable(rereadList));
    // The count comes first in the pair, so sorting through reverse iterators puts the most marked
    // first, with equal counts in descending order of their text.
    std::vector<std::pair<int, QString>> byCount;
    for (const auto &[c, n] : twoToneMarks)
        byCount.emplace_back(n, c);
    std::sort(byCount.rbegin(), byCount.rend());
    std::printf("  the characters of two tones most marked:");
    for (std::size_t i = 0; i < byCount.size() && i < 40; ++i)
        std::printf(" %s %d,", qPrintable(byCount[i].second), byCount[i].first);
    std::printf("\n");
    std::printf("\nrhyme of regulated verse (五绝 … 七排, four lines or more): %lld poems, group "
                "found for %.2f%% (%lld); %lld first lines 借邻韵, %lld rhymes 出韵\n",
                static_cast<long long>(regulatedPoems), pct(groupFound, regulatedPoems),
                static_cast<long long>(groupFound), static_cast<long long>(neighbour),
                static_cast<long long>(outOfGroup));
    // An empty pool is passed over, since there would be no index to draw.
    if (sampleSize > 0 && !pool.empty()) {
        std::printf("\n%d marks drawn (seed %u) from %zu in the regulated verse of %s:\n",
                    sampleSize, seed, pool.size(), qPrintable(poets.join(u'、')));
        QRandomGenerator random(seed);
        for (int n = 0; n < sampleSize; ++n) {
            // Draws with replacement: one mark may turn up twice, and N may be larger than the
            // pool.
            const Sampled &s = pool[random.bounded(quint32(pool.size()))];
            // The work is analysed again from the same inputs, so the stored line and position
            // still fit. This spares keeping an analysis for each mark in the pool.
            const std::vector<analysis::InputLine> lines =
                analysis::linesOf(s.work->text, s.work->tones, &characterTones);
            const analysis::Analysis a = analysis::analyse(
                {s.work->id, s.work->title, s.work->author, s.work->genre}, lines);
            const analysis::Line &line = a.lines[size_t(s.line)];
            QString tones, readings;
            for (const analysis::Char &c : line.chars) {
                const QString t = tone::nameOf(c.tone);
                // A class without a name gets a placeholder, so that the row of tones shows a sign
                // for each character and the marked place can be counted off.
                tones += t.isEmpty() ? QStringLiteral("？") : t;
                readings += c.reading + QLatin1Char(' ');
            }
            std::printf("%3d. %lld %s（%s）line %d: %s  %s  [%s]  mark on %s (%s)\n", n + 1,
                        static_cast<long long>(s.work->id), qPrintable(s.work->title),
                        qPrintable(s.work->author), s.line + 1, qPrintable(line.text),
                        qPrintable(tones), qPrintable(readings.trimmed()),
                        qPrintable(line.chars[size_t(s.position)].character), qPrintable(s.rule));
        }
    }
    return 0;
}
