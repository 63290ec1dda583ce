#pragma once

#include "pinyin/tuneindex.h"

#include <QAbstractTableModel>
#include <vector>

// The tunes the 词谱 window lists: 词牌, 字数 (of its first pattern), 又名; filtered by what
// the user types (cipu::findTunes), sorted by name (in pinyin order) or by length.
class TuneListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Name, Length, OtherNames, ColumnCount };

    explicit TuneListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // By name for the name and other-name columns, by length for the length column.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setFilter(const QString &typed);
    const QString &filter() const { return m_filter; }
    // The tune (index in the tables) of a row, -1 for none; the row of a tune, -1 where the
    // filter hides it.
    int tuneAt(int row) const;
    int rowOf(int tune) const;

  private:
    void refill();

    QString m_filter;
    cipu::TuneOrder m_order = cipu::TuneOrder::ByName;
    Qt::SortOrder m_direction = Qt::AscendingOrder;
    std::vector<int> m_rows;
};
