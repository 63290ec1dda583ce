#include "app/panesplitter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

PaneSplitter::PaneSplitter(QWidget *parent, const char *name, Anchors &anchors,
                           Qt::Orientation orientation, const QRect &design, int anchorEdges,
                           const QSize &parentDesign)
    : QWidget(parent), m_anchors(anchors), m_orientation(orientation) {
    setObjectName(QLatin1String(name));
    setCursor(orientation == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    setFocusPolicy(Qt::NoFocus);
    // At rest the gap looks as it did before there was a splitter; the handle shows under the
    // pointer.
    setAttribute(Qt::WA_Hover);
    m_anchors.attach(this, design, anchorEdges, parentDesign);
    parent->installEventFilter(this);
}

void PaneSplitter::addPane(QWidget *pane, Anchors::Edge edge) {
    m_panes.append({pane, edge});
}

void PaneSplitter::setRoom(std::function<std::pair<int, int>()> room) {
    m_room = std::move(room);
}

void PaneSplitter::choose(int distance) {
    m_chosen = distance;
    apply();
}

void PaneSplitter::apply() {
    int distance = m_chosen;
    if (m_room) {
        const auto [least, most] = m_room();
        distance = std::max(least, std::min(distance, most));
    }
    m_applied = distance;
    const bool across = m_orientation == Qt::Horizontal;
    m_anchors.moveEdge(this, across ? Anchors::Left : Anchors::Top, distance);
    m_anchors.moveEdge(this, across ? Anchors::Right : Anchors::Bottom, distance);
    for (const auto &[pane, edge] : std::as_const(m_panes))
        m_anchors.moveEdge(pane, edge, distance);
}

bool PaneSplitter::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        apply();
    return QWidget::eventFilter(watched, event);
}

int PaneSplitter::along(const QPoint &global) const {
    return m_orientation == Qt::Horizontal ? global.x() : global.y();
}

void PaneSplitter::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_dragFrom = along(event->globalPosition().toPoint());
    // A drag starts from where the handle is, not from a choice the room does not allow.
    m_chosenAtDrag = m_applied;
}

void PaneSplitter::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    choose(m_chosenAtDrag + along(event->globalPosition().toPoint()) - m_dragFrom);
    // What the user sees is what is chosen: a drag beyond the room stops at its end.
    m_chosen = m_applied;
}

void PaneSplitter::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_dragging || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    update();
    emit chosenByUser(m_chosen);
}

void PaneSplitter::paintEvent(QPaintEvent *) {
    if (!underMouse() && !m_dragging)
        return;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (m_orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    if (m_dragging)
        option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
}
