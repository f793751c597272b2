#include "brenlo_converter.h"

#include <cstdio>

#include "converter_usb_ids.h"

BrenloConverter::BrenloConverter(Callback callback, void* clientData)
    : DeviceNotifier(callback, clientData)
{}

DeviceMatching* BrenloConverter::CreateMatchingDictionary()
{
    // With the machine's own ports left out of the port list (tests, demos), their arrivals would
    // only start discoveries that cannot find them.
    const bool systemPorts = qEnvironmentVariable("CALVANE_SYSTEM_PORTS") != QLatin1String("0");
    DeviceMatching* matching = CreateMatchingDictionary(systemPorts ? QStringLiteral("tty") : QString());
    matching->usbParent = true;
    matching->usbVendorId = QStringLiteral(CALVANE_USB_VENDOR_ID);
    matching->usbProductId = QStringLiteral(CALVANE_USB_PRODUCT_ID);
    matching->portDirectory = qEnvironmentVariable("CALVANE_PORT_DIR");
    return matching;
}

void BrenloConverter::DeviceAdded(DeviceIterator& iterator)
{
    MatchedDevice device;
    while (iterator.Next(device)) {
        // The client may have uninstalled us from its callback for an earlier device.
        if (!IsInstalled())
            break;
        mDeviceName = device.name.toLatin1();
        mDeviceNode = device.node;
        if (device.hasLocation) {
            mLocationId = device.locationId;
            std::printf("Location ID: 0x%lx\n\n", static_cast<unsigned long>(mLocationId));
            std::fflush(stdout);
        }
        AddInterestNotification(device);
        if (mCallback)
            mCallback(kDeviceArrivedMessage, mClientData);
    }
}

void BrenloConverter::DeviceChanged(unsigned int, unsigned int messageType, void*)
{
    if (mCallback)
        mCallback(messageType, mClientData);
}
