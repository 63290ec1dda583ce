#include "app/datagrid.h"

#include "app/columnshare.h"
#include "service/listmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimerEvent>
#include <algorithm>

namespace {

// The rows measured for the widths their values take: as many as a list is usually looked
// through; measuring every row of a list read whole would hold it up.
constexpr int measuredRows = 1000;

} // namespace

DataGrid::DataGrid(QWidget *parent) : QTableView(parent) {
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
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
    // Names are typed in Chinese: the input method's text finds rows as keys do.
    setAttribute(Qt::WA_InputMethodEnabled);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // Widths the user sets by dragging a column's edge are told apart from the program's
    // by the button held on the title row.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (!m_userSizing || m_sharing || column < m_resizableFrom)
                    return;
                m_chosenWidths[column] = width;
                emit columnWidthChosen(column, width);
            });
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            m_userSizing = true;
        else if (event->type() == QEvent::MouseButtonRelease) {
            m_userSizing = false;
            m_fillTimer.start(0, this); // the other columns share what the user left
        }
    }
    return QTableView::eventFilter(watched, event);
}

void DataGrid::setResizableFrom(int column) {
    m_resizableFrom = column;
    for (int c = 0; m_model && c < m_model->columnCount(); ++c)
        horizontalHeader()->setSectionResizeMode(c, c < m_resizableFrom ? QHeaderView::Fixed
                                                                        : QHeaderView::Interactive);
}

void DataGrid::setChosenWidths(const QHash<int, int> &widths) {
    m_chosenWidths = widths;
    applyChosenWidths();
}

void DataGrid::applyChosenWidths() {
    if (!m_model)
        return;
    for (auto it = m_chosenWidths.cbegin(); it != m_chosenWidths.cend(); ++it) {
        if (it.key() >= m_resizableFrom && it.key() < m_model->columnCount() && it.value() > 0)
            setColumnWidth(it.key(), it.value());
    }
}

void DataGrid::shareRoom(int titleColumn, int growth, int titleGrowth) {
    m_titleColumn = titleColumn;
    m_growth = growth;
    m_titleGrowth = titleGrowth;
    m_listWidths.clear();
    for (int c = 0; m_model && c < m_model->columnCount(); ++c)
        m_listWidths.insert(c, columnWidth(c));
    share();
}

int DataGrid::listWidth(int column) const {
    return m_listWidths.value(column, columnWidth(column));
}

bool DataGrid::isChosen(int column) const {
    return column >= m_resizableFrom && m_chosenWidths.value(column) > 0;
}

void DataGrid::measure(int firstRow, int lastRow) {
    if (!m_model)
        return;
    const int columns = m_model->columnCount();
    if (m_needed.size() != columns) {
        m_needed = QList<int>(columns, 0);
        m_measuredRows = 0;
    }
    firstRow = std::max(firstRow, m_measuredRows);
    lastRow = std::min(lastRow, measuredRows - 1);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = m_model->index(row, c);
            const int width = itemDelegateForIndex(index)->sizeHint(option, index).width();
            m_needed[c] = std::max(m_needed[c], width + (showGrid() ? 1 : 0));
        }
    }
    m_measuredRows = std::max(m_measuredRows, lastRow + 1);
}

void DataGrid::share() {
    // Out of sight the grid's inside has not followed its size yet: the room is shared when
    // it is shown.
    if (!m_model || m_growth <= 0 || m_userSizing || !isVisible())
        return;
    measure(0, m_model->rowCount() - 1);
    QList<columnshare::Column> columns;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const bool chosen = isChosen(c);
        columns.append({chosen ? columnWidth(c) : listWidth(c),
                        std::max(m_needed.value(c), horizontalHeader()->sectionSizeHint(c)),
                        !isColumnHidden(c), chosen});
    }
    const QList<int> widths =
        columnshare::share(columns, m_titleColumn, m_titleGrowth, viewport()->width());
    const QScopedValueRollback sharing(m_sharing, true);
    for (int c = 0; c < widths.size(); ++c) {
        if (!columns[c].kept && widths[c] != columnWidth(c))
            setColumnWidth(c, widths[c]);
    }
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
    // The new rows are measured afresh; the room is shared once the list gives its widths.
    m_needed.clear();
    m_measuredRows = 0;
    m_growth = 0;
    m_listWidths.clear();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        setColumnHidden(c, false);
        setColumnWidth(c, horizontalHeader()->defaultSectionSize());
        horizontalHeader()->setSectionResizeMode(c, c < m_resizableFrom ? QHeaderView::Fixed
                                                                        : QHeaderView::Interactive);
    }
    applyChosenWidths();
}

void DataGrid::changeEvent(QEvent *event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_needed.clear(); // the values take another width in the new font
        m_measuredRows = 0;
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
    share();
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
    // Where several rows can be chosen, Ctrl or Shift with the click chooses, not opens.
    const bool choosing = selectionMode() != QAbstractItemView::SingleSelection &&
                          (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    if (event->button() == Qt::LeftButton && index.isValid() && index == m_pressed && !choosing)
        emit cellClicked(index.column());
}

void DataGrid::keyboardSearch(const QString &search) {
    if (search.isEmpty())
        return;
    // Keys typed in quick succession make one text; a pause starts a new one.
    const bool goesOn =
        m_sinceTyped.isValid() && m_sinceTyped.elapsed() < QApplication::keyboardInputInterval();
    m_typed = goesOn ? m_typed + search : search;
    m_sinceTyped.start();
    if (!findTyped(m_typed) && goesOn) {
        // The text typed so far finds nothing: the last key starts afresh.
        m_typed = search;
        findTyped(m_typed);
    }
}

bool DataGrid::findTyped(const QString &typed) {
    if (!m_model || typed.isEmpty())
        return false;
    const int column = m_model->columnCount() > 1 ? 1 : 0;
    const auto shown = [this](int row) { return !isRowHidden(row); };
    // The current row still does where more is typed; a new text looks from the next one.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const int first = typed.size() > 1 && current >= 0 ? current : current + 1;
    int found = m_model->findStartingWith(typed, column, first, m_model->rowCount(), shown);
    if (found < 0 && m_model->canFetchMore({})) {
        // Not among the rows read: the rest are read at once, as Ctrl+End reads them
        // (block by block, each announced to the view, takes several times as long).
        const int before = m_model->rowCount();
        m_model->fetchAll(); // a read error ends the result; the model has reported it
        found = m_model->findStartingWith(typed, column, std::max(first, before),
                                          m_model->rowCount(), shown);
    }
    if (found < 0)
        found = m_model->findStartingWith(typed, column, 0, first, shown);
    if (found < 0)
        return false;
    const QModelIndex index = m_model->index(found, column);
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

void DataGrid::inputMethodEvent(QInputMethodEvent *event) {
    if (!event->commitString().isEmpty()) {
        keyboardSearch(event->commitString());
        event->accept();
        return;
    }
    QTableView::inputMethodEvent(event);
}
