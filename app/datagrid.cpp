#include "app/datagrid.h"

#include "service/listmodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>

DataGrid::DataGrid(QWidget *parent) : QTableView(parent) {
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
    // Tab leaves the grid for the next control: rows are selected whole, so there is no
    // cell to move to.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setFrameShape(QFrame::Box);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
}

void DataGrid::setListModel(ListModel *model) {
    m_model = model;
    setModel(model);
    // Every opening rebuilds the columns: widths and hidden flags start afresh.
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::resetColumns);
    resetColumns();
}

void DataGrid::resetColumns() {
    if (!m_model)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        setColumnHidden(c, false);
        setColumnWidth(c, horizontalHeader()->defaultSectionSize());
    }
}

void DataGrid::updateGeometries() {
    QTableView::updateGeometries();
    // Runs after every resize, reset, page change and row insertion; deferred like the
    // view's own fetch, so that a burst of changes reads once.
    m_fillTimer.start(0, this);
}

void DataGrid::timerEvent(QTimerEvent *event) {
    if (event->timerId() != m_fillTimer.timerId()) {
        QTableView::timerEvent(event);
        return;
    }
    m_fillTimer.stop();
    fillViewport();
}

void DataGrid::fillViewport() {
    if (!m_model)
        return;
    const QModelIndex root;
    while (m_model->canFetchMore(root)) {
        const int rows = m_model->rowCount(root);
        if (rows > 0 && rowViewportPosition(rows - 1) + rowHeight(rows - 1) > viewport()->height())
            return;
        m_model->fetchMore(root);
        if (m_model->rowCount(root) == rows)
            return; // a read error ends the result; the model has reported it
    }
}

QString DataGrid::currentKey() const {
    if (!m_model || !currentIndex().isValid())
        return {};
    return m_model->keyAt(currentIndex().row());
}

void DataGrid::keyPressEvent(QKeyEvent *event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        modifiers == Qt::NoModifier) {
        if (currentIndex().isValid()) {
            emit cellClicked(currentIndex().column());
            event->accept();
            return;
        }
    }
    if (key == Qt::Key_End && modifiers == Qt::ControlModifier && m_model)
        m_model->fetchAll(); // the view's own move goes to the last row it knows of
    QTableView::keyPressEvent(event);
}

void DataGrid::mousePressEvent(QMouseEvent *event) {
    m_pressed = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && index == m_pressed)
        emit cellClicked(index.column());
}
