#include "app/idlereading.h"

#include "service/reader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// How long a slice reads: well inside a frame, so a key pressed meanwhile waits no longer.
constexpr auto sliceTime = 3ms;
// How long after the first paint, and after the last input, the reading waits: what the
// start still does once the window shows (its lists' first rows, the online check) and what
// the user does next come first.
constexpr auto quietTime = 400ms;

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

IdleReading::IdleReading(QWidget *window, Reader &reader)
    : QObject(window), m_window(window), m_reader(reader) {
    setObjectName(QStringLiteral("idleReading"));
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &IdleReading::readSlice);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &IdleReading::finish);
    // Every widget's input and paint pass here while the reading lasts, and no longer.
    qApp->installEventFilter(this);
}

IdleReading::~IdleReading() {
    if (!m_finished)
        qApp->removeEventFilter(this);
}

bool IdleReading::eventFilter(QObject *watched, QEvent *event) {
    if (isInput(event->type())) {
        if (m_exposed)
            m_next.start(quietTime);
    } else if (!m_exposed && event->type() == QEvent::Expose &&
               watched == m_window->windowHandle()) {
        // The window paints as it handles its first exposure, right after this.
        m_exposed = true;
        m_next.start(quietTime);
    }
    return false;
}

void IdleReading::readSlice() {
    if (m_finished)
        return;
    if (m_reader.readAhead(sliceTime))
        m_next.start(0); // the event loop's events first, then the next slice
    else
        finish();
}

void IdleReading::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_next.stop();
    qApp->removeEventFilter(this);
    emit finished();
}
