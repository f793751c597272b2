#ifndef DEVICE_ACCESS_CHECK_H
#define DEVICE_ACCESS_CHECK_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// One finding of the device-access check: what was looked at, what was found and the command
// that mends it.
struct CAccessFinding
{
    enum Status
    {
        kOk,
        kProblem,
        kSkipped  // does not apply here (no ids in this build, no device to look at)
    };
    QString check;  // "group", "udev-rule", "acl", "brltty", "modemmanager", "holder", "latency"
    Status status = kOk;
    QString device;  // the device node it is about; empty for the machine as a whole
    QString finding;
    QString fix;  // the command that mends it; empty unless a problem
};

// Why a converter's serial port may not be usable on this machine, and how to fix it: the
// groups of the user and of this process, the udev rule for the converters' ids and the ACL it
// gives, brltty's udev rules that claim USB serial adapters, ModemManager probing the device,
// another program holding the port, and an FTDI adapter's latency timer.
// Everything is read below a root directory ("/" on a running system), so that the checks can be
// run on a prepared tree: etc/passwd, etc/group, proc/self/status, proc/PID/{comm,fd},
// sys/class/tty, run/udev/data and the udev rule directories, dev.
class CDeviceAccessCheck
{
    Q_DECLARE_TR_FUNCTIONS(CDeviceAccessCheck)

public:
    struct Settings
    {
        QString root = QStringLiteral("/");
        QString usbVendorId;  // hex; empty: any USB serial device is a candidate, and no rule is due
        QString usbProductId;
    };
    // The ids this program was built for, on the running system.
    static Settings ForThisBuild();

    explicit CDeviceAccessCheck(Settings settings);

    // The serial devices the checks look at: those on a USB device (with the ids, when set).
    QStringList Devices() const;
    QList<CAccessFinding> Run() const;
    static bool AnyProblem(const QList<CAccessFinding>& findings);
    static QString StatusName(CAccessFinding::Status status);  // "ok", "problem", "skipped"

private:
    struct Device;
    struct Identity;

    QString Path(const QString& inRoot) const;
    QList<Device> FindDevices() const;
    Identity ReadIdentity() const;
    QStringList RuleFiles() const;
    QString RuleFor(const QString& vendor) const;
    CAccessFinding CheckGroup(const Identity& me, const Device* device, bool ruleInstalled) const;
    QList<CAccessFinding> CheckRule(const Identity& me, const QList<Device>& devices) const;
    QList<CAccessFinding> CheckBrltty() const;
    QList<CAccessFinding> CheckModemManager(const QList<Device>& devices) const;
    QList<CAccessFinding> CheckHolders(const QList<Device>& devices) const;
    QList<CAccessFinding> CheckLatency(const QList<Device>& devices) const;

    Settings mSettings;
};

#endif
