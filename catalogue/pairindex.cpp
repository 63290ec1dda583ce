#include "catalogue/pairindex.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "catalogue/candidatetexts.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/pairbridge.h"
#include "catalogue/query.h"
#include "catalogue/schema.h"
#include "catalogue/statement.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace pairindex {

namespace {

// The row's ids, as stored, handed to `take` where SQLite holds them; an empty view where
// the index has no row for the key.
template <typename Take> auto withStoredIds(Connection &content, quint32 pair, Take take) {
    Statement ids(content, contentsql::pairIds(pair));
    return take(ids.step() ? ids.view(0) : QByteArrayView());
}

// Decoded where SQLite holds the list: a character's list of every work that holds it is
// not copied on its way.
std::vector<qint64> idsOfPair(Connection &content, quint32 pair) {
    return withStoredIds(content, pair, [](QByteArrayView ids) { return decodeIds(ids); });
}

// What every text a like pattern matches holds: the pairs of each run of double-byte
// characters with nothing between them, and the character of a run of one. A wildcard or
// a single byte (a letter matches either case) ends a run: what stands beside it is not
// known.
struct Keys {
    std::vector<quint32> pairs;
    std::vector<quint32> characters;
    std::vector<std::pair<quint32, quint32>> bridges; // a, b of a·_·b
    int runs = 0;
    int others = 0;             // single-byte characters of the pattern
    bool endsInPercent = false; // its last character is a '%' of its own
};

Keys keysOf(const QByteArray &pattern) {
    Keys keys;
    std::vector<quint32> run;
    const auto endRun = [&] {
        if (run.size() == 1)
            keys.characters.push_back(run.front());
        for (std::size_t i = 1; i < run.size(); ++i)
            keys.pairs.push_back(run[i - 1] << 16 | run[i]);
        keys.runs += run.empty() ? 0 : 1;
        run.clear();
    };
    // The last two characters before this one: their codes (0 for a single byte).
    quint32 twoBack = 0, oneBack = 0;
    bool afterUnderscore = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const qsizetype length = gbk::charLength(pattern.constData(), pattern.size(), i);
        const quint32 code = length == 2 ? gbk::charCode(pattern, i, length) : 0;
        if (code != 0) {
            run.push_back(code);
            if (afterUnderscore && twoBack != 0)
                keys.bridges.emplace_back(twoBack, code);
        } else {
            endRun();
            ++keys.others;
        }
        afterUnderscore = length == 1 && pattern[i] == '_';
        keys.endsInPercent = length == 1 && pattern[i] == '%';
        twoBack = oneBack;
        oneBack = code;
        i += length;
    }
    endRun();
    for (std::vector<quint32> *list : {&keys.pairs, &keys.characters}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return keys;
}

QByteArray contains(const QByteArray &term) {
    return '%' + term + '%';
}

bool hasCharacterRows(Connection &content) {
    return !firstValue(content, contentsql::anyCharacterRow()).isEmpty();
}

bool hasSingleByteNeighbourRows(Connection &content) {
    return !firstValue(content, contentsql::anySingleByteNeighbourRow()).isEmpty();
}

} // namespace

// Pairs overlap: characters A B C give AB and BC. A single byte between two characters breaks the
// chain, so A B x C gives AB alone.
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

namespace {

// Ascending ids as differences in base-128 varints (encodeIds).
template <typename It> QByteArray encoded(It from, It to) {
    QByteArray out;
    qint64 last = 0;
    for (; from != to; ++from) {
        quint64 delta = static_cast<quint64>(static_cast<qint64>(*from) - last);
        last = static_cast<qint64>(*from);
        while (delta >= 0x80) {
            out.append(static_cast<char>((delta & 0x7F) | 0x80));
            delta >>= 7;
        }
        out.append(static_cast<char>(delta));
    }
    return out;
}

// Calls key(k) for every key of the text: each double-byte character, beside a single byte
// or not, and each pair; a key may come more than once.
template <typename Key> void forEachKey(const QByteArray &text, const Key &key) {
    quint32 previous = 0; // the code of the character before, 0 for a single byte
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = gbk::charLength(text.constData(), text.size(), at);
        const quint32 code = length == 2 ? gbk::charCode(text, at, length) : 0;
        if (code != 0) {
            key(code);
            if (at > 0 && previous == 0)
                key(code | afterSingleByte);
        } else if (previous != 0) {
            key(previous | beforeSingleByte);
        }
        previous = code;
        at += length;
    }
    for (const quint32 pair : pairsOf(text))
        key(pair);
}

// The rows of the keys that fall in one shard (key % shards): each shard is a part of the
// table no other shard holds, so the shards are built side by side and joined in key order.
// The texts are read twice, to count each key's works and then to place them, so that every
// id takes four bytes and no list grows: the largest structure of the build stays small.
std::vector<std::pair<quint32, QByteArray>> shardRows(const std::vector<const QByteArray *> &texts,
                                                      quint32 shard, quint32 shards) {
    struct Slot {
        quint32 last = 0;    // the last work seen to hold the key
        quint32 count = 0;   // the works that hold it
        std::size_t end = 0; // where its next id goes in `ids`
    };
    std::unordered_map<quint32, Slot> byKey;
    const auto eachKey = [&](const auto &take) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto id = static_cast<quint32>(i + 1);
            forEachKey(*texts[i], [&](quint32 key) {
                if (key % shards == shard)
                    take(key, id);
            });
        }
    };
    eachKey([&byKey](quint32 key, quint32 id) {
        Slot &slot = byKey[key];
        if (slot.last != id) {
            slot.last = id;
            ++slot.count;
        }
    });
    std::size_t total = 0;
    for (auto &[key, slot] : byKey) {
        slot.end = total;
        slot.last = 0;
        total += slot.count;
    }
    std::vector<quint32> ids(total);
    eachKey([&byKey, &ids](quint32 key, quint32 id) {
        Slot &slot = byKey[key];
        if (slot.last != id) {
            slot.last = id;
            ids[slot.end++] = id;
        }
    });
    std::vector<std::pair<quint32, QByteArray>> rows;
    rows.reserve(byKey.size());
    for (const auto &[key, slot] : byKey)
        rows.emplace_back(key,
                          encoded(ids.cbegin() + static_cast<std::ptrdiff_t>(slot.end - slot.count),
                                  ids.cbegin() + static_cast<std::ptrdiff_t>(slot.end)));
    return rows;
}

} // namespace

std::vector<std::pair<quint32, QByteArray>> tableRows(const std::vector<const QByteArray *> &texts,
                                                      int threads) {
    if (texts.size() >= std::numeric_limits<quint32>::max())
        throw AppError(QStringLiteral("too many works for the index of character pairs"));
    const auto shards = static_cast<quint32>(
        threads > 0 ? threads : std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::vector<std::pair<quint32, QByteArray>>> parts(shards);
    std::vector<std::exception_ptr> errors(shards);
    const auto run = [&](quint32 shard) {
        try {
            parts[shard] = shardRows(texts, shard, shards);
        } catch (...) {
            errors[shard] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    quint32 shard = 1;
    for (; shard < shards; ++shard) {
        try {
            pool.emplace_back(run, shard);
        } catch (const std::system_error &) {
            break; // no more threads to be had: the rest is built here
        }
    }
    run(0);
    for (; shard < shards; ++shard)
        run(shard);
    for (std::thread &thread : pool)
        thread.join();
    for (const std::exception_ptr &error : errors)
        if (error)
            std::rethrow_exception(error);
    std::vector<std::pair<quint32, QByteArray>> rows;
    std::size_t total = 0;
    for (const auto &part : parts)
        total += part.size();
    rows.reserve(total);
    for (auto &part : parts) {
        rows.insert(rows.end(), std::make_move_iterator(part.begin()),
                    std::make_move_iterator(part.end()));
        part = {};
    }
    std::sort(rows.begin(), rows.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    return rows;
}

QByteArray encodeIds(const std::vector<qint64> &ascending) {
    return encoded(ascending.cbegin(), ascending.cend());
}

std::vector<qint64> decodeIds(QByteArrayView blob) {
    std::vector<qint64> ids;
    // Every id ends in a byte without its top bit: the list is made its size at once.
    ids.reserve(std::count_if(blob.begin(), blob.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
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
    // An odd length fails at its last byte, which has no partner and counts as length 1.
    for (qsizetype i = 0; i < term.size(); i += 2) {
        if (gbk::charLength(term.constData(), term.size(), i) != 2)
            return false;
    }
    return true;
}

bool narrows(const QByteArray &term) {
    const Keys keys = keysOf(contains(term));
    return !keys.pairs.empty() || !keys.characters.empty();
}

std::optional<std::vector<qint64>> hits(Connection &content, const QByteArray &term) {
    const QByteArray pattern = contains(term);
    Keys keys = keysOf(pattern);
    if (keys.pairs.empty() && keys.characters.empty())
        return std::nullopt;
    content.open();
    if (!hasTable(content, schema::content::pairs.name))
        return std::nullopt;
    if (!keys.characters.empty() && !hasCharacterRows(content)) {
        keys.characters.clear(); // an older build: its pairs still narrow the search
        if (keys.pairs.empty())
            return std::nullopt;
    }
    // The works that hold every key, the shortest list first.
    std::vector<std::vector<qint64>> lists;
    if (!keys.bridges.empty() && hasSingleByteNeighbourRows(content)) {
        // Each reads every pair of its first character: two narrow enough, and a term of
        // many '_' (pasted text) costs no more than two.
        keys.bridges.resize(std::min<std::size_t>(keys.bridges.size(), 2));
        for (const auto &[a, b] : keys.bridges) {
            lists.push_back(pairbridge::worksWithOneBetween(content, a, b));
            if (lists.back().empty())
                return std::vector<qint64>();
            // Its works hold both characters: their own lists would only be read again.
            std::erase_if(keys.characters, [a = a, b = b](quint32 c) { return c == a || c == b; });
        }
    }
    for (const std::vector<quint32> *list : {&keys.pairs, &keys.characters}) {
        for (const quint32 key : *list) {
            lists.push_back(idsOfPair(content, key));
            if (lists.back().empty())
                return std::vector<qint64>();
        }
    }
    std::sort(lists.begin(), lists.end(),
              [](const auto &a, const auto &b) { return a.size() < b.size(); });
    std::vector<qint64> candidates = std::move(lists.front());
    for (std::size_t i = 1; i < lists.size() && !candidates.empty(); ++i) {
        std::vector<qint64> both;
        std::set_intersection(candidates.begin(), candidates.end(), lists[i].begin(),
                              lists[i].end(), std::back_inserter(both));
        candidates = std::move(both);
    }
    // A term of one or two characters alone (%term% with nothing else, its last byte no
    // lead byte taking the '%') is its one key: these are exactly its works. Anything
    // longer, or with a wildcard, may stand apart in them, so the like decides.
    const bool exact = keys.runs == 1 && keys.others == 2 && keys.endsInPercent && term.size() <= 4;
    if (exact || candidates.empty())
        return candidates;
    return textsMatching(content, candidates, pattern);
}

std::optional<QByteArray> storedHits(Connection &content, const QByteArray &term) {
    const Keys keys = keysOf(contains(term));
    // As hits() decides a term its one key answers exactly.
    const bool exact = keys.runs == 1 && keys.others == 2 && keys.endsInPercent && term.size() <= 4;
    if (!exact || keys.pairs.size() + keys.characters.size() != 1)
        return std::nullopt;
    content.open();
    if (!hasTable(content, schema::content::pairs.name))
        return std::nullopt;
    if (!keys.characters.empty() && !hasCharacterRows(content))
        return std::nullopt;
    const quint32 key = keys.pairs.empty() ? keys.characters.front() : keys.pairs.front();
    return withStoredIds(content, key, [](QByteArrayView ids) { return ids.toByteArray(); });
}

} // namespace pairindex
