// A discovery pass against its floor: every port probed at the same time makes a pass cost
// its slowest port. A silent port costs the read time-out after its first command; a converter
// costs the wire time of its probe's three exchanges. Single probes of the same ports are
// printed beside the pass to be watched, not used as its bound.
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "bench_engine.h"
#include "bench_support.h"
#include "discover_thread.h"
#include "discovery.h"
#include "linux_serial_if.h"
#include "update_plan.h"

namespace {

const int kMixedConverters = 4;
const int kMixedSilent = 4;
const int kManyConverters = 16;

struct Scenario
{
    QString name;
    QStringList modules;
    QStringList links;
    double goal;
    bool silentPorts;  // floor: a silent port's read time-out (else one converter's probe)
    // Converters answer each on their own; one simulator serves all its ports from one thread,
    // so that their answers queue behind each other there. Both are measured.
    bool simulatorPerModule = false;
};

// Paced as a real line: a converter's probe is three short exchanges of about 11 ms on the
// wire, and a silent port costs the read time-out whatever the pace.
const int kBaud = 38400;
// The probe's frames: protocol version (3-byte command, 5-byte answer), module name and serial
// number (3-byte commands, 12-byte answers each).
const int kProbeLineBytes = (3 + 5) + (3 + 12) + (3 + 12);
const int kProtocolVersionCommandBytes = 3;
// The host's read time-out on a serial line, 0.5 s (VTIME 5).
const double kReadTimeoutSeconds = 0.5;

double LineSeconds(int bytes)
{
    return double(bytes) * CUpdatePlan::kBitsPerByte / kBaud;
}

QString Module(const QString& link, bool silent)
{
    return QString("kov3g,link=%1,pace=%2/0%3").arg(link).arg(kBaud).arg(silent ? ",fault=silent" : "");
}

// One pass as the window starts it; seconds.
double Pass(DiscoverThread& discover)
{
    QElapsedTimer clock;
    clock.start();
    discover.Begin();
    discover.wait();
    return clock.nsecsElapsed() / 1e9;
}

double ProbeSeconds(LinuxSerialIF& serial, int port)
{
    QElapsedTimer clock;
    clock.start();
    ProbePort(serial, port, false);
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<QIntList>("QIntList");
    const QString resources = QString::fromLocal8Bit(qgetenv("CALVANE_RESOURCE_DIR"));
    qputenv("CALVANE_SYSTEM_PORTS", "0");

    Scenario mixed{"discovery_4_converters_4_silent", {}, {}, 1.0 / 1.15, true};
    for (int i = 0; i < kMixedConverters + kMixedSilent; ++i) {
        mixed.links << QString("m%1").arg(i);
        mixed.modules << Module(mixed.links.last(), i >= kMixedConverters);
    }
    Scenario many{"discovery_16_converters", {}, {}, 1.0 / 1.5, false};
    for (int i = 0; i < kManyConverters; ++i) {
        many.links << QString("c%1").arg(i, 2, 10, QChar('0'));
        many.modules << Module(many.links.last(), false);
    }
    Scenario manySimulators = many;
    manySimulators.name = "discovery_16_converters_16_simulators";
    manySimulators.goal = 0;
    manySimulators.simulatorPerModule = true;

    std::vector<BenchFigure> figures;
    int failures = 0;
    for (const Scenario& scenario : {mixed, many, manySimulators}) {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<QProcess>> sims;
        for (int i = 0; i < (scenario.simulatorPerModule ? int(scenario.modules.size()) : 1); ++i) {
            sims.emplace_back(new QProcess);
            const bool started =
                    scenario.simulatorPerModule
                            ? StartBenchSimulator(*sims.back(), dir.path(), {scenario.modules.at(i)},
                                                  {scenario.links.at(i)})
                            : StartBenchSimulator(*sims.back(), dir.path(), scenario.modules, scenario.links);
            if (!started) {
                std::fprintf(stderr, "calvane-sim did not start\n");
                return 1;
            }
        }
        qputenv("CALVANE_PORT_DIR", dir.path().toLocal8Bit());
        LinuxSerialIF serial;
        BenchEngine bench(serial, resources);
        DiscoverThread discover;
        discover.SetEngine(bench.engine.get(), &serial);
        QSignalSpy lists(&discover, &DiscoverThread::PostDeviceAddedList);

        BenchFigure pass{scenario.name, "s"};
        BenchFigure floor{scenario.name + (scenario.silentPorts ? "_slowest_port" : "_one_probe"), "s"};
        pass.goal = scenario.goal;
        pass.bound = floor.bound = scenario.silentPorts
                                           ? LineSeconds(kProtocolVersionCommandBytes) + kReadTimeoutSeconds
                                           : LineSeconds(kProbeLineBytes);
        for (int run = 0; run < BenchRuns(); ++run) {
            pass.values.push_back(Pass(discover));
            const int found = lists.isEmpty() ? -1 : int(lists.takeLast().at(0).toStringList().size());
            failures += found != (scenario.silentPorts ? kMixedConverters : kManyConverters);
            serial.QuerySerialPorts();
            double slowest = 0;
            for (int port = 0; port < serial.GetSerialPortCount(); ++port) {
                slowest = qMax(slowest, ProbeSeconds(serial, port));
                if (!scenario.silentPorts)
                    break;
            }
            floor.values.push_back(slowest);
        }
        figures.push_back(pass);
        if (!scenario.simulatorPerModule)
            figures.push_back(floor);
        for (const std::unique_ptr<QProcess>& sim : sims)
            StopBenchProcess(*sim);
    }
    PrintFigures("Discovery pass against its floor (ratio: floor / pass)", figures);
    if (failures)
        std::fprintf(stderr, "%d passes found the wrong number of converters\n", failures);
    return failures ? 1 : 0;
}
