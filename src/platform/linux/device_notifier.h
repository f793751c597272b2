#ifndef DEVICE_NOTIFIER_H
#define DEVICE_NOTIFIER_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

struct udev;
struct udev_device;
struct udev_monitor;
class QFileSystemWatcher;
class QSocketNotifier;

// What a notifier watches. The udev part matches device nodes of one subsystem, optionally only
// those sitting on a USB device with the given ids; the directory part treats every entry of a
// port directory (links to pseudo-terminals, as the simulator makes them) as a device.
struct DeviceMatching
{
    QString subsystem;  // udev subsystem of the nodes ("tty"); empty: no udev watching
    bool usbParent = false;  // only nodes whose parent is a USB device
    QString usbVendorId;  // hex, with or without 0x; empty: any vendor
    QString usbProductId;  // hex; empty: any product
    QString portDirectory;  // empty: no directory watching
};

// A device found by the watch, handed to DeviceAdded through an iterator.
struct MatchedDevice
{
    QString key;  // sysfs path, or the entry's path in the port directory
    QString name;  // the node's name ("ttyUSB0") or the entry's name
    QString node;  // device node or entry path, for diagnostics
    bool hasLocation = false;
    quint32 locationId = 0;  // USB bus in the top byte, then one nibble per hub port
};

// Watches the device sources a matching describes and forwards what it hears to one client
// callback. Derived classes say what matches and what an arrival means.
class DeviceNotifier
{
public:
    typedef void (*Callback)(unsigned long messageType, void* clientData);

    // The arrival code a derived class sends, and the removal code its interest watch delivers.
    static const unsigned long kDeviceArrivedMessage = 0xE0000101UL;
    static const unsigned long kServiceIsTerminatedMessage = 0xE0000010UL;

    // The devices of one batch, consumed by Next() like a registry iterator.
    class DeviceIterator
    {
    public:
        explicit DeviceIterator(QList<MatchedDevice> devices)
            : mDevices(std::move(devices))
        {}
        bool Next(MatchedDevice& device);

    private:
        QList<MatchedDevice> mDevices;
        int mPosition = 0;
    };

    DeviceNotifier(Callback callback, void* clientData);
    virtual ~DeviceNotifier();
    DeviceNotifier(const DeviceNotifier&) = delete;
    DeviceNotifier& operator=(const DeviceNotifier&) = delete;

    virtual DeviceMatching* CreateMatchingDictionary();
    virtual DeviceMatching* CreateMatchingDictionary(const QString& subsystem);
    virtual void DeviceAdded(DeviceIterator& iterator);
    virtual void DeviceChanged(unsigned int service, unsigned int messageType, void* messageArgument);

    // Starts watching; null asks CreateMatchingDictionary(). Messages arrive on the calling
    // thread while its event loop runs. True when at least one source is being watched.
    bool Install(const DeviceMatching* matching = nullptr);
    // Stops watching and forgets every device; safe when nothing is installed.
    void Uninstall();
    bool IsInstalled() const;

    static void DeviceAddedCallback(DeviceNotifier* notifier, DeviceIterator& iterator);
    static void DeviceChangedCallback(DeviceNotifier* notifier, unsigned int service, unsigned int messageType,
                                      void* messageArgument);

    // Whether a device's USB ids satisfy the wanted ones (hex texts; an empty wish matches all).
    static bool UsbIdsMatch(const QString& wantVendor, const QString& wantProduct, const QString& haveVendor,
                            const QString& haveProduct);
    // The port directory's device entries, sorted: no directories, pipes, sockets or hidden names.
    static QStringList PortDirectoryEntries(const QString& directory);

protected:
    // For derived classes: ask for the removal message of a device that has arrived. Returns the
    // interest handle kept until the device goes or the notifier is uninstalled.
    unsigned int AddInterestNotification(const MatchedDevice& device);

    void* mClientData;
    Callback mCallback;

private:
    bool StartUdev();
    void StartDirectoryWatch();
    QList<MatchedDevice> EnumerateUdev() const;
    bool UdevDeviceMatches(udev_device* device, MatchedDevice* matched) const;
    void UdevEventReady();
    void PortDirectoryChanged();
    void DeviceRemoved(const QString& key);
    void DeliverArrivals(const QList<MatchedDevice>& devices);
    void ReleaseSources();

    udev* mUdev = nullptr;  // the registry connection
    udev_monitor* mMonitor = nullptr;  // the notification port
    QSocketNotifier* mMonitorNotifier = nullptr;  // its source on the installing thread's loop
    QFileSystemWatcher* mDirectoryWatcher = nullptr;
    std::unique_ptr<DeviceMatching> mMatching;  // kept while installed
    QMap<QString, QString> mDirectoryEntries;  // entry paths as last seen, with identities
    QMap<QString, unsigned int> mInterestByKey;  // the interest handle of each arrived device
    unsigned int mNextInterest = 1;
    int mDispatchDepth = 0;  // > 0 while a source's signal is handled
};

#endif
