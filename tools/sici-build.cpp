// sici-build: writes the reader's catalogue (sici.idb, sici.dbf) from the open
// chinese-poetry data set.
#include "base/gbk.h"
#include "buildconfig.h"
#include "tools/builder/build.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: sici-build DIST_DIR OUT_DIR [--corpus full|default] [--key KEY] "
                 "[--limit N] [--scale N]\n"
                 "  DIST_DIR  the dist/ folder of the chinese-poetry package\n"
                 "  OUT_DIR   where sici.idb, sici.dbf and readme.txt are written\n"
                 "  --corpus  full (unless told otherwise): every work of the collections\n"
                 "            read (about 340,000); default: 104,862 works, the Song poems\n"
                 "            up to that total\n"
                 "  --limit N at most N works (a whole number from 1)\n"
                 "  --scale N every work N times over, with new ids (for benchmarks)\n");
}

// One line that is drawn over again: the collection read and how far, then each table.
void drawStep(const BuildStep &step) {
    const QByteArray what = step.what.toUtf8();
    if (step.file > 0)
        std::fprintf(stderr, "\rreading %s: file %lld of %lld, %zu works\033[K", what.constData(),
                     static_cast<long long>(step.file), static_cast<long long>(step.files),
                     step.works);
    else
        std::fprintf(stderr, "\rwriting %s (%zu works)\033[K", what.constData(), step.works);
    std::fflush(stderr);
}

long long count(qint64 n) {
    return static_cast<long long>(n);
}

// One row of a table: the name padded to 12 terminal columns (a Chinese character takes
// two), then the number.
void printRow(const QString &name, qint64 n) {
    int columns = 0;
    for (const QChar c : name)
        columns += c.unicode() >= 0x2E80 ? 2 : 1;
    std::printf("  %s%*s %7lld\n", name.toUtf8().constData(), std::max(0, 12 - columns), "",
                count(n));
}

void printTable(const char *heading, const QMap<QString, qint64> &counts) {
    std::printf("%s\n", heading);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        printRow(it.key().isEmpty() ? QStringLiteral("(none)") : it.key(), it.value());
}

void printSummary(const BuildSummary &summary) {
    std::printf("works: %lld\npoets: %lld\nbiographies: %lld\nreplaced characters: %lld\n"
                "repeated works left out: %lld\nentries without text left out: %lld\n",
                count(summary.works), count(summary.poets), count(summary.biographies),
                count(summary.replacedCharacters), count(summary.duplicates),
                count(summary.withoutText));
    std::printf("variant characters in their standard form: %lld (in %lld works, %lld "
                "biographies)\n",
                count(summary.standardisedCharacters), count(summary.standardisedWorks),
                count(summary.standardisedBiographies));
    std::printf("works with their tones: %lld\nworks whose tones do not match their text, "
                "kept without: %lld\n",
                count(summary.withTones), count(summary.tonesNotMatching));
    std::printf("entries of rank/ read: %lld\nworks with a fame figure: %lld\n",
                count(summary.rankEntries), count(summary.withFame));
    std::printf("poems in several texts: %lld, with %lld texts\n", count(summary.poemsWithTexts),
                count(summary.textsOfThesePoems));
    std::printf("works per collection\n");
    for (const auto &[name, works] : summary.worksPerCollection)
        printRow(name, works);
    printTable("works per dynasty", summary.worksPerDynasty);
    printTable("works per genre", summary.worksPerGenre);
    printTable("works per category", summary.worksPerCategory);
    printTable("poets per dynasty", summary.poetsPerDynasty);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QByteArray key = buildconfig::catalogueKey;
    BuildOptions options;
    std::size_t &limit = options.limit;
    int &scale = options.scale;
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--corpus") && i + 1 < args.size()) {
            if (args[i + 1] == QLatin1String("default")) {
                options.corpus = Corpus::Default;
            } else if (args[i + 1] != QLatin1String("full")) {
                usage();
                return 2;
            }
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--key") && i + 1 < args.size()) {
            key = args[i + 1].toUtf8();
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--scale") && i + 1 < args.size()) {
            scale = args[i + 1].toInt();
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--limit") && i + 1 < args.size()) {
            // Digits only: toULongLong alone reads "abc", "-1" and an overflow as 0, which
            // would build an empty catalogue over the old one.
            const QString value = args[i + 1];
            bool ok = !value.isEmpty() && std::all_of(value.cbegin(), value.cend(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            });
            limit = ok ? value.toULongLong(&ok) : 0;
            if (!ok || limit == 0) {
                usage();
                return 2;
            }
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.size() != 2 || key.isEmpty() || scale < 1 || scale > 64) {
        usage();
        return 2;
    }
    // The catalogue's text is GBK: without the codec every text would be written empty.
    if (!gbk::codecAvailable()) {
        std::fprintf(stderr, "sici-build: %s\n", gbk::codecMissingMessage().toUtf8().constData());
        return 1;
    }
    const bool terminal = isatty(fileno(stderr));
    QElapsedTimer timer;
    timer.start();
    try {
        const BuildSummary summary =
            buildCatalogue(args[0], args[1], key, options, [terminal](const BuildStep &step) {
                if (terminal)
                    drawStep(step);
            });
        if (terminal)
            std::fprintf(stderr, "\r\033[K"); // the progress line goes
        printSummary(summary);
        std::printf("time: %.1f s\n", timer.elapsed() / 1000.0);
    } catch (const std::exception &e) {
        if (terminal)
            std::fprintf(stderr, "\r\033[K"); // the progress line goes
        std::fprintf(stderr, "sici-build: %s\n", e.what());
        return 1;
    }
    return 0;
}
