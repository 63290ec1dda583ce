#include "base/vendor.h"

#include "buildconfig.h"

#include <QUrl>

namespace vendor {

QString site() {
    return QString::fromUtf8(buildconfig::vendorSite);
}

QString homePage(const QString &site) {
    return site + QLatin1Char('/');
}

QString host(const QString &site) {
    return QUrl(site).host();
}

} // namespace vendor
