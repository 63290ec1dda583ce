#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

// Qt's own texts (the text boxes' context menus, the standard dialogs) in the window's
// language: Simplified Chinese, or Traditional Chinese where the user's locale is written
// in it (zh_TW, zh_HK, zh_MO, zh_Hant). From Debian's qt6-translations-l10n. Returns the
// translator installed (the application owns it), or null when there are no translations
// (Qt's texts then stay in English).
QTranslator *installQtTranslations(QCoreApplication &app,
                                   const QLocale &userLocale = QLocale::system());
