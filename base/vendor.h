#pragma once

#include <QString>

// The vendor's web site: the ticker, the version check, the About page and the home-page
// links all start from it.
namespace vendor {

// Scheme and host, without a trailing slash, as the build sets it.
QString site();
// The home page of a site: the site and "/".
QString homePage(const QString &site = vendor::site());
// The site's host name, as the status strip and the About dialog show it.
QString host(const QString &site = vendor::site());

} // namespace vendor
