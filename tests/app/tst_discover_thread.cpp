// A discovery pass over simulated converters on pseudo-terminals, with a link per port: the
// lists come in port order whichever port answers first, and the engine is left alone.
#include <memory>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "cmd_engine.h"
#include "discover_thread.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "linux_serial_if.h"
#include "module_types.h"
#include "program_test_support.h"

namespace {
// Swallows user messages, so the engine gets the error sink its constructor asks for and a pass
// shows nothing to anyone.
class NullErrorReport : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};
}  // namespace

class TestDiscoverThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsInPortOrder_data();
    void listsInPortOrder();
    void nothingFoundNamesSkippedPorts_data();
    void nothingFoundNamesSkippedPorts();

private:
    // Declared before mSim and therefore destroyed after it: the directory with the port links
    // outlives the process object that was started on it.
    QTemporaryDir mDir;
    QProcess mSim;
};

void TestDiscoverThread::initTestCase()
{
    QVERIFY(mDir.isValid());
    // Sorted by link name: the silent one first, so that the quick answers come before it.
    QVERIFY(StartSimulator(
            mSim, mDir.path(),
            {"kov3d,fault=silent", "kov3g,name=Alpha,serial=DT000001", "tolk,name=Beta,fault=status:0x9b:0xfa"}));
    // Set before a pass runs, because the expected names and indices count just the three
    // simulated ports; one more device would lengthen the lists or shift the indices.
    qputenv("CALVANE_PORT_DIR", mDir.path().toLocal8Bit());
    qputenv("CALVANE_SYSTEM_PORTS", "0");
}

void TestDiscoverThread::cleanupTestCase()
{
    StopProcess(mSim);
}

void TestDiscoverThread::listsInPortOrder_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QIntList>("indices");
    QTest::addColumn<QStringList>("serials");
    // The silent converter holds port 0 and is left out, yet Alpha and Beta keep indices 1 and 2:
    // an index is the port's position, not the place in the list. Beta is started without a
    // serial, and the text expected for it equals its port index.
    QTest::newRow("probed") << false << QStringList{"Port:1 (Alpha)", "Port:2 (Beta)"} << QIntList{1, 2}
                            << QStringList{"DT000001", "2"};
    // A connected engine answers for every port that opens; the silent one has no name.
    QTest::newRow("engine connected") << true << QStringList{"Port:0 (untitled)", "Port:1 (Alpha)", "Port:2 (Beta)"}
                                      << QIntList{0, 1, 2} << QStringList{"0", "DT000001", "2"};
}

void TestDiscoverThread::listsInPortOrder()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, names);
    QFETCH(QIntList, indices);
    QFETCH(QStringList, serials);

    LinuxSerialIF serial;
    FakeAppIF app;
    app.SetSerialIF(&serial);
    NullErrorReport errors;
    CModuleTypes types(ResourceDir());
    CCmdEngine engine(serial, errors, app, types, kModuleTypeUnknown);
    // Selects which of the two cases the pass meets, so it has to come before Begin. The same
    // value is compared again after the pass.
    engine.SetConnected(connected);

    DiscoverThread discover;
    discover.SetEngine(&engine, &serial);
    // QSignalSpy stores arguments as QVariant and looks the type up by name, so the registration
    // has to come before the spies are made.
    qRegisterMetaType<QIntList>("QIntList");
    QSignalSpy messages(&discover, &DiscoverThread::PostAppStatusMessage);
    QSignalSpy lists(&discover, &DiscoverThread::PostDeviceAddedList);
    discover.Begin();
    // The spies record in the emitting thread and need no event loop here. Once wait returns true
    // the thread has ended and the counts below are final.
    QVERIFY(discover.wait(10000));

    // One signal carries three parallel lists: entry i of names, indices and serials describes the
    // same device.
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists.at(0).at(0).toStringList(), names);
    QCOMPARE(lists.at(0).at(1).value<QIntList>(), indices);
    QCOMPARE(lists.at(0).at(2).toStringList(), serials);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).at(0).toString(), QString("Looking for devices"));
    // The number follows the row: 2 when probed, 3 when the connected engine also answers for the
    // silent port.
    QCOMPARE(messages.at(1).at(0).toString(), QString("Found %1 Brenlo converter devices").arg(names.size()));
    QCOMPARE(engine.IsConnected(), connected);
    QVERIFY(!serial.IsOpen());
}

void TestDiscoverThread::nothingFoundNamesSkippedPorts_data()
{
    QTest::addColumn<int>("denied");
    QTest::addColumn<int>("busy");
    QTest::addColumn<QString>("holders");
    QTest::addColumn<QString>("message");
    const QString kPointer =
            "Help > Check Device Access..., calvane-cli doctor, /usr/share/doc/brenlo-calvane/README.md";
    QTest::newRow("none skipped") << 0 << 0 << ""
                                  << "No Brenlo Converter Devices found";
    // With a single cause the message gives the total once and then the cause; the noun follows
    // the total, "1 serial device" here and "2 serial devices" in the next row.
    QTest::newRow("one denied") << 1 << 0 << ""
                                << "No Brenlo Converter Devices found (1 serial device could not be opened: "
                                   "permission denied - " +
                                           kPointer + ")";
    QTest::newRow("two busy") << 0 << 2 << ""
                              << "No Brenlo Converter Devices found (2 serial devices could not be opened: "
                                 "in use by another program - " +
                                         kPointer + ")";
    QTest::newRow("holder named") << 0 << 1 << "minicom (PID 4242)"
                                  << "No Brenlo Converter Devices found (1 serial device could not be opened: "
                                     "in use by another program: minicom (PID 4242) - " +
                                             kPointer + ")";
    // With both causes the total is their sum, 2 + 1 = 3, and each cause then repeats its own
    // count.
    QTest::newRow("both") << 2 << 1 << ""
                          << "No Brenlo Converter Devices found (3 serial devices could not be opened: "
                             "2 permission denied, 1 in use by another program - " +
                                     kPointer + ")";
}

// The text is built by a static function from the counts alone, so these rows need neither a
// thread nor a port.
void TestDiscoverThread::nothingFoundNamesSkippedPorts()
{
    QFETCH(int, denied);
    QFETCH(int, busy);
    QFETCH(QString, holders);
    QFETCH(QString, message);
    QCOMPARE(DiscoverThread::NothingFoundMessage(denied, busy, holders), message);
}

QTEST_MAIN(TestDiscoverThread)
#include "tst_discover_thread.moc"
