/*
 * Sorts texts into groups that are one poem. groupsOf strips each text to its characters, files it
 * under keys of author plus title, first clause or last clause, and compares only texts that meet
 * under a key. Pairs that are alike are merged in Joined, a union-find over places in the list, so
 * a group can grow through a chain of pairs. Groups are then read off by root and each gets its
 * main text put first. All places are indexes into the caller's list, so that list must keep its
 * order while the groups are in use.
 */
#include "tools/builder/copies.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace copies {

namespace {

// Whole tenths, rounded down: 20 characters allow 2 differences, 19 allow 1, and so do 5.
qsizetype allowedDifference(qsizetype longer) {
    return std::max<qsizetype>(1, longer / 10);
}

// The fewest characters to change, add or drop to turn a into b, if at most `limit`; else
// limit + 1. Only the band of width 2 * limit + 1 about the diagonal can stay within it.
qsizetype distanceWithin(const QString &a, const QString &b, qsizetype limit) {
    const qsizetype n = a.size(), m = b.size();
    // The difference in length is itself a lower bound. Past this test the band of the last row
    // also reaches column m, so the result read there has been computed.
    if (std::abs(n - m) > limit)
        return limit + 1;
    const qsizetype beyond = limit + 1;
    std::vector<qsizetype> previous(static_cast<std::size_t>(m + 1)), current(previous.size());
    for (qsizetype j = 0; j <= m; ++j)
        previous[j] = std::min(j, beyond);
    for (qsizetype i = 1; i <= n; ++i) {
        const qsizetype from = std::max<qsizetype>(1, i - limit);
        const qsizetype to = std::min(m, i + limit);
        current[0] = std::min(i, beyond);
        // The two rows are reused, so the cell left of the band still holds an old value; it must
        // be reset because `add` reads it for the first column.
        if (from > 1)
            current[from - 1] = beyond;
        qsizetype best = current[0] <= limit && from == 1 ? current[0] : beyond;
        for (qsizetype j = from; j <= to; ++j) {
            const qsizetype change = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            const qsizetype drop = previous[j] + 1;
            const qsizetype add = current[j - 1] + 1;
            current[j] = std::min({change, drop, add, beyond});
            best = std::min(best, current[j]);
        }
        // The next row's band reaches one column further and reads this cell through `drop`, so it
        // may not keep an old value.
        if (to < m)
            current[to + 1] = beyond;
        // The smallest value of a row never falls in later rows, so the distance can no longer
        // come back within the limit.
        if (best > limit)
            return beyond;
        std::swap(previous, current);
    }
    // After the last swap the finished row is in `previous`. With an empty a the loop does not
    // run, and row zero gives m, the characters to add.
    return previous[m];
}

// The first and the last clause of a text: its characters up to the first punctuation, and
// after the last.
std::pair<QString, QString> outerClauses(const QString &text) {
    QStringList clauses;
    QString clause;
    for (const QChar c : text) {
        // A character outside the basic plane is two surrogates, neither of which counts as a
        // letter, so they are admitted by name.
        if (c.isLetterOrNumber() || c.isSurrogate()) {
            clause.append(c);
        } else if (!clause.isEmpty()) {
            clauses.append(clause);
            clause.clear();
        }
    }
    if (!clause.isEmpty())
        clauses.append(clause);
    if (clauses.isEmpty())
        return {};
    return {clauses.first(), clauses.last()};
}

// Disjoint sets of places. The smaller root becomes the parent in join, so a root is the smallest
// place of its set, which groupsOf relies on.
class Joined {
  public:
    explicit Joined(std::size_t size) : m_parent(size) {
        std::iota(m_parent.begin(), m_parent.end(), std::size_t{0});
    }
    std::size_t root(std::size_t i) {
        // Each step also points the node at its grandparent, which shortens later walks.
        while (m_parent[i] != i)
            i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    void join(std::size_t a, std::size_t b) {
        a = root(a);
        b = root(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

  private:
    std::vector<std::size_t> m_parent;
};

// The text a group puts first: an anthology's, else the one with the most characters, else
// the first.
std::size_t mainOf(const Group &members, const std::vector<Text> &texts,
                   const std::vector<QString> &characters) {
    // "Less" here means preferred, so the minimum is the main text. Among several chosen texts the
    // longest wins. The group must not be empty, since the result is dereferenced.
    return *std::min_element(members.cbegin(), members.cend(), [&](std::size_t a, std::size_t b) {
        if (texts[a].chosen != texts[b].chosen)
            return texts[a].chosen;
        if (characters[a].size() != characters[b].size())
            return characters[a].size() > characters[b].size();
        return a < b;
    });
}

} // namespace

QString charactersOf(const QString &text) {
    QString characters;
    characters.reserve(text.size());
    // A depth, not a flag, so nested notes are left out whole; a closing bracket without an
    // opening one is ignored.
    int inBrackets = 0; // a note inside the text: 唯见长江天际流。(唯 通：惟)
    for (const QChar c : text) {
        if (c == u'(' || c == u'（')
            ++inBrackets;
        else if ((c == u')' || c == u'）') && inBrackets > 0)
            --inBrackets;
        else if (inBrackets == 0 && (c.isLetterOrNumber() || c.isSurrogate()))
            characters.append(c);
    }
    return characters;
}

bool alike(const QString &a, const QString &b) {
    const qsizetype limit = allowedDifference(std::max(a.size(), b.size()));
    return distanceWithin(a, b, limit) <= limit;
}

std::vector<Group> groupsOf(const std::vector<Text> &texts) {
    std::vector<QString> characters;
    characters.reserve(texts.size());
    for (const Text &text : texts)
        characters.push_back(charactersOf(text.text));
    // Texts that may be one poem: one author, and the title or an outer clause in common.
    QHash<QByteArray, std::vector<std::size_t>> candidates;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A text without characters has nothing to compare and stays outside all groups.
        if (characters[i].isEmpty())
            continue;
        // The zero byte ends the author's name, and the letter after it keeps a title from meeting
        // an equal clause of another text.
        const QByteArray author = texts[i].author + '\0';
        candidates[author + 't' + texts[i].title].push_back(i);
        const auto [first, last] = outerClauses(texts[i].text);
        if (first.size() >= 2)
            candidates[author + 'f' + first.toUtf8()].push_back(i);
        if (last.size() >= 2)
            candidates[author + 'l' + last.toUtf8()].push_back(i);
    }
    Joined joined(texts.size());
    for (const std::vector<std::size_t> &among : std::as_const(candidates)) {
        for (std::size_t x = 0; x < among.size(); ++x) {
            for (std::size_t y = x + 1; y < among.size(); ++y) {
                const std::size_t a = among[x], b = among[y];
                // The cheap tests come first: the distance is computed only for pairs with
                // different collection bits that are not yet in one group. Skipping joined pairs
                // changes no group, so the hash's order does not matter.
                if (texts[a].collections != texts[b].collections &&
                    joined.root(a) != joined.root(b) && alike(characters[a], characters[b]))
                    joined.join(a, b);
            }
        }
    }
    QHash<std::size_t, std::size_t> groupOfRoot;
    std::vector<Group> groups;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t root = joined.root(i);
        if (root != i) { // a root is the smallest place of its group: its first text
            auto it = groupOfRoot.find(root);
            // The first member after the root creates the group with the root in front, so a text
            // that was joined to none makes no group.
            if (it == groupOfRoot.end()) {
                it = groupOfRoot.insert(root, groups.size());
                groups.push_back({root});
            }
            groups[*it].push_back(i);
        }
    }
    for (Group &group : groups) {
        const std::size_t main = mainOf(group, texts, characters);
        // Moves the main text to the front and keeps the others in order: {2, 5, 9} with main 5
        // becomes {5, 2, 9}.
        std::stable_partition(group.begin(), group.end(),
                              [main](std::size_t member) { return member == main; });
    }
    return groups;
}

} // namespace copies
