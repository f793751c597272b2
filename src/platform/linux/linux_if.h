#ifndef LINUX_IF_H
#define LINUX_IF_H

#include <QCoreApplication>
#include <QString>

#include <memory>

#include "linux_app_services.h"
#include "linux_serial_link.h"
#include "trace_log.h"

class BrenloConverter;

// The window side of the two engine notices. The platform layer cannot see the window
// class, so the window implements this and hands itself to LinuxIF.
class CAppClientIF
{
public:
    virtual ~CAppClientIF() {}
    virtual void NewConnection() = 0;
    virtual void ChangeModuleType() = 0;
};

// The application services on Linux: the program's one serial link, the resource directory,
// style sheets, definition file readers and the run-mode questions; it also turns converter
// arrival and removal messages into SystemDeviceChangeState values for the window.
class LinuxIF : public LinuxAppServices
{
    Q_DECLARE_TR_FUNCTIONS(LinuxIF)

public:
    typedef void (*DeviceChangeCallback)(SystemDeviceChangeState state, void* client);

    // callbackClient is passed back as the device-change callback's second argument.
    LinuxIF(DeviceChangeCallback callback, void* callbackClient, CAppClientIF* client);
    ~LinuxIF() override;
    LinuxIF(const LinuxIF&) = delete;
    LinuxIF& operator=(const LinuxIF&) = delete;

    void ChangeModuleType() override;
    void NewConnection() override;
    void DisConnection() override;
    CSerialIF& GetSerialIF() const override;
    QString GetFont() const override;
    QString GetAppLevelCustomStyle() const override;
    QString GetDeviceUICustomStyle() const override;

    // The notifier's callback: message code and this object as client data.
    static void DeviceNotifierCallback(unsigned long messageType, void* clientData);

private:
    // CALVANE_TRACE=FILE records the program's every frame; the log outlives the link.
    std::unique_ptr<CTraceLog> mTrace;
    std::unique_ptr<LinuxSerialLink> mLink;
    CAppClientIF* mClient;
    BrenloConverter* mNotifier;
    DeviceChangeCallback mDeviceChangeCallback;
    void* mCallbackClient;
};

#endif
