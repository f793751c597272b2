// The interface thread's blocks with a converter that stops answering while it stays plugged
// in: the window on calvane-sim over a pseudo-terminal, a 10 ms ticker on the interface
// thread, and the gaps between its ticks while the converter is silent.
//
//   build/bin/calvane-measure-silent [seconds]      (QT_QPA_PLATFORM=offscreen without a display)
#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "cmd_engine.h"
#include "mainwindow.h"
#include "ui_block_meter.h"

namespace {

// Starts a simulator process, lets the main window connect to its port, silences the converter
// through the control file and measures the interface thread while the event loop runs. A failed
// setup step ends in qFatal; a completed measurement exits with 0 however long the blocks were, so
// the printed figures are the result.
bool Control(const QString& dir, const QByteArray& line)
{
    QFile fifo(dir + "/.control");
    // The expected count includes the added newline, so a partly written command counts as
    // failure.
    return fifo.open(QIODevice::WriteOnly) && fifo.write(line + '\n') == line.size() + 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    QProcess sim;
    // Runs in the child before the simulator is loaded. The kernel then kills the simulator when
    // its parent dies, which covers the qFatal exits that never reach terminate().
    sim.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    sim.setProcessChannelMode(QProcess::ForwardedChannels);
    sim.start(bin + "/calvane-sim", {"--dir", dir.path(), "--module", "kov3g"});
    if (!sim.waitForStarted() || !QTest::qWaitFor([&] { return QFileInfo::exists(dir.filePath("kov3g")); }, 10000))
        qFatal("the simulator did not start");
    qputenv("CALVANE_PORT_DIR", dir.path().toLocal8Bit());
    qputenv("CALVANE_SYSTEM_PORTS", "0");
    qputenv("CALVANE_RESOURCE_DIR", QFileInfo(bin + "/../share/brenlo-calvane").absoluteFilePath().toLocal8Bit());

    int result = 1;
    {
        // The inner scope destroys the window before the simulator is stopped, so the port
        // outlives its user.
        MainWindow window;
        window.show();
        if (!QTest::qWaitFor([&] { return window.GetEngine() && window.GetEngine()->IsConnected(); }, 15000))
            qFatal("the window did not connect");
        QTest::qWait(2000);
        if (!Control(dir.path(), "kov3g fault silent"))
            qFatal("no control channel");

        UiBlockMeter meter;
        QElapsedTimer clock;
        clock.start();
        meter.Start();
        // qWait keeps processing events, so the meter can tick; a plain sleep would itself be one
        // long block.
        QTest::qWait(seconds * 1000);
        const qint64 longest = meter.Stop();
        const qint64 span = clock.elapsed();
        // The share uses the measured span, since a block can stretch the wait: 600 ms blocked in
        // 20000 ms prints 3 %.
        std::printf("silent converter, %lld ms: longest block %lld ms, %d blocks of %d ms or more, "
                    "%lld ms blocked (%.0f %%)\n",
                    static_cast<long long>(span), static_cast<long long>(longest), meter.Blocks(),
                    UiBlockMeter::kBlockMs, static_cast<long long>(meter.Blocked()), 100.0 * meter.Blocked() / span);
        window.close();
        result = 0;
    }
    sim.terminate();
    sim.waitForFinished(5000);
    return result;
}
