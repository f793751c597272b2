#include "cmd_engine.h"
#include "update_test_support.h"

// The window after an update whose module was pulled out and stays away: the clean-up's whole
// wait for it, on a clock the test moves.
class TestUpdateFailureVisible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EchoLog::Install(); }
    void init() { EchoLog::Clear(); }

    // A plug pulled mid-download with a second converter attached: the failure stays on the
    // status line, the window ends on no device, and the other converter is neither selected
    // nor written.
    void failureStaysVisible()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int other = sim.AddModule("tolk,serial=OTHER001");
        const int index = sim.AddModule("kov3g,serial=SN3G0031,reboot=50");
        QVERIFY(other >= 0 && index >= 0);
        UpdateWindow window(&sim);
        FakeUpdateClock clock(FakeUpdateClock::kFollowRealTime);
        window.GetUpdateSequence()->SetClock(&clock);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(SelectEntry(window, 1, QString("SN3G0031")));
        QVERIFY(sim.Control(index, "fault unplug-after 3"));
        sim.Module(other).ClearLog();
        EchoLog::Clear();

        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window, clock, {UpdateStage::Cleanup}));
        const QStringList updates = EchoLog::Of("update");
        QCOMPARE(updates.mid(0, 3), (QStringList{"Updating CNC Application...", "Update of CNC Application FAILED!",
                                                 "Update Failed: Error=-10"}));
        QCOMPARE(StatusText(&window), QString("Update Failed: Error=-10"));
        const qint64 cleanup = StageLastedMs(window.GetUpdateSequence()->Machine().Transitions(), UpdateStage::Cleanup);
        QVERIFY2(cleanup >= 15000 && cleanup < 16000, qPrintable(QString::number(cleanup)));
        QCOMPARE(DeviceList(&window)->currentIndex(), -1);
        QCOMPARE(DeviceList(&window)->count(), 1);
        QVERIFY(!window.GetEngine()->IsConnected());
        QVERIFY(window.ConnectedSerialNumber().isEmpty());
        QVERIFY(sim.Module(other).ReceivedImages().isEmpty());
        // Probed by the clean-up's pass, never connected: a connection reads the module type.
        QVERIFY(!sim.Module(other).ReceivedCommands().isEmpty());
        QVERIFY(!sim.Module(other).ReceivedCommands().contains(0x83));
    }
};

CALVANE_WINDOW_TEST_MAIN(TestUpdateFailureVisible)
#include "tst_update_failure_visible.moc"
