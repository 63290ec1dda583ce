#include "app/windowgeometry.h"

#include "app/datagrid.h"
#include "app/panesplitter.h"
#include "service/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace windowgeometry {

namespace {

QList<QRect> screenAreas() {
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    return screens;
}

qint64 area(const QRect &r) {
    return r.isValid() ? qint64(r.width()) * r.height() : 0;
}

} // namespace

QRect fitInto(const QRect &wanted, const QRect &available, const QMargins &frame) {
    const QRect inner = available.marginsRemoved(frame);
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(inner.size()).expandedTo({1, 1}));
    fitted.moveLeft(std::clamp(fitted.left(), inner.left(),
                               std::max(inner.left(), inner.right() + 1 - fitted.width())));
    fitted.moveTop(std::clamp(fitted.top(), inner.top(),
                              std::max(inner.top(), inner.bottom() + 1 - fitted.height())));
    return fitted;
}

std::optional<QRect> screenOf(const QRect &wanted, const QList<QRect> &screens,
                              const QMargins &frame) {
    const QRect outer = wanted.marginsAdded(frame);
    std::optional<QRect> best;
    qint64 bestArea = 0;
    for (const QRect &screen : screens) {
        const qint64 shared = area(outer.intersected(screen));
        if (shared > bestArea) {
            best = screen;
            bestArea = shared;
        }
    }
    return best;
}

QRect placeOnScreens(const QRect &saved, const QList<QRect> &screens, const QRect &primary,
                     const QMargins &frame) {
    if (const std::optional<QRect> screen = screenOf(saved, screens, frame))
        return fitInto(saved, *screen, frame);
    QRect centred(QPoint(), saved.size());
    centred.moveCenter(primary.center());
    return fitInto(centred, primary, frame);
}

void saveWindow(const QWidget &window) {
    Settings().setWindowPlace(window.normalGeometry(), window.isMaximized());
}

void restoreWindow(QWidget &window) {
    const Settings settings;
    const std::optional<QRect> saved = settings.windowPlace();
    const bool maximized = settings.windowMaximized();
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QScreen *primaryScreen = QGuiApplication::primaryScreen();
    if (!primaryScreen)
        return;
    const QRect primary = primaryScreen->availableGeometry();
    // Without a sensible saved place the window's own place is used.
    QRect place = saved ? placeOnScreens(*saved, screens, primary, usualFrame)
                        : fitInto(window.geometry(), primary, usualFrame);
    const QSize least = window.minimumSize();
    if (place.height() < least.height() && place.width() < least.width() + 40) {
        // Too low for the screen: the canvas scrolls up and down; a window wider by the
        // scroll bar keeps it from scrolling sideways too, where there is room.
        const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
        const QRect screen = screenOf(place, screens, usualFrame).value_or(primary);
        place = fitInto(place.adjusted(0, 0, std::max(0, least.width() + bar - place.width()), 0),
                        screen, usualFrame);
    }
    // 807×585 is the least, except on a screen that cannot hold it.
    window.setMinimumSize(least.boundedTo(place.size()));
    window.setGeometry(place);
    if (maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void saveToolWindow(const QWidget &window) {
    Settings().setToolWindowPlace(window.objectName(), window.geometry());
}

void placeToolWindow(QWidget &window, const QWidget &owner) {
    const QScreen *primaryScreen = QGuiApplication::primaryScreen();
    if (!primaryScreen)
        return;
    const QRect primary = primaryScreen->availableGeometry();
    const QList<QRect> screens = screenAreas();
    if (const std::optional<QRect> saved = Settings().toolWindowPlace(window.objectName())) {
        window.setGeometry(placeOnScreens(*saved, screens, primary, usualFrame));
        return;
    }
    QRect centred(QPoint(), window.size());
    centred.moveCenter(owner.geometry().center());
    window.setGeometry(fitInto(
        centred, screenOf(owner.geometry(), screens, usualFrame).value_or(primary), usualFrame));
}

void keepSplitter(PaneSplitter &splitter) {
    if (const std::optional<int> distance = Settings().splitterPlace(splitter.objectName()))
        splitter.choose(*distance);
    QObject::connect(&splitter, &PaneSplitter::chosenByUser, &splitter, [&splitter](int chosen) {
        Settings().setSplitterPlace(splitter.objectName(), chosen);
    });
}

void keepColumnWidths(DataGrid &grid) {
    grid.setChosenWidths(Settings().columnWidths(grid.objectName()));
    QObject::connect(&grid, &DataGrid::columnWidthChosen, &grid, [&grid] {
        Settings().setColumnWidths(grid.objectName(), grid.chosenWidths());
    });
}

} // namespace windowgeometry
