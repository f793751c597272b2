// The udev path on a test bed (umockdev): which serial devices are probed, arrival and removal
// as the notifier and the window hear them, the window and the command line on the test bed's
// converters, and a converter that comes back under the next node name while an update waits.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "brenlo_converter.h"
#include "cmd_engine.h"
#include "discovery.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "linux_serial_if.h"
#include "module_types.h"
#include "program_test_support.h"
#include "udev_testbed.h"

namespace {

// The converters' ids on this test bed; the adapter beside them is another maker's.
const char* const kVendor = "f0c5";
const char* const kProduct = "3a01";

class NullErrorReport : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};

LinuxSerialIF::PortFilter Filter(bool all, bool ids)
{
    LinuxSerialIF::PortFilter filter;
    filter.all = all;
    if (ids) {
        filter.usbVendorId = kVendor;
        filter.usbProductId = kProduct;
    }
    return filter;
}

// The programs on the test bed: the machine's own ports (the test bed's), no port directory.
QProcessEnvironment TestbedEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CALVANE_SYSTEM_PORTS", "1");
    env.remove("CALVANE_PORT_DIR");
    env.remove("CALVANE_PROBE_ALL");
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    return env;
}

struct Messages
{
    QList<unsigned long> codes;
    static void Heard(unsigned long code, void* self) { static_cast<Messages*>(self)->codes.append(code); }
};

}  // namespace

class TestUdevTestbed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void portsByFilter_data();
    void portsByFilter();
    void otherIdsAreNeverOpened();
    void notifierHearsArrivalAndRemoval();
    void cliListsTheTestbedConverter();
    void windowFollowsArrivalAndRemoval();
    void rebootReturnsUnderTheNextName();

private:
    QString AddConverter(const QString& node, int usbPort);
    void UnplugOtherAdapter();

    std::unique_ptr<UdevTestbed> mBed;
    QTemporaryDir mDir;
    QProcess mSim;
    QString mSimPorts;
    int mNextUsbPort = 5;
    std::unique_ptr<SimBridge> mBridge;
    QString mConverterSyspath;
    QString mOtherSyspath;
};

void TestUdevTestbed::initTestCase()
{
#ifdef CALVANE_SANITIZED
    QSKIP("the test bed's LD_PRELOAD must come before the sanitizer's runtime, which refuses that");
#endif
    mBed = std::make_unique<UdevTestbed>();
    if (!mBed->IsValid())
        QSKIP("not started under umockdev-wrapper");
    QVERIFY(mDir.isValid());
    QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
    mSimPorts = mDir.filePath("sim");
    QVERIFY(QDir().mkpath(mSimPorts));
    QVERIFY(StartSimulator(mSim, mSimPorts, {"kov3g,serial=UDEV0001,reboot=300"}));

    // Present from the start: the converter, an adapter of another maker, an on-board port and a
    // virtual terminal.
    mConverterSyspath = AddConverter("ttyUSB0", 1);
    QVERIFY(!mConverterSyspath.isEmpty());
    mOtherSyspath = mBed->AddUsbSerial("ttyUSB1", "0403", "6001", 2);
    QVERIFY(!mOtherSyspath.isEmpty());
    QVERIFY(mBed->PassIoctls("ttyUSB1"));
    QVERIFY(!mBed->AddOnBoardPort("ttyS0", 64).isEmpty());
    QVERIFY(!mBed->AddVirtualTerminal("tty0", 0).isEmpty());
}

void TestUdevTestbed::cleanupTestCase()
{
    mBridge.reset();
    StopProcess(mSim);
}

QString TestUdevTestbed::AddConverter(const QString& node, int usbPort)
{
    const QString syspath = mBed->AddUsbSerial(node, kVendor, kProduct, usbPort);
    if (syspath.isEmpty() || !mBed->PassIoctls(node))
        return QString();
    mBridge.reset();
    mBridge = std::make_unique<SimBridge>(mBed->PeerOf(node), mSimPorts + "/kov3g");
    return syspath;
}

// The cases that follow the converter itself do without the other maker's adapter: it never
// answers, so every pass would wait out a read on it, which says nothing about the converter
// (a silent port beside an update's converter is the fleet test's).
void TestUdevTestbed::UnplugOtherAdapter()
{
    if (mOtherSyspath.isEmpty())
        return;
    mBed->Remove(mOtherSyspath);
    mOtherSyspath.clear();
}

void TestUdevTestbed::portsByFilter_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("ids");
    QTest::addColumn<bool>("probeAllVariable");  // the build's own filter, with CALVANE_PROBE_ALL=1
    QTest::addColumn<QStringList>("ports");
    const QStringList every{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"};
    QTest::newRow("the converters' ids") << false << true << false << QStringList{"/dev/ttyUSB0"};
    QTest::newRow("no ids: every USB serial device")
            << false << false << false << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"};
    QTest::newRow("probe all") << true << true << false << every;
    QTest::newRow("CALVANE_PROBE_ALL") << false << false << true << every;
}

void TestUdevTestbed::portsByFilter()
{
    QFETCH(bool, all);
    QFETCH(bool, ids);
    QFETCH(bool, probeAllVariable);
    QFETCH(QStringList, ports);
    if (probeAllVariable)
        qputenv("CALVANE_PROBE_ALL", "1");
    const LinuxSerialIF::PortFilter filter = probeAllVariable ? LinuxSerialIF::BuildFilter() : Filter(all, ids);
    qunsetenv("CALVANE_PROBE_ALL");
    // Never the virtual terminal, which has no parent device.
    QCOMPARE(LinuxSerialIF::SystemPorts(filter), ports);
}

// With the ids set only the converters' own devices are opened: the probe bytes reach the
// converter and nothing reaches the other adapter or the on-board port.
void TestUdevTestbed::otherIdsAreNeverOpened()
{
    qputenv("CALVANE_SYSTEM_PORTS", "1");
    qunsetenv("CALVANE_PORT_DIR");
    LinuxSerialIF serial;
    serial.SetPortFilter(Filter(false, true));
    FakeAppIF app;
    app.SetSerialIF(&serial);
    NullErrorReport errors;
    CModuleTypes types(ResourceDir());
    CCmdEngine engine(serial, errors, app, types, kModuleTypeUnknown);
    mBed->Pending("ttyUSB1");
    mBed->Pending("ttyS0");

    const QList<CDiscoveredModule> found = DiscoverConverters(engine, serial);
    QCOMPARE(serial.PortPaths(), QStringList{"/dev/ttyUSB0"});
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).serial, QString("UDEV0001"));
    QCOMPARE(mBed->Pending("ttyUSB1"), QByteArray());
    QCOMPARE(mBed->Pending("ttyS0"), QByteArray());
    qputenv("CALVANE_SYSTEM_PORTS", "0");
}

void TestUdevTestbed::notifierHearsArrivalAndRemoval()
{
    Messages heard;
    BrenloConverter notifier(&Messages::Heard, &heard);
    DeviceMatching matching;
    matching.subsystem = "tty";
    matching.usbParent = true;
    matching.usbVendorId = kVendor;
    matching.usbProductId = kProduct;
    QVERIFY(notifier.Install(&matching));
    // The converter already present, once.
    QCOMPARE(heard.codes, QList<unsigned long>{DeviceNotifier::kDeviceArrivedMessage});
    heard.codes.clear();

    const QString other = mBed->AddUsbSerial("ttyUSB8", "0403", "6001", 8);
    const QString converter = mBed->AddUsbSerial("ttyUSB9", kVendor, kProduct, 9);
    QVERIFY(QTest::qWaitFor([&] { return !heard.codes.isEmpty(); }, 5000));
    QCOMPARE(heard.codes, QList<unsigned long>{DeviceNotifier::kDeviceArrivedMessage});

    mBed->Remove(other);
    mBed->Remove(converter);
    // Events come in order: once a converter plugged in after both removals is heard, whatever
    // the other maker's adapter would have brought has been heard before it.
    const QString last = mBed->AddUsbSerial("ttyUSB10", kVendor, kProduct, mNextUsbPort++);
    QVERIFY(QTest::qWaitFor(
            [&] { return heard.codes.size() > 2 && heard.codes.last() == DeviceNotifier::kDeviceArrivedMessage; },
            5000));
    mBed->Remove(last);
    QCOMPARE(heard.codes,
             (QList<unsigned long>{DeviceNotifier::kDeviceArrivedMessage, DeviceNotifier::kServiceIsTerminatedMessage,
                                   DeviceNotifier::kDeviceArrivedMessage}));
}

void TestUdevTestbed::cliListsTheTestbedConverter()
{
    QProcess cli;
    cli.setProcessEnvironment(TestbedEnvironment(mDir.filePath("home")));
    EndWithTest(cli);
    cli.start(BinDir() + "/calvane-cli", {"list", "--json"});
    QVERIFY(cli.waitForFinished(30000));
    const QByteArray err = cli.readAllStandardError();
    QVERIFY2(cli.exitCode() == 0, err.constData());
    const QJsonArray converters = QJsonDocument::fromJson(cli.readAllStandardOutput())["converters"].toArray();
    QCOMPARE(converters.size(), 1);
    QCOMPARE(converters.at(0)["port"].toString(), QString("/dev/ttyUSB0"));
    QCOMPARE(converters.at(0)["serial"].toString(), QString("UDEV0001"));
    // This build has no ids, so the other adapter was probed; the on-board port never.
    QCOMPARE(mBed->Pending("ttyS0"), QByteArray());
}

void TestUdevTestbed::windowFollowsArrivalAndRemoval()
{
    UnplugOtherAdapter();
    QProcess window;
    window.setProcessEnvironment(TestbedEnvironment(mDir.filePath("home")));
    EndWithTest(window);
    window.start(BinDir() + "/calvane", {"-u"});
    QVERIFY(window.waitForStarted(5000));
    ProgramLog log;
    QVERIFY2(log.WaitFor(window, "status: Connected to module"), qPrintable(log.Seen()));

    // Pulled: the removal reaches the window, and its pass finds nothing. The converter falls
    // silent first, so that a pass that still sees the node in sysfs cannot find it there.
    mBridge.reset();
    mBed->Remove(mConverterSyspath);
    const bool removed = log.WaitFor(window, "status: No Brenlo Converter Devices found");
    // Plugged in again on another USB port, where the kernel names it anew.
    mConverterSyspath = AddConverter("ttyUSB4", mNextUsbPort++);
    const bool arrived = log.WaitFor(window, "status: Connected to module");
    StopProcess(window);
    QVERIFY2(removed && arrived, qPrintable(log.Seen()));
    QCOMPARE(mBed->Pending("ttyS0"), QByteArray());
}

// The converter resets after its application download and comes back on a fresh node: the
// update's reconnection finds it by serial number under the next name.
void TestUdevTestbed::rebootReturnsUnderTheNextName()
{
    UnplugOtherAdapter();
    QProcess cli;
    cli.setProcessEnvironment(TestbedEnvironment(mDir.filePath("home")));
    EndWithTest(cli);
    cli.start(BinDir() + "/calvane-cli", {"update", "--serial", "UDEV0001", "--no-keep-settings", "--json"});
    QVERIFY(cli.waitForStarted(5000));
    int node = 5;
    QStringList names;
    bool away = false;
    while (cli.state() != QProcess::NotRunning && !cli.waitForFinished(50)) {
        if (mBridge && !mBridge->IsRunning()) {
            // The converter left the bus.
            mBed->Remove(mConverterSyspath);
            mBridge.reset();
        }
        const bool present = QFileInfo::exists(mSimPorts + "/kov3g");
        away = away || (!mBridge && !present);
        if (!mBridge && away && present) {
            away = false;
            const QString name = QString("ttyUSB%1").arg(node++);
            mConverterSyspath = AddConverter(name, mNextUsbPort++);
            names << name;
        }
    }
    const QByteArray err = cli.readAllStandardError();
    QVERIFY2(cli.exitCode() == 0, err.constData());
    const QJsonObject report = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    QCOMPARE(report["converters"].toArray().at(0)["releaseAfter"].toString(), QString("1.1"));
    qInfo("the converter came back as %s", qPrintable(names.join(", ")));
    QVERIFY(!names.isEmpty());
}

QTEST_GUILESS_MAIN(TestUdevTestbed)
#include "tst_udev_testbed.moc"
