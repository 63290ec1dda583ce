#pragma once

#include "app/anchors.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

// A handle in the gap between two panes that Anchors lays out: dragging it moves the edge
// of each pane that faces it, by the same distance. The distance the user chose is kept and
// saved (under the handle's object name); the room it may take is asked each time, since it
// depends on the parent's size: a window made smaller gives the panes their share back, and
// growing again brings the user's choice back. At the start it is 0: the panes' design.
//
// To assistive technology each handle is a splitter (its name given by its maker) whose value
// is the distance. From the keyboard, F8 (focusNext) takes the keys to the handles in sight
// in turn and back; the arrow keys move the handle a step (Shift: a pixel), Home and End to
// the ends of its room, each move kept as a drag's end is; Escape or Enter gives the keys
// back to the control that had them.
class PaneSplitter : public QWidget {
    Q_OBJECT
  public:
    // A handle of the given orientation (Qt::Horizontal: panes side by side, the handle
    // moves left and right) placed and anchored as Anchors places controls.
    PaneSplitter(QWidget *parent, const char *name, Anchors &anchors, Qt::Orientation orientation,
                 const QRect &design, int anchorEdges, const QSize &parentDesign);

    // A pane whose edge follows the handle: the right or bottom edge of the one before it,
    // the left or top edge of the one after.
    void addPane(QWidget *pane, Anchors::Edge edge);
    // The least and the most the edge may move from its design place, for the parent's
    // size now.
    void setRoom(std::function<std::pair<int, int>()> room);

    Qt::Orientation orientation() const { return m_orientation; }
    // The distance the user chose, and the one in use (the chosen one within the room).
    int chosen() const { return m_chosen; }
    int applied() const { return m_applied; }
    // Chooses a distance, as a drag does, and applies it.
    void choose(int distance);
    // Applies the chosen distance again, within the room the parent's size leaves.
    void apply();
    // The least and the most the distance may be now.
    std::pair<int, int> room() const;
    // Moves the handle to a distance as the user does (within the room), and says so.
    void moveByUser(int distance);
    // The control that had the keys before the handle took them; none where the handle
    // does not have them.
    QWidget *focusBefore() const;

    // The keys go from the control that has them to the first of the handles in sight, from
    // a handle to the next, and from the last back to the control that had them.
    static void focusNext(const QList<PaneSplitter *> &handles);

  signals:
    // The user moved the handle (at the end of a drag).
    void chosenByUser(int distance);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    int along(const QPoint &global) const;

    Anchors &m_anchors;
    Qt::Orientation m_orientation;
    QList<std::pair<QWidget *, Anchors::Edge>> m_panes;
    std::function<std::pair<int, int>()> m_room;
    int m_chosen = 0;
    int m_applied = 0;
    int m_dragFrom = 0; // where the drag began, along the handle's axis
    int m_chosenAtDrag = 0;
    bool m_dragging = false;
    QPointer<QWidget> m_focusBefore; // where the keys go back to
};
