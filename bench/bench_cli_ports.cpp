// calvane-cli list, info and plan over many ports against their floor: every port is probed and
// connected at the same time, so a command costs its slowest port (a silent one: the read
// time-out after its first command) and not the sum of all of them. The slowest single probe of
// the same ports is printed beside the commands to be watched, not used as their bound.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "bench_support.h"
#include "discovery.h"
#include "linux_serial_if.h"
#include "update_plan.h"

namespace {

const int kConverters = 32;
const int kSilent = 32;
const int kBaud = 38400;
const double kGoal = 1.0 / 1.15;
// A probe's first command, protocol version: three bytes on the wire before the silent port
// lets the read time out.
const int kProtocolVersionCommandBytes = 3;
// The host's read time-out on a serial line, 0.5 s (VTIME 5).
const double kReadTimeoutSeconds = 0.5;
// What a silent port costs at least, so what a command over every port at once costs: 0.501 s.
const double kSilentPortSeconds =
        double(kProtocolVersionCommandBytes) * CUpdatePlan::kBitsPerByte / kBaud + kReadTimeoutSeconds;

QString Module(const QString& link, bool silent)
{
    return QString("kov3g,link=%1,pace=%2/0%3").arg(link).arg(kBaud).arg(silent ? ",fault=silent" : "");
}

// One command to its end; seconds, or -1 when it did not end as a list of every port does.
double Command(const QString& dir, const QStringList& arguments)
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CALVANE_PORT_DIR", dir);
    env.insert("CALVANE_SYSTEM_PORTS", "0");
    cli.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    cli.start(BenchBinDir() + "/calvane-cli", arguments);
    if (!cli.waitForFinished(60000))
        return -1;
    const double seconds = clock.nsecsElapsed() / 1e9;
    // The silent ports are reported as such: exit 1, every port has its entry.
    const int entries = int(cli.readAllStandardOutput().count("\"port\""));
    return cli.exitCode() == 1 && entries >= kConverters + kSilent ? seconds : -1;
}

double SlowestProbe(LinuxSerialIF& serial)
{
    serial.QuerySerialPorts();
    double slowest = 0;
    for (int port = 0; port < serial.GetSerialPortCount(); ++port) {
        QElapsedTimer clock;
        clock.start();
        ProbePort(serial, port, false);
        slowest = qMax(slowest, clock.nsecsElapsed() / 1e9);
    }
    return slowest;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("CALVANE_SYSTEM_PORTS", "0");
    QStringList modules, links;
    for (int i = 0; i < kConverters + kSilent; ++i) {
        links << QString("p%1").arg(i, 2, 10, QChar('0'));
        modules << Module(links.last(), i % 2 == 1);
    }
    QTemporaryDir dir;
    QProcess sim;
    if (!StartBenchSimulator(sim, dir.path(), modules, links)) {
        std::fprintf(stderr, "calvane-sim did not start\n");
        return 1;
    }
    qputenv("CALVANE_PORT_DIR", dir.path().toLocal8Bit());
    LinuxSerialIF serial;

    std::vector<BenchFigure> figures;
    BenchFigure floor{"cli_64_ports_32_silent_slowest_port", "s"};
    floor.bound = kSilentPortSeconds;
    int failures = 0;
    for (const char* command : {"list", "info", "plan"}) {
        BenchFigure figure{QString("cli_%1_64_ports_32_silent").arg(command), "s"};
        figure.goal = kGoal;
        figure.bound = kSilentPortSeconds;
        for (int run = 0; run < BenchRuns(); ++run) {
            const QStringList arguments = QString(command) == "list" ? QStringList{"list", "--json"}
                                                                     : QStringList{command, "--all", "--json"};
            const double seconds = Command(dir.path(), arguments);
            failures += seconds < 0;
            figure.values.push_back(seconds);
            floor.values.push_back(SlowestProbe(serial));
        }
        figures.push_back(figure);
    }
    figures.push_back(floor);
    StopBenchProcess(sim);
    PrintFigures("calvane-cli over 64 ports, 32 of them silent, against a silent port's read time-out (goal 1/1.15)",
                 figures);
    if (failures)
        std::fprintf(stderr, "%d commands did not report every port\n", failures);
    return failures ? 1 : 0;
}
