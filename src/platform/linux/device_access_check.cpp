/*
 * Looks for what keeps a user from opening a converter's serial port on Linux, or slows it down,
 * and gives a shell command with each problem. Run reads the user's identity and the attached
 * devices once and passes them to the checks, which return findings and change nothing themselves.
 * System files are read through Path, so another folder can stand in for the root, while messages
 * and commands name the paths of the running system. With no device attached, the group is still
 * checked in general and a skipped finding is added.
 */
#include "device_access_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstring>

#include "converter_usb_ids.h"
#include "device_notifier.h"
#include "port_holders.h"

namespace {

// The vendors of the USB serial adapters brltty's rules claim (FTDI, Silicon Labs, QinHeng,
// Prolific); a converter sits behind one of them or has ids of its own.
const QStringList kAdapterVendors = {QStringLiteral("0403"), QStringLiteral("10c4"), QStringLiteral("1a86"),
                                     QStringLiteral("067b")};
// The rule text in CheckRule spells this group out again, so a change here has to be made there
// too.
const QString kSerialGroup = QStringLiteral("dialout");
// udev reads rule files in name order, and systemd acts on the uaccess tag in its
// 73-seat-late.rules. The number in this name must therefore stay below 73, or the tag is set too
// late to give an ACL.
const QString kRuleFile = QStringLiteral("70-brenlo-calvane.rules");
// Where udev reads rules, strongest first: a file in an earlier folder hides one of the same name
// in a later one, and one linked to /dev/null (or empty) switches it off.
const QStringList kRuleDirectories = {QStringLiteral("etc/udev/rules.d"), QStringLiteral("run/udev/rules.d"),
                                      QStringLiteral("usr/lib/udev/rules.d"), QStringLiteral("lib/udev/rules.d")};
// An FTDI adapter holds short replies this long before it sends them on; more than this costs
// a stop-and-wait exchange its time.
const int kLatencyLimitMs = 1;
const mode_t kReadWrite = 06;  // of one class of the mode bits, shifted down

// The POSIX ACL as the kernel stores it in the system.posix_acl_access attribute.
const quint32 kAclVersion = 2;
const quint16 kAclUser = 0x02;
const quint16 kAclMask = 0x10;

// A file that cannot be opened reads as empty text. The callers rely on this: an absent rule,
// attribute or database file simply yields no lines.
QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll());
}

// Files in /sys and /proc end their value with a newline, which would spoil comparisons and number
// conversions; only the first line is kept, trimmed.
QString ReadLine(const QString& path)
{
    return ReadText(path).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Lines of a text without comments and blank lines.
QStringList ActiveLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
            lines.append(trimmed);
    }
    return lines;
}

QString Quote(const QString& id)
{
    return QStringLiteral("\"%1\"").arg(id);
}

// Reloading alone changes only what later events meet. The trigger replays events for the ttys
// already there, so an attached converter gets the new rule without being plugged in again.
QString ReloadCommand()
{
    return QStringLiteral("sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=tty");
}

// A shell command that writes one rule line into /etc/udev/rules.d and makes udev apply it.
QString WriteRuleCommand(const QString& file, const QString& rule)
{
    // The single quotes keep the double quotes inside the rule from the shell, so a rule passed
    // here must not contain a single quote. tee runs under sudo because a plain redirection would
    // open the file with the user's own rights.
    return QStringLiteral("echo '%1' | sudo tee /etc/udev/rules.d/%2 && %3").arg(rule, file, ReloadCommand());
}

// ATTRS, unlike ATTR, also looks at the parents of a device. That is needed because idVendor
// belongs to the USB device above the tty and not to the tty. Without a product id the match
// covers each product of the vendor.
QString IdMatch(const QString& vendor, const QString& product)
{
    QString match = QStringLiteral("ATTRS{idVendor}==%1").arg(Quote(vendor));
    if (!product.isEmpty())
        match += QStringLiteral(", ATTRS{idProduct}==%1").arg(Quote(product));
    return match;
}

// Brings ids to the four lower-case digits used in /sys, so they can be compared as text: "0x403"
// and "403" both become "0403". An empty id stays empty, since it means that none is set; padding
// would turn it into the id "0000".
QString NormalId(QString id)
{
    id = id.trimmed().toLower();
    if (id.startsWith(QLatin1String("0x")))
        id = id.mid(2);
    return id.isEmpty() ? id : id.rightJustified(4, QLatin1Char('0'));
}

}  // namespace

// What FindDevices learned about one USB tty, read once so that the checks judge the same state.
// The mode, owner, group and ACL fields are filled only when exists is true.
struct CDeviceAccessCheck::Device
{
    QString name;  // ttyUSB0
    QString node;  // /dev/ttyUSB0, as on the running system
    QString vendor, product;
    QMap<QString, QString> properties;  // udev database
    bool exists = false;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    QMap<uid_t, mode_t> aclUsers;  // already masked
    int latencyMs = -1;
    QString latencyPath;  // as on the running system
};

// The user as the process sees it and as the account files list it. The two group sets are kept
// apart because a running session does not pick up a group added later; a group found only in
// listedGroups calls for a new login.
struct CDeviceAccessCheck::Identity
{
    uid_t uid = 0;
    QString user;
    QSet<gid_t> processGroups;  // of this process
    QSet<gid_t> listedGroups;  // of the user by /etc/passwd and /etc/group
    QMap<gid_t, QString> groupNames;
    QMap<QString, gid_t> groupIds;
};

CDeviceAccessCheck::Settings CDeviceAccessCheck::ForThisBuild()
{
    Settings settings;
    settings.usbVendorId = QStringLiteral(CALVANE_USB_VENDOR_ID);
    settings.usbProductId = QStringLiteral(CALVANE_USB_PRODUCT_ID);
    return settings;
}

CDeviceAccessCheck::CDeviceAccessCheck(Settings settings)
    : mSettings(std::move(settings))
{
    // Normalised once here, because the ids are later compared as text with those from /sys and
    // searched for in rule files.
    mSettings.usbVendorId = NormalId(mSettings.usbVendorId);
    mSettings.usbProductId = NormalId(mSettings.usbProductId);
}

QString CDeviceAccessCheck::Path(const QString& inRoot) const
{
    QString relative = inRoot;
    // QDir::filePath returns an absolute name unchanged, which would leave the root folder. With
    // the slashes cut off, "/etc/group" under the root /tmp/r becomes /tmp/r/etc/group.
    while (relative.startsWith(QLatin1Char('/')))
        relative = relative.mid(1);
    return QDir(mSettings.root).filePath(relative);
}

// Skipped checks do not count, so a run without a device or without USB ids can still come out
// clear of problems.
bool CDeviceAccessCheck::AnyProblem(const QList<CAccessFinding>& findings)
{
    for (const CAccessFinding& finding : findings)
        if (finding.status == CAccessFinding::kProblem)
            return true;
    return false;
}

QString CDeviceAccessCheck::StatusName(CAccessFinding::Status status)
{
    switch (status) {
    case CAccessFinding::kProblem:
        return QStringLiteral("problem");
    case CAccessFinding::kSkipped:
        return QStringLiteral("skipped");
    default:
        return QStringLiteral("ok");
    }
}

QStringList CDeviceAccessCheck::Devices() const
{
    QStringList nodes;
    for (const Device& device : FindDevices())
        nodes.append(device.node);
    return nodes;
}

namespace {

// The USB device above a tty's parent: the first folder up the tree with an idVendor.
QString UsbDeviceDirectory(const QString& parent, const QString& sysRoot)
{
    // The link is resolved first, so that going up a folder follows the real device tree and not
    // the class folder. A tty without a device link gives an empty path and is taken as not USB.
    QString dir = QFileInfo(parent).canonicalFilePath();
    while (!dir.isEmpty() && dir.startsWith(sysRoot) && dir != sysRoot) {
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor")))
            return dir;
        // From .../1-2/1-2:1.0/ttyUSB0 the climb passes the interface 1-2:1.0, which has no
        // idVendor, and stops at the device 1-2. It ends at the root of /sys at the latest.
        dir = QFileInfo(dir).path();
    }
    return QString();
}

QMap<QString, QString> UdevProperties(const QString& databaseFile)
{
    QMap<QString, QString> properties;
    for (const QString& line : ActiveLines(ReadText(databaseFile))) {
        if (!line.startsWith(QLatin1String("E:")))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        // The "=" must come after at least one character of the key, which starts at index 2.
        // "E:ID_MM_DEVICE_IGNORE=1" gives that key with the value 1; a further "=" stays part of
        // the value.
        if (equals > 2)
            properties.insert(line.mid(2, equals - 2), line.mid(equals + 1));
    }
    return properties;
}

// The users an ACL names and what each may do once the mask is applied.
QMap<uid_t, mode_t> AclUsers(const QString& node)
{
    QMap<uid_t, mode_t> users;
    // Room for the 4-byte header and 127 entries of 8 bytes. A longer list makes getxattr fail,
    // and the node then counts as having no ACL users.
    char buffer[1024];
    const ssize_t size =
            ::getxattr(QFile::encodeName(node).constData(), "system.posix_acl_access", buffer, sizeof buffer);
    const size_t header = sizeof(quint32);
    const size_t entry = 2 * sizeof(quint16) + sizeof(quint32);
    quint32 version = 0;
    // getxattr returns -1 when the node has no ACL. The comparison is made signed, since as an
    // unsigned number -1 would pass for a huge size.
    if (size < ssize_t(header))
        return users;
    std::memcpy(&version, buffer, sizeof version);
    if (version != kAclVersion)
        return users;
    // Full rights until a mask entry is met, so that a list without one leaves the users' rights
    // as they are.
    mode_t mask = kReadWrite | 01;
    for (size_t at = header; at + entry <= size_t(size); at += entry) {
        quint16 tag = 0;
        quint16 perm = 0;
        quint32 id = 0;
        // Each entry is a 2-byte tag, 2 bytes of rights and a 4-byte id. They are copied out
        // because the buffer is a plain char array with no promise of alignment.
        std::memcpy(&tag, buffer + at, sizeof tag);
        std::memcpy(&perm, buffer + at + sizeof tag, sizeof perm);
        std::memcpy(&id, buffer + at + 2 * sizeof tag, sizeof id);
        if (tag == kAclUser)
            users.insert(uid_t(id), mode_t(perm));
        else if (tag == kAclMask)
            mask = mode_t(perm);
    }
    // Applied after the loop because the mask entry follows the user entries it limits. A user
    // entry of 6 under a mask of 4 leaves 4, which is read only and not enough to open the port.
    for (auto it = users.begin(); it != users.end(); ++it)
        it.value() &= mask;
    return users;
}

}  // namespace

QList<CDeviceAccessCheck::Device> CDeviceAccessCheck::FindDevices() const
{
    QList<Device> devices;
    const QString sysRoot = QFileInfo(Path(QStringLiteral("/sys"))).canonicalFilePath();
    const QDir ttys(Path(QStringLiteral("/sys/class/tty")));
    // The entries are links to device folders and include consoles and other ttys without
    // hardware; those drop out below because no USB device is found above them.
    for (const QString& name : ttys.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString classDir = ttys.filePath(name);
        const QString usb = UsbDeviceDirectory(classDir + QStringLiteral("/device"), sysRoot);
        if (usb.isEmpty())
            continue;
        Device device;
        device.name = name;
        device.vendor = NormalId(ReadLine(usb + QStringLiteral("/idVendor")));
        device.product = NormalId(ReadLine(usb + QStringLiteral("/idProduct")));
        // Both sides are in the NormalId form here. A build without ids accepts any USB tty, so
        // the checks may then report on adapters that have nothing to do with a converter.
        if (!DeviceNotifier::UsbIdsMatch(mSettings.usbVendorId, mSettings.usbProductId, device.vendor, device.product))
            continue;
        device.node = QStringLiteral("/dev/") + name;
        // udev names its record of a character device by number: a dev file holding "188:0" leads
        // to /run/udev/data/c188:0.
        device.properties =
                UdevProperties(Path(QStringLiteral("/run/udev/data/c") + ReadLine(classDir + QStringLiteral("/dev"))));
        struct stat info;
        // The node is examined under the configured root, while device.node keeps the plain /dev
        // name for messages and commands.
        const QString node = Path(device.node);
        device.exists = ::stat(QFile::encodeName(node).constData(), &info) == 0;
        if (device.exists) {
            device.mode = info.st_mode;
            device.uid = info.st_uid;
            device.gid = info.st_gid;
            device.aclUsers = AclUsers(node);
        }
        bool number = false;
        const int latency = ReadLine(classDir + QStringLiteral("/device/latency_timer")).toInt(&number);
        // Adapters without a latency timer have no such file; the empty text does not convert,
        // latencyMs stays -1 and CheckLatency passes the device over.
        if (number) {
            device.latencyMs = latency;
            device.latencyPath = QStringLiteral("/sys/class/tty/%1/device/latency_timer").arg(name);
        }
        devices.append(device);
    }
    return devices;
}

CDeviceAccessCheck::Identity CDeviceAccessCheck::ReadIdentity() const
{
    Identity me;
    gid_t primary = 0;
    bool uidKnown = false;
    for (const QString& line : ReadText(Path(QStringLiteral("/proc/self/status"))).split(QLatin1Char('\n'))) {
        // simplified turns the tabs into single blanks, so "Uid: 1000 1000 1000 1000" splits into
        // five fields. Field 1 is the real id, the first of the four.
        const QStringList fields = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.value(0) == QLatin1String("Uid:") && fields.size() > 1) {
            me.uid = fields.at(1).toUInt(&uidKnown);
        } else if (fields.value(0) == QLatin1String("Gid:") && fields.size() > 1) {
            me.processGroups.insert(fields.at(1).toUInt());
        } else if (fields.value(0) == QLatin1String("Groups:")) {
            for (int i = 1; i < fields.size(); ++i)
                me.processGroups.insert(fields.at(i).toUInt());
        }
    }
    for (const QString& line : ActiveLines(ReadText(Path(QStringLiteral("/etc/passwd"))))) {
        const QStringList fields = line.split(QLatin1Char(':'));
        // Without uidKnown, an unreadable status file would leave uid at 0 and pick root's line.
        if (fields.size() > 3 && uidKnown && fields.at(2).toUInt() == me.uid) {
            me.user = fields.at(0);
            primary = fields.at(3).toUInt();
            // The primary group is taken from the passwd line because /etc/group usually does not
            // list a user among the members of their own primary group.
            me.listedGroups.insert(primary);
            break;
        }
    }
    for (const QString& line : ActiveLines(ReadText(Path(QStringLiteral("/etc/group"))))) {
        const QStringList fields = line.split(QLatin1Char(':'));
        if (fields.size() < 3)
            continue;
        const gid_t gid = fields.at(2).toUInt();
        me.groupNames.insert(gid, fields.at(0));
        me.groupIds.insert(fields.at(0), gid);
        // Split at the commas and compared whole, so the user "ann" is not found in a member list
        // that holds only "joanna".
        if (fields.size() > 3 && !me.user.isEmpty() && fields.at(3).split(QLatin1Char(',')).contains(me.user))
            me.listedGroups.insert(gid);
    }
    // An account that is not in /etc/passwd, such as one from a directory service, is named by its
    // number, which the suggested commands print in its place.
    if (me.user.isEmpty())
        me.user = QString::number(me.uid);
    return me;
}

QStringList CDeviceAccessCheck::RuleFiles() const
{
    // By name, the strongest folder wins; a masked name counts as no file.
    QMap<QString, QString> byName;
    // Runs from the weakest folder to the strongest, so a later insert replaces the entry of the
    // same name and the strongest file remains.
    for (int i = kRuleDirectories.size() - 1; i >= 0; --i) {
        const QDir dir(Path(kRuleDirectories.at(i)));
        // QDir::System is needed for the masks: a link to /dev/null leads to a device and not to a
        // regular file, and would otherwise not be listed.
        for (const QString& name : dir.entryList({QStringLiteral("*.rules")}, QDir::Files | QDir::System))
            byName.insert(name, dir.filePath(name));
    }
    QStringList files;
    for (const QString& path : byName) {
        const QFileInfo info(path);
        // Masks are dropped only now, after the folders are merged. Dropped earlier, a mask in
        // /etc could not replace the file in /usr/lib, and a rule that is switched off would count
        // as active.
        if (info.symLinkTarget() == QLatin1String("/dev/null") || info.size() == 0)
            continue;
        files.append(path);
    }
    return files;
}

// Returns the first file, in name order, with an active line that names the vendor, or an empty
// string. Case is ignored because rule files may write hex digits either way.
QString CDeviceAccessCheck::RuleFor(const QString& vendor) const
{
    const QString wanted = QStringLiteral("ATTRS{idVendor}==") + Quote(vendor);
    for (const QString& file : RuleFiles())
        for (const QString& line : ActiveLines(ReadText(file)))
            if (line.contains(wanted, Qt::CaseInsensitive))
                return file;
    return QString();
}

namespace {

mode_t ClassBits(mode_t mode, int shift)
{
    return (mode >> shift) & 07;
}

}  // namespace

// Judges whether this process can open the device, or, with a null device, whether the user is set
// up for one attached later. The cases run from access that works now, through a node whose group
// is no help and a session that is too old, to a user who is not in the group.
CAccessFinding CDeviceAccessCheck::CheckGroup(const Identity& me, const Device* device, bool ruleInstalled) const
{
    CAccessFinding finding;
    finding.check = QStringLiteral("group");
    if (me.uid == 0) {
        finding.finding = tr("You are root: every serial device opens.");
        return finding;
    }
    const bool any = device == nullptr;
    // If the system has no such group, the id is gid_t(-1), which is not expected among the user's
    // groups, so the checks below fall through to the rule or to the final advice.
    const gid_t gid = any ? me.groupIds.value(kSerialGroup, gid_t(-1)) : device->gid;
    const QString group = me.groupNames.value(gid, any ? kSerialGroup : QString::number(gid));
    if (!any) {
        finding.device = device->node;
        const auto acl = device->aclUsers.constFind(me.uid);
        // One of four ways is enough: owner, ACL entry, group or everybody. The group test uses
        // the groups of the process, since those decide what this session may do. For example,
        // mode 0660 shifted by 3 gives 6 for the group, which covers reading and writing.
        const bool mayOpen =
                (device->uid == me.uid && (ClassBits(device->mode, 6) & kReadWrite) == kReadWrite) ||
                (acl != device->aclUsers.constEnd() && (acl.value() & kReadWrite) == kReadWrite) ||
                (me.processGroups.contains(gid) && (ClassBits(device->mode, 3) & kReadWrite) == kReadWrite) ||
                (ClassBits(device->mode, 0) & kReadWrite) == kReadWrite;
        if (mayOpen) {
            finding.finding = tr("You may open %1.").arg(device->node);
            return finding;
        }
        // Joining the group would not help here: it either lacks read and write access or is
        // root's own. The command therefore changes the group and mode of the node and leaves the
        // user's groups alone.
        if (gid == 0 || (ClassBits(device->mode, 3) & kReadWrite) != kReadWrite) {
            finding.status = CAccessFinding::kProblem;
            finding.finding = tr("%1 is open to its owner only.").arg(device->node);
            finding.fix = QStringLiteral("sudo chgrp %1 %2 && sudo chmod 0660 %2").arg(kSerialGroup, device->node);
            return finding;
        }
    } else if (me.processGroups.contains(gid)) {
        finding.finding = tr("You are in the group %1, which owns serial devices.").arg(group);
        return finding;
    }
    // Reached only when access does not work yet, so membership by the account files means that
    // the session has not picked it up. Testing this before the last case avoids telling users to
    // add themselves to a group they are already in.
    if (me.listedGroups.contains(gid)) {
        finding.status = CAccessFinding::kProblem;
        finding.finding = tr("You are in the group %1 by /etc/group, but this session started before you were "
                             "added: log out and in again (or start a shell in the group in this terminal).")
                                  .arg(group);
        finding.fix = QStringLiteral("newgrp %1").arg(group);
        return finding;
    }
    // With a rule in place the group is not needed at the machine's own screen, so not being a
    // member is no problem while nothing is attached. For an attached device the real access
    // rights have already been judged above.
    if (any && ruleInstalled) {
        finding.finding = tr("No converter is attached; the udev rule gives it to the user at the machine's "
                             "screen.");
        return finding;
    }
    finding.status = CAccessFinding::kProblem;
    finding.finding =
            any ? tr("You (%1) are not in the group %2, which owns serial devices: add yourself, then "
                     "log out and in again.")
                            .arg(me.user, group)
                : tr("%1 belongs to the group %2 and you (%3) are not in it: add yourself, then log out and in again.")
                            .arg(device->node, group, me.user);
    finding.fix = QStringLiteral("sudo usermod -aG %1 %2").arg(group, me.user);
    return finding;
}

// Reports on the rule first and, only if one is installed, on the devices it left without an ACL.
// Without a rule there is a single finding, since installing the rule comes before anything else.
QList<CAccessFinding> CDeviceAccessCheck::CheckRule(const Identity& me, const QList<Device>& devices) const
{
    CAccessFinding rule;
    rule.check = QStringLiteral("udev-rule");
    if (mSettings.usbVendorId.isEmpty()) {
        rule.status = CAccessFinding::kSkipped;
        rule.finding = tr("This build has no USB ids for the converters, so no udev rule is due; access comes "
                          "from the group.");
        return {rule};
    }
    const QString ids = mSettings.usbVendorId + QLatin1Char(':') + mSettings.usbProductId;
    const QString file = RuleFor(mSettings.usbVendorId);
    if (file.isEmpty()) {
        rule.status = CAccessFinding::kProblem;
        rule.finding = tr("No udev rule for the converters' USB ids %1 is installed.").arg(ids);
        // The rule does three things at once: uaccess for the user at the screen, group and mode
        // for users who log in remotely, and the property that CheckModemManager looks for.
        rule.fix = WriteRuleCommand(kRuleFile, QStringLiteral("SUBSYSTEM==\"tty\", %1, TAG+=\"uaccess\", "
                                                              "GROUP=\"dialout\", MODE=\"0660\", "
                                                              "ENV{ID_MM_DEVICE_IGNORE}=\"1\"")
                                                       .arg(IdMatch(mSettings.usbVendorId, mSettings.usbProductId)));
        return {rule};
    }
    rule.finding = tr("%1 is the udev rule for the converters' USB ids %2.")
                           .arg(file.mid(QDir(mSettings.root).absolutePath().size())
                                        .prepend(QLatin1Char('/'))
                                        .replace(QStringLiteral("//"), QStringLiteral("/")),
                                ids);
    QList<CAccessFinding> findings{rule};
    for (const Device& device : devices) {
        // The rule's uaccess gives the ACL; without one only the group is left.
        if (me.uid == 0 || !device.exists || device.aclUsers.contains(me.uid) || me.processGroups.contains(device.gid))
            continue;
        CAccessFinding acl;
        acl.check = QStringLiteral("acl");
        acl.device = device.node;
        acl.status = CAccessFinding::kProblem;
        acl.finding = tr("%1 has no ACL for you: the rule gives one only to the user logged in at the machine's "
                         "own screen.")
                              .arg(device.node);
        acl.fix = QStringLiteral("sudo setfacl -m u:%1:rw %2").arg(me.user, device.node);
        findings.append(acl);
    }
    return findings;
}

// Searches active rule files with brltty in their name for USB ids of common serial adapters or of
// the converters. Commented-out lines do not count, so a file whose adapter lines are disabled
// that way raises no problem.
QList<CAccessFinding> CDeviceAccessCheck::CheckBrltty() const
{
    // Rules name the ids in one of two ways: as attributes, where the product is optional, or as a
    // PRODUCT value such as "403/6001/...".
    static const QRegularExpression attrs(QStringLiteral(
            "ATTRS\\{idVendor\\}==\"([0-9a-fA-F]{4})\"(?:.*ATTRS\\{idProduct\\}==\"([0-9a-fA-F]{4})\")?"));
    static const QRegularExpression product(
            QStringLiteral("ENV\\{PRODUCT\\}==\"([0-9a-fA-F]{1,4})/([0-9a-fA-F]{1,4})/"));
    QStringList vendors = kAdapterVendors;
    if (!mSettings.usbVendorId.isEmpty())
        vendors.append(mSettings.usbVendorId);
    QList<CAccessFinding> findings;
    for (const QString& file : RuleFiles()) {
        const QString name = QFileInfo(file).fileName();
        if (!name.contains(QLatin1String("brltty")))
            continue;
        QStringList matched;
        for (const QString& line : ActiveLines(ReadText(file))) {
            for (const QRegularExpression& pattern : {attrs, product}) {
                const QRegularExpressionMatch m = pattern.match(line);
                // PRODUCT values carry no leading zeros, so 403 has to be padded to 0403 before it
                // can equal an entry of the vendor list.
                const QString id = NormalId(m.captured(1));
                const QString ids = m.captured(2).isEmpty() ? id : id + QLatin1Char(':') + NormalId(m.captured(2));
                // A file can name the same adapter on several lines; it is listed once in the
                // message.
                if (m.hasMatch() && vendors.contains(id) && !matched.contains(ids))
                    matched.append(ids);
            }
        }
        if (matched.isEmpty())
            continue;
        CAccessFinding finding;
        finding.check = QStringLiteral("brltty");
        finding.status = CAccessFinding::kProblem;
        finding.finding = tr("brltty's udev rule %1 matches USB serial adapters (%2): brltty may claim the adapter "
                             "and its port vanish.")
                                  .arg(name, matched.join(QStringLiteral(", ")));
        // An empty link of the same name in /etc hides the packaged file. RuleFiles honours the
        // same mask, so the next run no longer reports it.
        finding.fix = QStringLiteral("sudo ln -s /dev/null /etc/udev/rules.d/%1 && %2").arg(name, ReloadCommand());
        findings.append(finding);
    }
    if (findings.isEmpty()) {
        CAccessFinding none;
        none.check = QStringLiteral("brltty");
        none.finding = tr("No brltty udev rule matches USB serial adapters.");
        findings.append(none);
    }
    return findings;
}

namespace {

bool ProcessRunning(const QString& procDir, const QString& name)
{
    const QDir proc(procDir);
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        pid.toInt(&number);
        // Only folders with a number for a name are processes. The kernel cuts comm to 15
        // characters, so a longer name passed here would never match.
        if (number && ReadLine(proc.filePath(pid + QStringLiteral("/comm"))) == name)
            return true;
    }
    return false;
}

}  // namespace

QList<CAccessFinding> CDeviceAccessCheck::CheckModemManager(const QList<Device>& devices) const
{
    CAccessFinding finding;
    finding.check = QStringLiteral("modemmanager");
    if (!ProcessRunning(Path(QStringLiteral("/proc")), QStringLiteral("ModemManager"))) {
        finding.finding = tr("ModemManager is not running.");
        return {finding};
    }
    QList<CAccessFinding> findings;
    for (const Device& device : devices) {
        // The property is read from the udev database and not from the rule files, so a new rule
        // counts only once udev has applied it to the device.
        if (device.properties.value(QStringLiteral("ID_MM_DEVICE_IGNORE")) == QLatin1String("1"))
            continue;
        CAccessFinding probed;
        probed.check = finding.check;
        probed.device = device.node;
        probed.status = CAccessFinding::kProblem;
        probed.finding =
                tr("ModemManager is running and may probe %1, which lacks ID_MM_DEVICE_IGNORE.").arg(device.node);
        // Uses the ids read from the device and not those of the build, which may be empty. The
        // rule goes into a file of its own, so it does not overwrite the one CheckRule suggests.
        probed.fix = WriteRuleCommand(QStringLiteral("71-brenlo-calvane-modemmanager.rules"),
                                      QStringLiteral("SUBSYSTEM==\"tty\", %1, ENV{ID_MM_DEVICE_IGNORE}=\"1\"")
                                              .arg(IdMatch(device.vendor, device.product)));
        findings.append(probed);
    }
    if (findings.isEmpty()) {
        finding.finding = devices.isEmpty() ? tr("ModemManager is running; no converter is attached to check.")
                                            : tr("ModemManager is running and leaves the converters alone.");
        findings.append(finding);
    }
    return findings;
}

QList<CAccessFinding> CDeviceAccessCheck::CheckHolders(const QList<Device>& devices) const
{
    QList<CAccessFinding> findings;
    for (const Device& device : devices) {
        CAccessFinding finding;
        finding.check = QStringLiteral("holder");
        finding.device = device.node;
        QList<CPortHolder> holders = FindLockHolders(Path(device.node), mSettings.root);
        // The second search runs only when the first finds nobody, so the holders reported come
        // from one search and are not listed twice.
        if (holders.isEmpty())
            holders = FindPortHolders(Path(device.node), mSettings.root);
        if (holders.isEmpty()) {
            finding.finding = tr("No other program holds %1.").arg(device.node);
        } else {
            finding.status = CAccessFinding::kProblem;
            finding.finding = tr("%1 is held by %2: close that program.").arg(device.node, DescribeHolders(holders));
            QStringList pids;
            for (const CPortHolder& holder : holders)
                pids.append(QString::number(holder.pid));
            // With holders 812 and 907 the command becomes "kill 812 907", one call for all of
            // them.
            finding.fix = QStringLiteral("kill %1").arg(pids.join(QLatin1Char(' ')));
        }
        findings.append(finding);
    }
    return findings;
}

QList<CAccessFinding> CDeviceAccessCheck::CheckLatency(const QList<Device>& devices) const
{
    QList<CAccessFinding> findings;
    for (const Device& device : devices) {
        // No timer means nothing to judge, so the device gets no finding at all and not an "ok".
        if (device.latencyMs < 0)
            continue;
        CAccessFinding finding;
        finding.check = QStringLiteral("latency");
        finding.device = device.node;
        if (device.latencyMs <= kLatencyLimitMs) {
            finding.finding =
                    tr("The adapter of %1 sends replies on within %2 ms.").arg(device.node).arg(device.latencyMs);
        } else {
            finding.status = CAccessFinding::kProblem;
            finding.finding = tr("The adapter of %1 holds short replies for %2 ms (its latency timer): 64-byte blocks "
                                 "lose about half their rate.")
                                      .arg(device.node)
                                      .arg(device.latencyMs);
            // The path is the one on the running system, because the command is meant for a shell
            // there and not for the folder the check reads from.
            finding.fix = QStringLiteral("echo %1 | sudo tee %2").arg(kLatencyLimitMs).arg(device.latencyPath);
        }
        findings.append(finding);
    }
    return findings;
}

QList<CAccessFinding> CDeviceAccessCheck::Run() const
{
    const Identity me = ReadIdentity();
    const QList<Device> devices = FindDevices();
    // The vendor is tested first because RuleFor with an empty id would search for a rule with
    // empty quotes.
    const bool ruleInstalled = !mSettings.usbVendorId.isEmpty() && !RuleFor(mSettings.usbVendorId).isEmpty();
    QList<CAccessFinding> findings;
    // CheckGroup gives one general finding without a device and otherwise one for each device, so
    // there is always an answer about access.
    if (devices.isEmpty())
        findings.append(CheckGroup(me, nullptr, ruleInstalled));
    for (const Device& device : devices)
        findings.append(CheckGroup(me, &device, ruleInstalled));
    findings += CheckRule(me, devices);
    findings += CheckBrltty();
    findings += CheckModemManager(devices);
    findings += CheckHolders(devices);
    findings += CheckLatency(devices);
    // Added last, so that a reader can tell checks that found nothing wrong from checks that had
    // no device to look at.
    if (devices.isEmpty()) {
        CAccessFinding none;
        none.check = QStringLiteral("devices");
        none.status = CAccessFinding::kSkipped;
        none.finding = tr("No converter's serial device is attached: the checks of a device were skipped.");
        findings.append(none);
    }
    return findings;
}
