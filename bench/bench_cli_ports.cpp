// calvane-cli list, info, plan and settings over many ports against their floor: every port is probed and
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

QString Serial(int unit)
{
    return QString("BN%1").arg(unit, 6, 10, QChar('0'));
}

QString Module(const QString& link, int unit, bool silent)
{
    return QString("kov3g,link=%1,serial=%2,pace=%3/0%4")
            .arg(link, Serial(unit))
            .arg(kBaud)
            .arg(silent ? ",fault=silent" : "");
}

// One command to its end; seconds, or -1 when it did not end as asked: with the exit status
// and at least the number of entries given.
double Command(const QString& dir, const QStringList& arguments, int status, int entries)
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
    const int shown = int(cli.readAllStandardOutput().count("\"port\""));
    return cli.exitCode() == status && shown >= entries ? seconds : -1;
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
        modules << Module(links.last(), i, i % 2 == 1);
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
    const QString settingsFile = dir.filePath("settings.ini");
    const struct
    {
        const char* name;
        QStringList arguments;
        int status;
        int entries;
    } commands[] = {
            // The silent ports are reported as such: exit 1, every port has its entry.
            {"list", {"list", "--json"}, 1, kConverters + kSilent},
            {"info", {"info", "--all", "--json"}, 1, kConverters + kSilent},
            {"plan", {"plan", "--all", "--json"}, 1, kConverters + kSilent},
            // Every converter's settings written and read back.
            {"settings_revert", {"settings", "revert", "--all", "--json"}, 1, kConverters + kSilent},
            // One converter found by its serial number among all the ports.
            {"settings_save", {"settings", "save", "--serial", Serial(0), settingsFile, "--json"}, 0, 1},
    };
    for (const auto& command : commands) {
        BenchFigure figure{QString("cli_%1_64_ports_32_silent").arg(command.name), "s"};
        figure.goal = kGoal;
        figure.bound = kSilentPortSeconds;
        for (int run = 0; run < BenchRuns(); ++run) {
            const double seconds = Command(dir.path(), command.arguments, command.status, command.entries);
            failures += seconds < 0;
            figure.values.push_back(seconds);
            // Probing the ports one by one takes half a second for each silent one: once for
            // each command is enough to watch.
            if (run == 0)
                floor.values.push_back(SlowestProbe(serial));
        }
        figures.push_back(figure);
    }
    figures.push_back(floor);
    StopBenchProcess(sim);
    PrintFigures("calvane-cli over 64 ports, 32 of them silent, against a silent port's read time-out (goal 1/1.15)",
                 figures);
    if (failures)
        std::fprintf(stderr, "%d commands did not end as they should\n", failures);
    return failures ? 1 : 0;
}
