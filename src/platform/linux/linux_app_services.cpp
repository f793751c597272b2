/*
 * The resource path is settled once in the constructor, so later environment changes go unseen,
 * while run-mode answers follow a global on every call.
 */
#include "linux_app_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "assembly_xml.h"
#include "module_type_xml.h"
#include "run_mode.h"

LinuxAppServices::LinuxAppServices()
    : mResourcePath(DefaultResourcePath())
{}

QString LinuxAppServices::DefaultResourcePath()
{
    const QString fromEnvironment = QString::fromLocal8Bit(qgetenv("CALVANE_RESOURCE_DIR"));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // applicationDirPath() needs an application object; before one exists, the kernel's link to
    // the running executable supplies the directory.
    const QString programDir =
            QCoreApplication::instance() != nullptr
                    ? QCoreApplication::applicationDirPath()
                    : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    // The .. is folded as text: /usr/bin gives /usr/share/brenlo-calvane, whether or not that
    // exists.
    return QDir::cleanPath(programDir + QStringLiteral("/../share/brenlo-calvane"));
}

bool LinuxAppServices::IsManufacturingMode() const
{
    return sUserRunMode >= kRunModeManufacturing;
}

bool LinuxAppServices::IsDevelopmentMode() const
{
    // A threshold, so higher run modes pass too.
    return sUserRunMode >= kRunModeDeveloper;
}

CModuleTypeXMLIF* LinuxAppServices::GetModuleTypeXMLObject() const
{
    // No pointer is kept here; each call allocates another reader.
    return new CModuleTypeXML;
}

CAssembliesXMLIF* LinuxAppServices::GetAssembliesXMLObject() const
{
    return new CAssembliesXML;
}

QString LinuxAppServices::GetResourcePath() const
{
    return mResourcePath;
}
