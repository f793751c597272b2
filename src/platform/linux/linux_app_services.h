#ifndef LINUX_APP_SERVICES_H
#define LINUX_APP_SERVICES_H

#include <QString>

#include "app_if.h"

// What the application services of every Linux program (the window, the command line) answer
// alike: the run-mode questions, the definition file readers and the resource directory.
class LinuxAppServices : public CAppIF
{
public:
    LinuxAppServices();

    bool IsManufacturingMode() const override;
    bool IsDevelopmentMode() const override;
    CModuleTypeXMLIF* GetModuleTypeXMLObject() const override;
    CAssembliesXMLIF* GetAssembliesXMLObject() const override;
    QString GetResourcePath() const override;

    // $CALVANE_RESOURCE_DIR, else <directory of the program>/../share/brenlo-calvane.
    static QString DefaultResourcePath();

private:
    const QString mResourcePath;  // fixed at construction; read from worker threads too
};

#endif
