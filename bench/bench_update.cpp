// The window's whole update of each model from release 1.0 to 1.1 on the simulator paced at
// 38400 baud, from pressing Update until the window has the updated module again, against
// its floor: the wire time of every byte that crossed plus the module's reboot delay.
#include <QApplication>
#include <QTemporaryDir>

#include "bench_engine.h"
#include "bench_support.h"
#include "linux_serial_if.h"
#include "update_test_support.h"

namespace {

const int kBaud = 38400;
const double kSecondsPerByte = 11.0 / kBaud;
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

    std::vector<BenchFigure> figures;
    int failures = 0;
    for (const char* model : {"kov3g", "kov3d", "tolk"}) {
        BenchFigure update{QString("update_%1_1.0_to_1.1").arg(model), "s"};
        update.goal = 0.98;
        for (int run = 0; run < UpdateRuns(); ++run) {
            QTemporaryDir dir;
            QProcess sim;
            const QString module = QString("%1,pace=%2/0,reboot=%3").arg(model).arg(kBaud).arg(kRebootMs);
            if (!StartBenchSimulator(sim, dir.path(), {module}, {model}))
                return 1;
            qputenv("CALVANE_PORT_DIR", dir.path().toLocal8Bit());
            LinuxSerialIF serial;
            CountingSerialIF counting(serial);
            {
                UpdateWindow window(&counting);
                window.show();
                const bool ready = RunUntil(
                        [&] { return !window.GetDiscoverThread().isRunning() && window.GetEngine()->IsConnected(); },
                        20000);
                counting.Reset();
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
                update.bound = counting.mBytes * kSecondsPerByte + kRebootMs / 1000.0;
            }
            serial.CloseSerialPort();
            StopBenchProcess(sim);
        }
        figures.push_back(update);
    }
    PrintFigures(
            QString("Whole update at %1 baud: floor (wire time of every byte + reboot delay) / measured").arg(kBaud),
            figures);
    return failures ? 1 : 0;
}
