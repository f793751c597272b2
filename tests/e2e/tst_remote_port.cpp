// A converter on another machine, exported by a serial-over-network server in raw TCP mode and
// bridged back to a local pseudo-terminal in the port directory: found, connected and driven
// by the window and the CLI as if it were attached here. socat plays both ends.
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "cli_test_support.h"
#include "remote_bridge.h"

class TestRemotePort : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QString mRemotePorts;  // the serving machine's
    QString mPorts;  // ours
    QProcess mSim;
    RemoteBridge mBridge;

private slots:
    void initTestCase()
    {
        if (RemoteBridge::Socat().isEmpty())
            QSKIP("socat is not installed (tools/install-deps.sh installs it): no network serial port to test");
        QVERIFY(mDir.isValid());
        mRemotePorts = mDir.filePath("remote");
        mPorts = mDir.filePath("ports");
        QVERIFY(QDir().mkpath(mPorts));
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
        QVERIFY(StartSimulator(mSim, mRemotePorts, {"kov3g,serial=REM00001,name=Remote,reboot=50"}));
        QVERIFY(mBridge.Start(mRemotePorts + "/kov3g", mPorts + "/remote"));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(mPorts + "/remote"); }, 10000));
    }
    void cleanupTestCase()
    {
        mBridge.Stop();
        StopProcess(mSim);
    }

    void cliFindsAndDrivesIt()
    {
        CliRun run = RunCli(mPorts, {"list", "--json"});
        QVERIFY2(run.status == 0, run.err.constData());
        const QJsonArray converters = run.Json().value("converters").toArray();
        QCOMPARE(converters.size(), 1);
        QCOMPARE(converters[0].toObject().value("port").toString(), mPorts + "/remote");
        QCOMPARE(converters[0].toObject().value("serial").toString(), QString("REM00001"));

        const QString file = mDir.filePath("remote.ini");
        run = RunCli(mPorts, {"settings", "save", "--serial", "REM00001", file});
        QVERIFY2(run.status == 0, run.err.constData());
        QVERIFY(QFile(file).size() > 0);
        run = RunCli(mPorts, {"settings", "load", "remote", file});
        QVERIFY2(run.status == 0, run.err.constData());
    }

    void cliUpdatesIt()
    {
        // The reset drops the line; the bridge comes back with the module and the update
        // finds it again by its serial number.
        const CliRun run = RunCli(mPorts, {"update", "remote", "--json", "--keep-dir", mDir.filePath("kept")}, 120000);
        QVERIFY2(run.status == 0, run.err.constData());
        const QJsonObject entry = run.Json().value("converters").toArray().at(0).toObject();
        QCOMPARE(entry.value("releaseAfter").toString(), QString("1.1"));
        QVERIFY(entry.value("settings").toObject().value("restored").toBool());
    }

    void windowConnectsToIt()
    {
        QProcess program;
        QVERIFY(StartProgram(program, mPorts, mDir.filePath("home")));
        ProgramLog log;
        const bool ok = log.WaitFor(program, "status: Found 1 Brenlo converter devices") &&
                        log.WaitFor(program, "status: Connected to module");
        StopProcess(program);
        QVERIFY2(ok, qPrintable(log.Seen()));
    }
};

QTEST_GUILESS_MAIN(TestRemotePort)
#include "tst_remote_port.moc"
