#include "linux_if.h"

#include <QDebug>

#include "brenlo_converter.h"

namespace {

const unsigned long kServiceIsTerminated = 0xE0000010UL;
const unsigned long kConverterArrived = 0xE0000101UL;

}  // namespace

LinuxIF::LinuxIF(DeviceChangeCallback callback, void* callbackClient, CAppClientIF* client)
    : mClient(client),
      mNotifier(nullptr),
      mDeviceChangeCallback(callback),
      mCallbackClient(callbackClient)
{
    const QString tracePath = LinuxSerialLink::TracePathFromEnvironment();
    if (!tracePath.isEmpty()) {
        mTrace = std::make_unique<CTraceLog>();
        if (!mTrace->Open(tracePath)) {
            qWarning("Cannot write the trace %s: %s", qPrintable(tracePath), qPrintable(mTrace->ErrorString()));
            mTrace.reset();
        }
    }
    mLink = std::make_unique<LinuxSerialLink>(mTrace.get());
    // The converter notifier is created and installed here, on the interface thread, with
    // DeviceNotifierCallback and this object as its client data. It reports the converters
    // already attached during installation; the window ignores those because its engine
    // does not exist yet. Nothing depends on the installation succeeding.
    mNotifier = new BrenloConverter(&LinuxIF::DeviceNotifierCallback, this);
    mNotifier->Install();
}

LinuxIF::~LinuxIF()
{
    // The notifier's client data is this object: it must not outlive us.
    delete mNotifier;
    // The link closes an open port in its own destructor.
}

void LinuxIF::ChangeModuleType()
{
    if (mClient != nullptr)
        mClient->ChangeModuleType();
}

void LinuxIF::NewConnection()
{
    if (mClient != nullptr)
        mClient->NewConnection();
}

void LinuxIF::DisConnection() {}

CSerialIF& LinuxIF::GetSerialIF() const
{
    return mLink->Serial();
}

QString LinuxIF::GetFont() const
{
    // The window's fixed geometry was drawn with one point rendering as one pixel. On Linux a
    // point follows the screen's dots per inch (13pt is about 17 pixels at 96 dpi) and would
    // clip labels, so the size is given in pixels.
    return QStringLiteral("font: 13px \"Lucida Grande\";");
}

QString LinuxIF::GetAppLevelCustomStyle() const
{
    return tr("");
}

QString LinuxIF::GetDeviceUICustomStyle() const
{
    return tr("");
}

void LinuxIF::DeviceNotifierCallback(unsigned long messageType, void* clientData)
{
    if (clientData == nullptr) {
        qDebug("DeviceNotifierCallback - NULL refcon\n");
        return;
    }
    LinuxIF* self = static_cast<LinuxIF*>(clientData);
    if (self->mDeviceChangeCallback == nullptr)
        return;
    // Every other state change of a device (suspend, resume, ...) is no reason to rediscover.
    if (messageType == kServiceIsTerminated)
        self->mDeviceChangeCallback(SystemDeviceRemoved, self->mCallbackClient);
    else if (messageType == kConverterArrived)
        self->mDeviceChangeCallback(SystemDeviceAdded, self->mCallbackClient);
}
