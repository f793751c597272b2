// The device-access check on prepared trees: each condition a user meets, and the finding and fix
// it must give; the clean machine gives none.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>

#include "cli_test_support.h"
#include "device_access_check.h"
#include "prepared_tree.h"
#include "test_env.h"

namespace {

// What sets a prepared tree apart from the clean one.
enum Condition
{
    // The values are single bits, so that a row can combine conditions in one tree.
    kClean = 0,
    kNotInGroup = 1 << 0,  // neither by /etc/group nor in this process
    kGroupNotInProcess = 1 << 1,  // added by /etc/group, session older
    kNoRule = 1 << 2,
    kBrltty = 1 << 3,
    // Writes the same rules file as kBrltty, and over it a link to /dev/null of the same name in
    // /etc, which is how udev masks a file.
    kBrlttyMasked = 1 << 4,
    kModemManager = 1 << 5,
    // Sets the property in the udev database entry of the node, not in a rules file.
    kMmIgnored = 1 << 6,
    kHeld = 1 << 7,
    kSlowLatency = 1 << 8,
    // Prepare does not act on this bit; findingPerCondition sets the ACL itself once the node
    // exists.
    kAcl = 1 << 9,  // the user's ACL entry on the node
    kOtherIds = 1 << 10,  // the attached adapter has ids that are not the converters'
    kNoUsbParent = 1 << 11,  // an on-board port beside it, never a candidate
};
// No operators are declared for the flags, so kNotInGroup | kAcl is a plain integer, and the rows
// wrap it in Conditions(...).
Q_DECLARE_FLAGS(Conditions, Condition)

const char* const kVendor = "f0c5";
// Both ids are also spelled out in the rule that Prepare writes and in the expected findings and
// fixes; change them together.
const char* const kProduct = "3a01";
const char* const kUsbDir = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
// Lies below kUsbDir, so that going up from the tty leads to the folder with idVendor and
// idProduct.
const char* const kPortDir = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0";

// The user alice (1000) at a machine with one USB serial adapter on ttyUSB0.
bool Prepare(const QString& root, Conditions c)
{
    const QDir r(root);
    // Each later step is guarded by ok: after the first failure nothing more is written and the
    // function returns false.
    bool ok = WriteTreeFile(r.filePath("etc/passwd"),
                            "root:x:0:0::/root:/bin/sh\nalice:x:1000:1000::/home/alice:/bin/sh\n");
    const QByteArray members = c & kNotInGroup ? "" : "alice";
    ok = ok && WriteTreeFile(r.filePath("etc/group"), "root:x:0:\ndialout:x:20:" + members + "\nalice:x:1000:\n");
    // The process has its own group list, apart from /etc/group. With kGroupNotInProcess alice is
    // a member in the file while the process holds only 1000, as in a session opened before
    // usermod; with kNotInGroup both lack 20.
    const QByteArray groups = c & (kNotInGroup | kGroupNotInProcess) ? "1000" : "20 1000";
    ok = ok &&
         WriteTreeFile(r.filePath("proc/self/status"),
                       "Name:\tcalvane-cli\nUid:\t1000\t1000\t1000\t1000\nGid:\t1000\t1000\t1000\t1000\nGroups:\t" +
                               groups + "\n");
    // Only the vendor changes with kOtherIds; one differing id is enough to make it another
    // adapter.
    const QByteArray vendor = c & kOtherIds ? "0403" : kVendor;
    ok = ok && WriteTreeFile(r.filePath(QString(kUsbDir) + "/idVendor"), vendor + "\n") &&
         WriteTreeFile(r.filePath(QString(kUsbDir) + "/idProduct"), QByteArray(kProduct) + "\n");
    ok = ok && WriteTreeFile(r.filePath(QString(kPortDir) + "/latency_timer"), c & kSlowLatency ? "16\n" : "1\n");
    // The links copy the layout of sysfs. From tty/ttyUSB0, three steps up and back into ttyUSB0
    // is kPortDir, where latency_timer lies. The class link starts in sys/class/tty, two steps
    // below sys, so mid(4) cuts the leading "sys/" off the path.
    ok = ok && WriteTreeFile(r.filePath(QString(kPortDir) + "/tty/ttyUSB0/dev"), "188:0\n") &&
         LinkInTree("../../../ttyUSB0", r.filePath(QString(kPortDir) + "/tty/ttyUSB0/device")) &&
         LinkInTree(QString("../../") + QString(kPortDir).mid(4) + "/tty/ttyUSB0", r.filePath("sys/class/tty/ttyUSB0"));
    // No folder above this port has an idVendor file, which is what sets it apart from a USB
    // adapter.
    if (c & kNoUsbParent)
        ok = ok && WriteTreeFile(r.filePath("sys/devices/platform/serial8250/tty/ttyS0/dev"), "4:64\n") &&
             LinkInTree("../../../serial8250", r.filePath("sys/devices/platform/serial8250/tty/ttyS0/device")) &&
             LinkInTree("../../devices/platform/serial8250/tty/ttyS0", r.filePath("sys/class/tty/ttyS0"));
    // The file name carries the device number 188:0 written to the tty's dev file above; the two
    // must agree for the entry to be found.
    ok = ok && WriteTreeFile(r.filePath("run/udev/data/c188:0"),
                             c & kMmIgnored ? "E:ID_MM_DEVICE_IGNORE=1\nG:uaccess\n" : "G:uaccess\n");
    ok = ok && WriteTreeFile(r.filePath("dev/ttyUSB0"), "");
    // A plain file stands in for the device node. Giving it to root and group 20 needs root, hence
    // the skips in the tests. Mode 0660 leaves nothing to others, so alice gets in only by the
    // group or an ACL.
    ok = ok && ::chown(QFile::encodeName(r.filePath("dev/ttyUSB0")).constData(), 0, 20) == 0 &&
         QFile::setPermissions(r.filePath("dev/ttyUSB0"),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    // The rule names the converters' ids even with kOtherIds: the rule can be right while the
    // attached adapter is a different one.
    if (!(c & kNoRule))
        ok = ok && WriteTreeFile(r.filePath("usr/lib/udev/rules.d/70-brenlo-calvane.rules"),
                                 "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"f0c5\", ATTRS{idProduct}==\"3a01\", "
                                 "TAG+=\"uaccess\"\n");
    // The two lines name their ids in different ways, PRODUCT as 1a86/7523 and ATTRS as separate
    // keys. The finding must list both, as 1a86:7523 and 10c4:ea60.
    if (c & (kBrltty | kBrlttyMasked))
        ok = ok &&
             WriteTreeFile(
                     r.filePath("usr/lib/udev/rules.d/85-brltty.rules"),
                     "# CH340\nENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\", GOTO=\"brltty\"\n"
                     "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"10c4\", ATTRS{idProduct}==\"ea60\", RUN+=\"brltty\"\n");
    if (c & kBrlttyMasked)
        ok = ok && LinkInTree("/dev/null", r.filePath("etc/udev/rules.d/85-brltty.rules"));
    if (c & kModemManager)
        ok = ok && WriteTreeFile(r.filePath("proc/612/comm"), "ModemManager\n");
    // The open file is a link under fd, as in the real proc. Its target is /dev/ttyUSB0 without
    // the tree's root in front.
    if (c & kHeld)
        ok = ok && WriteTreeFile(r.filePath("proc/4242/comm"), "minicom\n") &&
             LinkInTree("/dev/ttyUSB0", r.filePath("proc/4242/fd/3"));
    // Present in each tree: a process with another file open, which must not be taken for the
    // holder.
    ok = ok && WriteTreeFile(r.filePath("proc/1/comm"), "init\n") && LinkInTree("/dev/null", r.filePath("proc/1/fd/0"));
    return ok;
}

// An ACL granting uid rw, in the kernel's own layout: user_obj, user, group_obj, mask, other.
bool GiveAcl(const QString& node, quint32 uid)
{
    struct Entry
    {
        quint16 tag, perm;
        quint32 id;
    };
    // The version number that opens the attribute's value; the kernel refuses others.
    const quint32 version = 2;
    // The kernel wants the entries sorted by tag. 6 is read and write, and 0xFFFFFFFF fills the id
    // where the tag needs none. The mask limits what the named user really gets, so it must grant
    // 6 too.
    const Entry entries[] = {
            {0x01, 6, 0xFFFFFFFF}, {0x02, 6, uid}, {0x04, 6, 0xFFFFFFFF}, {0x10, 6, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}};
    // Header and entries are joined as they lie in memory: 4 bytes and five entries of 8, without
    // padding, make 44.
    QByteArray value(reinterpret_cast<const char*>(&version), sizeof version);
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return ::setxattr(QFile::encodeName(node).constData(), "system.posix_acl_access", value.constData(),
                      size_t(value.size()), 0) == 0;
}

// Looks for a problem first and only then for a finding with any status, so an earlier "ok" for
// the same check cannot hide a problem. The pointer leads into the list passed in and is valid
// only as long as that list; null means that the check reported nothing.
const CAccessFinding* Find(const QList<CAccessFinding>& findings, const QString& check)
{
    for (const CAccessFinding& finding : findings)
        if (finding.check == check && finding.status == CAccessFinding::kProblem)
            return &finding;
    for (const CAccessFinding& finding : findings)
        if (finding.check == check)
            return &finding;
    return nullptr;
}

// One line per finding, for the message of a failed test.
QString Describe(const QList<CAccessFinding>& findings)
{
    QStringList lines;
    for (const CAccessFinding& f : findings)
        lines << QString("%1 %2 [%3] %4 | %5")
                         .arg(CDeviceAccessCheck::StatusName(f.status), f.check, f.device, f.finding, f.fix);
    return lines.join('\n');
}

}  // namespace

// Lets QTest store the flags in a data column and QFETCH read them back.
Q_DECLARE_METATYPE(Conditions)

class TestDeviceAccessCheck : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void findingPerCondition_data();
    void findingPerCondition();
    void candidatesAreTheConvertersUsbPorts_data();
    void candidatesAreTheConvertersUsbPorts();
    void doctorOnThePreparedTree_data();
    void doctorOnThePreparedTree();
};

// Every document the doctor printed must meet its committed schema.
void TestDeviceAccessCheck::cleanupTestCase()
{
    // Runs once after the last test, when the documents of all doctor rows exist.
    const QString invalid = ValidateCliDocuments();
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
}

void TestDeviceAccessCheck::findingPerCondition_data()
{
    QTest::addColumn<Conditions>("conditions");
    QTest::addColumn<QString>("check");  // empty: nothing wrong at all
    QTest::addColumn<QString>("finding");
    QTest::addColumn<QString>("fix");

    QTest::newRow("clean machine") << Conditions(kClean) << ""
                                   << ""
                                   << "";
    // The same tree serves the row "rule but no ACL" further down: one cause shows in two checks,
    // and each row looks at one of them.
    QTest::newRow("not in the group") << Conditions(kNotInGroup) << "group"
                                      << "/dev/ttyUSB0 belongs to the group dialout and you (alice) are not in it"
                                      << "sudo usermod -aG dialout alice";
    QTest::newRow("in the group, session older") << Conditions(kGroupNotInProcess) << "group"
                                                 << "by /etc/group, but this session started before"
                                                 << "newgrp dialout";
    // The finding is given in part, the fix in full: quotes and spaces in the command count.
    QTest::newRow("no udev rule")
            << Conditions(kNoRule) << "udev-rule"
            << "No udev rule for the converters' USB ids f0c5:3a01"
            << "echo 'SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"f0c5\", ATTRS{idProduct}==\"3a01\", "
               "TAG+=\"uaccess\", GROUP=\"dialout\", MODE=\"0660\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"' "
               "| sudo tee /etc/udev/rules.d/70-brenlo-calvane.rules && sudo udevadm control "
               "--reload-rules && sudo udevadm trigger --subsystem-match=tty";
    QTest::newRow("rule but no ACL") << Conditions(kNotInGroup) << "acl"
                                     << "/dev/ttyUSB0 has no ACL for you"
                                     << "sudo setfacl -m u:alice:rw /dev/ttyUSB0";
    // An ACL alone gives access, so the missing membership must no longer count as a problem.
    QTest::newRow("ACL given") << Conditions(kNotInGroup | kAcl) << ""
                               << ""
                               << "";
    QTest::newRow("brltty rules") << Conditions(kBrltty) << "brltty"
                                  << "85-brltty.rules matches USB serial adapters (1a86:7523, 10c4:ea60)"
                                  << "sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules && sudo udevadm control "
                                     "--reload-rules && sudo udevadm trigger --subsystem-match=tty";
    // The packaged file is still in the tree; only the link in /etc makes the difference from the
    // row above.
    QTest::newRow("brltty rules masked") << Conditions(kBrltty | kBrlttyMasked) << ""
                                         << ""
                                         << "";
    QTest::newRow("ModemManager") << Conditions(kModemManager) << "modemmanager"
                                  << "ModemManager is running and may probe /dev/ttyUSB0"
                                  << "echo 'SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"f0c5\", ATTRS{idProduct}==\"3a01\", "
                                     "ENV{ID_MM_DEVICE_IGNORE}=\"1\"' | sudo tee "
                                     "/etc/udev/rules.d/71-brenlo-calvane-modemmanager.rules && sudo udevadm control "
                                     "--reload-rules && sudo udevadm trigger --subsystem-match=tty";
    QTest::newRow("ModemManager, device ignored") << Conditions(kModemManager | kMmIgnored) << ""
                                                  << ""
                                                  << "";
    QTest::newRow("held by another program") << Conditions(kHeld) << "holder"
                                             << "/dev/ttyUSB0 is held by minicom (PID 4242)"
                                             << "kill 4242";
    QTest::newRow("latency timer 16 ms") << Conditions(kSlowLatency) << "latency"
                                         << "for 16 ms"
                                         << "echo 1 | sudo tee /sys/class/tty/ttyUSB0/device/latency_timer";
}

void TestDeviceAccessCheck::findingPerCondition()
{
    QFETCH(Conditions, conditions);
    QFETCH(QString, check);
    QFETCH(QString, finding);
    QFETCH(QString, fix);
    if (::geteuid() != 0)
        QSKIP("the prepared device node must belong to the group dialout (gid 20), which needs root");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(Prepare(root.path(), conditions));
    // Must follow Prepare, since the ACL is set on the node it makes. The id 1000 is alice's in
    // the prepared passwd.
    if ((conditions & kAcl) && !GiveAcl(root.filePath("dev/ttyUSB0"), 1000))
        QSKIP("the temporary folder's file system keeps no ACL");

    CDeviceAccessCheck::Settings settings;
    // All paths are looked up below this folder, so the machine's own devices and groups have no
    // influence.
    settings.root = root.path();
    settings.usbVendorId = kVendor;
    settings.usbProductId = kProduct;
    const QList<CAccessFinding> findings = CDeviceAccessCheck(settings).Run();
    // Rows without a check name ask for more than one quiet check: no check at all may report a
    // problem.
    if (check.isEmpty()) {
        QVERIFY2(!CDeviceAccessCheck::AnyProblem(findings), qPrintable(Describe(findings)));
        return;
    }
    const CAccessFinding* found = Find(findings, check);
    // Find falls back to findings that are no problem, so the status is tested as well as the
    // pointer.
    QVERIFY2(found && found->status == CAccessFinding::kProblem, qPrintable(Describe(findings)));
    QVERIFY2(found->finding.contains(finding), qPrintable(found->finding));
    // Compared whole, because the user is meant to run the command as printed.
    QCOMPARE(found->fix, fix);
}

void TestDeviceAccessCheck::candidatesAreTheConvertersUsbPorts_data()
{
    QTest::addColumn<Conditions>("conditions");
    QTest::addColumn<bool>("ids");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QString>("ruleStatus");
    // The on-board port is in all three trees and must be missing from each expected list.
    QTest::newRow("the converters' ids") << Conditions(kNoUsbParent) << true << QStringList{"/dev/ttyUSB0"} << "ok";
    // No device is left to check, yet the rule status is "ok": the rule is judged by the
    // configured ids, not by what is plugged in.
    QTest::newRow("other ids") << Conditions(kOtherIds | kNoUsbParent) << true << QStringList() << "ok";
    // Without ids every USB serial device may be a converter, and no rule is due.
    QTest::newRow("no ids in the build") << Conditions(kOtherIds | kNoUsbParent | kNoRule) << false
                                         << QStringList{"/dev/ttyUSB0"} << "skipped";
}

void TestDeviceAccessCheck::candidatesAreTheConvertersUsbPorts()
{
    QFETCH(Conditions, conditions);
    QFETCH(bool, ids);
    QFETCH(QStringList, devices);
    QFETCH(QString, ruleStatus);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    if (::geteuid() != 0)
        QSKIP("the prepared device node must belong to the group dialout (gid 20), which needs root");
    QVERIFY(Prepare(root.path(), conditions));
    CDeviceAccessCheck::Settings settings;
    settings.root = root.path();
    // Otherwise the ids keep their defaults, which stands for a build without ids.
    if (ids) {
        settings.usbVendorId = kVendor;
        settings.usbProductId = kProduct;
    }
    const CDeviceAccessCheck check(settings);
    QCOMPARE(check.Devices(), devices);
    const QList<CAccessFinding> findings = check.Run();
    // The expected statuses are "ok" and "skipped", so Find reaches this finding by its second
    // loop.
    QCOMPARE(CDeviceAccessCheck::StatusName(Find(findings, "udev-rule")->status), ruleStatus);
}

void TestDeviceAccessCheck::doctorOnThePreparedTree_data()
{
    // A plain integer and not Conditions, because -1 is no set of flags.
    QTest::addColumn<int>("conditions");  // -1: no tree at all
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("problem");  // the check that must report one
    // The exit status tells the outcomes apart: 0 for no problem, 1 for a problem found, 2 for a
    // root that cannot be used.
    QTest::newRow("clean") << int(kClean) << 0 << "";
    QTest::newRow("held") << int(kHeld) << 1 << "holder";
    QTest::newRow("no such tree") << -1 << 2 << "";
}

// calvane-cli doctor --json: the document scripts read, and its exit status.
void TestDeviceAccessCheck::doctorOnThePreparedTree()
{
    QFETCH(int, conditions);
    QFETCH(int, exit);
    QFETCH(QString, problem);
    if (::geteuid() != 0)
        QSKIP("the prepared device node must belong to the group dialout (gid 20), which needs root");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    if (conditions >= 0)
        QVERIFY(Prepare(root.path(), Conditions(Condition(conditions))));
    // The folder "missing" is never created, so its path is sure not to exist.
    const CliRun run =
            RunCli(root.filePath("ports"),
                   {"doctor", "--json", "--root", conditions >= 0 ? root.path() : root.filePath("missing")}, 30000);
    QCOMPARE(run.status, exit);
    const QJsonObject document = run.Json();
    QCOMPARE(document["schemaVersion"].toInt(), 1);
    // With a bad root the document holds an error in place of results, and repeats the exit
    // status.
    if (conditions < 0) {
        QCOMPARE(document["error"]["code"].toString(), QString("bad-root"));
        QCOMPARE(document["error"]["exitStatus"].toInt(), 2);
        return;
    }
    // The device is named as the user knows it, without the prepared root in front.
    QCOMPARE(document["devices"].toArray(), QJsonArray{"/dev/ttyUSB0"});
    QStringList problems;
    for (const QJsonValue& check : document["checks"].toArray())
        if (check["status"].toString() == "problem")
            problems << check["check"].toString();
    // The lists must be equal, so a problem from any other check fails the row too, not only a
    // missing one.
    QCOMPARE(problems, problem.isEmpty() ? QStringList() : QStringList{problem});
}

QTEST_GUILESS_MAIN(TestDeviceAccessCheck)
#include "tst_device_access_check.moc"
