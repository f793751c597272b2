#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallTranslators(QCoreApplication& app, const QLocale& locale, const QString& directory)
{
    // Parented to the application: a translator must live as long as anything is translated.
    auto* qtBase = new QTranslator(&app);
    if (qtBase->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qtBase);
    else
        delete qtBase;

    auto* own = new QTranslator(&app);
    if (!own->load(locale, QStringLiteral("calvane"), QStringLiteral("_"), directory)) {
        delete own;
        return false;
    }
    app.installTranslator(own);
    return true;
}
