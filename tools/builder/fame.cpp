/*
 * Turns search hit counts into fame figures and looks them up by author and name. The constructor
 * reads the poem and ci folders one after the other, simplifies the names, and scores each entry
 * on a logarithmic scale. From that score it takes off a part for entries that share one search
 * and a penalty for titles that are common words, then stores the result under a key that of()
 * rebuilds. Because scores are logarithms, dividing or multiplying counts becomes subtracting or
 * adding here.
 */
#include "tools/builder/fame.h"

#include "tools/builder/jsonfile.h"
#include "tools/builder/sources.h"
#include "tools/builder/textconverter.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

using nlohmann::json;

namespace {

// The prefix keeps a poem and a ci of the same name apart, and U+0000 marks where the author ends,
// so two different pairs cannot run together into one key.
QString key(bool ci, const QString &author, const QString &name) {
    return (ci ? QStringLiteral("C") : QStringLiteral("P")) + author + QChar(u'\0') + name;
}

// A title up to its first blank: "帝京篇十首 一" is one of the ten of "帝京篇十首".
QString titleBase(const QString &title) {
    // Without a blank the search stops at the end and the whole title is returned.
    const qsizetype blank =
        std::find_if(title.cbegin(), title.cend(), [](QChar c) { return c.isSpace(); }) -
        title.cbegin();
    return title.left(blank);
}

// A missing, non-numeric, negative or non-finite count becomes 0, so the logarithms in hits get
// only finite values from 0 up.
double countField(const json &entry, const char *name) {
    const auto it = entry.find(name);
    if (it == entry.end() || !it->is_number())
        return 0;
    const double value = it->get<double>();
    return std::isfinite(value) && value > 0 ? value : 0;
}

struct Entry {
    QString author, name;
    FameTable::Counts counts;
};

std::vector<Entry> readFolder(const QString &dir, const char *field, TextConverter &converter) {
    std::vector<Entry> out;
    const QStringList files =
        QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString path = dir + QLatin1Char('/') + file;
        const json document = loadDataFile(path);
        for (const json &item : entryList(document, path)) {
            Entry entry;
            entry.author = converter.simplify(nameField(item, "author"));
            entry.name = converter.simplify(nameField(item, field));
            // An entry lacking either name could not be matched to a work; it is dropped here and
            // is not part of entries().
            if (entry.author.isEmpty() || entry.name.isEmpty())
                continue;
            entry.counts = {countField(item, "baidu"), countField(item, "so360"),
                            countField(item, "bing")};
            out.push_back(std::move(entry));
        }
    }
    return out;
}

// Needs sorted input. For an even number it takes the lower of the two middle values, not their
// mean: the second of four.
double median(const std::vector<double> &sorted) {
    return sorted.empty() ? 0 : sorted[(sorted.size() - 1) / 2];
}

// How much a poem's title as a common word (马上, 文章, 梅花) swells the counts of a search
// for it: other poets' entries of that title are counted high whoever wrote them. The
// penalty is twice the amount by which the median of their scores (each poet's best)
// exceeds the median score of all entries, for a title that three or more other poets
// used; a ci's tune is not a word of the language, and pays none.
class CommonTitles {
  public:
    CommonTitles(const std::vector<Entry> &entries, bool ci) {
        // With no titles stored, penalty finds nothing and returns 0 for each ci.
        if (ci)
            return;
        std::vector<double> all;
        QHash<QString, QHash<QString, double>> best; // title, author: score
        for (const Entry &entry : entries) {
            // Counts that are left aside for the figure must not shift the medians either.
            if (FameTable::vague(entry.author, entry.name))
                continue;
            const double score = FameTable::hits(entry.counts);
            all.push_back(score);
            // One score per poet, so a poet with ten poems of a title weighs no more than a poet
            // with one. `all` above takes each entry by itself.
            QHash<QString, double> &byAuthor = best[titleBase(entry.name)];
            const auto found = byAuthor.find(entry.author);
            if (found == byAuthor.end())
                byAuthor.insert(entry.author, score);
            else
                *found = std::max(*found, score);
        }
        std::sort(all.begin(), all.end());
        m_typical = median(all);
        for (auto it = best.cbegin(); it != best.cend(); ++it) {
            if (it->size() < 4) // the poet's own and three others at least
                continue;
            Title &title = m_titles[it.key()];
            title.byAuthor = *it;
            title.sorted.assign(it->cbegin(), it->cend());
            std::sort(title.sorted.begin(), title.sorted.end());
        }
    }

    double penalty(const QString &title, const QString &author) const {
        const auto it = m_titles.constFind(title);
        if (it == m_titles.constEnd())
            return 0;
        const std::vector<double> &sorted = it->sorted;
        const auto own = it->byAuthor.constFind(author);
        double others;
        if (own == it->byAuthor.constEnd()) {
            others = median(sorted);
        } else { // the median of the others: the sorted scores without the poet's own
            // With n scores there are n - 1 others, whose lower median is at (n - 2) / 2 once the
            // poet's own is taken out; from that place on, the index moves up by one. For 1, 2, 3,
            // 4, 5 and own score 2, `at` is 1 and `middle` is 1, so sorted[2] = 3 is taken, the
            // lower median of 1, 3, 4, 5. Equal scores do not matter, since removing either leaves
            // the same list.
            const std::size_t at =
                std::lower_bound(sorted.begin(), sorted.end(), *own) - sorted.begin();
            const std::size_t middle = (sorted.size() - 2) / 2;
            others = middle < at ? sorted[middle] : sorted[middle + 1];
        }
        // Titles below the typical score earn no bonus. A median of 12 against a typical 10 costs
        // 4, which is 400 in the figure.
        return 2 * std::max(0.0, others - m_typical);
    }

  private:
    struct Title {
        QHash<QString, double> byAuthor;
        std::vector<double> sorted;
    };
    QHash<QString, Title> m_titles;
    double m_typical = 0;
};

} // namespace

// Averaging logarithms keeps one engine's huge count from ruling the score: 999 from all three
// gives ln 1000 = 6.91, and 999, 999 and 0 give 4.61.
double FameTable::hits(const Counts &counts) {
    return (std::log1p(counts.baidu) + std::log1p(counts.so360) + std::log1p(counts.bing)) / 3;
}

int FameTable::figure(double score) {
    // The score can be 0, or negative after the deductions, but 0 is kept for works without an
    // entry.
    return std::max(1, static_cast<int>(std::lround(score * 100)));
}

QString FameTable::searchTitle(const QString &title) {
    return titleBase(title);
}

// The base of the title decides, so a numbered poem of a one-character title is vague too.
bool FameTable::vague(const QString &author, const QString &name) {
    return author.size() == 1 || titleBase(name).size() == 1;
}

QString FameTable::opening(const QString &text) {
    const auto isMark = [](QChar c) { return !c.isLetterOrNumber(); };
    // Leading marks are skipped first, else a text that starts with one would have an empty
    // opening. A text of marks alone still gives an empty string.
    const auto begin = std::find_if_not(text.cbegin(), text.cend(), isMark);
    const auto end = std::find_if(begin, text.cend(), isMark);
    return QString(begin, end - begin);
}

int FameTable::raised(int figure, double times) {
    // Multiplying the counts adds about ln(times) to the score, so twice as often adds 69 to any
    // figure. `times` must be above 0.
    return figure > 0 ? figure + static_cast<int>(std::lround(100 * std::log(times))) : 0;
}

bool FameTable::namesNoOne(const QString &author) {
    static const QStringList nobody = {QStringLiteral("无名氏"), QStringLiteral("佚名"),
                                       QStringLiteral("不详"), QStringLiteral("阙名")};
    return nobody.contains(author);
}

FameTable::FameTable(const QString &distDir, TextConverter &converter) {
    for (const bool ci : {false, true}) {
        const QString dir =
            distDir + (ci ? QStringLiteral("/rank/ci") : QStringLiteral("/rank/poet"));
        // Each folder may be missing by itself; its works then get the default Known, all zeros.
        if (!QFileInfo(dir).isDir())
            continue;
        const std::vector<Entry> entries = readFolder(dir, ci ? "rhythmic" : "title", converter);
        m_entries += static_cast<qsizetype>(entries.size());
        const auto searchName = [ci](const Entry &entry) {
            return ci ? entry.name : titleBase(entry.name);
        };
        // Sharing has to be counted over the whole folder before any entry is valued, hence the
        // separate pass.
        QHash<QString, qsizetype> sharing;
        for (const Entry &entry : entries)
            ++sharing[entry.author + QChar(u'\0') + searchName(entry)];
        const CommonTitles common(entries, ci);
        for (const Entry &entry : entries) {
            // A vague entry keeps 1 in both figures, which tells it from no entry, and a sharing
            // of 0, which makes among() return that 1 unchanged.
            Known value{1, 1};
            if (!vague(entry.author, entry.name)) {
                const double score = hits(entry.counts);
                value.score = score;
                value.sharing = sharing.value(entry.author + QChar(u'\0') + searchName(entry));
                // Splitting the counts among n entries lowers the score by ln n: 6.91 shared by
                // ten becomes 4.61, figure 461. Only `shared` carries this and the title penalty;
                // `whole` has neither.
                const double shared = std::log(static_cast<double>(value.sharing));
                value.whole = figure(score);
                value.shared =
                    figure(score - shared - common.penalty(searchName(entry), entry.author));
            }
            // The key holds a poem's full title, so numbered poems of one set stay separate though
            // they share a search. Entries with the same key, such as several ci to one tune,
            // merge here.
            m_byKey[key(ci, entry.author, entry.name)].keepLarger(value);
        }
    }
}

int FameTable::Known::among(qsizetype known) const {
    if (sharing == 0 || known <= 1)
        return whole;
    // No more works can share than the poet has entries, hence the smaller number. A score of 6.91
    // with 2 known of 10 sharing gives 691 - 69, about 621.
    return figure(score - std::log(static_cast<double>(std::min(known, sharing))));
}

// Takes the maximum field by field, so the result may mix values of several entries and does not
// depend on their order.
void FameTable::Known::keepLarger(const Known &other) {
    whole = std::max(whole, other.whole);
    shared = std::max(shared, other.shared);
    score = std::max(score, other.score);
    sharing = std::max(sharing, other.sharing);
}

FameTable::Known FameTable::of(const QString &author, const QString &title, const QString &tune,
                               WorkKind kind) const {
    // A ci without a tune is looked up as a poem by its title. A ci whose tune has no entry is not
    // tried again by title and gets zeros.
    if (kind == WorkKind::Ci && !tune.isEmpty())
        return m_byKey.value(key(true, author, tune));
    return m_byKey.value(key(false, author, title));
}
