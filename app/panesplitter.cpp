#include "app/panesplitter.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <limits>

namespace {

constexpr int keyStep = 10; // pixels an arrow key moves a handle; with Shift, one

// A handle as assistive technology sees it: a splitter, focusable (the keys come by F8, not
// by its focus policy, so that a drag leaves them where they were), whose value is the
// distance it is moved from the panes' design.
class AccessibleSplitter : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit AccessibleSplitter(PaneSplitter *handle)
        : QAccessibleWidget(handle, QAccessible::Splitter) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        state.focused = handle()->hasFocus();
        state.movable = true;
        return state;
    }
    QVariant currentValue() const override { return handle()->applied(); }
    void setCurrentValue(const QVariant &value) override { handle()->moveByUser(value.toInt()); }
    QVariant minimumValue() const override { return handle()->room().first; }
    QVariant maximumValue() const override { return handle()->room().second; }
    QVariant minimumStepSize() const override { return 1; }

  private:
    PaneSplitter *handle() const { return static_cast<PaneSplitter *>(widget()); }
};

QAccessibleInterface *accessibleSplitter(const QString &className, QObject *object) {
    if (className == QLatin1String("PaneSplitter") && object && object->isWidgetType())
        return new AccessibleSplitter(static_cast<PaneSplitter *>(object));
    return nullptr;
}

} // namespace

PaneSplitter::PaneSplitter(QWidget *parent, const char *name, Anchors &anchors,
                           Qt::Orientation orientation, const QRect &design, int anchorEdges,
                           const QSize &parentDesign)
    : QWidget(parent), m_anchors(anchors), m_orientation(orientation) {
    setObjectName(QLatin1String(name));
    setCursor(orientation == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    setFocusPolicy(Qt::NoFocus);
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleSplitter);
        return true;
    }();
    Q_UNUSED(accessible)
    setAccessibleDescription(QStringLiteral("按 F8 选中分隔条，用方向键移动，按 Esc 返回"));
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

std::pair<int, int> PaneSplitter::room() const {
    if (m_room)
        return m_room();
    constexpr int far = std::numeric_limits<int>::max() / 2;
    return {-far, far};
}

void PaneSplitter::apply() {
    const auto [least, most] = room();
    const int distance = std::max(least, std::min(m_chosen, most));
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

void PaneSplitter::moveByUser(int distance) {
    const int before = m_applied;
    choose(distance);
    m_chosen = m_applied; // a move beyond the room stops at its end, as a drag does
    if (m_applied == before)
        return;
    QAccessibleValueChangeEvent changed(this, m_applied);
    QAccessible::updateAccessibility(&changed);
    emit chosenByUser(m_chosen);
}

QWidget *PaneSplitter::focusBefore() const {
    return hasFocus() ? m_focusBefore.data() : nullptr;
}

void PaneSplitter::focusNext(const QList<PaneSplitter *> &handles) {
    QList<PaneSplitter *> inSight;
    for (PaneSplitter *handle : handles) {
        if (handle->isVisible())
            inSight.append(handle);
    }
    if (inSight.isEmpty())
        return;
    QWidget *focus = QApplication::focusWidget();
    const qsizetype at = inSight.indexOf(qobject_cast<PaneSplitter *>(focus));
    if (at < 0) {
        inSight.first()->m_focusBefore = focus;
        inSight.first()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QPointer<QWidget> before = inSight[at]->m_focusBefore;
    if (at + 1 < inSight.size()) {
        inSight[at + 1]->m_focusBefore = before;
        inSight[at + 1]->setFocus(Qt::ShortcutFocusReason);
    } else if (before) {
        before->setFocus(Qt::ShortcutFocusReason);
    } else if (inSight.size() > 1) {
        inSight.first()->setFocus(Qt::ShortcutFocusReason); // no control to go back to
    }
}

void PaneSplitter::keyPressEvent(QKeyEvent *event) {
    const bool across = m_orientation == Qt::Horizontal;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int step = modifiers == Qt::ShiftModifier ? 1 : keyStep;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool forward = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
        const bool along =
            across == (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right);
        if (!along)
            return QWidget::keyPressEvent(event);
        moveByUser(m_applied + (forward ? step : -step));
        return;
    }
    case Qt::Key_Home:
        moveByUser(room().first);
        return;
    case Qt::Key_End:
        moveByUser(room().second);
        return;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_focusBefore)
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
}

void PaneSplitter::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    update(); // the handle shows while it has the keys
}

void PaneSplitter::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}

void PaneSplitter::paintEvent(QPaintEvent *) {
    if (!underMouse() && !m_dragging && !hasFocus())
        return;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (m_orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    if (m_dragging)
        option.state |= QStyle::State_Sunken;
    if (hasFocus())
        option.state |= QStyle::State_HasFocus | QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
}
