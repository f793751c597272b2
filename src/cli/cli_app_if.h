#ifndef CLI_APP_IF_H
#define CLI_APP_IF_H

#include <functional>

#include "linux_app_services.h"
#include "linux_serial_link.h"

class CTraceLog;

// The application services of one converter session of the command line: its own serial
// link (so that each converter of an --all run has one), beside what every Linux program
// answers alike.
class CliAppIF : public LinuxAppServices
{
public:
    explicit CliAppIF(CTraceLog* trace)
        : mLink(trace)
    {}

    // Called when the engine has made a module type current.
    void SetModuleTypeChanged(std::function<void()> changed) { mChanged = std::move(changed); }

    void ChangeModuleType() override
    {
        if (mChanged)
            mChanged();
    }
    void NewConnection() override {}
    void DisConnection() override {}
    CSerialIF& GetSerialIF() const override { return mLink.Serial(); }
    QString GetFont() const override { return QString(); }
    QString GetAppLevelCustomStyle() const override { return QString(); }
    QString GetDeviceUICustomStyle() const override { return QString(); }

    LinuxSerialIF& Device() { return mLink.Device(); }

private:
    mutable LinuxSerialLink mLink;
    std::function<void()> mChanged;
};

#endif
