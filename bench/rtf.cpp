// sici-bench-rtf: loading an RTF readme into a poem view on screen, by file size. Each
// case doubles the file; the time should double with it, not grow faster. Then plain
// text up to 10 MB, which is shown up to the readme's limit, and plain text without a
// line break, until the view has painted it.
//   QT_QPA_PLATFORM=offscreen sici-bench-rtf [RUNS]
#include "bench/timing.h"
#include "view/readme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

// Runs of alternating bold and plain text, as a formatted readme has them.
QByteArray formattedRuns(qsizetype bytes) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936 ";
    while (rtf.size() < bytes)
        rtf += "\\b x\\b0 y";
    return rtf + '}';
}

// The same runs with a blank between them, so that lines can break between words.
QByteArray formattedWords(qsizetype bytes) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936 ";
    while (rtf.size() < bytes)
        rtf += "\\b x\\b0  y";
    return rtf + '}';
}

QByteArray formattedParagraphs(qsizetype bytes) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936 ";
    while (rtf.size() < bytes)
        rtf += QByteArray("\\b x\\b0 y").repeated(20) + "\\par ";
    return rtf + '}';
}

QByteArray nestedGroups(qsizetype bytes) {
    QByteArray rtf = "{\\rtf1 ";
    while (rtf.size() < bytes)
        rtf += "{\\b x";
    return rtf;
}

double loadMs(QTextEdit &view, const QString &path) {
    QElapsedTimer timer;
    timer.start();
    view.clear();
    loadReadme(view, path);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir dir;
    QTextEdit view;
    view.setReadOnly(true);
    view.resize(499, 432);
    view.show();
    const QString path = dir.filePath(QStringLiteral("readme.txt"));
    std::printf("median of %d runs\n", runs);
    for (const auto &[name, make] :
         {std::pair{"formatted runs", &formattedRuns}, std::pair{"runs as words", &formattedWords},
          std::pair{"in paragraphs", &formattedParagraphs},
          std::pair{"nested groups", &nestedGroups}}) {
        for (const qsizetype kib : {9, 18, 36, 144}) { // half KiB: 4.5, 9, 18 and 72 KiB
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(make(kib * 1024 / 2));
            file.close();
            std::vector<double> ms;
            for (int i = 0; i < runs; ++i)
                ms.push_back(loadMs(view, path));
            std::sort(ms.begin(), ms.end());
            std::printf("%-15s %6.1f KiB  %9.1f ms\n", name, kib / 2.0, ms[ms.size() / 2]);
            std::fflush(stdout);
        }
    }

    // Plain text of short lines, up to 10 MB: shown up to the readme's limit, so the time
    // stops growing there.
    for (const qsizetype mib : {1, 2, 10}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray line = "a line of a long plain readme\n";
        for (qsizetype written = 0; written < mib * 1024 * 1024; written += line.size())
            file.write(line);
        file.close();
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i)
            ms.push_back(loadMs(view, path));
        std::sort(ms.begin(), ms.end());
        std::printf("%-15s %6lld MiB  %9.1f ms\n", "plain lines", static_cast<long long>(mib),
                    ms[ms.size() / 2]);
        std::fflush(stdout);
    }

    // One line without a break, laid out and painted: a line is laid out in a time that
    // grows faster than its length, so what the view is given decides when it shows.
    const QByteArray ink = QByteArray("\xc4\xab"); // 墨 in GBK
    for (const auto &[name, unit, kib] : {std::tuple{"one line of a", QByteArray("a"), 300},
                                          std::tuple{"one line of a", QByteArray("a"), 1024},
                                          std::tuple{"one line of NUL", QByteArray(1, '\0'), 1024},
                                          std::tuple{"one line of 墨", ink, 1024}}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(unit.repeated(kib * 1024 / unit.size()));
        file.close();
        const Stats shown = measure(runs, [&] {
            view.clear();
            loadReadme(view, path);
            view.viewport()->repaint();
            QApplication::processEvents();
        });
        std::printf("%-15s %6d KiB  %9.1f ms\n", name, kib, shown.median);
        std::fflush(stdout);
    }
    return 0;
}
