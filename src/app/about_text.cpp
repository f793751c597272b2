/*
 * Looks the text up in the "MainWindow" translation context before inserting the version, so
 * translations must keep the %1.
 */
#include "about_text.h"

#include <QCoreApplication>

QString AboutBoxText()
{
    return QCoreApplication::translate("MainWindow",
                                       "<p><b>Brenlo Calvane %1</b> <p>This application updates and controls Brenlo "
                                       "converter productucts. Requires a USB connection.")
            .arg(QStringLiteral(CALVANE_VERSION_SHORT));
}
