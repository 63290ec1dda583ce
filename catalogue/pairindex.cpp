#include "catalogue/pairindex.h"

#include "base/gbk.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/query.h"
#include "catalogue/schema.h"
#include "catalogue/sqltext.h"

#include <algorithm>
#include <unordered_map>

namespace pairindex {

namespace {

std::vector<qint64> idsOfPair(Connection &content, quint32 pair) {
    return decodeIds(firstValue(content, contentsql::pairIds(pair)));
}

} // namespace

std::vector<quint32> pairsOf(const QByteArray &text) {
    std::vector<quint32> pairs;
    const qsizetype size = text.size();
    quint32 previous = 0; // 0: the character before was not double-byte
    for (qsizetype i = 0; i < size;) {
        const qsizetype length = gbk::charLength(text.constData(), size, i);
        if (length == 2) {
            const quint32 code = gbk::charCode(text, i, length);
            if (previous != 0)
                pairs.push_back(previous << 16 | code);
            previous = code;
        } else {
            previous = 0;
        }
        i += length;
    }
    return pairs;
}

std::vector<std::pair<quint32, QByteArray>>
tableRows(const std::vector<const QByteArray *> &texts) {
    std::unordered_map<quint32, std::vector<qint64>> postings;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto id = static_cast<qint64>(i + 1);
        for (const quint32 pair : pairsOf(*texts[i])) {
            std::vector<qint64> &ids = postings[pair];
            if (ids.empty() || ids.back() != id)
                ids.push_back(id);
        }
    }
    std::vector<std::pair<quint32, QByteArray>> rows;
    rows.reserve(postings.size());
    for (const auto &[pair, ids] : postings)
        rows.emplace_back(pair, encodeIds(ids));
    std::sort(rows.begin(), rows.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    return rows;
}

QByteArray encodeIds(const std::vector<qint64> &ascending) {
    QByteArray out;
    qint64 last = 0;
    for (const qint64 id : ascending) {
        quint64 delta = static_cast<quint64>(id - last);
        last = id;
        while (delta >= 0x80) {
            out.append(static_cast<char>((delta & 0x7F) | 0x80));
            delta >>= 7;
        }
        out.append(static_cast<char>(delta));
    }
    return out;
}

std::vector<qint64> decodeIds(const QByteArray &blob) {
    std::vector<qint64> ids;
    qint64 last = 0;
    quint64 delta = 0;
    int shift = 0;
    for (const char c : blob) {
        const auto byte = static_cast<unsigned char>(c);
        if (shift < 64)
            delta |= static_cast<quint64>(byte & 0x7F) << shift;
        shift += 7;
        if (byte & 0x80)
            continue;
        last += static_cast<qint64>(delta);
        ids.push_back(last);
        delta = 0;
        shift = 0;
    }
    return ids;
}

bool canAnswer(const QByteArray &term) {
    if (term.size() < 4)
        return false;
    for (qsizetype i = 0; i < term.size(); i += 2) {
        if (gbk::charLength(term.constData(), term.size(), i) != 2)
            return false;
    }
    return true;
}

std::optional<std::vector<qint64>> hits(Connection &content, const QByteArray &term) {
    if (!canAnswer(term))
        return std::nullopt;
    content.open();
    if (!hasTable(content, schema::content::pairs.name))
        return std::nullopt;
    // The works that hold every pair of the term. For two characters the term is its one
    // pair, so these are exactly the works that hold it; for more, the pairs may stand
    // apart, so the like decides among them.
    std::vector<qint64> candidates;
    bool first = true;
    for (const quint32 pair : pairsOf(term)) {
        std::vector<qint64> ids = idsOfPair(content, pair);
        if (first) {
            candidates = std::move(ids);
            first = false;
        } else {
            std::vector<qint64> both;
            std::set_intersection(candidates.begin(), candidates.end(), ids.begin(), ids.end(),
                                  std::back_inserter(both));
            candidates = std::move(both);
        }
        if (candidates.empty())
            return candidates;
    }
    if (term.size() == 4)
        return candidates;
    QByteArray list;
    for (const qint64 id : candidates)
        list += (list.isEmpty() ? "" : ",") + QByteArray::number(id);
    Query verify(content);
    verify.setForwardOnly(true);
    verify.setSql(contentsql::hitsAmong(list, term));
    verify.open();
    std::vector<qint64> found;
    for (; !verify.eof(); verify.next())
        found.push_back(verify.fieldByName(schema::id).toLongLong());
    return found;
}

} // namespace pairindex
