/*
 * Indexes a tab-separated text table without taking its lines apart. The constructor reads the
 * whole file, notes each entry's byte range, line number and the first code point of its key
 * field, and sorts these notes by code point. Lookups binary-search that order, and only then are
 * the matching lines decoded and split for the caller's callback. Nothing changes after
 * construction, so the byte offsets stay valid.
 */
#include "pinyin/keyedlines.h"

#include <cstring>

#include "base/apperror.h"

#include <QFile>
#include <algorithm>

namespace keyedlines {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The code point UTF-8 bytes begin with at from; 0 for none or a broken sequence.
char32_t codePointAt(const QByteArray &bytes, int from, int to) {
    // The lead byte gives the length; a stray continuation byte, or a sequence running past to,
    // yields 0. For 宁 (E5 AE 81) the lead leaves 5, then 5<<6|0x2E is 366, and 366<<6|1 is 0x5B81.
    if (from >= to)
        return 0;
    const auto byte = [&](int k) { return uchar(bytes[from + k]); };
    const uchar lead = byte(0);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || from + length > to)
        return 0;
    if (length == 1)
        return lead;
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(k) & 0x3F);
    }
    return c;
}

} // namespace

KeyedLines::KeyedLines(const QString &path, const QString &what, int keyField,
                       const char *markers) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("cannot read %1 %2: %3").arg(what, path, file.errorString()));
    m_bytes = file.readAll();
    const int size = int(m_bytes.size());
    int number = 0;
    for (int from = 0; from < size;) {
        int to = int(m_bytes.indexOf('\n', from));
        if (to < 0)
            to = size;
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++number;
        // As tablefile reads a line: blanks at either end do not count.
        int first = from, last = to;
        while (first < last && isBlank(m_bytes[first]))
            ++first;
        while (last > first && isBlank(m_bytes[last - 1]))
            --last;
        if (first < last && m_bytes[first] != '#') {
            int key = first;
            for (int field = 0; field < keyField && key < last; ++field) {
                // The search may run on into later lines, so a tab at or past last counts as none.
                // Such a line gets key 0 but stays listed.
                const int tab = int(m_bytes.indexOf('\t', key));
                key = tab < 0 || tab >= last ? last : tab + 1;
            }
            // strchr also matches the terminating NUL, hence the separate test for a zero byte.
            if (key < last && m_bytes[key] != '\0' && std::strchr(markers, m_bytes[key]))
                ++key;
            m_entries.push_back({codePointAt(m_bytes, key, last), first, last, number});
            int characters = 0;
            // Continuation bytes are skipped, so 守著, six bytes, counts as 2; a marker is not
            // counted.
            for (int k = key; k < last && m_bytes[k] != '\t'; ++k)
                characters += (uchar(m_bytes[k]) & 0xC0) != 0x80 ? 1 : 0;
            m_longestKey = std::max(m_longestKey, characters);
        }
        from = to + 1;
    }
    // Stability keeps lines of one key in file order, which forEachOf relies on.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.key < b.key; });
}

void KeyedLines::take(const Entry &entry, const Take &take) const {
    take(QString::fromUtf8(m_bytes.constData() + entry.from, entry.to - entry.from)
             .split(QLatin1Char('\t')),
         entry.number);
}

void KeyedLines::forEachOf(char32_t c, const Take &take) const {
    const auto byKey = [](const Entry &e, char32_t key) { return e.key < key; };
    for (auto it = std::lower_bound(m_entries.cbegin(), m_entries.cend(), c, byKey);
         it != m_entries.cend() && it->key == c; ++it)
        this->take(*it, take);
}

bool KeyedLines::contains(char32_t c) const {
    const auto it = std::lower_bound(m_entries.cbegin(), m_entries.cend(), c,
                                     [](const Entry &e, char32_t key) { return e.key < key; });
    return it != m_entries.cend() && it->key == c;
}

void KeyedLines::forEach(const Take &take) const {
    std::vector<const Entry *> inOrder;
    inOrder.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        inOrder.push_back(&e);
    // Line numbers are unique, so a plain sort restores the file's order.
    std::sort(inOrder.begin(), inOrder.end(),
              [](const Entry *a, const Entry *b) { return a->number < b->number; });
    for (const Entry *e : inOrder)
        this->take(*e, take);
}

std::vector<char32_t> KeyedLines::keys() const {
    std::vector<char32_t> out;
    // Equal keys are adjacent after the sort, so comparing with the last one is enough.
    for (const Entry &e : m_entries)
        if (out.empty() || out.back() != e.key)
            out.push_back(e.key);
    return out;
}

} // namespace keyedlines
