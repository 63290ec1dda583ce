#include "app/tunelistmodel.h"

#include <algorithm>

TuneListModel::TuneListModel(QObject *parent) : QAbstractTableModel(parent) {
    refill();
}

int TuneListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TuneListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TuneListModel::data(const QModelIndex &index, int role) const {
    const int tune = index.isValid() ? tuneAt(index.row()) : -1;
    if (tune < 0)
        return {};
    const cipu::Tune &t = cipu::builtIn().tunes[size_t(tune)];
    if (role == Qt::TextAlignmentRole && index.column() == Length)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Name:
        return t.name();
    case Length:
        return t.length;
    case OtherNames:
        return t.names.mid(1).join(u'、');
    default:
        return {};
    }
}

QVariant TuneListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name:
        return QStringLiteral("词牌");
    case Length:
        return QStringLiteral("字数");
    case OtherNames:
        return QStringLiteral("又名");
    default:
        return {};
    }
}

void TuneListModel::sort(int column, Qt::SortOrder order) {
    m_order = column == Length ? cipu::TuneOrder::ByLength : cipu::TuneOrder::ByName;
    m_direction = order;
    refill();
}

void TuneListModel::setFilter(const QString &typed) {
    if (typed == m_filter)
        return;
    m_filter = typed;
    refill();
}

int TuneListModel::tuneAt(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : -1;
}

int TuneListModel::rowOf(int tune) const {
    const auto it = std::find(m_rows.begin(), m_rows.end(), tune);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

void TuneListModel::refill() {
    beginResetModel();
    m_rows = cipu::findTunes(m_filter, m_order);
    if (m_direction == Qt::DescendingOrder)
        std::reverse(m_rows.begin(), m_rows.end());
    endResetModel();
}
