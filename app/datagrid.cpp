#include "app/datagrid.h"

#include "catalogue/querymodel.h"

#include <QHeaderView>
#include <QMouseEvent>

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setFrameShape(QFrame::Box);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
}

void DataGrid::setQueryModel(QueryModel *model)
{
    m_model = model;
    setModel(model);
    // Every opening rebuilds the columns: widths and hidden flags start afresh.
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::resetColumns);
    resetColumns();
}

void DataGrid::resetColumns()
{
    if (!m_model)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        setColumnHidden(c, false);
        setColumnWidth(c, horizontalHeader()->defaultSectionSize());
    }
}

QByteArray DataGrid::currentKey() const
{
    if (!m_model || !currentIndex().isValid())
        return {};
    return m_model->rawValue(currentIndex().row(), 0);
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressed = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && index == m_pressed)
        emit cellClicked(index.column());
}
