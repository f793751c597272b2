// The window updates a converter on another machine: a port exported by a raw TCP port server
// and bridged into the port directory. The reset drops the line and the bridge; the window must
// find the module again when the bridge is back.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "cmd_engine.h"
#include "module_type.h"
#include "program_test_support.h"
#include "remote_bridge.h"
#include "test_env.h"
#include "update_test_support.h"

class TestUpdateRemote : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (RemoteBridge::Socat().isEmpty())
            QSKIP("socat is not installed (tools/install-deps.sh installs it): no network serial port to test");
        if (!QFileInfo(BinDir() + "/calvane-sim").isExecutable())
            QSKIP("the simulator program is not built");
        EchoLog::Install();
    }

    void updateThroughTheBridge()
    {
        QTemporaryDir dir;
        const QString remote = dir.filePath("remote");
        const QString ports = dir.filePath("ports");
        QVERIFY(QDir().mkpath(ports));
        QProcess sim;
        QVERIFY(StartSimulator(sim, remote, {"tolk,serial=REMTK001,reboot=50"}));
        RemoteBridge bridge;
        QVERIFY(bridge.Start(remote + "/tolk", ports + "/lab1"));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(ports + "/lab1"); }, 10000));
        qputenv("CALVANE_PORT_DIR", ports.toLocal8Bit());
        {
            RunModeScope mode(2);  // no question
            UpdateWindow window;
            QVERIFY(WaitForDiscovery(window));
            QVERIFY2(window.GetEngine()->IsConnected(), qPrintable(EchoLog::Lines().join('\n')));
            EchoLog::Clear();
            QVERIFY(PressUpdate(&window));
            QVERIFY(WaitForUpdate(window, 90000));
            QVERIFY2(QTest::qWaitFor([&] { return window.GetEngine()->IsConnected(); }, 15000),
                     qPrintable(EchoLog::Lines().join('\n')));
            QVERIFY2(EchoLog::Of("update").contains("Manufacturing - Update Complete"),
                     qPrintable(EchoLog::Lines().join('\n')));
            const CModuleType& reported = window.GetEngine()->GetModuleType();
            QCOMPARE(reported.mCNCApp.mVersion, CVersion(1, 1));
            QCOMPARE(*reported.GetFPGAFirmwareVersion(0), CVersion(1, 1));
            window.close();
        }
        bridge.Stop();
        StopProcess(sim);
    }
};

CALVANE_WINDOW_TEST_MAIN(TestUpdateRemote)
#include "tst_update_remote.moc"
