// One program per port: a port another program holds is never opened for probing, and every
// face says why a port was refused and who holds it. Root passes TIOCEXCL, so these run as they
// are under root too; only the permission case drops to "nobody".
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_test_support.h"
#include "other_user.h"
#include "program_test_support.h"

namespace {

const uid_t kNobody = 65534;
// How long the first program may take to reach its converter and begin the download.
const qint64 kFirstConnectLimitMs = 30000;

QString OwnName()
{
    QFile comm("/proc/self/comm");
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

// The command-line program as "nobody" runs it; empty: the build's own.
QString sOthersProgram;

// calvane-cli on the port directory, as "nobody" when asked (and when we are root).
CliRun RunCliAs(bool nobody, const QString& ports, const QStringList& arguments)
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CALVANE_SYSTEM_PORTS", "0");
    env.insert("CALVANE_PORT_DIR", ports);
    cli.setProcessEnvironment(env);
    const bool asOther = nobody && IsRoot();
    if (asOther)
        cli.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(127);
        });
    EndWithTest(cli);
    cli.start(asOther && !sOthersProgram.isEmpty() ? sOthersProgram : BinDir() + "/calvane-cli", arguments);
    CliRun run;
    if (!cli.waitForFinished(30000)) {
        StopProcess(cli);
        return run;
    }
    run.status = cli.exitCode();
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

}  // namespace

class TestPortHeld : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cliNamesEachRefusedPort_data();
    void cliNamesEachRefusedPort();
    void windowNamesTheHolder();
    void secondProgramLeavesAnUpdateAlone();

private:
    QString Ports(const char* name);
    QTemporaryDir mDir;
};

void TestPortHeld::initTestCase()
{
    QVERIFY(mDir.isValid());
    ::chmod(QFile::encodeName(mDir.path()).constData(), 0777);
    QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
    if (!IsRoot())
        return;
    if (const QString why = WhyOthersCannotReach(mDir.path()); !why.isEmpty())
        QSKIP(qPrintable(why));
    sOthersProgram = InstallForOthers("calvane-cli", mDir.path());
    QVERIFY(!sOthersProgram.isEmpty());
}

QString TestPortHeld::Ports(const char* name)
{
    const QString ports = mDir.filePath(QString(name).replace(' ', '-'));
    QDir().mkpath(ports);
    ::chmod(QFile::encodeName(ports).constData(), 0777);
    return ports;
}

void TestPortHeld::cliNamesEachRefusedPort_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");  // on stderr after "PORT: "
    QTest::newRow("held") << "held"
                          << "in use by another program"
                          << "in use by another program: " + OwnName() + " (PID " + QString::number(::getpid()) + ")";
    QTest::newRow("not a terminal") << "file"
                                    << "not a terminal"
                                    << "not a terminal";
    QTest::newRow("permission denied") << "denied"
                                       << "permission denied"
                                       << "permission denied (calvane-cli doctor tells why and how to fix it)";
}

void TestPortHeld::cliNamesEachRefusedPort()
{
    QFETCH(QString, condition);
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    const QString ports = Ports(QTest::currentDataTag());
    QProcess sim;
    QString port = ports + "/kov3g";
    int holder = -1;
    if (condition == "file") {
        port = ports + "/notes";
        QFile file(port);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ::chmod(QFile::encodeName(port).constData(), 0666);
    } else {
        QVERIFY(StartSimulator(sim, ports, {"kov3g"}));
        const QByteArray device = QFile::encodeName(QFileInfo(port).symLinkTarget());
        if (condition == "held") {
            holder = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(holder >= 0);
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        } else if (::geteuid() != 0) {
            ::chmod(device.constData(), 0);
        }  // as root the terminal stays root's own (mode 0620), which "nobody" may not open
    }

    const CliRun text = RunCliAs(condition == "denied", ports, {"list"});
    const CliRun json = RunCliAs(condition == "denied", ports, {"list", "--json"});
    if (holder >= 0)
        ::close(holder);
    StopProcess(sim);
    QCOMPARE(text.status, 3);
    QVERIFY2(text.err.contains((port + ": " + shown + "\n").toLocal8Bit()), text.err.constData());
    QVERIFY2(text.err.contains("No Brenlo Converter Devices found"), text.err.constData());
    const QJsonArray refused = json.Json().value("refusedPorts").toArray();
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0)["port"].toString(), port);
    QCOMPARE(refused.at(0)["reason"].toString(), reason);
    if (condition == "held")
        QCOMPARE(refused.at(0)["holder"].toString(), shown.section(": ", 1));
    else
        QVERIFY(refused.at(0)["holder"].isNull());
}

void TestPortHeld::windowNamesTheHolder()
{
    const QString ports = Ports("window");
    QProcess sim;
    QVERIFY(StartSimulator(sim, ports, {"kov3g"}));
    const int holder = ::open(QFile::encodeName(QFileInfo(ports + "/kov3g").symLinkTarget()).constData(),
                              O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    QProcess program;
    QVERIFY(StartProgram(program, ports, mDir.filePath("home")));
    ProgramLog log;
    const bool named = log.WaitFor(
            program, QString("status: No Brenlo Converter Devices found (1 serial device could not be opened: in use "
                             "by another program: %1 (PID %2) - Help > Check Device Access..., calvane-cli doctor, "
                             "/usr/share/doc/brenlo-calvane/README.md)")
                             .arg(OwnName())
                             .arg(::getpid()));
    StopProcess(program);
    ::close(holder);
    StopProcess(sim);
    QVERIFY2(named, qPrintable(log.Seen()));
}

// A second program during an update, ten times a second as a reconnect search would: the update
// goes through, and the second program names the first as the holder.
void TestPortHeld::secondProgramLeavesAnUpdateAlone()
{
    const QString ports = Ports("update");
    QProcess sim;
    QVERIFY(StartSimulator(sim, ports, {"kov3g,serial=HELD0001,reboot=300,pace=1843200"}));
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CALVANE_SYSTEM_PORTS", "0");
    env.insert("CALVANE_PORT_DIR", ports);
    first.setProcessEnvironment(env);
    EndWithTest(first);
    first.start(BinDir() + "/calvane-cli", {"update", "kov3g", "--no-keep-settings", "--json"});
    QVERIFY(first.waitForStarted(5000));
    // The second program starts once the first holds its converter: before that, a probe of the
    // second may hold the port for the moment the first opens it, and the first would rightly
    // report the port in use.
    QByteArray firstErr;
    QElapsedTimer started;
    started.start();
    while (!firstErr.contains("Updating CNC Application") && first.state() != QProcess::NotRunning &&
           started.elapsed() < kFirstConnectLimitMs) {
        first.waitForReadyRead(100);
        firstErr += first.readAllStandardError();
    }
    QVERIFY2(firstErr.contains("Updating CNC Application"), firstErr.constData());
    const QByteArray named =
            QString("in use by another program: calvane-cli (PID %1)").arg(first.processId()).toLocal8Bit();
    int sawHolder = 0;
    int passes = 0;
    while (first.state() != QProcess::NotRunning && passes < 200) {
        const CliRun second = RunCliAs(false, ports, {"list"});
        sawHolder += second.err.contains(named) ? 1 : 0;
        ++passes;
        QTest::qWait(100);
    }
    QVERIFY(first.state() == QProcess::NotRunning || first.waitForFinished(60000));
    StopProcess(sim);
    const QJsonObject report = QJsonDocument::fromJson(first.readAllStandardOutput()).object();
    QVERIFY2(first.exitCode() == 0, (firstErr + first.readAllStandardError()).constData());
    QCOMPARE(report["converters"].toArray().at(0)["releaseAfter"].toString(), QString("1.1"));
    qInfo("%d passes of a second program during the update, %d named the first", passes, sawHolder);
    QVERIFY(sawHolder > 0);
}

QTEST_GUILESS_MAIN(TestPortHeld)
#include "tst_port_held.moc"
