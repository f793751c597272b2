#include <QApplication>
#include <QMainWindow>

#include "app_if.h"

int main(int argc, char* argv[])
{
    sUserRunMode = 0;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setOrganizationDomain(CALVANE_ORG_DOMAIN);
    QCoreApplication::setApplicationName("Brenlo Calvane");
    QMainWindow window;
    window.setWindowTitle("Brenlo Calvane");
    window.show();
    return app.exec();
}
