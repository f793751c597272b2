#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cmd_engine.h"
#include "module_type.h"
#include "program_test_support.h"
#include "sim_program.h"
#include "test_env.h"
#include "test_serial_speed.h"
#include "update_test_support.h"

// The real window with its own services object on the simulator program's pseudo-terminals:
// the reset takes the module's terminal away, the port directory's notice brings it back, and
// the window must find the module again on its own. The serial links wait out a silent
// exchange faster than shipped.
class TestUpdatePty : public QObject
{
    Q_OBJECT

    TestSerialSpeedScope mSerialSpeed;

    static QString Text(const CVersion& v) { return QString("%1.%2").arg(v.major).arg(v.minor); }

private slots:
    void initTestCase()
    {
        if (!QFileInfo(BinDir() + "/calvane-sim").isExecutable())
            QSKIP("the simulator program is not built");
        EchoLog::Install();
    }
    void init() { EchoLog::Clear(); }

    void updateOverPty_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("runMode");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("fpgas");

        const QStringList head{"Updating CNC Application...", "Update of CNC Application succeeded!", "Reconnecting...",
                               "Connected to the module.", "Updating FPGA 1..."};
        QTest::newRow("kov3g") << "kov3g,serial=PTY3G001,reboot=50" << 0
                               << head + QStringList{"Updating Lookup Table 1...", "Update Succeeded"} << 1;
        QTest::newRow("kov3d") << "kov3d,serial=PTY3D001,reboot=50" << 0
                               << head + QStringList{"Updating Lookup Table 1...", "Updating Lookup Table 2...",
                                                     "Updating FPGA 2...", "Update Succeeded"}
                               << 2;
        QTest::newRow("tolk") << "tolk,serial=PTYTK001,reboot=50" << 2
                              << head + QStringList{"Manufacturing - Update Complete"} << 1;
        QTest::newRow("blank") << "blank,reboot=50" << 2
                               << QStringList{"Updating CNC Application...", "Update of CNC Application succeeded!",
                                              "Manufacturing - Power Cycle"}
                               << 0;
    }
    void updateOverPty()
    {
        QFETCH(QString, module);
        QFETCH(int, runMode);
        QFETCH(QStringList, messages);
        QFETCH(int, fpgas);
        RunModeScope mode(runMode);

        QTemporaryDir dir;
        const QString ports = dir.filePath("ports");
        QProcess sim;
        QVERIFY(StartSimulator(sim, ports, {module}));
        qputenv("CALVANE_PORT_DIR", ports.toLocal8Bit());

        {
            UpdateWindow window;
            QVERIFY(WaitForDiscovery(window));
            QVERIFY2(window.GetEngine()->IsConnected(), qPrintable(EchoLog::Lines().join('\n')));
            EchoLog::Clear();

            QVERIFY(PressUpdate(&window));
            QCOMPARE(window.questions.size(), runMode == 0 ? 1 : 0);
            QVERIFY(WaitForUpdate(window, 90000));
            QVERIFY2(QTest::qWaitFor([&] { return window.GetEngine()->IsConnected(); }, 15000),
                     qPrintable(EchoLog::Lines().join('\n')));

            QStringList shown = EchoLog::Of("update");
            shown.removeAll(QString());
            QCOMPARE(shown.mid(0, messages.size()), messages);
            const CModuleType& reported = window.GetEngine()->GetModuleType();
            if (fpgas > 0) {
                // Back on its new application: the window reads it after the final discovery.
                QCOMPARE(Text(reported.mCNCApp.mVersion), QString("1.1"));
                for (int fpga = 0; fpga < fpgas; ++fpga)
                    QCOMPARE(Text(*reported.GetFPGAFirmwareVersion(static_cast<unsigned char>(fpga))), QString("1.1"));
            }
            QVERIFY(DeviceList(&window)->isEnabled());
            QLineEdit* installed = ShownPane(&window)->findChild<QLineEdit*>("mUpdateCurrVersionLineEdit");
            QLineEdit* desired = ShownPane(&window)->findChild<QLineEdit*>("mUpdateNewVersionLineEdit");
            QVERIFY(installed && desired);
            QCOMPARE(desired->text(), QString("1.1"));
            // A typed module ends on the release it was given; a blank one waits for its type.
            QCOMPARE(installed->text(), QString(fpgas > 0 ? "1.1" : "Unknown"));
            window.close();
        }
        StopProcess(sim);
    }

    // The module pulled out or gone silent during the application download: the user reads
    // the failure, the chain ends, and once the module is back a new update brings it to its
    // release.
    void deadPeerDuringDownload_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QByteArray>("recovery");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("repaired");
        const QString application = "Update of CNC Application FAILED!";
        const QString complete = "Manufacturing - Update Complete";
        // Pulled during its download, the application is gone: the module comes back without
        // firmware, is shown as such, and the next update gives it an application, starts it and
        // goes on with the release of the type it then names.
        QTest::newRow("application pulled")
                << QByteArray("fault unplug-after 1") << QByteArray("plug") << application << complete;
        QTest::newRow("application silent")
                << QByteArray("fault silent") << QByteArray("fault none") << application << complete;
        // The application image is 126 blocks of 256 bytes, the FPGA image 496.
        QTest::newRow("fpga pulled") << QByteArray("fault unplug-after 130") << QByteArray("plug")
                                     << "Update of FPGA 1 FAILED!" << complete;
        QTest::newRow("lookup table pulled") << QByteArray("fault unplug-after 630") << QByteArray("plug")
                                             << "Update of Lookup Table 1 FAILED!" << complete;
    }
    void deadPeerDuringDownload()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QByteArray, recovery);
        QFETCH(QString, failure);
        QFETCH(QString, repaired);
        RunModeScope mode(2);
        QTemporaryDir dir;
        const QString ports = dir.filePath("ports");
        // Each control command returns once the simulator has answered that it acted on it.
        SimProgram sim;
        QVERIFY(sim.Start(ports, "kov3g,serial=PTYDP001,reboot=50", dir.filePath("sim-answers")));
        qputenv("CALVANE_PORT_DIR", ports.toLocal8Bit());
        {
            UpdateWindow window;
            // The clean-up may have to wait out its limit for the pulled module, whose return
            // the window answers only once the update has ended; that wait is hurried.
            FakeUpdateClock clock(FakeUpdateClock::kFollowRealTime);
            window.GetUpdateSequence()->SetClock(&clock);
            QVERIFY(WaitForDiscovery(window));
            QVERIFY(window.GetEngine()->IsConnected());
            EchoLog::Clear();
            QVERIFY(sim.Control(fault));
            QVERIFY(PressUpdate(&window));
            // The module comes back as soon as the step has failed.
            QVERIFY2(QTest::qWaitFor([&] { return EchoLog::Of("update").contains(failure); }, 90000),
                     qPrintable(EchoLog::Lines().join('\n')));
            QVERIFY(sim.Control(recovery));
            QVERIFY(WaitForUpdate(window, clock, {UpdateStage::Cleanup}, 90000));
            QVERIFY2(!EchoLog::Of("update").filter(QRegularExpression("^Update Failed: Error=-")).isEmpty(),
                     qPrintable(EchoLog::Lines().join('\n')));

            qInfo().noquote() << "shown after the failure:" << EchoLog::Lines().join(" | ");

            QVERIFY2(QTest::qWaitFor(
                             [&] {
                                 if (!window.IsDiscovering() && !window.GetEngine()->IsConnected())
                                     window.Refresh();
                                 return WaitForDiscovery(window) && window.GetEngine()->IsConnected();
                             },
                             30000),
                     qPrintable(EchoLog::Lines().join('\n')));
            EchoLog::Clear();
            QVERIFY(PressUpdate(&window));
            QVERIFY(WaitForUpdate(window, 90000));
            QVERIFY2(EchoLog::Of("update").contains(repaired), qPrintable(EchoLog::Lines().join('\n')));
            QCOMPARE(Text(window.GetEngine()->GetModuleType().mCNCApp.mVersion), QString("1.1"));
            QCOMPARE(Text(*window.GetEngine()->GetModuleType().GetFPGAFirmwareVersion(0)), QString("1.1"));
            window.close();
        }
        sim.Stop();
    }
};

CALVANE_WINDOW_TEST_MAIN(TestUpdatePty)
#include "tst_update_pty.moc"
