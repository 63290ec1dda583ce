// sici-bench-fame: how many of the best-known works of Tang and Song poets stand in the
// first 25 rows of their poet's works with 按热度排序 on (the order of the copy in fame
// order, sici_rd, that the window reads), per poet and in all; then the first rows of a
// title search in that order for some famous titles.
//   sici-bench-fame CATALOGUE_DIR [FAMOUS_LIST] [POET]
// With a poet, prints only that poet's first 50 rows.
// FAMOUS_LIST (bench/fame/famous.txt): one work a line, "poet<TAB>title<TAB>first line";
// a title may name others the work goes by, separated by "/". A work of the catalogue is
// the listed one when its title holds one of those titles and its first clause is the
// listed line, give or take one character (a variant) or a clause punctuated shorter.
// The first line tells one work of a poet from the others; the title is checked loosely.
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int shownRows = 25;

struct Famous {
    QString poet;
    QStringList titles;
    QString firstLine;
};

struct Work {
    qint64 id = 0;
    QString title, opening;
};

[[noreturn]] void fail(const QString &what) {
    std::fprintf(stderr, "sici-bench-fame: %s\n", qPrintable(what));
    std::exit(1);
}

QList<Famous> readList(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + path);
    QList<Famous> list;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3)
            fail(QStringLiteral("not poet, title and first line: ") + line);
        list.append({fields[0], fields[1].split(QLatin1Char('/')), fields[2]});
    }
    return list;
}

// The characters of a text up to its first punctuation, as the builder tells an opening.
QString opening(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isSurrogate())
            out.append(c);
        else if (!out.isEmpty())
            break;
    }
    return out;
}

bool sameLine(const QString &listed, const QString &found) {
    if (listed == found)
        return true;
    if (listed.size() == found.size()) {
        int differ = 0;
        for (qsizetype i = 0; i < listed.size(); ++i)
            differ += listed[i] != found[i] ? 1 : 0;
        return differ <= 1;
    }
    const QString &shorter = listed.size() < found.size() ? listed : found;
    const QString &longer = listed.size() < found.size() ? found : listed;
    return shorter.size() >= 3 && longer.startsWith(shorter);
}

// The catalogue's title holds the listed one, or two thirds of its characters: the same
// title in other characters (钱唐湖春行 for 钱塘湖春行) or words (牧童 for 牧童诗).
bool sameTitle(const QString &listed, const QString &found) {
    if (found.contains(listed))
        return true;
    qsizetype shared = 0;
    for (const QChar c : listed)
        shared += found.contains(c) ? 1 : 0;
    return 3 * shared >= 2 * listed.size();
}

bool isListed(const Famous &famous, const Work &work) {
    if (!sameLine(famous.firstLine, work.opening))
        return false;
    return std::any_of(famous.titles.cbegin(), famous.titles.cend(),
                       [&work](const QString &title) { return sameTitle(title, work.title); });
}

class Catalogue {
  public:
    explicit Catalogue(const QString &dir)
        : m_index(dir + QStringLiteral("/sici.idb")), m_content(dir + QStringLiteral("/sici.dbf")) {
        m_index.setEncryptionKey(buildconfig::catalogueKey);
        m_index.open();
        m_content.open();
    }

    // The poet's works in fame order, each with its title and opening.
    std::vector<Work> worksOf(const QString &poet) {
        std::vector<Work> works;
        Statement ranked(m_index, "select id, tm from sici_rd where zz = ? order by pm");
        ranked.bind(1, gbk::encode(poet));
        while (ranked.step())
            works.push_back({ranked.integer(0), column(ranked, 1), {}});
        Statement text(m_content, "select nr from sici where id = ?");
        for (Work &work : works) {
            if (text.bind(1, work.id).step())
                work.opening = opening(column(text, 0));
            text.reset();
        }
        return works;
    }

    // The first rows of a title search (the title holds the text) in fame order.
    QStringList titleSearch(const QString &title, int rows) {
        QStringList found;
        Statement ranked(m_index, "select tm, zz, id from sici_rd order by pm");
        Statement text(m_content, "select nr from sici where id = ?");
        while (found.size() < rows && ranked.step()) {
            const QString tm = column(ranked, 0);
            if (!tm.contains(title))
                continue;
            const QString first =
                text.bind(1, ranked.integer(2)).step() ? opening(column(text, 0)) : QString();
            text.reset();
            found.append(tm + QLatin1Char(' ') + column(ranked, 1) + QLatin1Char(' ') + first);
        }
        return found;
    }

  private:
    static QString column(const Statement &row, int i) { return gbk::decode(row.bytes(i)); }

    Connection m_index, m_content;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: sici-bench-fame CATALOGUE_DIR [FAMOUS_LIST]\n");
        return 2;
    }
    const QList<Famous> list =
        readList(args.size() > 2 ? args[2] : QStringLiteral("bench/fame/famous.txt"));
    Catalogue catalogue(args[1]);
    if (args.size() > 3) {
        const std::vector<Work> works = catalogue.worksOf(args[3]);
        for (std::size_t i = 0; i < works.size() && i < 50; ++i)
            std::printf("%3zu %s %s\n", i + 1, qPrintable(works[i].title),
                        qPrintable(works[i].opening));
        return 0;
    }

    QMap<QString, QList<Famous>> byPoet;
    QStringList poets; // in the list's order
    for (const Famous &famous : list) {
        if (!byPoet.contains(famous.poet))
            poets.append(famous.poet);
        byPoet[famous.poet].append(famous);
    }
    int shown = 0;
    QStringList misses;
    std::vector<qsizetype> rows; // of the listed works found, for their median
    for (const QString &poet : poets) {
        const std::vector<Work> works = catalogue.worksOf(poet);
        int here = 0;
        for (const Famous &famous : byPoet[poet]) {
            qsizetype row = -1;
            for (std::size_t i = 0; i < works.size() && row < 0; ++i) {
                if (isListed(famous, works[i]))
                    row = static_cast<qsizetype>(i) + 1;
            }
            if (row > 0)
                rows.push_back(row);
            if (row > 0 && row <= shownRows) {
                ++here;
                continue;
            }
            misses.append(QStringLiteral("  %1 %2 %3: %4")
                              .arg(poet, famous.titles.first(), famous.firstLine,
                                   row > 0 ? QStringLiteral("row %1").arg(row)
                                           : QStringLiteral("not in the catalogue")));
        }
        shown += here;
        std::printf("%-8s %2d of %2lld  (%zu works)\n", qPrintable(poet), here,
                    static_cast<long long>(byPoet[poet].size()), works.size());
    }
    std::printf("in all: %d of %lld in their poet's first %d rows (%.1f%%)\n", shown,
                static_cast<long long>(list.size()), shownRows,
                100.0 * shown / static_cast<double>(list.size()));
    if (!rows.empty()) {
        // A finer measure than the share where most works stand high: the middle row.
        std::sort(rows.begin(), rows.end());
        std::printf("median row of the %zu found: %lld\n", rows.size(),
                    static_cast<long long>(rows[rows.size() / 2]));
    }
    std::printf("not there:\n%s\n", qPrintable(misses.join(QLatin1Char('\n'))));

    std::printf("\ntitle searches in fame order, first rows:\n");
    for (const char16_t *title : {u"静夜思", u"登高", u"春晓", u"水调歌头", u"念奴娇", u"如梦令",
                                  u"满江红", u"青玉案", u"雨霖铃", u"将进酒", u"示儿"}) {
        const QString name = QString::fromUtf16(title);
        std::printf("%s\n", qPrintable(name));
        for (const QString &row : catalogue.titleSearch(name, 3))
            std::printf("  %s\n", qPrintable(row));
    }
    return 0;
}
