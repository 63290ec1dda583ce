#include "catalogue/tonetables.h"

#include "base/gbk.h"
#include "base/han.h"
#include "catalogue/contentstatements.h"
#include "catalogue/query.h"
#include "catalogue/schema.h"
#include "catalogue/statement.h"

#include <QHash>
#include <algorithm>

namespace tonetables {

QByteArray align(const QString &text, const QString &marks) {
    QByteArray tones;
    for (const QChar m : marks) {
        if (m == u'平')
            tones += level;
        else if (m == u'仄')
            tones += oblique;
        else if (m == u'○' || m == u'？')
            tones += unmarked;
    }
    const auto hans =
        std::count_if(text.cbegin(), text.cend(), [](QChar c) { return han::isHan(c); });
    if (tones.isEmpty() || hans != tones.size())
        return {};
    return tones;
}

std::vector<std::pair<QByteArray, char>>
agreedTones(const std::vector<std::pair<const QByteArray *, const QByteArray *>> &textsAndTones) {
    struct Count {
        qint64 level = 0;
        qint64 oblique = 0;
    };
    QHash<QChar, Count> counts;
    for (const auto &[gbkText, tones] : textsAndTones) {
        if (tones->isEmpty())
            continue;
        const QString text = gbk::decode(*gbkText);
        qsizetype k = 0;
        for (const QChar c : text) {
            if (!han::isHan(c))
                continue;
            if (k >= tones->size())
                break;
            const char t = tones->at(k++);
            if (t == level)
                ++counts[c].level;
            else if (t == oblique)
                ++counts[c].oblique;
        }
    }
    std::vector<std::pair<QByteArray, char>> out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const qint64 marked = it->level + it->oblique;
        if (it->level * 100 >= marked * 95)
            out.emplace_back(gbk::encode(QString(it.key())), level);
        else if (it->oblique * 100 >= marked * 95)
            out.emplace_back(gbk::encode(QString(it.key())), oblique);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool present(Connection &content) {
    return hasTable(content, schema::content::tones.name) &&
           hasTable(content, schema::content::characterTones.name);
}

QByteArray workTones(Connection &content, qint64 id) {
    return firstValue(content, contentsql::workTones(id));
}

QHash<QChar, char> characterTones(Connection &content) {
    QHash<QChar, char> tones;
    Statement rows(content, contentsql::characterTones());
    while (rows.step()) {
        const QString zi = gbk::decode(rows.bytes(0));
        const QByteArrayView sd = rows.view(1);
        if (zi.size() == 1 && sd.size() == 1)
            tones.insert(zi.front(), sd.front());
    }
    return tones;
}

} // namespace tonetables
