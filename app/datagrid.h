#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QTableView>

class ListModel;

// The read-only grid of one of the service's lists: a title row, lines between cells, whole-row
// selection, no row indicator, no editing, columns the user cannot move.
class DataGrid : public QTableView {
    Q_OBJECT
  public:
    explicit DataGrid(QWidget *parent = nullptr);

    void setListModel(ListModel *model);
    ListModel *listModel() const { return m_model; }
    // Column 0's value at the current row (a work's id, a poet's name); empty without rows.
    QString currentKey() const;

    // Typing in the grid goes to the next row whose name or title starts with what was
    // typed (letters typed in quick succession add up), reading rows not read yet until one
    // is found; Chinese comes through the input method. The column searched is the one of
    // names or titles: the first after the id where there are more than one. Says whether
    // a row was found.
    bool findTyped(const QString &typed);
    void keyboardSearch(const QString &search) override;

    // The user sizes the columns from this one on (the ones before, the id, keep theirs).
    // A width the user chose is kept for that column over each reopening of the list.
    void setResizableFrom(int column);
    const QHash<int, int> &chosenWidths() const { return m_chosenWidths; }
    void setChosenWidths(const QHash<int, int> &widths);
    // Gives the columns the widths the user chose, after the list's own were set.
    void applyChosenWidths();
    // The list is `growth` pixels wider than its design, every column set for that width
    // (with the user's chosen ones), `titleGrowth` of the growth in the width of the column of
    // names or titles. Where the list has grown and its columns fit in it, they share the
    // room (app/columnshare.h), now and as rows are read or the width shown changes; at its
    // design width the list keeps the widths set.
    void shareRoom(int titleColumn, int growth, int titleGrowth);
    // A column's width as the list set it, before the room was shared.
    int listWidth(int column) const;

  signals:
    // A primary-button click on a data cell, or Enter or Space on the current row; the
    // row is current.
    void cellClicked(int column);
    void titleClicked(int column);
    // The user dragged a column's edge (or double-clicked it) to this width.
    void columnWidthChosen(int column, int width);

  protected:
    // Enter and Space on a row do what a click on it does; Ctrl+End reads the rest of
    // the result and goes to its last row.
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void timerEvent(QTimerEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void resetColumns();
    // Gives the columns their shares of the room, from the widths the list set.
    void share();
    // The user gave the column its width.
    bool isChosen(int column) const;
    // What each column's values take whole, over the first rows read.
    void measure(int firstRow, int lastRow);
    // Reads blocks until the rows fill the viewport or the result ends. The view's own
    // check looks at the last row of column 0, which is hidden in every works grid.
    void fillViewport();

    QBasicTimer m_fillTimer;
    QHash<int, int> m_chosenWidths;
    int m_resizableFrom = 0;
    bool m_userSizing = false; // a mouse button is down on the title row
    bool m_sharing = false;    // the widths changing are the shares, not the user's
    QHash<int, int> m_listWidths;
    QList<int> m_needed; // by column: the widest value of the rows measured
    int m_measuredRows = 0;
    int m_titleColumn = -1;
    int m_growth = 0;
    int m_titleGrowth = 0;
    QString m_typed; // what was typed so far, in quick succession
    QElapsedTimer m_sinceTyped;

    ListModel *m_model = nullptr;
    QPersistentModelIndex m_pressed;
};
