// Downloads as the update does them: the engine sending an FPGA image through LinuxSerialIF to
// calvane-sim. Paced at 38400 baud the bound is the line's: the wire time of the bytes such a
// download has to move (set-up, every block of the announced size with its header and
// acknowledgement, the closing exchange) plus the turnaround before every answer. Beside the
// 64-byte rows, a bare host (bare_host.py: a write and a read per block) on the same link, and
// per data block what both add to the line at the median, which a loaded machine moves far less
// than the ratios. Unpaced the figures are what the host costs per exchange, on a
// pseudo-terminal and in process, and the peak memory of a large download beside a small one,
// each against a goal.
#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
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
// A data block's frame header and its acknowledgement.
const int kBlockHeaderBytes = 5;
const int kBlockAnswerBytes = 4;
const double kCpuGoalUs = 50;
const double kWallGoalMs = 0.3;
const double kMemoryGoalKiB = 1024;
const int kBareHostLimitMs = 600000;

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

double MedianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the host and the simulator add to an exchange beyond its bytes' wire time and the
// turnaround, and of that what the host spends between an answer read and the next command
// written, in microseconds at the median of one download's data blocks. A machine's load
// moves the ratio of a whole download far more than it moves these medians.
void AddPerExchange(const CountingSerialIF& counting, int block, int turnaroundMs, BenchFigure& added,
                    BenchFigure& between)
{
    std::vector<double> extra, own;
    for (const CountingSerialIF::Exchange& e : counting.Spans()) {
        if (e.bytes != block + kBlockHeaderBytes + kBlockAnswerBytes)
            continue;  // the set-up, the last block and the revision read move other bytes
        extra.push_back(e.spanNs / 1e3 - e.bytes * kSecondsPerByte * 1e6 - turnaroundMs * 1e3);
        own.push_back(e.betweenNs / 1e3);
    }
    added.values.push_back(MedianOf(extra));
    between.values.push_back(MedianOf(own));
}

// The bare host script on one link: the whole download's seconds and the median of what it
// added to a data block's exchange.
bool RunBareHost(const QString& link, quint32 imageBytes, int turnaroundMs, double* seconds, double* addedUs)
{
    QProcess bare;
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bare.start("python3", {QString(CALVANE_BENCH_SOURCE_DIR) + "/bare_host.py", link, "--kib",
                           QString::number(imageBytes / 1024), "--turnaround-ms", QString::number(turnaroundMs)});
    if (!bare.waitForFinished(kBareHostLimitMs) || bare.exitCode() != 0)
        return false;
    for (const QByteArray& line : bare.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words.at(0) == "BARE") {
            *seconds = words.at(1).toDouble();
            *addedUs = words.at(2).toDouble();
            return true;
        }
    }
    return false;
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

    std::vector<BenchFigure> efficiency, host, perExchange;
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
            BenchFigure added{QString("added_per_exchange_b%1_t%2ms").arg(block).arg(t), "us"};
            BenchFigure between{QString("host_between_exchanges_b%1_t%2ms").arg(block).arg(t), "us"};
            BenchEngine bench(serial, resources);
            if (!bench.Connect(PortOf(serial, Link("paced", block, t)))) {
                ++failures;
                continue;
            }
            for (int run = 0; run < BenchRuns(); ++run) {
                bench.counting.Reset(true);
                QElapsedTimer clock;
                clock.start();
                failures += DownloadImage(*bench.engine, pacedPath) != 0;
                f.values.push_back(clock.nsecsElapsed() / 1e9);
                AddPerExchange(bench.counting, block, t, added, between);
            }
            efficiency.push_back(f);
            perExchange.push_back(added);
            perExchange.push_back(between);
            if (block != kHostBlock)
                continue;
            // The same download by a host that does nothing but write and read, on the same link
            // after the program's runs: what the program loses beyond it is the program's own.
            bench.counting.CloseSerialPort();
            BenchFigure bare{QString("bare_host_b%1_t%2ms").arg(block).arg(t), "s"};
            BenchFigure bareAdded{QString("bare_added_per_exchange_b%1_t%2ms").arg(block).arg(t), "us"};
            bare.goal = f.goal;
            bare.bound = f.bound;
            for (int run = 0; run < BenchRuns(); ++run) {
                double seconds = 0, addedUs = 0;
                if (!RunBareHost(dir.filePath("ports/" + Link("paced", block, t)), pacedImage, t, &seconds, &addedUs)) {
                    ++failures;
                    break;
                }
                bare.values.push_back(seconds);
                bareAdded.values.push_back(addedUs);
            }
            efficiency.push_back(bare);
            perExchange.push_back(bareAdded);
        }
    PrintFigures(QString("Download of a %1 KiB FPGA image at %2 baud: wire bound / measured")
                         .arg(pacedImage / 1024)
                         .arg(kBaud),
                 efficiency);

    PrintFigures("Per data block, microseconds beyond the wire time and the turnaround; of that the host's own",
                 perExchange);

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
