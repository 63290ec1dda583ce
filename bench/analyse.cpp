// sici-bench-analyse: `molan --analyse ID` on a copy of a catalogue folder, a fresh process
// each run, from its start to its exit (the median of the runs); and in this process the
// work's first reading, which loads what it reads, against the same reading again. MOLAN is
// the program to start, the one built beside the bench unless given (another build's, to
// set two side by side).
//   sici-bench-analyse CATALOGUE_DIR [ID] [RUNS] [MOLAN]
#include "bench/timing.h"
#include "bench/workcopy.h"
#include "pinyin/reading.h"
#include "service/reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sici-bench-analyse CATALOGUE_DIR [ID] [RUNS] [MOLAN]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString id = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("1");
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 21;
    const QString molanPath =
        QFileInfo(argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral(MOLAN_PATH))
            .absoluteFilePath();
    const QTemporaryDir work;
    if (!enterWorkCopy(QString::fromLocal8Bit(argv[1]), work))
        return 1;

    // One start first, unmeasured, so that every run finds the files in the cache.
    QList<double> ms;
    for (int run = 0; run <= runs; ++run) {
        QProcess molan;
        molan.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        molan.start(molanPath, {QStringLiteral("--analyse"), id});
        if (!molan.waitForFinished(60000) || molan.exitCode() != 0) {
            std::fprintf(stderr, "molan --analyse %s failed\n", qPrintable(id));
            return 1;
        }
        if (run > 0)
            ms.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s --analyse %s, process start included, %d runs: median %.1f ms (%.1f to "
                "%.1f)\n",
                qPrintable(molanPath), qPrintable(id), runs, ms[ms.size() / 2], ms.first(),
                ms.last());

    Reader reader;
    reader.openIndex();
    const std::optional<Poem> poem = reader.poem(id.toLongLong());
    if (!poem) {
        std::fprintf(stderr, "no work %s in the catalogue\n", qPrintable(id));
        return 1;
    }
    const tone::CatalogueTones tones = reader.tonesOf(*poem).value_or(tone::CatalogueTones{});
    const auto readIt = [&] {
        const reading::Reading read =
            reading::read(poem->text, {poem->id, poem->title, poem->author, poem->genre, tones});
        if (read.verse.lines.empty())
            std::fprintf(stderr, "no lines read\n");
    };
    QElapsedTimer first;
    first.start();
    readIt();
    const double firstMs = first.nsecsElapsed() / 1e6;
    const Stats again = measure(runs, readIt);
    std::printf("its reading in this process: the first %.1f ms, then median %.2f ms\n", firstMs,
                again.median);
    return 0;
}
