/*
 * Presents an open query to Qt's views as a table whose text is decoded only when a cell is asked
 * for. The query holds the rows and the model holds one number, the count of rows announced to the
 * view, which may lag behind what the query has read. Scrolling and jumping to the end both pass
 * through one routine that reads, reports a failure and then announces the gain. When the query is
 * run anew, its two callbacks wrap that in a model reset.
 */
#include "service/listmodel.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "base/gbkprefix.h"
#include "catalogue/query.h"

#include <algorithm>

// The callbacks capture this, so the query has to outlive the model, whose destructor clears them.
// Rows the query read before the model was made count as shown from the start.
ListModel::ListModel(Query &query, QObject *parent) : QAbstractTableModel(parent), m_query(query) {
    m_query.aboutToReset = [this] { beginResetModel(); };
    m_query.didReset = [this] {
        m_rowsShown = m_query.recordCount();
        endResetModel();
    };
    m_rowsShown = m_query.recordCount();
}

ListModel::~ListModel() {
    m_query.aboutToReset = nullptr;
    m_query.didReset = nullptr;
}

int ListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rowsShown;
}

int ListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_query.columnCount();
}

QByteArray ListModel::rawValue(int row, int column) const {
    if (row < 0 || row >= m_rowsShown || column < 0 || column >= m_query.columnCount())
        return {};
    return m_query.value(row, column);
}

int ListModel::findStartingWith(const QString &typed, int column, int from, int end,
                                const std::function<bool(int row)> &eligible) const {
    const gbk::PrefixMatcher matcher(typed);
    // The end is cut to the announced rows, so a hit is a row the grid already has. The eligible
    // test runs only on rows whose value matched.
    return m_query.findRow(
        column, from, std::min(end, m_rowsShown),
        [&](int row, QByteArrayView value) { return matcher.matches(value) && eligible(row); });
}

QString ListModel::keyAt(int row) const {
    return gbk::decode(rawValue(row, 0));
}

QVariant ListModel::data(const QModelIndex &index, int role) const {
    if (role == Qt::ToolTipRole && toolTip && index.isValid() && index.row() < m_rowsShown) {
        const QString tip = toolTip(index.row());
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return gbk::decode(rawValue(index.row(), index.column()));
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= m_query.columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return gbk::decode(m_query.columnNames().at(section));
}

bool ListModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && m_query.isActive() &&
           (m_rowsShown < m_query.recordCount() || !m_query.allRowsRead());
}

void ListModel::fetchAll() {
    if (canFetchMore({}))
        readAndAnnounce([this] {
            // A block of no rows ends the loop too, so it cannot spin when nothing more comes.
            while (!m_query.allRowsRead() && m_query.fetchBlock() > 0) {
            }
        });
}

void ListModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent))
        return;
    readAndAnnounce([this] {
        // Where the query already holds rows beyond the announced ones, those are announced first
        // and no new block is read.
        if (m_rowsShown >= m_query.recordCount())
            m_query.fetchBlock();
    });
}

void ListModel::readAndAnnounce(const std::function<void()> &read) {
    try {
        read();
    } catch (const AppError &error) {
        if (errorSink)
            errorSink(error.message());
    }
    // Counted after the catch, so rows read before a failure are still announced.
    const int available = m_query.recordCount();
    if (available <= m_rowsShown)
        return;
    // Qt takes the last row inclusively: with 100 shown and 150 available, rows 100 to 149 are
    // inserted.
    beginInsertRows({}, m_rowsShown, available - 1);
    m_rowsShown = available;
    endInsertRows();
}
