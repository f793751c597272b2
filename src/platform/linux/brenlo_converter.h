#ifndef BRENLO_CONVERTER_H
#define BRENLO_CONVERTER_H

#include "device_notifier.h"

#include <QByteArray>
#include <QString>

// The converter family's notifier: serial nodes on a USB device with the family's vendor and
// product id, and the links in $CALVANE_PORT_DIR. It watches the serial node rather than the USB
// device because the node appears a few hundred milliseconds later; a discovery started on the
// USB event would not find the port yet.
class BrenloConverter : public DeviceNotifier
{
public:
    BrenloConverter(Callback callback, void* clientData);

    using DeviceNotifier::CreateMatchingDictionary;
    DeviceMatching* CreateMatchingDictionary() override;
    void DeviceAdded(DeviceIterator& iterator) override;
    void DeviceChanged(unsigned int service, unsigned int messageType, void* messageArgument) override;

private:
    // The most recent arrival, for diagnostics only.
    QString mDeviceNode;
    QByteArray mDeviceName;
    quint32 mLocationId = 0;
};

#endif
