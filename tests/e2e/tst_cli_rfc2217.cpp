// A converter served over the network by Debian's ser2net through a telnet(rfc2217) accepter,
// reached as rfc2217://HOST:PORT: the line set from this side, a settings round trip and a
// whole update with the reset that drops the server's line.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "child_process.h"
#include "cli_test_support.h"

namespace {

// A port nobody listens on now.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace

class TestCliRfc2217 : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QProcess mSim;
    QProcess mServer;
    QString mUrl;
    QByteArray mSimSaid;

    CliRun Run(const QStringList& arguments)
    {
        // No local port: the converter is only on the network.
        return RunCli(mDir.filePath("none"), arguments, 120000, {"CALVANE_REMOTE_PORTS=" + mUrl});
    }

private slots:
    void initTestCase()
    {
        const QString ser2net = QStandardPaths::findExecutable("ser2net", {"/usr/sbin", "/usr/bin"});
        if (ser2net.isEmpty())
            QSKIP("ser2net is not installed (tools/install-deps.sh installs it): no RFC 2217 server to test against");
        QVERIFY(mDir.isValid());
        QVERIFY(QDir().mkpath(mDir.filePath("none")));
        const QString ports = mDir.filePath("served");
        mSim.setProcessChannelMode(QProcess::SeparateChannels);
        EndWithTest(mSim);
        mSim.start(BinDir() + "/calvane-sim",
                   {"--dir", ports, "--module", "kov3g,serial=RFC00001,name=Remote,reboot=50"});
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(ports + "/kov3g"); }, 10000));
        // The server opens the device at 9600 8N1: only what this side asks for makes it 8O1.
        // By default it holds every answer back for a few character times to fill its packets:
        // at one exchange a block, four fifths of the update's time. Without that delay the
        // answers reach the program in as many pieces or more, so nothing checked gets easier.
        const int port = FreePort();
        QVERIFY(port > 0);
        QFile config(mDir.filePath("ser2net.yaml"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString("%YAML 1.1\n---\nconnection: &kov3g\n"
                             "    accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
                             "    connector: serialdev,%2/kov3g,9600n81,local\n"
                             "    options:\n"
                             "      chardelay: false\n")
                             .arg(port)
                             .arg(ports)
                             .toUtf8());
        config.close();
        EndWithTest(mServer);
        mServer.setProcessChannelMode(QProcess::MergedChannels);
        mServer.start(ser2net, {"-n", "-u", "-c", config.fileName(), "-P", mDir.filePath("ser2net.pid")});
        QVERIFY(mServer.waitForStarted(5000));
        mUrl = QString("rfc2217://127.0.0.1:%1").arg(port);
        QVERIFY(QTest::qWaitFor([&] { return Run({"list"}).status == 0; }, 10000));
    }
    void cleanupTestCase()
    {
        StopProcess(mServer);
        StopProcess(mSim);
        const QString invalid = ValidateCliDocuments();
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
    }

    void listsAndSetsTheLine()
    {
        const CliRun run = Run({"list", "--json"});
        QVERIFY2(run.status == 0, run.err.constData());
        const QJsonObject entry = run.Json().value("converters").toArray().at(0).toObject();
        QCOMPARE(entry.value("port").toString(), mUrl);
        QCOMPARE(entry.value("serial").toString(), QString("RFC00001"));
        const QByteArray wanted = "kov3g line settings: 38400 baud, 8 data bits, odd parity, 1 stop bit";
        const bool seen = QTest::qWaitFor(
                [&] {
                    mSimSaid += mSim.readAllStandardError();
                    return mSimSaid.contains(wanted);
                },
                5000);
        QVERIFY2(seen, mSimSaid.constData());
    }

    void settingsRoundTrip()
    {
        const QString file = mDir.filePath("remote.ini");
        {
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue("KOV-3G/_outputVideoBitDepth", 2);
        }
        QVERIFY(Run({"settings", "load", mUrl, file}).status == 0);
        const QString saved = mDir.filePath("saved.ini");
        const CliRun run = Run({"settings", "save", mUrl, saved});
        QVERIFY2(run.status == 0, run.err.constData());
        QCOMPARE(QSettings(saved, QSettings::IniFormat).value("KOV-3G/_outputVideoBitDepth").toInt(), 2);
    }

    void wholeUpdate()
    {
        // Every image holds 0xFF bytes, which go over telnet doubled; the reset drops the
        // server's line, and the module is found again through a new connection.
        const CliRun run = Run({"update", "--all", "--json", "--keep-dir", mDir.filePath("kept")});
        QVERIFY2(run.status == 0, run.err.constData());
        const QJsonObject entry = run.Json().value("converters").toArray().at(0).toObject();
        QCOMPARE(entry.value("releaseAfter").toString(), QString("1.1"));
        QVERIFY(entry.value("settings").toObject().value("restored").toBool());
    }

    // The window lists the remote port after its own and connects to it.
    void windowConnectsToIt()
    {
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
        qputenv("CALVANE_REMOTE_PORTS", mUrl.toUtf8());
        QProcess program;
        const bool started = StartProgram(program, mDir.filePath("none"), mDir.filePath("home"));
        qunsetenv("CALVANE_REMOTE_PORTS");
        QVERIFY(started);
        ProgramLog log;
        const bool ok = log.WaitFor(program, "status: Found 1 Brenlo converter devices") &&
                        log.WaitFor(program, "status: Connected to module");
        StopProcess(program);
        QVERIFY2(ok, qPrintable(log.Seen()));
    }
};

QTEST_GUILESS_MAIN(TestCliRfc2217)
#include "tst_cli_rfc2217.moc"
