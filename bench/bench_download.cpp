// Downloads as the update does them: the engine sending an FPGA image through LinuxSerialIF to
// calvane-sim. Paced at 38400 baud the bound is the line's: the wire time of the bytes such a
// download has to move (set-up, every block of the announced size with its header and
// acknowledgement, the closing exchange) plus the turnaround before every answer. Unpaced the
// figures are what the host costs per exchange, on a pseudo-terminal and in process, and the
// peak memory of a large download beside a small one, each against a goal.
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench_engine.h"
#include "bench_support.h"
#include "linux_serial_if.h"
#include "sim_serial_if.h"
#include "update_plan.h"

namespace {

const int kBaud = 38400;
const double kSecondsPerByte = double(CUpdatePlan::kBitsPerByte) / kBaud;
const int kBlockSizes[] = {64, 256, 1024};
const int kTurnaroundsMs[] = {0, 1};
const int kHostBlock = 64;  // most exchanges per byte: the host's cost shows most
const quint32 kSmallImage = 64 * 1024;
const quint32 kLargeImage = 32 * 1024 * 1024;
const quint32 kMediumImage = 4 * 1024 * 1024;
const double kBytesPerMiB = 1048576.0;
const int kMemoryBlock = 4096;
// The set-up and the closing exchange besides one exchange per block.
const int kExchangesBesideBlocks = 2;
const double kCpuGoalUs = 50;
const double kWallGoalMs = 0.3;
const double kMemoryGoalKiB = 1024;

double CpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Peak resident memory since the last reset, in KiB.
qint64 PeakKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// CPU seconds the simulator has used so far, from the kernel's account of the process.
double ProcessCpuSeconds(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name in parentheses, which may hold spaces: utime is the 12th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

bool ResetPeak()
{
    QFile refs("/proc/self/clear_refs");
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

int PortOf(const LinuxSerialIF& serial, const QString& link)
{
    const QStringList paths = serial.PortPaths();
    for (int i = 0; i < paths.size(); ++i)
        if (QFileInfo(paths.at(i)).fileName() == link)
            return i;
    return -1;
}

QString Link(const char* kind, int block, int turnaround = 0)
{
    return QString("%1%2t%3").arg(kind).arg(block).arg(turnaround);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString resources = QString::fromLocal8Bit(qgetenv("CALVANE_RESOURCE_DIR"));
    QTemporaryDir dir;
    const QString ports = dir.filePath("ports");
    QDir().mkpath(ports);
    const quint32 pacedImage = quint32(qEnvironmentVariableIntValue("BENCH_IMAGE_KIB") > 0
                                               ? qEnvironmentVariableIntValue("BENCH_IMAGE_KIB") * 1024
                                               : int(kSmallImage));

    QStringList modules, links;
    for (int block : kBlockSizes)
        for (int t : kTurnaroundsMs) {
            links << Link("paced", block, t);
            modules << QString("kov3g,link=%1,block=%2,pace=%3/%4").arg(links.last()).arg(block).arg(kBaud).arg(t);
        }
    links << Link("host", kHostBlock) << Link("memory", kMemoryBlock);
    modules << QString("kov3g,link=%1,block=%2").arg(links.at(links.size() - 2)).arg(kHostBlock)
            << QString("kov3g,link=%1,block=%2").arg(links.last()).arg(kMemoryBlock);
    QProcess sim;
    if (!StartBenchSimulator(sim, ports, modules, links)) {
        std::fprintf(stderr, "calvane-sim did not start\n");
        return 1;
    }
    qputenv("CALVANE_PORT_DIR", ports.toLocal8Bit());
    qputenv("CALVANE_SYSTEM_PORTS", "0");

    const QString pacedPath = dir.filePath("paced.img"), smallPath = dir.filePath("small.img"),
                  largePath = dir.filePath("large.img"), mediumPath = dir.filePath("medium.img");
    WriteFpgaImage(pacedPath, pacedImage, 1);
    WriteFpgaImage(smallPath, kSmallImage, 1);
    WriteFpgaImage(largePath, kLargeImage, 1);
    WriteFpgaImage(mediumPath, kMediumImage, 1);

    std::vector<BenchFigure> efficiency, host;
    int failures = 0;
    LinuxSerialIF serial;
    serial.QuerySerialPorts();
    for (int block : kBlockSizes)
        for (int t : kTurnaroundsMs) {
            BenchFigure f{QString("download_b%1_t%2ms").arg(block).arg(t), "s"};
            f.goal = 0.98;
            const qint64 blocks = (pacedImage + block - 1) / block;
            f.bound = CUpdatePlan::DownloadLineBytes(CUpdatePlan::kFPGA, pacedImage, quint16(block)) * kSecondsPerByte +
                      double(blocks + kExchangesBesideBlocks) * t / 1000.0;
            BenchEngine bench(serial, resources);
            if (!bench.Connect(PortOf(serial, Link("paced", block, t)))) {
                ++failures;
                continue;
            }
            for (int run = 0; run < BenchRuns(); ++run) {
                bench.counting.Reset();
                QElapsedTimer clock;
                clock.start();
                failures += DownloadImage(*bench.engine, pacedPath) != 0;
                f.values.push_back(clock.nsecsElapsed() / 1e9);
            }
            efficiency.push_back(f);
        }
    PrintFigures(QString("Download of a %1 KiB FPGA image at %2 baud: wire bound / measured")
                         .arg(pacedImage / 1024)
                         .arg(kBaud),
                 efficiency);

    // Host cost per exchange, unpaced: over the pseudo-terminal, and in process.
    SimSerialIF inProcess;
    inProcess.AddModule(QString("kov3g,block=%1").arg(kHostBlock));
    inProcess.QuerySerialPorts();
    struct Pipe
    {
        const char* name;
        CSerialIF* serial;
        int port;
    } pipes[] = {{"pty", &serial, PortOf(serial, Link("host", kHostBlock))}, {"inprocess", &inProcess, 0}};
    for (const Pipe& pipe : pipes) {
        BenchFigure cpu{QString("host_cpu_per_exchange_%1").arg(pipe.name), "us"};
        BenchFigure wall{QString("host_wall_per_exchange_%1").arg(pipe.name), "ms"};
        cpu.goalBelow = kCpuGoalUs;
        wall.goalBelow = kWallGoalMs;
        BenchEngine bench(*pipe.serial, resources);
        if (!bench.Connect(pipe.port)) {
            ++failures;
            continue;
        }
        for (int run = 0; run < BenchRuns(); ++run) {
            bench.counting.Reset();
            const double cpuBefore = CpuSeconds();
            QElapsedTimer clock;
            clock.start();
            failures += DownloadImage(*bench.engine, smallPath) != 0;
            const double exchanges = double(qMax<qint64>(1, bench.counting.mExchanges));
            wall.values.push_back(clock.nsecsElapsed() / 1e6 / exchanges);
            cpu.values.push_back((CpuSeconds() - cpuBefore) * 1e6 / exchanges);
        }
        host.push_back(cpu);
        host.push_back(wall);
    }

    // Peak memory: a 32 MiB download beside a 64 KiB one in the same process.
    BenchFigure memory{"memory_peak_32MiB_minus_64KiB", "KiB"};
    memory.goalBelow = kMemoryGoalKiB;
    // The simulator's own cost per MiB received stays what it is for a smaller image when it
    // appends each block in place; copying what came before grows with the image. Both rows
    // are watched side by side: the smaller image is a measurement, not a bound.
    BenchFigure simLarge{"sim_cpu_per_MiB_32MiB", "s"};
    BenchFigure simSmall{"sim_cpu_per_MiB_4MiB", "s"};
    {
        BenchEngine bench(serial, resources);
        if (!bench.Connect(PortOf(serial, Link("memory", kMemoryBlock))) || !ResetPeak())
            ++failures;
        for (int run = 0; run < BenchRuns() && failures == 0; ++run) {
            ResetPeak();
            failures += DownloadImage(*bench.engine, smallPath) != 0;
            const qint64 small = PeakKiB();
            ResetPeak();
            const double simStart = ProcessCpuSeconds(sim.processId());
            failures += DownloadImage(*bench.engine, largePath) != 0;
            const double simMiddle = ProcessCpuSeconds(sim.processId());
            failures += DownloadImage(*bench.engine, mediumPath) != 0;
            simLarge.values.push_back((simMiddle - simStart) / (kLargeImage / kBytesPerMiB));
            simSmall.values.push_back((ProcessCpuSeconds(sim.processId()) - simMiddle) / (kMediumImage / kBytesPerMiB));
            // The peak is counted in pages: no difference at all is reported as 1 KiB.
            memory.values.push_back(double(qMax<qint64>(1, PeakKiB() - small)));
        }
    }
    host.push_back(memory);
    host.push_back(simLarge);
    host.push_back(simSmall);
    PrintFigures("Host cost of a download, unpaced, against its goals", host);

    serial.CloseSerialPort();
    StopBenchProcess(sim);
    if (failures)
        std::fprintf(stderr, "%d downloads failed\n", failures);
    return failures ? 1 : 0;
}
