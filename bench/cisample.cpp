// sici-bench-cisample: ci of common tunes drawn at random, read as the reading mode and
// `molan --analyse` read them (pinyin/reading), each departure from the pattern listed one a
// line to be judged by hand against the books. Common tunes: the 50 with the most ci among
// the catalogue's ci whose title names a tune the books hold. The draw depends on the seed
// and the catalogue alone, so a later build draws the same ci and its lines can be diffed.
//   QT_QPA_PLATFORM=offscreen sici-bench-cisample CATALOGUE_DIR [--seed S] [--count N]
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/statement.h"
#include "pinyin/cipufit.h"
#include "pinyin/reading.h"
#include "service/reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

struct Ci {
    qint64 id;
    QString title;
    const cipu::Tune *tune;
};

std::vector<Ci> tunedCi(Connection &index) {
    std::vector<Ci> out;
    Statement stmt(index, "select id, tm from sici where tc = ? order by id");
    stmt.bind(1, gbk::encode(u"词"));
    while (stmt.step()) {
        const QString title = gbk::decode(stmt.bytes(1));
        if (const cipu::Tune *tune = cipu::tuneOfTitle(title))
            out.push_back({stmt.integer(0), title, tune});
    }
    return out;
}

QString option(const QStringList &args, const QString &name, const QString &otherwise) {
    const qsizetype at = args.indexOf(name);
    return at > 0 && at + 1 < args.size() ? args[at + 1] : otherwise;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: sici-bench-cisample CATALOGUE_DIR [--seed S] [--count N]\n");
        return 2;
    }
    const quint32 seed = option(args, QStringLiteral("--seed"), QStringLiteral("4404")).toUInt();
    const int count = option(args, QStringLiteral("--count"), QStringLiteral("40")).toInt();
    QDir::setCurrent(args[1]);
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(QByteArray(buildconfig::catalogueKey));
    index.open();
    const std::vector<Ci> all = tunedCi(index);

    // The 50 tunes with the most ci; ties by the tune's place in the tables.
    std::map<const cipu::Tune *, int> perTune;
    for (const Ci &ci : all)
        ++perTune[ci.tune];
    std::vector<std::pair<int, const cipu::Tune *>> byCount;
    for (const auto &[tune, n] : perTune)
        byCount.emplace_back(n, tune);
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second->id < b.second->id;
    });
    byCount.resize(std::min<size_t>(byCount.size(), 50));
    std::vector<const cipu::Tune *> common;
    for (const auto &entry : byCount)
        common.push_back(entry.second);
    std::vector<Ci> pool;
    for (const Ci &ci : all)
        if (std::find(common.begin(), common.end(), ci.tune) != common.end())
            pool.push_back(ci);
    std::printf("# %d ci drawn (seed %u) from %zu ci of the 50 commonest tunes (%zu ci with a "
                "tune)\n",
                count, seed, pool.size(), all.size());

    Reader reader;
    reader.openIndex();
    QRandomGenerator random(seed);
    int departures = 0;
    for (int n = 0; n < count && !pool.empty(); ++n) {
        const size_t at = random.bounded(quint32(pool.size()));
        const Ci ci = pool[at];
        pool.erase(pool.begin() + qsizetype(at)); // drawn once
        const std::optional<Poem> poem = reader.poem(ci.id);
        if (!poem)
            continue;
        const reading::Reading work =
            reading::read(poem->text, {poem->id, poem->title, poem->author, poem->genre,
                                       reader.tonesOf(*poem).value_or(tone::CatalogueTones{})});
        std::printf("%2d. %lld %s（%s） %s\n", n + 1, static_cast<long long>(ci.id),
                    qPrintable(poem->title), qPrintable(poem->author), qPrintable(work.ci.legend));
        for (size_t l = 0; l < work.verse.lines.size(); ++l) {
            const analysis::Line &line = work.verse.lines[l];
            for (size_t k = 0; k < line.chars.size(); ++k) {
                if (l >= work.ci.departs.size() || k >= work.ci.departs[l].size() ||
                    !work.ci.departs[l][k])
                    continue;
                const analysis::Char &c = line.chars[k];
                ++departures;
                std::printf("    %lld %s line %zu char %zu: %s %s %s, sign %s\n",
                            static_cast<long long>(ci.id), qPrintable(line.text), l + 1, k + 1,
                            qPrintable(c.character), qPrintable(c.reading),
                            qPrintable(tone::nameOf(c.tone)), qPrintable(work.ci.signs[l][k]));
            }
        }
    }
    std::printf("# %d departures\n", departures);
    return 0;
}
