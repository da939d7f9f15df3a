/*
 * Sets the process-wide default locale, then loads Qt's qtbase catalogue into a translator owned
 * by the application.
 */
#include "ui/qt_german.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace led {

bool InstallGermanQtStrings(QCoreApplication& app)
{
    // Not undone when the load fails: default-constructed locales then stay German beside English
    // strings.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

}  // namespace led
