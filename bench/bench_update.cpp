// The window's whole update of each model from release 1.0 to 1.1 on the simulator paced at
// 38400 baud, from pressing Update until the window has the updated module again, against
// its floor: the wire time of every download the release asks for (each image at the block
// size the module announced) plus the module's reboot delay. What else crosses the line (the
// identity reads, the configuration header, the settings kept over the update) is the
// program's own cost and stays out of the floor.
#include <QApplication>
#include <QTemporaryDir>

#include "bench_support.h"
#include "linux_serial_if.h"
#include "update_plan.h"
#include "update_test_support.h"

namespace {

const int kBaud = 38400;
const double kSecondsPerByte = double(CUpdatePlan::kBitsPerByte) / kBaud;
const int kRebootMs = 1500;
const int kUpdateLimitMs = 600000;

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

// The update messages the window echoes, with the time each was shown.
struct Shown
{
    double at;
    QString text;
};
QElapsedTimer sClock;
QList<Shown> sShown;

void KeepUpdateMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith("update: "))
        sShown.append({sClock.nsecsElapsed() / 1e9, message.mid(8)});
}

// Seconds from the first message from to the first message to after it; -1 when missing.
double Between(const QString& from, const QString& to)
{
    for (int i = 0; i < sShown.size(); ++i)
        if (sShown.at(i).text == from)
            for (int j = i + 1; j < sShown.size(); ++j)
                if (sShown.at(j).text == to)
                    return sShown.at(j).at - sShown.at(i).at;
    return -1;
}

// The line time of every download the update makes, from the release the window chose and
// the block size the module announced when the window read its configuration.
double DownloadSeconds(const TestWindow& window)
{
    CUpdatePlan plan;
    CCmdEngine& engine = *window.GetEngine();
    plan.Build(engine.GetModuleType(), window.GetSelectedAssembly(),
               QString::fromLocal8Bit(qgetenv("CALVANE_RESOURCE_DIR")), engine.GetProtocol().LastBlockSize());
    return plan.LineBytes() * kSecondsPerByte;
}

int UpdateRuns()
{
    const int runs = qEnvironmentVariableIntValue("BENCH_UPDATE_RUNS");
    return runs > 0 ? runs : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    QDir().mkpath(home.filePath(".config"));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    qputenv("CALVANE_SYSTEM_PORTS", "0");
    QApplication app(argc, argv);
    qInstallMessageHandler(&KeepUpdateMessages);

    std::vector<BenchFigure> figures;
    int failures = 0;
    for (const char* model : {"kov3g", "kov3d", "tolk"}) {
        BenchFigure update{QString("update_%1_1.0_to_1.1").arg(model), "s"};
        update.goal = 0.98;
        // From "Reconnecting..." to "Connected to the module.": the module is away for its
        // reboot delay, and the step should notice its return at once.
        BenchFigure reconnect{QString("update_%1_reconnect_phase").arg(model), "s"};
        reconnect.bound = kRebootMs / 1000.0;
        // From the last step's message until the window has the module again.
        BenchFigure cleanup{QString("update_%1_cleanup_phase").arg(model), "s"};
        for (int run = 0; run < UpdateRuns(); ++run) {
            QTemporaryDir dir;
            QProcess sim;
            const QString module = QString("%1,pace=%2/0,reboot=%3").arg(model).arg(kBaud).arg(kRebootMs);
            if (!StartBenchSimulator(sim, dir.path(), {module}, {model}))
                return 1;
            qputenv("CALVANE_PORT_DIR", dir.path().toLocal8Bit());
            LinuxSerialIF serial;
            {
                UpdateWindow window(&serial);
                window.show();
                const bool ready = RunUntil(
                        [&] { return !window.GetDiscoverThread().isRunning() && window.GetEngine()->IsConnected(); },
                        20000);
                if (ready)
                    update.bound = DownloadSeconds(window) + kRebootMs / 1000.0;
                sShown.clear();
                sClock.start();
                QElapsedTimer clock;
                clock.start();
                const bool done = ready && PressUpdate(&window) &&
                                  RunUntil(
                                          [&] {
                                              return !ChainRunning(window) && !window.GetDiscoverThread().isRunning() &&
                                                     window.GetEngine()->IsConnected();
                                          },
                                          kUpdateLimitMs);
                failures += done ? 0 : 1;
                update.values.push_back(clock.nsecsElapsed() / 1e9);
                reconnect.values.push_back(Between("Reconnecting...", "Connected to the module."));
                cleanup.values.push_back(sShown.isEmpty() ? -1 : sClock.nsecsElapsed() / 1e9 - sShown.last().at);
            }
            serial.CloseSerialPort();
            StopBenchProcess(sim);
        }
        figures.push_back(update);
        figures.push_back(reconnect);
        figures.push_back(cleanup);
    }
    PrintFigures(
            QString("Whole update at %1 baud: floor (wire time of the downloads + reboot delay) / measured").arg(kBaud),
            figures);
    return failures ? 1 : 0;
}
