#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <vector>

class Connection;

// A list of work ids held in memory that statements on one connection read as the table
// temp.hits(id), in the list's order: the content search's hits, handed over whole
// instead of inserted one by one, so the first rows of a result read through it come at
// once however many hits there are. A statement opened after set() reads the new list;
// one opened before keeps the list it began with to its end. One list a connection.
class HitList {
  public:
    static constexpr const char *table = "hits";

    explicit HitList(Connection &connection);
    ~HitList();
    HitList(const HitList &) = delete;
    HitList &operator=(const HitList &) = delete;

    // Opens the connection if need be, and makes temp.hits on it the first time (and
    // again on a fresh handle). Throws AppError on failure.
    void set(std::vector<qint64> ids);
    // The same for ids as the index of characters stores them (pairindex::encodeIds),
    // decoded as statements read them: a list of many ids shows its first rows at once.
    void setStored(const QByteArray &stored);
    qsizetype size() const;

    struct Ids;
    struct State;

  private:
    void install();

    Connection &m_connection;
    std::shared_ptr<State> m_state;
};
