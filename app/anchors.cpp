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

void Anchors::layout(QWidget *parent) {
    const QSize size = parent->size();
    for (auto it = m_rules.constFind(parent); it != m_rules.constEnd() && it.key() == parent;
         ++it) {
        const Rule &r = it.value();
        const int rightGap = r.parentDesign.width() - r.design.right() - 1;
        const int bottomGap = r.parentDesign.height() - r.design.bottom() - 1;
        int x = r.design.x();
        int w = r.design.width();
        if (r.edges & Right) {
            if (r.edges & Left)
                w = size.width() - rightGap - x;
            else
                x = size.width() - rightGap - w;
        }
        int y = r.design.y();
        int h = r.design.height();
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
