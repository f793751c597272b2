#include "device_notifier.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <libudev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {
// Diagnostics go to the standard output and nowhere else; flushed so that they interleave
// sensibly with the debug log when both go to one terminal.
void Print(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

bool ParseHexId(QString text, quint32* value)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    *value = text.toUInt(&ok, 16);
    return ok && !text.isEmpty();
}

QString SysAttr(udev_device* device, const char* name)
{
    const char* value = udev_device_get_sysattr_value(device, name);
    return value ? QString::fromLatin1(value).trimmed() : QString();
}

// The registry's location id: bus number in the top byte, then one nibble per hub port from the
// root ("1-2.3" on bus 1 is 0x01230000). devpath holds the ports as "2.3".
bool UsbLocationId(udev_device* usbDevice, quint32* locationId)
{
    bool ok = false;
    const quint32 bus = SysAttr(usbDevice, "busnum").toUInt(&ok);
    if (!ok)
        return false;
    quint32 location = (bus & 0xFF) << 24;
    int shift = 20;
    for (const QString& port : SysAttr(usbDevice, "devpath").split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (shift < 0)
            break;
        location |= (port.toUInt() & 0xF) << shift;
        shift -= 4;
    }
    *locationId = location;
    return true;
}

// What tells one device in the port directory from another under the same name: a converter
// that reboots leaves and comes back under the same link, and when both happen before the event
// loop reads the directory's notices they arrive as a single change with the same names.
QString EntryIdentity(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return QString();
    char target[512];
    const ssize_t length = ::readlink(name.constData(), target, sizeof target);
    return QStringLiteral("%1:%2.%3:%4")
            .arg(info.st_ino)
            .arg(info.st_ctim.tv_sec)
            .arg(info.st_ctim.tv_nsec)
            .arg(length > 0 ? QString::fromLocal8Bit(target, int(length)) : QString());
}

// The port directory's device entries by path, each with its identity.
QMap<QString, QString> ScanPortDirectory(const QString& directory)
{
    QMap<QString, QString> entries;
    for (const QString& name : DeviceNotifier::PortDirectoryEntries(directory)) {
        const QString path = QDir(directory).filePath(name);
        entries.insert(path, EntryIdentity(path));
    }
    return entries;
}

// The paths of before that are gone from after or now stand for another device.
QStringList ChangedEntries(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto found = after.constFind(it.key());
        if (found == after.cend() || found.value() != it.value())
            changed.append(it.key());
    }
    return changed;
}
}  // namespace

bool DeviceNotifier::DeviceIterator::Next(MatchedDevice& device)
{
    if (mPosition >= mDevices.size())
        return false;
    device = mDevices.at(mPosition++);
    return true;
}

DeviceNotifier::DeviceNotifier(Callback callback, void* clientData)
    : mClientData(clientData),
      mCallback(callback)
{}

DeviceNotifier::~DeviceNotifier()
{
    Print("DeviceNotifier::~DeviceNotifier\n");
    Uninstall();
    mCallback = nullptr;
    mClientData = nullptr;
}

DeviceMatching* DeviceNotifier::CreateMatchingDictionary()
{
    return nullptr;
}

DeviceMatching* DeviceNotifier::CreateMatchingDictionary(const QString& subsystem)
{
    DeviceMatching* matching = new DeviceMatching;
    matching->subsystem = subsystem;
    return matching;
}

void DeviceNotifier::DeviceAdded(DeviceIterator&) {}

void DeviceNotifier::DeviceChanged(unsigned int, unsigned int, void*) {}

void DeviceNotifier::DeviceAddedCallback(DeviceNotifier* notifier, DeviceIterator& iterator)
{
    if (notifier)
        notifier->DeviceAdded(iterator);
}

void DeviceNotifier::DeviceChangedCallback(DeviceNotifier* notifier, unsigned int service, unsigned int messageType,
                                           void* messageArgument)
{
    if (notifier)
        notifier->DeviceChanged(service, messageType, messageArgument);
}

bool DeviceNotifier::IsInstalled() const
{
    return mMatching && (mMonitorNotifier || mDirectoryWatcher);
}

bool DeviceNotifier::Install(const DeviceMatching* matching)
{
    Uninstall();

    if (matching)
        mMatching.reset(new DeviceMatching(*matching));
    else
        mMatching.reset(CreateMatchingDictionary());
    if (!mMatching) {
        Print("DeviceNotifier::Install error: NULL matching service directory\n");
        return false;
    }
    if (mMatching->subsystem.isEmpty() && mMatching->portDirectory.isEmpty()) {
        Print("DeviceNotifier::Install error: nothing to watch\n");
        mMatching.reset();
        return false;
    }

    // The two sources are independent: a machine without udev still gets the port directory.
    if (!mMatching->subsystem.isEmpty())
        StartUdev();
    if (!mMatching->portDirectory.isEmpty())
        StartDirectoryWatch();
    if (!IsInstalled()) {
        ReleaseSources();
        mMatching.reset();
        return false;
    }

    // Report what is already attached; later arrivals come from the sources.
    QList<MatchedDevice> present = EnumerateUdev();
    for (const QString& path : mDirectoryEntries.keys()) {
        MatchedDevice device;
        device.key = path;
        device.name = QFileInfo(path).fileName();
        device.node = path;
        present.append(device);
    }
    DeliverArrivals(present);
    // The client may have uninstalled us while hearing of those.
    return IsInstalled();
}

bool DeviceNotifier::StartUdev()
{
    mUdev = udev_new();
    if (!mUdev) {
        Print("DeviceNotifier::Install error: could not open the udev monitor\n");
        return false;
    }
    // Without udevd libudev hands out a monitor that never speaks, which is what we want there.
    mMonitor = udev_monitor_new_from_netlink(mUdev, "udev");
    const QByteArray subsystem = mMatching->subsystem.toLatin1();
    if (!mMonitor || udev_monitor_filter_add_match_subsystem_devtype(mMonitor, subsystem.constData(), nullptr) < 0 ||
        udev_monitor_enable_receiving(mMonitor) < 0 || udev_monitor_get_fd(mMonitor) < 0) {
        Print("DeviceNotifier::Install error: failed to create notification port\n");
        if (mMonitor)
            udev_monitor_unref(mMonitor);
        mMonitor = nullptr;
        udev_unref(mUdev);
        mUdev = nullptr;
        return false;
    }
    // Created here, so it is served by the installing thread's event loop.
    mMonitorNotifier = new QSocketNotifier(udev_monitor_get_fd(mMonitor), QSocketNotifier::Read);
    QObject::connect(mMonitorNotifier, &QSocketNotifier::activated, mMonitorNotifier, [this]() { UdevEventReady(); });
    return true;
}

void DeviceNotifier::StartDirectoryWatch()
{
    const QString directory = mMatching->portDirectory;
    mDirectoryWatcher = new QFileSystemWatcher;
    if (!QFileInfo(directory).isDir() || !mDirectoryWatcher->addPath(directory)) {
        std::printf("DeviceNotifier::Install: cannot watch port directory %s\n",
                    QFile::encodeName(directory).constData());
        std::fflush(stdout);
        delete mDirectoryWatcher;
        mDirectoryWatcher = nullptr;
        return;
    }
    mDirectoryEntries = ScanPortDirectory(directory);
    QObject::connect(mDirectoryWatcher, &QFileSystemWatcher::directoryChanged, mDirectoryWatcher,
                     [this]() { PortDirectoryChanged(); });
}

QList<MatchedDevice> DeviceNotifier::EnumerateUdev() const
{
    QList<MatchedDevice> found;
    if (!mUdev)
        return found;
    udev_enumerate* enumerate = udev_enumerate_new(mUdev);
    if (!enumerate)
        return found;
    const QByteArray subsystem = mMatching->subsystem.toLatin1();
    udev_enumerate_add_match_subsystem(enumerate, subsystem.constData());
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        udev_device* device = udev_device_new_from_syspath(mUdev, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        MatchedDevice matched;
        if (UdevDeviceMatches(device, &matched))
            found.append(matched);
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    return found;
}

bool DeviceNotifier::UdevDeviceMatches(udev_device* device, MatchedDevice* matched) const
{
    const char* subsystem = udev_device_get_subsystem(device);
    const char* node = udev_device_get_devnode(device);
    if (!subsystem || !node || mMatching->subsystem != QLatin1String(subsystem))
        return false;

    const bool wantsUsb =
            mMatching->usbParent || !mMatching->usbVendorId.isEmpty() || !mMatching->usbProductId.isEmpty();
    if (wantsUsb) {
        // Owned by the child device; not to be released here.
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
        if (!usb || !UsbIdsMatch(mMatching->usbVendorId, mMatching->usbProductId, SysAttr(usb, "idVendor"),
                                 SysAttr(usb, "idProduct")))
            return false;
        matched->hasLocation = UsbLocationId(usb, &matched->locationId);
    }
    matched->key = QString::fromLocal8Bit(udev_device_get_syspath(device));
    matched->name = QString::fromLocal8Bit(udev_device_get_sysname(device));
    matched->node = QString::fromLocal8Bit(node);
    return true;
}

void DeviceNotifier::UdevEventReady()
{
    if (!mMonitor)
        return;
    udev_device* device = udev_monitor_receive_device(mMonitor);
    if (!device)
        return;
    const QByteArray action = udev_device_get_action(device);
    const QString key = QString::fromLocal8Bit(udev_device_get_syspath(device));
    MatchedDevice matched;
    // Only an arrival needs the USB parent; a removed node's parents may already be gone from
    // sysfs, so removals are recognised by the interest taken at arrival.
    const bool arrived = action == "add" && UdevDeviceMatches(device, &matched);
    // Released before the client hears of it: the client may uninstall us from its callback.
    udev_device_unref(device);

    ++mDispatchDepth;
    if (arrived)
        DeliverArrivals({matched});
    else if (action == "remove")
        DeviceRemoved(key);
    --mDispatchDepth;
}

void DeviceNotifier::PortDirectoryChanged()
{
    if (!mMatching)
        return;
    const QMap<QString, QString> now = ScanPortDirectory(mMatching->portDirectory);
    // A replaced entry is both: the old device leaves before the new one arrives.
    const QStringList gone = ChangedEntries(mDirectoryEntries, now);
    const QStringList added = ChangedEntries(now, mDirectoryEntries);
    mDirectoryEntries = now;

    ++mDispatchDepth;
    for (const QString& path : gone) {
        if (!IsInstalled())
            break;
        DeviceRemoved(path);
    }
    QList<MatchedDevice> arrivals;
    for (const QString& path : added) {
        MatchedDevice device;
        device.key = path;
        device.name = QFileInfo(path).fileName();
        device.node = path;
        arrivals.append(device);
    }
    if (IsInstalled() && !arrivals.isEmpty())
        DeliverArrivals(arrivals);
    --mDispatchDepth;
}

void DeviceNotifier::DeviceRemoved(const QString& key)
{
    const auto it = mInterestByKey.find(key);
    if (it == mInterestByKey.end())
        return;
    const unsigned int service = it.value();
    mInterestByKey.erase(it);
    DeviceChangedCallback(this, service, kServiceIsTerminatedMessage, nullptr);
}

void DeviceNotifier::DeliverArrivals(const QList<MatchedDevice>& devices)
{
    DeviceIterator iterator(devices);
    DeviceAddedCallback(this, iterator);
}

unsigned int DeviceNotifier::AddInterestNotification(const MatchedDevice& device)
{
    if (!IsInstalled())
        return 0;
    // A device reported twice (enumerated while its add event was queued) keeps one interest,
    // so that its removal is reported once.
    const auto it = mInterestByKey.constFind(device.key);
    if (it != mInterestByKey.constEnd())
        return it.value();
    const unsigned int service = mNextInterest++;
    mInterestByKey.insert(device.key, service);
    return service;
}

void DeviceNotifier::Uninstall()
{
    mInterestByKey.clear();
    ReleaseSources();
    mDirectoryEntries.clear();
    mMatching.reset();
}

void DeviceNotifier::ReleaseSources()
{
    // A source may be in the middle of its own signal (the client uninstalls from its callback);
    // it is then cut off at once and deleted once control is back in the event loop.
    auto release = [this](QObject* object) {
        if (!object)
            return;
        object->disconnect();
        if (mDispatchDepth > 0)
            object->deleteLater();
        else
            delete object;
    };
    release(mMonitorNotifier);
    mMonitorNotifier = nullptr;
    release(mDirectoryWatcher);
    mDirectoryWatcher = nullptr;
    if (mMonitor)
        udev_monitor_unref(mMonitor);
    mMonitor = nullptr;
    if (mUdev)
        udev_unref(mUdev);
    mUdev = nullptr;
}

bool DeviceNotifier::UsbIdsMatch(const QString& wantVendor, const QString& wantProduct, const QString& haveVendor,
                                 const QString& haveProduct)
{
    auto matches = [](const QString& want, const QString& have) {
        if (want.trimmed().isEmpty())
            return true;
        quint32 wanted = 0;
        quint32 had = 0;
        return ParseHexId(want, &wanted) && ParseHexId(have, &had) && wanted == had;
    };
    return matches(wantVendor, haveVendor) && matches(wantProduct, haveProduct);
}

QStringList DeviceNotifier::PortDirectoryEntries(const QString& directory)
{
    QStringList entries;
    if (directory.isEmpty())
        return entries;
    const QDir dir(directory);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        // The simulator's control channel is a pipe in the same directory; it is no device.
        // A dangling link still counts: it is a port that cannot be opened, as a vanished
        // converter's would be.
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info;
        if (::lstat(path.constData(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode)) {
            struct stat target;
            if (::stat(path.constData(), &target) == 0)
                info = target;
        }
        if (S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
            continue;
        entries.append(name);
    }
    return entries;
}
