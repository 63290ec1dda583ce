/*
 * Each call builds a new QSettings, keyed by the application id alone.
 */
#include "service/usersettings.h"

#include "base/appid.h"

QSettings userSettings() {
    // QSettings cannot be copied, so it is returned unnamed, built in place.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(desktop::applicationId));
}
