#pragma once

#include <QtGlobal>
#include <vector>

class Connection;

// Puts a list of work ids in the order of their fame, most famous first, ties by id, from
// the index file's fame table (catalogue/schema.h), read whole at the first use: a few
// bytes a work, so that ordering a search's hits costs a sort of the ids, never a read
// of the rows.
class FameOrder {
  public:
    explicit FameOrder(Connection &index) : m_index(index) {}

    // Whether the catalogue has fame figures (a catalogue of an older build has none).
    bool available();
    // Leaves ids as they are where the catalogue has no figures.
    void sort(std::vector<qint64> &ids);
    // Forgets what was read, for a catalogue opened afresh.
    void reset();

  private:
    void load();

    Connection &m_index;
    bool m_loaded = false;
    std::vector<int> m_fame; // by id
    int m_highest = 0;
};
