// A converter on another machine, exported by a serial-over-network server in raw TCP mode and
// bridged back to a local pseudo-terminal in the port directory: found, connected and driven
// by the window and the CLI as if it were attached here. socat plays both ends.
#include <QDir>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cli_test_support.h"

namespace {

// A TCP port nobody listens on at the moment.
int FreeTcpPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// A shell command in a session of its own, so that stopping it ends every process it started.
class Session
{
public:
    ~Session() { Stop(); }
    bool Start(const QString& command)
    {
        mProcess.setChildProcessModifier([] { ::setsid(); });
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start("/bin/sh", {"-c", command});
        return mProcess.waitForStarted(5000);
    }
    void Stop()
    {
        if (mProcess.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(mProcess.processId()), SIGTERM);
        if (!mProcess.waitForFinished(5000)) {
            ::kill(-pid_t(mProcess.processId()), SIGKILL);
            mProcess.waitForFinished(5000);
        }
    }

private:
    QProcess mProcess;
};

}  // namespace

class TestRemotePort : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QString mRemotePorts;  // the serving machine's
    QString mPorts;  // ours
    QProcess mSim;
    Session mServer;
    Session mBridge;

private slots:
    void initTestCase()
    {
        const QString socat = QStandardPaths::findExecutable("socat");
        if (socat.isEmpty())
            QSKIP("socat is not installed (tools/install-deps.sh installs it): no network serial port to test");
        QVERIFY(mDir.isValid());
        mRemotePorts = mDir.filePath("remote");
        mPorts = mDir.filePath("ports");
        QVERIFY(QDir().mkpath(mPorts));
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
        const int tcp = FreeTcpPort();
        QVERIFY(tcp > 0);
        QVERIFY(StartSimulator(mSim, mRemotePorts, {"kov3g,serial=REM00001,name=Remote"}));
        // The serving side opens the device afresh for every connection, as a port server does;
        // the local bridge is restarted whenever the line drops (a reset takes the device away).
        QVERIFY(mServer.Start(QString("exec %1 TCP-LISTEN:%2,bind=127.0.0.1,reuseaddr,fork FILE:%3/kov3g,raw,echo=0")
                                      .arg(socat)
                                      .arg(tcp)
                                      .arg(mRemotePorts)));
        QVERIFY(mBridge.Start(QString("while :; do %1 PTY,link=%2/remote,raw,echo=0 TCP:127.0.0.1:%3; sleep 0.2; done")
                                      .arg(socat, mPorts)
                                      .arg(tcp)));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(mPorts + "/remote"); }, 10000));
    }
    void cleanupTestCase()
    {
        mBridge.Stop();
        mServer.Stop();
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
