#include <QApplication>
#include <QMainWindow>

#include "app_if.h"
#include "run_mode.h"

int main(int argc, char* argv[])
{
    // Decided before the application object exists: every thread reads it from here on.
    sUserRunMode = RunModeFromArguments(argc, argv);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setOrganizationDomain(CALVANE_ORG_DOMAIN);
    QCoreApplication::setApplicationName("Brenlo Calvane");

    QMainWindow window;
    window.setWindowTitle("Brenlo Calvane");
    window.show();
    return app.exec();
}
