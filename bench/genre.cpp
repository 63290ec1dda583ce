// sici-bench-genre: how two builds of a catalogue file the same works under 体裁, and a
// sample, drawn with a fixed seed, of works whose genre differs, for a hand check.
//   sici-bench-genre BEFORE_DIR AFTER_DIR [SEED [COUNT [GENRE]]]
// Prints each genre's count in both, then COUNT (40) works whose genre changed (to or from
// GENRE, if given), each with its id, poet, title, both genres and its text. The same seed
// draws the same works from the same two catalogues.
#include "base/apperror.h"
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/statement.h"

#include <QCoreApplication>
#include <QMap>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Filed {
    QString title, author, genre;
};

[[noreturn]] void fail(const QString &what) {
    std::fprintf(stderr, "sici-bench-genre: %s\n", qPrintable(what));
    std::exit(1);
}

QString column(const Statement &stmt, int i) {
    return gbk::decode(stmt.bytes(i));
}

// Every work's title, poet and genre by id.
QMap<qint64, Filed> worksOf(const QString &dir) {
    Connection index(dir + QStringLiteral("/sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    index.open();
    QMap<qint64, Filed> works;
    Statement stmt(index, "select id, tm, zz, tc from sici");
    while (stmt.step())
        works.insert(stmt.integer(0), {column(stmt, 1), column(stmt, 2), column(stmt, 3)});
    return works;
}

QString textOf(Connection &content, qint64 id) {
    Statement stmt(content, "select nr from sici where id = ?");
    stmt.bind(1, id);
    return stmt.step() ? column(stmt, 0) : QString();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: sici-bench-genre BEFORE_DIR AFTER_DIR [SEED [COUNT [GENRE]]]\n");
        return 2;
    }
    QMap<qint64, Filed> before, after;
    try {
        before = worksOf(args[1]);
        after = worksOf(args[2]);
    } catch (const AppError &e) {
        fail(e.message());
    }
    QMap<QString, std::pair<int, int>> counts;
    for (const Filed &work : before)
        ++counts[work.genre].first;
    for (const Filed &work : after)
        ++counts[work.genre].second;
    std::printf("%-8s %9s %9s\n", "genre", "before", "after");
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        std::printf("%-8s %9d %9d\n",
                    qPrintable(it.key().isEmpty() ? QStringLiteral("-") : it.key()), it->first,
                    it->second);

    const QString only = args.value(5);
    std::vector<qint64> changed;
    QMap<QString, int> moves;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend() || old->genre == it->genre)
            continue;
        ++moves[old->genre + QStringLiteral(" → ") + it->genre];
        if (only.isEmpty() || old->genre == only || it->genre == only)
            changed.push_back(it.key());
    }
    std::printf("\n%zu works change genre:\n", changed.size());
    for (auto it = moves.cbegin(); it != moves.cend(); ++it)
        std::printf("  %s %d\n", qPrintable(it.key()), *it);

    // A partial Fisher-Yates shuffle on the generator's own numbers, which the standard
    // fixes, so that every library draws the same works.
    const unsigned seed = args.size() > 3 ? args[3].toUInt() : 4303u;
    const std::size_t count = args.size() > 4 ? args[4].toUInt() : 40u;
    std::mt19937 draw(seed);
    for (std::size_t i = 0; i < count && i < changed.size(); ++i)
        std::swap(changed[i], changed[i + draw() % (changed.size() - i)]);
    changed.resize(std::min(count, changed.size()));
    std::printf("\nsample of %zu, seed %u%s:\n", changed.size(), seed,
                qPrintable(only.isEmpty() ? QString() : QStringLiteral(", to or from ") + only));
    Connection content(args[2] + QStringLiteral("/sici.dbf"));
    content.open();
    int n = 0;
    for (const qint64 id : changed) {
        const Filed &work = after[id];
        std::printf("%2d. %lld %s《%s》 %s → %s\n    %s\n", ++n, static_cast<long long>(id),
                    qPrintable(work.author), qPrintable(work.title), qPrintable(before[id].genre),
                    qPrintable(work.genre), qPrintable(textOf(content, id).simplified()));
    }
    return 0;
}
