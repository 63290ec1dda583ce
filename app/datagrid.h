#pragma once

#include <QBasicTimer>
#include <QTableView>

class ListModel;

// The read-only grid of one of the service's lists: a title row, lines between cells, whole-row
// selection, no row indicator, no editing, columns the user cannot resize or move.
class DataGrid : public QTableView {
    Q_OBJECT
  public:
    explicit DataGrid(QWidget *parent = nullptr);

    void setListModel(ListModel *model);
    ListModel *listModel() const { return m_model; }
    // Column 0's value at the current row (a work's id, a poet's name); empty without rows.
    QString currentKey() const;

  signals:
    // A primary-button click on a data cell, or Enter or Space on the current row; the
    // row is current.
    void cellClicked(int column);
    void titleClicked(int column);

  protected:
    // Enter and Space on a row do what a click on it does; Ctrl+End reads the rest of
    // the result and goes to its last row.
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void timerEvent(QTimerEvent *event) override;

  private:
    void resetColumns();
    // Reads blocks until the rows fill the viewport or the result ends. The view's own
    // check looks at the last row of column 0, which is hidden in every works grid.
    void fillViewport();

    QBasicTimer m_fillTimer;

    ListModel *m_model = nullptr;
    QPersistentModelIndex m_pressed;
};
