#include <QApplication>
#include <QIcon>

#include "app_if.h"
#include "command_line.h"
#include "mainwindow.h"
#include "run_mode.h"
#include "termination_signals.h"
#include "translations.h"

int main(int argc, char* argv[])
{
    // Answered before the application object: it needs a display, and the window would probe
    // every serial port of the machine.
    switch (ReadCommandLineRequest(argc, argv)) {
    case CommandLineRequest::ShowHelp:
        PrintHelp(stdout, argv[0]);
        return 0;
    case CommandLineRequest::ShowVersion:
        PrintVersion(stdout);
        return 0;
    case CommandLineRequest::RunWindow:
        break;
    }

    // Decided before the application object exists: every thread reads it from here on.
    sUserRunMode = RunModeFromArguments(argc, argv);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setOrganizationDomain(CALVANE_ORG_DOMAIN);
    QCoreApplication::setApplicationName("Brenlo Calvane");
    QCoreApplication::setApplicationVersion(CALVANE_VERSION_TEXT);
    // Ties the window to the installed menu entry, so the desktop shows the entry's icon.
    QGuiApplication::setDesktopFileName(CALVANE_APP_ID);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/calvane.png")));
    InstallTranslators(app, QLocale(), QStringLiteral(":/i18n"));

    // Destroyed when the event loop has returned, before the application object.
    MainWindow window;
    window.show();
    CloseOnTerminationSignals(window);
    return app.exec();
}
