/*
 * Keeps the user's choices in one settings file, which every getter and setter opens anew through
 * userSettings(), so nothing is cached here and no call depends on an earlier one. Getters turn a
 * missing key into a default or an empty result, and sizes, places and widths are held to a range
 * as they are read, not as they are written. Keys for tool windows, splitters and grids are built
 * from the object's name.
 */
#include "service/settings.h"

#include "base/appid.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace {

// These strings are the names in users' files: a changed one leaves the value saved under the old
// name unread.
const QString fameOrderKey = QStringLiteral("fameOrder");
const QString readingModeKey = QStringLiteral("readingMode");
const QString textPixelsKey = QStringLiteral("poemTextPixels");
const QString favouritesPageKey = QStringLiteral("favouritesPageShown");
const QString offerAnsweredKey = QStringLiteral("firstRunOfferAnswered");
const QString checkerTextKey = QStringLiteral("checker/text");
const QString windowPlaceKey = QStringLiteral("window/place");
const QString maximizedKey = QStringLiteral("window/maximized");

// A tool window named "window" would share windowPlaceKey, so that name must stay free.
QString toolPlaceKey(const QString &window) {
    return window + QStringLiteral("/place");
}

QString splitterKey(const QString &splitter) {
    return QStringLiteral("splitters/") + splitter;
}

QString columnsKey(const QString &grid) {
    return QStringLiteral("columns/") + grid;
}

// A place read from a hand-edited file may hold anything.
std::optional<QRect> sensiblePlace(const QVariant &saved) {
    // A value that is no rectangle becomes a null one, which isValid refuses. The size limits are
    // inclusive, so 100 by 100 passes and 99 by 100 does not; x and y are returned as read.
    const QRect place = saved.toRect();
    if (place.isValid() && place.width() >= 100 && place.height() >= 100 &&
        place.width() <= 100000 && place.height() <= 100000)
        return place;
    return std::nullopt;
}

// A flag kept only while on: off leaves no key.
void keepFlag(const QString &key, bool on) {
    // Removing the key is enough for off, since the flags' getters read a missing key as false.
    QSettings settings = userSettings();
    if (on)
        settings.setValue(key, true);
    else
        settings.remove(key);
}

// Column widths as "column:width" pairs, for the settings file to stay readable.
QString widthsText(const QHash<int, int> &widths) {
    // A QHash has no fixed order; sorting makes equal widths give equal text. Widths of 80 for
    // column 2 and 120 for column 0 become "0:120,2:80".
    QList<int> columns = widths.keys();
    std::sort(columns.begin(), columns.end());
    QStringList pairs;
    for (const int column : columns)
        pairs.append(QStringLiteral("%1:%2").arg(column).arg(widths.value(column)));
    return pairs.join(u',');
}

// Reads widthsText's form back, dropping a bad pair and keeping the rest: "0:120,x:50,3:5" gives
// only column 0, as x is no number and 5 is below 8. Where a column comes twice, the last sensible
// pair wins.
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

} // namespace

// QSettings cannot be copied, so the object must be built in the return statement itself.
QSettings userSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(desktop::applicationId));
}

bool Settings::fameOrder() const {
    return userSettings().value(fameOrderKey, false).toBool();
}

void Settings::setFameOrder(bool on) {
    keepFlag(fameOrderKey, on);
}

bool Settings::readingMode() const {
    return userSettings().value(readingModeKey, false).toBool();
}

void Settings::setReadingMode(bool on) {
    keepFlag(readingModeKey, on);
}

int Settings::textPixels() const {
    // A missing key gives 16; a kept 200 reads as 40 and a kept 4 as 10.
    return std::clamp(userSettings().value(textPixelsKey, defaultTextPixels).toInt(),
                      leastTextPixels, mostTextPixels);
}

void Settings::setTextPixels(int pixels) {
    QSettings settings = userSettings();
    // Going back to the default removes the key, so an earlier size does not linger.
    if (pixels == defaultTextPixels)
        settings.remove(textPixelsKey);
    else
        settings.setValue(textPixelsKey, pixels);
}

bool Settings::favouritesPageUsed() const {
    // A missing key gives an invalid QVariant, which reads as false.
    return userSettings().value(favouritesPageKey).toBool();
}

void Settings::setFavouritesPageUsed() {
    userSettings().setValue(favouritesPageKey, true);
}

bool Settings::firstRunOfferAnswered() const {
    return userSettings().value(offerAnsweredKey).toBool();
}

void Settings::setFirstRunOfferAnswered() {
    userSettings().setValue(offerAnsweredKey, true);
}

QString Settings::checkerText() const {
    return userSettings().value(checkerTextKey).toString();
}

void Settings::setCheckerText(const QString &text) {
    userSettings().setValue(checkerTextKey, text);
}

std::optional<QRect> Settings::windowPlace() const {
    return sensiblePlace(userSettings().value(windowPlaceKey));
}

bool Settings::windowMaximized() const {
    return userSettings().value(maximizedKey, false).toBool();
}

void Settings::setWindowPlace(const QRect &place, bool maximized) {
    QSettings settings = userSettings();
    settings.setValue(windowPlaceKey, place);
    settings.setValue(maximizedKey, maximized);
}

std::optional<QRect> Settings::toolWindowPlace(const QString &window) const {
    return sensiblePlace(userSettings().value(toolPlaceKey(window)));
}

void Settings::setToolWindowPlace(const QString &window, const QRect &place) {
    userSettings().setValue(toolPlaceKey(window), place);
}

std::optional<int> Settings::splitterPlace(const QString &splitter) const {
    bool ok = false;
    // ok tells a missing key from a kept 0, which is a valid place; negative places pass too, down
    // to -99999.
    const int place = userSettings().value(splitterKey(splitter)).toInt(&ok);
    if (ok && std::abs(place) < 100000)
        return place;
    return std::nullopt;
}

void Settings::setSplitterPlace(const QString &splitter, int place) {
    userSettings().setValue(splitterKey(splitter), place);
}

QHash<int, int> Settings::columnWidths(const QString &grid) const {
    return widthsOf(userSettings().value(columnsKey(grid)).toString());
}

void Settings::setColumnWidths(const QString &grid, const QHash<int, int> &widths) {
    // Replaces the grid's whole entry: a column absent from widths loses its kept width.
    userSettings().setValue(columnsKey(grid), widthsText(widths));
}
