#include <QApplication>

#include "app_if.h"
#include "mainwindow.h"
#include "run_mode.h"
#include "termination_signals.h"

int main(int argc, char* argv[])
{
    // Decided before the application object exists: every thread reads it from here on.
    sUserRunMode = RunModeFromArguments(argc, argv);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setOrganizationDomain(CALVANE_ORG_DOMAIN);
    QCoreApplication::setApplicationName("Brenlo Calvane");

    // Destroyed when the event loop has returned, before the application object.
    MainWindow window;
    window.show();
    CloseOnTerminationSignals(window);
    return app.exec();
}
