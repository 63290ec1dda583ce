#pragma once

#include "tools/builder/classify.h"

#include <QHash>
#include <QString>

class TextConverter;

// How well known each work is, from the hit counts that the data set's rank/ folder gives
// for the Tang and Song poems (rank/poet/) and the Song ci (rank/ci/). docs/CATALOGUE.md
// says how the counts are combined and matched.
class FameTable {
  public:
    // The counts of one entry of rank/; an entry's search is shared by the entries of the
    // same author and title (a poem: up to its first blank; a ci: its tune).
    struct Counts {
        double baidu = 0, so360 = 0, bing = 0;
    };
    // The score of an entry: the mean of ln(1 + count) over the three engines.
    static double hits(const Counts &counts);
    // A score as the whole number the fame table holds: times 100, rounded, at least 1.
    static int figure(double score);

    // What rank/ knows of a work: its figure with the whole counts of its search, for the
    // work the anthologies single out among those sharing it, and with its share of them.
    struct Known {
        int whole = 0, shared = 0; // 0: no entry
        double score = 0;          // the whole score, of an entry whose counts are not left aside
        qsizetype sharing = 0;     // the poet's entries sharing its search
        // The figure of one of `known` works of its search that are singled out, with its
        // share of the whole score.
        int among(qsizetype known) const;
        void keepLarger(const Known &other);
    };

    // Reads rank/ of the data set; a data set without it gives every work 0.
    FameTable(const QString &distDir, TextConverter &converter);

    // The fame of a work by its author and title, a ci by its author and tune (all in
    // simplified characters); 0 when rank/ has no entry for it, else at least 1.
    Known of(const QString &author, const QString &title, const QString &tune, WorkKind kind) const;

    qsizetype entries() const { return m_entries; }

    // A search that names one character of its poet (a surname: 向, 张), of its tune (大)
    // or of its title (火, 兰) finds pages about that character, not about the work: its
    // counts are left aside.
    static bool vague(const QString &author, const QString &name);

    // A poem's title as the engines were asked for it: up to its first blank ("帝京篇十首 一"
    // is one of "帝京篇十首").
    static QString searchTitle(const QString &title);

    // The opening of a text: its characters up to the first punctuation or blank, the
    // mark by which a copy under another title is known.
    static QString opening(const QString &text);

    // A figure raised as if every engine had found the work `times` as often (0 stays 0).
    static int raised(int figure, double times);

    // 无名氏, 佚名, 不详, 阙名: many poets, not one.
    static bool namesNoOne(const QString &author);

  private:
    QHash<QString, Known> m_byKey; // "P" or "C", author, U+0000, title or tune
    qsizetype m_entries = 0;
};
