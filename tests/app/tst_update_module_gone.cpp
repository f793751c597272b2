#include "cmd_engine.h"
#include "module_type.h"
#include "test_env.h"
#include "update_test_support.h"

// The window's update chain when the module does not come back after its reset: the reconnect
// step's whole 15 s wait, then the clean-up's own, both on a clock the test moves.
class TestUpdateModuleGone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EchoLog::Install(); }
    void init() { EchoLog::Clear(); }

    // A module that stays away past the 15 s: the reconnect step gives up with a code of its own. The
    // other converter of the same model, which discovery finds meanwhile, gets none of the
    // release's images.
    void moduleDoesNotComeBack()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int other = sim.AddModule("kov3g,serial=OTHER001");
        const int index = sim.AddModule("kov3g,serial=SN3G0009,reboot=40000");
        QVERIFY(other >= 0 && index >= 0);
        UpdateWindow window(&sim);
        FakeUpdateClock clock(FakeUpdateClock::kFollowRealTime);
        window.GetUpdateSequence()->SetClock(&clock);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(SelectEntry(window, 1, QString("SN3G0009")));
        sim.Module(index).ClearLog();
        sim.Module(other).ClearLog();
        EchoLog::Clear();

        QVERIFY(PressUpdate(&window));
        // A notice while the module is awaited (another converter plugged in, say): its pass
        // finds only the other converter.
        QVERIFY(QTest::qWaitFor([&] { return window.GetUpdateState().awaitingReconnect.load(); }, 20000));
        MainWindow::DeviceChangedCallback(SystemDeviceAdded, &window);
        QVERIFY(QTest::qWaitFor([&] { return !window.GetDiscoverThread().isRunning(); }, 20000));
        QVERIFY(WaitForUpdate(window, clock, {UpdateStage::RebootWait, UpdateStage::Cleanup}));
        QStringList shown = EchoLog::Of("update");
        shown.removeAll(QString());
        QCOMPARE(shown.mid(0, 5),
                 (QStringList{"Updating CNC Application...", "Update of CNC Application succeeded!", "Reconnecting...",
                              "Rebooting the module...", "Update Failed: Error=-41"}));
        // Neither the configuration nor the FPGA step sent anything after the reset.
        QCOMPARE(sim.Module(index).ReceivedCommands().last(), quint8(0xA0));
        QVERIFY(sim.Module(other).ReceivedImages().isEmpty());
        QVERIFY(!sim.Module(other).ReceivedCommands().contains(0x9F));
        QVERIFY(!ChainRunning(window));
        // Each wait gave up once its 15 s were over on the update's clock, not before.
        const qint64 rebootWait =
                StageLastedMs(window.GetUpdateSequence()->Machine().Transitions(), UpdateStage::RebootWait);
        const qint64 cleanup = StageLastedMs(window.GetUpdateSequence()->Machine().Transitions(), UpdateStage::Cleanup);
        QVERIFY2(rebootWait >= 15000 && rebootWait < 16000, qPrintable(QString::number(rebootWait)));
        QVERIFY2(cleanup >= 15000 && cleanup < 16000, qPrintable(QString::number(cleanup)));
        QVERIFY(DeviceList(&window)->isEnabled());
    }
};

CALVANE_WINDOW_TEST_MAIN(TestUpdateModuleGone)
#include "tst_update_module_gone.moc"
