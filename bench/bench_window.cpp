// The window's own costs: launch to the window shown, beside a program that shows an empty
// window (both watched: neither is a bound of the other); the time a model's pane takes to be
// built and drawn when it is first shown, which start-up leaves to then (watched); and the
// interface thread's time per status refresh of each model on the paced simulator, against the
// wire time of the one register read the model's status display makes.
#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include "bench_support.h"
#include "linux_serial_if.h"
#include "sim_serial_if.h"
#include "update_plan.h"
#include "window_test_support.h"

namespace {

const int kBaud = 38400;
const double kSecondsPerByte = double(CUpdatePlan::kBitsPerByte) / kBaud;
const char kEmptyWindowSwitch[] = "--empty-window";
const char kShown[] = "shown";
const int kLaunchLimitMs = 20000;
const int kPeekFrameBytes = 10;
const int kPeekAnswerHeaderBytes = 5;

// The status registers each model's display reads in one go.
struct ModelStatus
{
    const char* model;
    int registers;
} const kModelStatus[] = {{"kov3g", 15}, {"kov3d", 16}, {"tolk", 48}};

double RegisterReadMs(int registers)
{
    return (kPeekFrameBytes + kPeekAnswerHeaderBytes + registers) * kSecondsPerByte * 1000;
}

// Runs the event loop until done() holds or the time is up; unlike QTest::qWaitFor it does not
// sleep between looks, so the window answers as promptly as under its own event loop.
bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Seconds from starting program until its standard error holds line.
double Launch(const QString& program, const QStringList& arguments, const QString& line, const QString& home,
              const QString& ports)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CALVANE_SYSTEM_PORTS", "0");
    env.insert("CALVANE_PORT_DIR", ports);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray seen;
    double seconds = -1;
    while (clock.elapsed() < kLaunchLimitMs) {
        const bool more = process.waitForReadyRead(kLaunchLimitMs);
        seen += process.readAllStandardError();
        if (seen.contains(line.toLocal8Bit())) {
            seconds = clock.nsecsElapsed() / 1e9;
            break;
        }
        if (!more && process.state() != QProcess::Running)
            break;
    }
    StopBenchProcess(process);
    return seconds;
}

int EmptyWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
    std::fprintf(stderr, "%s\n", kShown);
    return 0;
}

void Startup(std::vector<BenchFigure>& figures, const QString& self)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("home/.config"));
    QDir().mkpath(dir.filePath("ports"));
    BenchFigure window{"startup_to_window_shown", "s"};
    BenchFigure empty{"startup_empty_window", "s"};
    for (int run = 0; run < BenchRuns(); ++run) {
        // The window's first status line comes from the event loop, after show().
        window.values.push_back(Launch(BenchBinDir() + "/calvane", {"-u"}, "status: No Brenlo Converter Devices found",
                                       dir.filePath("home"), dir.filePath("ports")));
        empty.values.push_back(Launch(self, {kEmptyWindowSwitch}, kShown, dir.filePath("home"), dir.filePath("ports")));
    }
    // The window may take three times as long as an empty one, launched the same way in the same
    // run, to show its first frame: a goal against a reference, not a bound of the work.
    window.goalBelow = 3 * empty.Median();
    figures.push_back(window);
    figures.push_back(empty);
}

// A pane is built once per window, so every run takes a window of its own.
void FirstShownPanes(std::vector<BenchFigure>& figures)
{
    const std::pair<const char*, int> panes[] = {
            {"kov3g", kModuleTypeKov3G}, {"kov3d", kModuleTypeKov3D}, {"tolk", kModuleTypeTolk}};
    for (const auto& [model, pane] : panes) {
        BenchFigure first{QString("pane_first_shown_%1").arg(model), "ms"};
        for (int run = 0; run < BenchRuns(); ++run) {
            SimSerialIF sim;
            TestWindow window(&sim);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                continue;
            QElapsedTimer clock;
            clock.start();
            window.SelectDeviceUi(pane);
            window.repaint();
            first.values.push_back(clock.nsecsElapsed() / 1e6);
            window.close();
        }
        figures.push_back(first);
    }
}

int Refresh(std::vector<BenchFigure>& figures)
{
    int failures = 0;
    for (const ModelStatus& status : kModelStatus) {
        const char* model = status.model;
        QTemporaryDir dir;
        QProcess sim;
        if (!StartBenchSimulator(sim, dir.path(), {QString("%1,pace=%2/0").arg(model).arg(kBaud)}, {model}))
            return failures + 1;
        qputenv("CALVANE_PORT_DIR", dir.path().toLocal8Bit());
        LinuxSerialIF serial;
        BenchFigure refresh{QString("status_refresh_%1").arg(model), "ms"};
        // The same register read alone, through the engine: what of the refresh is the line.
        BenchFigure read{QString("status_read_%1").arg(model), "ms"};
        {
            TestWindow window(&serial);
            window.show();
            if (!RunUntil([&] { return !window.IsDiscovering() && window.GetEngine()->IsConnected(); }, 20000)) {
                ++failures;
                continue;
            }
            refresh.bound = read.bound = RegisterReadMs(status.registers);
            for (int run = 0; run < BenchRuns(); ++run) {
                QElapsedTimer clock;
                clock.start();
                window.StatusTimer();
                refresh.values.push_back(clock.nsecsElapsed() / 1e6);
            }
            std::vector<unsigned char> buffer(size_t(status.registers));
            for (int run = 0; run < BenchRuns(); ++run) {
                QElapsedTimer clock;
                clock.start();
                failures += window.GetEngine()->PeekDataBuffer(kInterfaceSPIControl, 0, 0, buffer.data(),
                                                               static_cast<unsigned char>(status.registers)) != 0;
                read.values.push_back(clock.nsecsElapsed() / 1e6);
            }
        }
        figures.push_back(refresh);
        figures.push_back(read);
        serial.CloseSerialPort();
        StopBenchProcess(sim);
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kEmptyWindowSwitch) == 0)
        return EmptyWindow(argc, argv);

    QTemporaryDir home;
    QDir().mkpath(home.filePath(".config"));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    qputenv("CALVANE_SYSTEM_PORTS", "0");
    QApplication app(argc, argv);
    std::vector<BenchFigure> figures;
    Startup(figures, QCoreApplication::applicationFilePath());
    FirstShownPanes(figures);
    const int failures = Refresh(figures);
    PrintFigures("Window: launch beside an empty window, first shown panes, status refresh against its wire time",
                 figures);
    return failures ? 1 : 0;
}
