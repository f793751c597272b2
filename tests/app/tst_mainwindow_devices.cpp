#include <atomic>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QThread>

#include "cmd_engine.h"
#include "test_env.h"
#include "window_test_support.h"

// Discovery, the device list and the connection, on simulated converters.
class TestMainWindowDevices : public QObject
{
    Q_OBJECT

    SharedWindow mShared;

private slots:
    // QTest puts its own message handler in place when it starts; the log goes in front of it.
    void initTestCase() { StatusLog::Install(); }
    void cleanupTestCase() { mShared.Release(); }
    void init()
    {
        mShared.DropOtherTables();
        StatusLog::Clear();
    }

    void discovery_data()
    {
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("found");

        QTest::newRow("none") << QStringList{} << QStringList{} << "No Brenlo Converter Devices found";
        QTest::newRow("one") << QStringList{"kov3g,name=Alpha"} << QStringList{"Port:0 (Alpha)"}
                             << "Found 1 Brenlo converter devices";
        QTest::newRow("two") << QStringList{"kov3g,name=Alpha", "tolk,name=Beta"}
                             << QStringList{"Port:0 (Alpha)", "Port:1 (Beta)"} << "Found 2 Brenlo converter devices";
        QTest::newRow("without name") << QStringList{"kov3d,name="} << QStringList{"Port:0 (untitled)"}
                                      << "Found 1 Brenlo converter devices";
        // A blank module's name field is erased (0xFF bytes): listed like an empty name.
        QTest::newRow("erased name") << QStringList{"blank"} << QStringList{"Port:0 (untitled)"}
                                     << "Found 1 Brenlo converter devices";
        // A port that does not answer is not a converter.
        QTest::newRow("silent port") << QStringList{"kov3g,name=Alpha,fault=silent", "tolk,name=Beta"}
                                     << QStringList{"Port:1 (Beta)"} << "Found 1 Brenlo converter devices";
    }
    void discovery()
    {
        QFETCH(QStringList, modules);
        QFETCH(QStringList, entries);
        QFETCH(QString, found);
        // The first row's pass is the window's first; each further row takes the converters
        // away and lists its own with a refresh.
        TestWindow* shared = mShared.Get(modules);
        QVERIFY(shared);
        TestWindow& window = *shared;
        if (!mShared.JustBuilt()) {
            SimSerialIF& sim = mShared.Sim();
            for (int module = 0; module < sim.ModuleCount(); ++module)
                sim.RemoveModule(module);
            for (const QString& module : modules)
                QVERIFY2(sim.AddModule(module) >= 0, qPrintable(sim.ErrorString()));
            window.Refresh();
            QVERIFY(WaitForDiscovery(window));
        }
        QCOMPARE(Entries(DeviceList(&window)), entries);
        const QStringList log = StatusLog::Lines();
        QVERIFY(log.size() >= 2);
        QCOMPARE(log.at(0), QString("Looking for devices"));
        QCOMPARE(log.at(1), found);
        if (!entries.isEmpty()) {
            QCOMPARE(DeviceList(&window)->currentIndex(), 0);
            QCOMPARE(log.last(), QString("Connected to module"));
            QVERIFY(window.GetEngine()->IsConnected());
        }
    }

    // The serial number list follows the modules; a serial number that cannot be read is
    // replaced by the port index, which the update relies on to find the module again.
    void serialNumbersOfTheResult()
    {
        SimSerialIF sim;
        QVERIFY(sim.AddModule("kov3g,serial=SN-A") >= 0);
        QVERIFY(sim.AddModule("tolk,serial=SN-B,fault=status:0x9B:0xFF") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QSignalSpy result(&window.GetDiscoverThread(), &DiscoverThread::PostDeviceAddedList);
        window.Refresh();
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(result.count(), 1);
        QCOMPARE(result.at(0).at(1).value<QIntList>(), (QIntList{0, 1}));
        QCOMPARE(result.at(0).at(2).toStringList(), (QStringList{"SN-A", "1"}));
        QCOMPARE(DeviceList(&window)->itemData(1).toInt(), 1);
    }

    void connectionMessages_data()
    {
        QTest::addColumn<int>("runMode");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<int>("pane");

        QTest::newRow("kov3g") << 0 << "kov3g"
                               << "Connected to module" << true << 1;
        QTest::newRow("tolk") << 0 << "tolk"
                              << "Connected to module" << true << 2;
        QTest::newRow("kov3d") << 0 << "kov3d"
                               << "Connected to module" << true << 3;
        QTest::newRow("state 0") << 0 << "blank"
                                 << "Connected to module" << true << 0;
        // A refused module leaves the generic pane that the window starts with.
        QTest::newRow("unknown type, user mode") << 0 << "kov3g,type=5"
                                                 << "Connected to module: (Bad Module Type)" << true << 0;
        // Carried on as a module without type, whose definition has no configuration to read.
        QTest::newRow("unknown type, manufacturing") << 2 << "kov3g,type=5"
                                                     << "Connected to module: (Data config disabled)" << true << 0;
        QTest::newRow("wrong protocol") << 0 << "kov3g,protocol=2"
                                        << "Connection to module failed: (Protocol mismatch)" << false << 0;
        QTest::newRow("configuration unreadable") << 0 << "kov3g,fault=status:0x8C:0xFF"
                                                  << "Connected to module: (Data config disabled)" << true << 1;
    }
    void connectionMessages()
    {
        QFETCH(int, runMode);
        QFETCH(QString, module);
        QFETCH(QString, message);
        QFETCH(bool, portOpen);
        QFETCH(int, pane);
        RunModeScope mode(runMode);
        SimSerialIF sim;
        QVERIFY2(sim.AddModule(module) >= 0, qPrintable(sim.ErrorString()));

        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(StatusText(&window), message);
        QCOMPARE(sim.OpenModule() >= 0, portOpen);
        QCOMPARE(window.CurrentPane(), pane);
    }

    // A type whose release data is not installed is refused in user mode and the port let go.
    void typeSupportNotInstalled()
    {
        QTemporaryDir resources;
        QVERIFY(CopyTree(ResourceDir() + "/types/kov3g", resources.path() + "/types/kov3g"));
        ResourceDirScope scope(resources.path());
        SimSerialIF sim;
        QVERIFY(sim.AddModule("tolk") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(StatusText(&window), QString("Connection to module failed: (Type Support Not Installed)"));
        QCOMPARE(sim.OpenModule(), -1);
        QVERIFY(!window.GetEngine()->IsConnected());
    }

    // A new pass keeps the user on the port chosen, or falls back to the first entry.
    void rebuildKeepsSelectedPort()
    {
        SimSerialIF sim;
        QVERIFY(sim.AddModule("kov3g,serial=SN-A") >= 0);
        QVERIFY(sim.AddModule("tolk,serial=SN-B") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QComboBox* list = DeviceList(&window);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-A"));

        list->setCurrentIndex(1);
        emit list->activated(1);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-B"));
        QCOMPARE(window.CurrentPane(), 2);

        const int third = sim.AddModule("kov3d,serial=SN-C");
        QVERIFY(window.Refresh());
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-B"));

        // The selected port goes away: the first entry is taken.
        sim.RemoveModule(1);
        sim.RemoveModule(third);
        window.Refresh();
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-A"));

        sim.RemoveModule(0);
        window.Refresh();
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(list->count(), 0);
        QCOMPARE(window.CurrentPane(), 4);
        QVERIFY(window.ConnectedSerialNumber().isEmpty());
        QCOMPARE(sim.OpenModule(), -1);
    }

    // The converter chosen stays chosen over a power cycle: while it is away the first entry is
    // shown, and when it is back it is selected again by its serial number on whatever port it
    // came back.
    void choiceFollowsSerialNumberOverPowerCycle()
    {
        SimSerialIF sim;
        const int a = sim.AddModule("kov3g,serial=SN-A");
        QVERIFY(sim.AddModule("tolk,serial=SN-B") >= 0);
        const int c = sim.AddModule("kov3d,serial=SN-C");
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QComboBox* list = DeviceList(&window);
        list->setCurrentIndex(2);
        emit list->activated(2);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-C"));

        sim.Unplug(c);
        sim.Unplug(a);
        window.Refresh();
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-B"));

        // Back on port 1, where the fallback's port 0 now holds another converter.
        sim.Plug(c);
        window.Refresh();
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-C"));
        sim.Plug(a);
        window.Refresh();
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(list->currentIndex(), 2);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-C"));
    }

    // Modules whose serial numbers are erased cannot be told apart by them: the port decides.
    void erasedSerialNumbersChooseByPort()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        QVERIFY(sim.AddModule("blank,app=1.0,modstate=1,name=First") >= 0);
        QVERIFY(sim.AddModule("blank,app=1.0,modstate=1,name=Second") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QComboBox* list = DeviceList(&window);
        list->setCurrentIndex(1);
        emit list->activated(1);
        window.Refresh();
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(list->currentText(), QString("Port:1 (Second)"));
    }

    // Requests during a pass collapse into exactly one further pass.
    void requestsDuringPassCollapse()
    {
        SimSerialIF sim;
        QVERIFY(sim.AddModule("kov3g") >= 0);
        QVERIFY(sim.AddModule("tolk") >= 0);
        HeldSerialIF held(sim);
        TestWindow window(&held);
        QTRY_VERIFY_WITH_TIMEOUT(held.opens >= 1, 10000);
        MainWindow::DeviceChangedCallback(SystemDeviceAdded, &window);
        MainWindow::DeviceChangedCallback(SystemDeviceRemoved, &window);
        window.Refresh();
        QCOMPARE(StatusLog::Count("Cannot discover while currently connected!"), 3);

        held.Release();
        // The first pass ends and its finished() starts the one further pass.
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(!window.GetDiscoverThread().isRunning());
        QCOMPARE(StatusLog::Count("Looking for devices"), 2);
        QCOMPARE(StatusText(&window), QString("Connected to module"));
    }

    // A notice during an update must not pull the port from a worker mid-transfer; only while
    // the rebooted module is awaited does it start the pass that finds it again.
    void noticesDuringUpdate()
    {
        SimSerialIF sim;
        QVERIFY(sim.AddModule("kov3g,serial=SN-A") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        UpdateState& update = window.GetUpdateState();

        update.inProgress = true;
        MainWindow::DeviceChangedCallback(SystemDeviceAdded, &window);
        window.Refresh();
        QVERIFY(!window.GetDiscoverThread().isRunning());
        QVERIFY(window.GetEngine()->IsConnected());
        QVERIFY(sim.OpenModule() >= 0);

        // A choice in the list is ignored as well.
        emit DeviceList(&window)->activated(0);
        QVERIFY(window.GetEngine()->IsConnected());

        update.awaitingReconnect = true;
        window.SetUpdateSerialNumber("SN-A");
        StatusLog::Clear();
        MainWindow::DeviceChangedCallback(SystemDeviceRemoved, &window);
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(StatusLog::Count("Looking for devices"), 1);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-A"));
        update.awaitingReconnect = false;
        update.inProgress = false;
    }

    // While the updated module reboots, a pass finds only the others: the list shows them, but
    // the window neither connects to one nor leaves the updated module's pane and message.
    void updateDoesNotConnectElsewhereWhileModuleIsAway_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QIntList>("ports");
        QTest::addColumn<QStringList>("serials");
        QTest::newRow("another converter") << QStringList{"Port:0 (a)"} << QIntList{0} << QStringList{"SN-A"};
        QTest::newRow("none") << QStringList{} << QIntList{} << QStringList{};
    }
    void updateDoesNotConnectElsewhereWhileModuleIsAway()
    {
        QFETCH(QStringList, names);
        QFETCH(QIntList, ports);
        QFETCH(QStringList, serials);
        SimSerialIF sim;
        QVERIFY(sim.AddModule("tolk,serial=SN-A") >= 0);
        QVERIFY(sim.AddModule("kov3g,serial=SN-B") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        DeviceList(&window)->setCurrentIndex(1);
        window.SelectDevice(1);
        QCOMPARE(window.CurrentPane(), 1);
        auto* message = PaneChild<QLabel>(&window, "mKovWidget", "mUpdateProgressMessageLabel");

        UpdateState& update = window.GetUpdateState();
        update.inProgress = true;
        update.awaitingReconnect = true;
        window.SetUpdateSerialNumber("SN-B");
        window.PostUpdateProgressMessage("Reconnecting...", 0);
        window.Disconnect();

        window.PostDeviceAddedList(names, ports, serials);
        QCOMPARE(Entries(DeviceList(&window)), names);
        QCOMPARE(DeviceList(&window)->currentIndex(), -1);
        QVERIFY(!window.GetEngine()->IsConnected());
        QVERIFY(window.ConnectedSerialNumber().isEmpty());
        QCOMPARE(sim.OpenModule(), -1);
        QCOMPARE(window.CurrentPane(), 1);
        QVERIFY(window.findChild<QWidget*>("mKovWidget")->isVisibleTo(&window));
        QCOMPARE(message->text(), QString("Reconnecting..."));

        // The module is back: the pass that finds it reconnects to it.
        window.PostDeviceAddedList({"Port:0 (a)", "Port:1 (b)"}, {0, 1}, {"SN-A", "SN-B"});
        QCOMPARE(DeviceList(&window)->currentIndex(), 1);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-B"));
        QCOMPARE(message->text(), QString("Reconnecting..."));
        update.awaitingReconnect = false;
        update.inProgress = false;
    }

    // During an update the module may come back on another port: it is found by serial number.
    void updateFollowsModuleBySerialNumber()
    {
        SimSerialIF sim;
        QVERIFY(sim.AddModule("kov3g,serial=SN-A") >= 0);
        QVERIFY(sim.AddModule("tolk,serial=SN-B") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        window.GetUpdateState().inProgress = true;
        window.SetUpdateSerialNumber("SN-B");
        window.PostDeviceAddedList({"Port:0 (a)", "Port:1 (b)"}, {0, 1}, {"SN-A", "SN-B"});
        QCOMPARE(DeviceList(&window)->currentIndex(), 1);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN-B"));
        window.GetUpdateState().inProgress = false;
    }

    // The reconnect step disconnects from its own thread; the work is done on the interface
    // thread while the worker waits.
    void disconnectFromWorkerThread()
    {
        SimSerialIF sim;
        QVERIFY(sim.AddModule("kov3g,serial=SN-A") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(sim.OpenModule() >= 0);

        bool connectedAfter = true;
        QString serialAfter = "x";
        // Done is the hand-over the race detector sees; QThread's own end is ordered inside Qt.
        std::atomic<bool> done{false};
        QThread* worker = QThread::create([&] {
            window.Disconnect();
            connectedAfter = window.GetEngine()->IsConnected();
            serialAfter = window.ConnectedSerialNumber();
            done.store(true, std::memory_order_release);
        });
        worker->start();
        QVERIFY(QTest::qWaitFor([&] { return done.load(std::memory_order_acquire); }, 5000));
        worker->wait();
        delete worker;
        QVERIFY(!connectedAfter);
        QVERIFY(serialAfter.isEmpty());
        QCOMPARE(sim.OpenModule(), -1);
    }
};

CALVANE_WINDOW_TEST_MAIN(TestMainWindowDevices)
#include "tst_mainwindow_devices.moc"
