// sici-bench-marks: pattern marks drawn poem by poem, for a teacher of 诗词格律 to judge by
// hand. A poet is drawn from 杜甫, 王维, 李商隐, 杜牧, 李白, 陆游 and 苏轼, then one of their
// poems that the reading (reading::read, as the reading mode and molan --analyse make it)
// marks, then one of that poem's marks; so a poet of thousands of poems weighs no more than
// one of hundreds; a mark drawn before is drawn again. Each mark is printed with its line and the
// lines beside it (their readings and tones), which 对 and 粘 compare, and the poem's 拗救 count.
//
//   sici-bench-marks CATALOGUE_DIR [--sample N] [--seed S]
#include "base/gbk.h"
#include "catalogue/statement.h"
#include "catalogue/tonetables.h"
#include "pinyin/reading.h"
#include "service/catalogue.h"
#include "tests/common/sqliteseam.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <cstdio>
#include <map>
#include <set>
#include <sqlite3.h>
#include <tuple>

namespace {

struct Work {
    qint64 id = 0;
    QString title, author, genre, dynasty, text;
    std::vector<tone::Class> tones;
};

const QStringList poets = {u"杜甫"_qs, u"王维"_qs, u"李商隐"_qs, u"杜牧"_qs,
                           u"李白"_qs, u"陆游"_qs, u"苏轼"_qs};

QString textOf(const Statement &stmt, int column) {
    return gbk::decode(stmt.bytes(column));
}

// The poets' works, read beside the catalogue on its own connections (the tests' seam), in
// id order.
std::vector<Work> poetsWorks() {
    std::map<qint64, Work> works;
    Statement index(sqliteseam::oldestTo(QStringLiteral("sici.idb")),
                    "select id, tm, zz, tc, nd from sici");
    while (index.step()) {
        const QString author = textOf(index, 2).trimmed();
        if (!poets.contains(author))
            continue;
        const qint64 id = index.integer(0);
        works[id] = {id,
                     textOf(index, 1).trimmed(),
                     author,
                     textOf(index, 3).trimmed(),
                     textOf(index, 4).trimmed(),
                     {},
                     {}};
    }
    sqlite3 *content = sqliteseam::oldestTo(QStringLiteral("sici.dbf"));
    Statement texts(content, "select id, nr from sici");
    while (texts.step())
        if (auto it = works.find(texts.integer(0)); it != works.end())
            it->second.text = textOf(texts, 1);
    Statement strains(content, "select id, sl from strains");
    while (strains.step())
        if (auto it = works.find(strains.integer(0)); it != works.end())
            for (const char t : strains.view(1))
                it->second.tones.push_back(t == tonetables::level     ? tone::Class::Level
                                           : t == tonetables::oblique ? tone::Class::Oblique
                                                                      : tone::Class::Unknown);
    std::vector<Work> out;
    for (auto &[id, work] : works)
        out.push_back(std::move(work));
    return out;
}

reading::Reading readingOf(const Work &w, const QHash<QChar, tone::Class> &characterTones) {
    return reading::read(
        w.text,
        {w.id, w.title, w.author, w.genre, {w.tones, &characterTones}, false, -1, w.dynasty});
}

// A line as it is judged: its text, readings and tones (？ unknown), the marked character
// in brackets.
QString shown(const analysis::Line &line, int marked) {
    QString tones, readings;
    for (std::size_t k = 0; k < line.chars.size(); ++k) {
        const analysis::Char &c = line.chars[k];
        const QString t = tone::nameOf(c.tone);
        tones += int(k) == marked ? u'[' + (t.isEmpty() ? u"？"_qs : t) + u']'
                                  : (t.isEmpty() ? u"？"_qs : t);
        readings += c.reading + QLatin1Char(' ');
    }
    return line.text + u"  " + tones + u"  " + readings.trimmed();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: sici-bench-marks CATALOGUE_DIR [--sample N] [--seed S]\n");
        return 2;
    }
    const int sampleSize =
        args.contains(u"--sample"_qs) ? args.value(args.indexOf(u"--sample"_qs) + 1).toInt() : 100;
    const quint32 seed =
        args.contains(u"--seed"_qs) ? args.value(args.indexOf(u"--seed"_qs) + 1).toUInt() : 4444;
    QDir::setCurrent(args[1]);
    sqliteseam::watch();
    Catalogue catalogue;
    catalogue.openContent();
    catalogue.openIndex();
    const QHash<QChar, tone::Class> &characterTones = catalogue.characterTones();

    // Each poet's poems with marks.
    std::map<QString, std::vector<Work>> marked;
    int rescues = 0, rescuedPoems = 0;
    for (Work &w : poetsWorks()) {
        const reading::Reading r = readingOf(w, characterTones);
        rescues += r.verse.rescues;
        rescuedPoems += r.verse.rescues > 0;
        if (r.verse.checked && r.verse.breaks > 0)
            marked[w.author].push_back(std::move(w));
    }
    std::printf("poems with marks:");
    for (const QString &poet : poets)
        std::printf(" %s %zu,", qPrintable(poet), marked[poet].size());
    std::printf(" (拗救 let pass: %d in %d poems)\n", rescues, rescuedPoems);
    std::printf("%d marks drawn poem by poem (seed %u):\n", sampleSize, seed);

    QRandomGenerator random(seed);
    std::set<std::tuple<qint64, int, int>> drawn; // a mark drawn twice is drawn again
    for (int n = 1; n <= sampleSize; ++n) {
        const QString &poet = poets[int(random.bounded(quint32(poets.size())))];
        const std::vector<Work> &works = marked[poet];
        if (works.empty())
            continue;
        const Work &w = works[random.bounded(quint32(works.size()))];
        const analysis::Analysis a = readingOf(w, characterTones).verse;
        std::vector<std::pair<int, int>> marks;
        for (int i = 0; i < int(a.lines.size()); ++i)
            for (int k = 0; k < int(a.lines[size_t(i)].chars.size()); ++k)
                if (!a.lines[size_t(i)].chars[size_t(k)].breaks.isEmpty())
                    marks.emplace_back(i, k);
        const auto [line, position] = marks[random.bounded(quint32(marks.size()))];
        if (!drawn.insert({w.id, line, position}).second) {
            --n;
            continue;
        }
        const analysis::Char &c = a.lines[size_t(line)].chars[size_t(position)];
        std::printf("%3d. %lld %s（%s）%s · line %d: mark on %s (%s)\n", n,
                    static_cast<long long>(w.id), qPrintable(w.title), qPrintable(poet),
                    qPrintable(a.summary()), line + 1, qPrintable(c.character),
                    qPrintable(c.breaks));
        for (int i = std::max(0, line - 1); i <= std::min(int(a.lines.size()) - 1, line + 1); ++i)
            std::printf("     %s %s\n", i == line ? ">" : " ",
                        qPrintable(shown(a.lines[size_t(i)], i == line ? position : -1)));
    }
    return 0;
}
