#include "catalogue/fameorder.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"
#include "catalogue/schema.h"
#include "catalogue/statement.h"

#include <algorithm>

namespace {

// The builder's figures are a hundred times a mean of logarithms of counts: below 71,000
// for any count a double holds.
constexpr int maxFame = 100'000;

} // namespace

void FameOrder::load() {
    if (m_loaded)
        return;
    m_fame.clear();
    // No table: no figures. Any other failure is the file's, and said.
    if (!hasTable(m_index, schema::index::fame.name)) {
        m_loaded = true;
        return;
    }
    Statement figures(m_index, QByteArray("select ") + schema::id + ", " + schema::fame + " from " +
                                   schema::index::fame.name);
    try {
        while (figures.step()) {
            const qint64 id = figures.integer(0);
            if (id < 0 || id > 100'000'000) // not a work's id; no list holds it
                continue;
            if (static_cast<std::size_t>(id) >= m_fame.size())
                m_fame.resize(static_cast<std::size_t>(id) + 1, 0);
            // A figure below 0 or beyond any the builder gives counts as unknown (0).
            const qint64 fame = figures.integer(1);
            m_fame[static_cast<std::size_t>(id)] =
                fame >= 0 && fame <= maxFame ? static_cast<int>(fame) : 0;
            m_highest = std::max(m_highest, m_fame[static_cast<std::size_t>(id)]);
        }
    } catch (...) {
        m_fame.clear();
        throw;
    }
    m_loaded = true;
}

bool FameOrder::available() {
    load();
    return !m_fame.empty();
}

void FameOrder::sort(std::vector<qint64> &ids) {
    if (!available())
        return;
    // The hits come in id order; a counting sort by figure, which keeps that order among
    // equal figures, costs two passes over them, however many there are.
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    const auto fameOf = [this](qint64 id) {
        return id >= 0 && static_cast<std::size_t>(id) < m_fame.size()
                   ? m_fame[static_cast<std::size_t>(id)]
                   : 0;
    };
    // Places by figure, the highest first: start[f] is where the first id of figure f goes.
    std::vector<std::size_t> start(static_cast<std::size_t>(m_highest) + 2, 0);
    for (const qint64 id : ids)
        ++start[static_cast<std::size_t>(m_highest - fameOf(id)) + 1];
    for (std::size_t f = 1; f < start.size(); ++f)
        start[f] += start[f - 1];
    std::vector<qint64> out(ids.size());
    for (const qint64 id : ids)
        out[start[static_cast<std::size_t>(m_highest - fameOf(id))]++] = id;
    ids.swap(out);
}

void FameOrder::reset() {
    m_loaded = false;
    m_highest = 0;
    m_fame.clear();
    m_fame.shrink_to_fit();
}
