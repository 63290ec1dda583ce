#include "catalogue/pairbridge.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/pairindex.h"
#include "catalogue/readtransaction.h"
#include "catalogue/statement.h"

#include <QByteArrayView>
#include <algorithm>

namespace pairbridge {

namespace {

// The ids of a stored list (pairindex::encodeIds) one at a time, where SQLite holds it.
class StoredIds {
  public:
    explicit StoredIds(QByteArrayView stored) : m_at(stored.begin()), m_end(stored.end()) {
        advance();
    }
    bool done() const { return m_done; }
    qint64 current() const { return m_current; }
    void advance() {
        quint64 delta = 0;
        for (int shift = 0; m_at != m_end; shift += 7) {
            const auto byte = static_cast<unsigned char>(*m_at++);
            if (shift < 64)
                delta |= static_cast<quint64>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                m_current += static_cast<qint64>(delta);
                return;
            }
        }
        m_done = true;
    }

  private:
    const char *m_at;
    const char *m_end;
    qint64 m_current = 0;
    bool m_done = false;
};

// The ids both stored lists hold, added to `out`; neither list is decoded into memory.
void addBoth(QByteArrayView x, QByteArrayView y, std::vector<qint64> &out) {
    StoredIds a(x), b(y);
    while (!a.done() && !b.done()) {
        if (a.current() < b.current()) {
            a.advance();
        } else if (b.current() < a.current()) {
            b.advance();
        } else {
            out.push_back(a.current());
            a.advance();
            b.advance();
        }
    }
}

// Steps a statement whose rows are two stored lists, adding the ids both hold.
void addRows(Statement &stmt, std::vector<qint64> &out) {
    while (stmt.step())
        addBoth(stmt.view(0), stmt.view(1), out);
}

} // namespace

std::vector<qint64> worksWithOneBetween(Connection &content, quint32 a, quint32 b) {
    content.open();
    const ReadTransaction reading(content.handle()); // ends after the statements
    std::vector<qint64> works;
    // Between them a double-byte character x: each pair a·x with x·b, looked up by SQLite
    // itself, pair after pair, where only the pairs that both exist come back.
    Statement bridging(content, contentsql::pairsBridging());
    bridging.bind(1, qint64(a) << 16).bind(2, qint64(a) << 16 | 0xFFFF).bind(3, qint64(b));
    addRows(bridging, works);
    // Between them a single byte.
    Statement both(content, contentsql::twoPairIdsBound());
    both.bind(1, qint64(a | pairindex::beforeSingleByte))
        .bind(2, qint64(b | pairindex::afterSingleByte));
    addRows(both, works);
    std::sort(works.begin(), works.end());
    works.erase(std::unique(works.begin(), works.end()), works.end());
    return works;
}

} // namespace pairbridge
