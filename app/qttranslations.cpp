#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator *installQtTranslations(QCoreApplication &app, const QLocale &userLocale) {
    const bool traditional =
        userLocale.language() == QLocale::Chinese &&
        (userLocale.script() == QLocale::TraditionalChineseScript ||
         userLocale.territory() == QLocale::Taiwan || userLocale.territory() == QLocale::HongKong ||
         userLocale.territory() == QLocale::Macao);
    const QString name = traditional ? QStringLiteral("qt_zh_TW") : QStringLiteral("qt_zh_CN");
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    if (!translator->load(name, folder)) {
        delete translator;
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}
