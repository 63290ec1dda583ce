#pragma once

#include <QAbstractTableModel>
#include <functional>

class Query;

// One of the lists the service keeps open (a query), as a grid shows it. Rows are announced
// only once read, a block at a time, when the view scrolls towards them; a large result is
// never read whole up front. Made by the service, which owns the query.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ListModel(Query &query, QObject *parent = nullptr);
    ~ListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Reads every row still unread and announces them at once (for going to the end).
    void fetchAll();

    // The value of a column at a row as catalogue text; empty outside the result.
    QByteArray rawValue(int row, int column) const;
    // The first row from `from` up to (not with) `end` whose value in the column starts with
    // `typed`, letters in either case, as the grid shows the value, and for which `eligible`
    // holds (rows a grid hides are left out); -1 where none. Compared on the catalogue's
    // bytes: a list of every work is looked through without decoding each title.
    int findStartingWith(const QString &typed, int column, int from, int end,
                         const std::function<bool(int row)> &eligible) const;
    // Column 0 at a row (a work's id, a poet's name) as text; empty outside the result.
    QString keyAt(int row) const;

    // Where a read error during scrolling goes (no exception may cross the event loop).
    std::function<void(const QString &)> errorSink;
    // A row's tooltip, where the list has one (the lists of works: the work's first line).
    std::function<QString(int row)> toolTip;

  private:
    // Runs read (which reads rows into the query), reports a read error to the sink, and
    // announces the rows read.
    void readAndAnnounce(const std::function<void()> &read);

    Query &m_query;
    int m_rowsShown = 0;
};
