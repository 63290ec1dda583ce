#include "app/windowgeometry.h"

#include "app/datagrid.h"
#include "app/panesplitter.h"
#include "service/usersettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace windowgeometry {

namespace {

const QString placeKey = QStringLiteral("window/place");
const QString maximizedKey = QStringLiteral("window/maximized");

QString toolPlaceKey(const QObject &window) {
    return window.objectName() + QStringLiteral("/place");
}

QList<QRect> screenAreas() {
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    return screens;
}

// A place read from a hand-edited file may hold anything.
bool isSensible(const QRect &place) {
    return place.isValid() && place.width() >= 100 && place.height() >= 100 &&
           place.width() <= 100000 && place.height() <= 100000;
}

QString splitterKey(const QObject &splitter) {
    return QStringLiteral("splitters/") + splitter.objectName();
}

QString columnsKey(const QObject &grid) {
    return QStringLiteral("columns/") + grid.objectName();
}

// Column widths as "column:width" pairs, for the settings file to stay readable.
QString widthsText(const QHash<int, int> &widths) {
    QList<int> columns = widths.keys();
    std::sort(columns.begin(), columns.end());
    QStringList pairs;
    for (const int column : columns)
        pairs.append(QStringLiteral("%1:%2").arg(column).arg(widths.value(column)));
    return pairs.join(u',');
}

QHash<int, int> widthsOf(const QString &text) {
    QHash<int, int> widths;
    for (const QString &pair : text.split(u',', Qt::SkipEmptyParts)) {
        bool columnOk = false, widthOk = false;
        const int column = pair.section(u':', 0, 0).toInt(&columnOk);
        const int width = pair.section(u':', 1, 1).toInt(&widthOk);
        // A hand-edited file may hold anything: only sensible widths are used.
        if (columnOk && widthOk && column >= 0 && column < 64 && width >= 8 && width <= 4000)
            widths.insert(column, width);
    }
    return widths;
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
    QSettings settings = userSettings();
    settings.setValue(placeKey, window.normalGeometry());
    settings.setValue(maximizedKey, window.isMaximized());
}

void restoreWindow(QWidget &window) {
    const QSettings settings = userSettings();
    const QRect saved = settings.value(placeKey).toRect();
    const bool maximized = settings.value(maximizedKey, false).toBool();
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QScreen *primaryScreen = QGuiApplication::primaryScreen();
    if (!primaryScreen)
        return;
    const QRect primary = primaryScreen->availableGeometry();
    // A saved place must be of a sensible size; else the window's own place is used.
    const bool usable = saved.isValid() && saved.width() >= 100 && saved.height() >= 100 &&
                        saved.width() <= 100000 && saved.height() <= 100000;
    QRect place = usable ? placeOnScreens(saved, screens, primary, usualFrame)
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
    userSettings().setValue(toolPlaceKey(window), window.geometry());
}

void placeToolWindow(QWidget &window, const QWidget &owner) {
    const QScreen *primaryScreen = QGuiApplication::primaryScreen();
    if (!primaryScreen)
        return;
    const QRect primary = primaryScreen->availableGeometry();
    const QList<QRect> screens = screenAreas();
    const QRect saved = userSettings().value(toolPlaceKey(window)).toRect();
    if (isSensible(saved)) {
        window.setGeometry(placeOnScreens(saved, screens, primary, usualFrame));
        return;
    }
    QRect centred(QPoint(), window.size());
    centred.moveCenter(owner.geometry().center());
    window.setGeometry(fitInto(
        centred, screenOf(owner.geometry(), screens, usualFrame).value_or(primary), usualFrame));
}

void keepSplitter(PaneSplitter &splitter) {
    const QVariant saved = userSettings().value(splitterKey(splitter));
    bool ok = false;
    const int distance = saved.toInt(&ok);
    if (ok && std::abs(distance) < 100000)
        splitter.choose(distance);
    QObject::connect(&splitter, &PaneSplitter::chosenByUser, &splitter, [&splitter](int chosen) {
        userSettings().setValue(splitterKey(splitter), chosen);
    });
}

void keepColumnWidths(DataGrid &grid) {
    grid.setChosenWidths(widthsOf(userSettings().value(columnsKey(grid)).toString()));
    QObject::connect(&grid, &DataGrid::columnWidthChosen, &grid, [&grid] {
        userSettings().setValue(columnsKey(grid), widthsText(grid.chosenWidths()));
    });
}

} // namespace windowgeometry
