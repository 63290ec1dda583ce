#include "catalogue/gbkpattern.h"

#include "base/gbk.h"
#include "catalogue/gbklike.h"

#include <cstring>

namespace {

inline bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Walks character starts of a value forward from a position known to be one.
class Boundaries {
  public:
    explicit Boundaries(QByteArrayView value) : m_value(value) {}

    // Whether pos starts a character; positions asked must not decrease.
    bool isStart(qsizetype pos) {
        while (m_known < pos)
            m_known += gbk::charLength(m_value.data(), m_value.size(), m_known);
        return m_known == pos;
    }
    void setKnown(qsizetype pos) { m_known = pos; }

  private:
    QByteArrayView m_value;
    qsizetype m_known = 0;
};

// The first occurrence of run in value at or after from that starts a character.
qsizetype findAtStart(QByteArrayView value, QByteArrayView run, qsizetype from,
                      Boundaries &boundaries) {
    while (from + run.size() <= value.size()) {
        const void *hit = memmem(value.data() + from, static_cast<size_t>(value.size() - from),
                                 run.data(), static_cast<size_t>(run.size()));
        if (!hit)
            return -1;
        const qsizetype at = static_cast<const char *>(hit) - value.data();
        if (boundaries.isStart(at))
            return at;
        from = at + 1;
    }
    return -1;
}

// Whether the bytes at value[at] are those of run (an empty run is everywhere).
inline bool standsAt(QByteArrayView value, qsizetype at, QByteArrayView run) {
    return run.isEmpty() ||
           std::memcmp(value.data() + at, run.data(), static_cast<size_t>(run.size())) == 0;
}

} // namespace

GbkLikePattern::GbkLikePattern(QByteArrayView pattern) {
    // Each run of '%' becomes one. The byte search serves when every other character is
    // compared byte for byte: a double-byte character, or a single byte below 0x80 that
    // is neither '_' nor a letter (which matches either case).
    m_literal = true;
    QByteArray run;
    bool afterPercent = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const qsizetype n = gbk::charLength(pattern.data(), pattern.size(), i);
        const auto c = static_cast<unsigned char>(pattern[i]);
        const bool percent = n == 1 && c == '%';
        if (!(percent && afterPercent))
            m_pattern.append(pattern.data() + i, n);
        if (percent) {
            if (!afterPercent) {
                m_runs.append(run);
                run.clear();
            }
        } else {
            if (n == 1 && (c == '_' || c >= 0x80 || isAsciiLetter(c)))
                m_literal = false;
            run.append(pattern.data() + i, n);
        }
        afterPercent = percent;
        i += n;
    }
    m_runs.append(run);
    if (!m_literal)
        m_runs.clear();
}

bool GbkLikePattern::matches(QByteArrayView value) const {
    return m_literal ? matchesLiterals(value) : gbkLike(m_pattern, value);
}

bool GbkLikePattern::matchesLiterals(QByteArrayView value) const {
    // A run is whole characters, so where its bytes stand at a character start in the
    // value, the value's characters there are the run's characters.
    const QByteArray &first = m_runs.first();
    if (m_runs.size() == 1)
        return value.size() == first.size() && standsAt(value, 0, first);
    if (value.size() < first.size() || !standsAt(value, 0, first))
        return false;
    Boundaries boundaries(value);
    qsizetype pos = first.size();
    boundaries.setKnown(pos);
    // Each run between two '%' at its first place: a later place leaves less room for
    // the runs after it and never more.
    for (qsizetype r = 1; r + 1 < m_runs.size(); ++r) {
        const qsizetype at = findAtStart(value, m_runs[r], pos, boundaries);
        if (at < 0)
            return false;
        pos = at + m_runs[r].size();
        boundaries.setKnown(pos);
    }
    const QByteArray &last = m_runs.last();
    const qsizetype lastAt = value.size() - last.size();
    return lastAt >= pos && boundaries.isStart(lastAt) && standsAt(value, lastAt, last);
}
