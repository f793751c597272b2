#ifndef TRANSLATIONS_H
#define TRANSLATIONS_H

#include <QLocale>
#include <QString>

class QCoreApplication;

// Installs the program's own translation from directory (":/i18n" in the program) and Qt's
// qtbase translation, both for locale, so that Qt's dialog buttons speak the window's language.
// Returns whether the program's own translation was found; English needs none.
bool InstallTranslators(QCoreApplication& app, const QLocale& locale, const QString& directory);

#endif
