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
    // The counts of one entry of rank/ and the entries that share its search: for a poem
    // the entries whose title, up to its first blank, is the same; for a ci those of the
    // same author and tune.
    struct Counts {
        double baidu = 0, so360 = 0, bing = 0;
    };
    static int figure(const Counts &counts, qsizetype sharing, bool ci);

    // Reads rank/ of the data set; a data set without it gives every work 0.
    FameTable(const QString &distDir, TextConverter &converter);

    // The fame of a work by its author and title, a ci by its author and tune (all in
    // simplified characters); 0 when rank/ has no entry for it, else at least 1.
    int of(const QString &author, const QString &title, const QString &tune, WorkKind kind) const;

    qsizetype entries() const { return m_entries; }

    // A search that names one character of its poet (a surname: 向, 张), of its tune (大)
    // or of its title (火, 兰) finds pages about that character, not about the work: its
    // counts are left aside.
    static bool vague(const QString &author, const QString &name);

    // The opening of a text: its characters up to the first punctuation or blank, the
    // mark by which a copy under another title is known.
    static QString opening(const QString &text);

    // The figure of a poem that 千家诗, 唐诗三百首 or 水墨唐诗 holds: raised as if every
    // engine had found it five times as often (0 stays 0).
    static int chosen(int figure);

    // 无名氏, 佚名, 不详, 阙名: many poets, not one.
    static bool namesNoOne(const QString &author);

  private:
    QHash<QString, int> m_byKey; // "P" or "C", author, U+0000, title or tune
    qsizetype m_entries = 0;
};
