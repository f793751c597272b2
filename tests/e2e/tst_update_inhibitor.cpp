// calvane-cli update keeps the machine awake through a mock login manager: the inhibitor is
// there while the update runs, whether it then succeeds or fails, and gone when it ends; with
// no login manager the update goes on.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "cli_test_support.h"
#include "mock_logind.h"
#include "sim_program.h"

class TestUpdateInhibitor : public QObject
{
    Q_OBJECT

    // Longer than the update waits for a rebooted module.
    static constexpr int kAwayUntilPluggedMs = 600000;

private slots:
    void initTestCase()
    {
        if (!MockLogindAvailable())
            QSKIP("python3-dbusmock or dbus-daemon is not installed (tools/install-deps.sh)");
    }

    void heldForTheUpdate_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<int>("status");
        QTest::newRow("succeeds") << QByteArray() << 0;
        // The FPGA image is refused: the update fails, and lets go all the same.
        QTest::newRow("fails") << QByteArray("fault status 0x87 0xFA") << 1;
    }
    void heldForTheUpdate()
    {
        QFETCH(QByteArray, fault);
        QFETCH(int, status);
        MockLogind logind;
        QString why;
        QVERIFY2(logind.Start(true, &why), qPrintable(why));
        QTemporaryDir dir;
        const QString ports = dir.filePath("ports");
        SimProgram sim;
        // The reset keeps the module away until the test plugs it in again: the update is sure
        // to be under way while the inhibitors are looked at, however fast the line.
        QVERIFY(sim.Start(ports, QString("kov3g,serial=INH00001,reboot=%1").arg(kAwayUntilPluggedMs),
                          dir.filePath("sim.log")));
        if (!fault.isEmpty())
            QVERIFY(sim.Control(fault));

        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CALVANE_SYSTEM_PORTS", "0");
        env.insert("CALVANE_PORT_DIR", ports);
        env.insert("XDG_STATE_HOME", dir.filePath("state"));
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", logind.Address());
        cli.setProcessEnvironment(env);
        EndWithTest(cli);
        cli.start(BinDir() + "/calvane-cli", {"update", "kov3g"});
        QVERIFY(cli.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(ports + "/kov3g"); }, 20000));
        QString held;
        QVERIFY2(QTest::qWaitFor([&] { return (held = logind.ListInhibitors()).contains("calvane-cli"); }, 5000),
                 qPrintable(held));
        qInfo().noquote() << "held during the update:" << held.simplified();
        QVERIFY(held.contains("\"sleep:shutdown:idle:handle-lid-switch\""));
        QVERIFY(held.contains("\"block\""));
        QVERIFY(held.contains("Updating the firmware of converter INH00001 on " + ports + "/kov3g"));
        // Back well within the update's reboot wait.
        QVERIFY(sim.Control("plug"));
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), status);
        // Released with the end of the update (here the end of the program).
        QVERIFY2(QTest::qWaitFor([&] { return !logind.ListInhibitors().contains("calvane-cli"); }, 1000),
                 qPrintable(logind.ListInhibitors()));
        qInfo().noquote() << "after the update:" << logind.ListInhibitors().simplified();
        sim.Stop();
    }

    void noLoginManagerIsOneLine()
    {
        MockLogind bus;
        QString why;
        QVERIFY2(bus.Start(false, &why), qPrintable(why));
        QTemporaryDir dir;
        const QString ports = dir.filePath("ports");
        SimProgram sim;
        QVERIFY(sim.Start(ports, "kov3g,serial=INH00002,reboot=50", dir.filePath("sim.log")));
        const CliRun run =
                RunCli(ports, {"update", "kov3g", "--verbose"}, 120000, {"DBUS_SYSTEM_BUS_ADDRESS=" + bus.Address()});
        QVERIFY2(run.status == 0, run.err.constData());
        QCOMPARE(run.err.count("sleep is not inhibited during the update"), 1);
        sim.Stop();
    }
};

QTEST_GUILESS_MAIN(TestUpdateInhibitor)
#include "tst_update_inhibitor.moc"
