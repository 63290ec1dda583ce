// sici-bench-pinyin: how often the readings are right on well-known lines, for pinyin-pro
// alone (its readings recorded by bench/pinyin/pinyin-pro-baseline.mjs) and for the
// reader's annotator. Prints overall accuracy and accuracy on polyphonic characters (those
// with more than one reading in pinyin-pro's dictionary), then every line ours misreads.
//
//   sici-bench-pinyin [bench/pinyin]
#include "pinyin/annotator.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cstdio>

namespace {

struct Line {
    QString text;
    QStringList readings;
};

QList<Line> readLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sici-bench-pinyin: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    QList<Line> lines;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        lines.append(
            {fields.value(0), fields.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    }
    return lines;
}

struct Score {
    int right = 0, counted = 0, polyRight = 0, polyCounted = 0;
    void add(bool ok, bool polyphonic) {
        right += ok;
        ++counted;
        if (polyphonic) {
            polyRight += ok;
            ++polyCounted;
        }
    }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench/pinyin");
    const QList<Line> expected = readLines(dir + QStringLiteral("/lines.txt"));
    const QList<Line> baseline = readLines(dir + QStringLiteral("/pinyin-pro-readings.txt"));
    if (expected.size() != baseline.size()) {
        std::fprintf(stderr, "sici-bench-pinyin: the baseline does not match the lines; run "
                             "bench/pinyin/pinyin-pro-baseline.mjs again\n");
        return 1;
    }
    const pinyin::ReadingTables &tables = pinyin::builtInTables();
    const pinyin::Annotator &annotator = pinyin::Annotator::standard();
    Score ours, theirs;
    int verseLines = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Line &e = expected[i];
        QStringList mine;
        QList<char32_t> hans;
        for (const pinyin::Syllable &s : annotator.annotate(e.text)) {
            if (!s.reading.isEmpty()) {
                mine.append(s.reading);
                hans.append(pinyin::codePoints(s.character).first());
            }
        }
        verseLines += int(e.text.count(QRegularExpression(QStringLiteral("[，。？！；]"))));
        if (mine.size() != e.readings.size() || baseline[i].readings.size() != e.readings.size()) {
            std::fprintf(stderr, "sici-bench-pinyin: line %d does not align: %s\n", int(i + 1),
                         qPrintable(e.text));
            return 1;
        }
        QStringList wrong;
        for (qsizetype k = 0; k < e.readings.size(); ++k) {
            if (e.readings[k] == QLatin1String("*"))
                continue;
            const bool polyphonic = tables.readingsOf(hans[k]).size() > 1;
            ours.add(mine[k] == e.readings[k], polyphonic);
            theirs.add(baseline[i].readings[k] == e.readings[k], polyphonic);
            if (mine[k] != e.readings[k])
                wrong.append(QString::fromUcs4(&hans[k], 1) + QLatin1Char('=') + mine[k] +
                             QStringLiteral(" (") + e.readings[k] + QLatin1Char(')'));
        }
        if (!wrong.isEmpty())
            std::printf("misread: %s  %s\n", qPrintable(e.text), qPrintable(wrong.join(u' ')));
    }
    const auto pct = [](int a, int b) { return b ? 100.0 * a / b : 0.0; };
    std::printf("\n%lld entries, %d verse lines, %d characters scored, %d of them polyphonic\n",
                static_cast<long long>(expected.size()), verseLines, ours.counted,
                ours.polyCounted);
    std::printf("| | overall | polyphonic |\n|---|---:|---:|\n");
    std::printf("| pinyin-pro alone | %.2f%% (%d wrong) | %.2f%% (%d wrong) |\n",
                pct(theirs.right, theirs.counted), theirs.counted - theirs.right,
                pct(theirs.polyRight, theirs.polyCounted), theirs.polyCounted - theirs.polyRight);
    std::printf("| the reader | %.2f%% (%d wrong) | %.2f%% (%d wrong) |\n",
                pct(ours.right, ours.counted), ours.counted - ours.right,
                pct(ours.polyRight, ours.polyCounted), ours.polyCounted - ours.polyRight);
    return 0;
}
