#include <QElapsedTimer>

#include "cmd_engine.h"
#include "module_type.h"
#include "test_env.h"
#include "update_test_support.h"

// The window's update chain around the module's reset: finding it again by serial number,
// giving up on one that stays away, device notices meanwhile, and closing under a chain.
class TestUpdateReconnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EchoLog::Install(); }
    void init() { EchoLog::Clear(); }

    // The updated module comes back at another port (a converter ahead of it was pulled out
    // meanwhile): the window finds it by its serial number, neither at its old place nor at the
    // first entry, and the converters around it receive nothing.
    void reconnectsWherePortsMoved()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int first = sim.AddModule("kov3g,serial=FIRST001");
        const int pulled = sim.AddModule("tolk,serial=PULLED01");
        const int index = sim.AddModule("kov3g,serial=SN3G0077,reboot=500");
        const int behind = sim.AddModule("kov3g,serial=BEHIND01");
        QVERIFY(first >= 0 && pulled >= 0 && index >= 0 && behind >= 0);
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(SelectEntry(window, 2, QString("SN3G0077")));
        sim.Module(first).ClearLog();
        sim.Module(behind).ClearLog();

        QVERIFY(PressUpdate(&window));
        QVERIFY(QTest::qWaitFor([&] { return window.GetUpdateState().awaitingReconnect.load(); }, 20000));
        sim.Unplug(pulled);
        // The ports moved while the updated module was away.
        QVERIFY(!sim.IsAttached(index));
        QVERIFY(WaitForUpdate(window));

        QVERIFY2(EchoLog::Of("update").last() == QString("Manufacturing - Update Complete"),
                 qPrintable(EchoLog::Lines().join('\n')));
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN3G0077"));
        QCOMPARE(DeviceList(&window)->currentIndex(), 1);
        QCOMPARE(Version(sim.Module(index).Release()), QString("1.1"));
        QVERIFY(sim.Module(first).ReceivedImages().isEmpty());
        QVERIFY(sim.Module(behind).ReceivedImages().isEmpty());
    }

    // The window cannot be closed under a running chain, and tearing it down anyway (the
    // program ending) stops the chain at the next wait instead of hanging or crashing.
    void closingDuringUpdate()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int index = sim.AddModule("tolk,reboot=40000");
        QElapsedTimer clock;
        {
            UpdateWindow window(&sim);
            ForwardNotices(sim, window);
            window.show();
            QVERIFY(WaitForDiscovery(window));
            QVERIFY(PressUpdate(&window));
            QVERIFY(QTest::qWaitFor([&] { return EchoLog::Of("update").contains("Reconnecting..."); }, 10000));
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
            QCOMPARE(StatusText(&window), QString("Firmware update in progress - please wait."));
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!sim.Module(index).ReceivedCommands().isEmpty());
    }

    // Device notices while the chain holds the link wait for its end, and then make one pass.
    void noticesDuringUpdateWait()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int index = sim.AddModule("tolk,reboot=50");
        LossySerialIF slow(sim);
        slow.SetFrameDelayMs(1, 0xA0);
        UpdateWindow window(&slow);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        sim.Module(index).ClearLog();
        EchoLog::Clear();

        QVERIFY(PressUpdate(&window));
        QVERIFY(QTest::qWaitFor([&] { return !sim.Module(index).ReceivedImages().isEmpty(); }, 5000));
        for (int i = 0; i < 3; ++i)
            MainWindow::DeviceChangedCallback(i % 2 ? SystemDeviceRemoved : SystemDeviceAdded, &window);
        QVERIFY(!window.GetDiscoverThread().isRunning());
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(EchoLog::Of("update").last(), QString("Manufacturing - Update Complete"));
        // The downloads were not cut short by a pass pulling the port away.
        for (const SimImage& image : sim.Module(index).ReceivedImages())
            QVERIFY(image.complete && image.accepted);
        QVERIFY(window.GetEngine()->IsConnected());
    }
};

CALVANE_WINDOW_TEST_MAIN(TestUpdateReconnect)
#include "tst_update_reconnect.moc"
