#ifndef CLI_APP_IF_H
#define CLI_APP_IF_H

#include <functional>

#include "app_if.h"
#include "linux_serial_link.h"

class CTraceLog;

// The application services of one converter session of the command line: its own serial
// link (so that each converter of an --all run has one), the installed release data and the
// run mode given on the command line.
class CliAppIF : public CAppIF
{
public:
    explicit CliAppIF(CTraceLog* trace);

    // Called when the engine has made a module type current.
    void SetModuleTypeChanged(std::function<void()> changed) { mChanged = std::move(changed); }

    void ChangeModuleType() override;
    void NewConnection() override {}
    void DisConnection() override {}
    bool IsManufacturingMode() const override;
    bool IsDevelopmentMode() const override;
    CModuleTypeXMLIF* GetModuleTypeXMLObject() const override;
    CAssembliesXMLIF* GetAssembliesXMLObject() const override;
    CSerialIF& GetSerialIF() const override;
    QString GetResourcePath() const override { return mResourcePath; }
    QString GetFont() const override { return QString(); }
    QString GetAppLevelCustomStyle() const override { return QString(); }
    QString GetDeviceUICustomStyle() const override { return QString(); }

    LinuxSerialIF& Device() { return mLink.Device(); }

private:
    mutable LinuxSerialLink mLink;
    const QString mResourcePath;
    std::function<void()> mChanged;
};

#endif
