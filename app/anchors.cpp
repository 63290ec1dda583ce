#include "app/anchors.h"

#include <QEvent>
#include <QWidget>

void Anchors::attach(QWidget *control, const QRect &design, int edges,
                     const QSize &parentDesignSize) {
    QWidget *parent = control->parentWidget();
    if (!m_rules.contains(parent))
        parent->installEventFilter(this);
    m_rules.insert(parent, Rule{control, design, edges, parentDesignSize});
    control->setGeometry(design);
    layout(parent);
}

void Anchors::moveEdge(QWidget *control, Edge edge, int by) {
    QWidget *parent = control->parentWidget();
    for (auto it = m_rules.find(parent); it != m_rules.end() && it.key() == parent; ++it) {
        if (it->control != control)
            continue;
        int &moved = edge == Left    ? it->left
                     : edge == Top   ? it->top
                     : edge == Right ? it->right
                                     : it->bottom;
        if (moved == by)
            return;
        moved = by;
        layout(parent);
        return;
    }
}

void Anchors::layout(QWidget *parent) {
    const QSize size = parent->size();
    for (auto it = m_rules.constFind(parent); it != m_rules.constEnd() && it.key() == parent;
         ++it) {
        const Rule &r = it.value();
        const QRect design = r.design.adjusted(r.left, r.top, r.right, r.bottom);
        const int rightGap = r.parentDesign.width() - design.right() - 1;
        const int bottomGap = r.parentDesign.height() - design.bottom() - 1;
        int x = design.x();
        int w = design.width();
        if (r.edges & Right) {
            if (r.edges & Left)
                w = size.width() - rightGap - x;
            else
                x = size.width() - rightGap - w;
        }
        int y = design.y();
        int h = design.height();
        if (r.edges & Bottom) {
            if (r.edges & Top)
                h = size.height() - bottomGap - y;
            else
                y = size.height() - bottomGap - h;
        }
        r.control->setGeometry(x, y, std::max(0, w), std::max(0, h));
    }
}

bool Anchors::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize && m_rules.contains(watched))
        layout(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
