#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps a control's distance to the edges of its parent that it is anchored to, as the
// parent resizes. Distances come from the place the control is given and the size its
// parent is laid out in, so a parent whose real client area differs (a tab page) still
// places its controls.
class Anchors : public QObject {
    Q_OBJECT
  public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

    explicit Anchors(QObject *parent = nullptr) : QObject(parent) {}

    void attach(QWidget *control, const QRect &design, int edges, const QSize &parentDesignSize);
    // Moves one edge of an attached control from its design place by a number of pixels
    // (right or down where positive), as a splitter does; the control's anchors then apply
    // to the moved edges. A later call for the same edge replaces the earlier one.
    void moveEdge(QWidget *control, Edge edge, int by);
    // Applies the rules of every control of this parent for its current size.
    void layout(QWidget *parent);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Rule {
        QWidget *control;
        QRect design;
        int edges;
        QSize parentDesign;
        int left = 0, top = 0, right = 0, bottom = 0; // the edges moved
    };
    QMultiHash<QObject *, Rule> m_rules;
};
