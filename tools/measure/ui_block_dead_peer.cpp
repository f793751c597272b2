// The interface thread's longest block while the converter is pulled out or goes silent at each
// step of the window's work (discovery, connection, status poll, each download, the reboot
// wait), on calvane-sim over a pseudo-terminal, printed beside the bound the window keeps. Each
// case runs to its end: the failure shown, the converter back, found and updated to its release.
//
//   build/bin/calvane-measure-dead-peer [case ...]   (QT_QPA_PLATFORM=offscreen without a display)
//
// Without names every case runs, the two that wait out the 15 s reboot limit included. First
// comes how long one port write to a converter that stopped reading holds its caller.
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "dead_peer_rig.h"
#include "linux_serial_if.h"

namespace {

// A write of far more than a terminal buffers, to a pseudo-terminal whose other side never
// reads: the time until the write gives up. -1 when no pseudo-terminal could be had.
qint64 WriteStallMs()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return -1;
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("CALVANE_PORT_DIR");
    qputenv("CALVANE_PORT_DIR", dir.path().toLocal8Bit());
    qint64 held = -1;
    if (QFile::link(QString::fromLocal8Bit(::ptsname(master)), dir.filePath("never-read"))) {
        LinuxSerialIF port;
        port.QuerySerialPorts();
        if (port.OpenSerialPort(0)) {
            const QByteArray bulk(256 * 1024, '\x5A');
            QElapsedTimer clock;
            clock.start();
            port.StreamOut(reinterpret_cast<const unsigned char*>(bulk.constData()), bulk.size());
            held = clock.elapsed();
            port.CloseSerialPort();
        }
    }
    qputenv("CALVANE_PORT_DIR", saved);
    ::close(master);
    return held;
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("Brenlo Calvane");
    const QString bin = QCoreApplication::applicationDirPath();
    qputenv("CALVANE_BIN_DIR", bin.toLocal8Bit());
    qputenv("CALVANE_SYSTEM_PORTS", "0");
    qputenv("CALVANE_RESOURCE_DIR", QFileInfo(bin + "/../share/brenlo-calvane").absoluteFilePath().toLocal8Bit());
    const QStringList wanted = app.arguments().mid(1);
    EchoLog::Install();

    std::printf("port write to a converter that stopped reading: held %lld ms (bound %d ms)\n\n",
                static_cast<long long>(WriteStallMs()), UiBlockMeter::kBoundMs);
    int failures = 0;
    std::printf("%-34s %12s %8s  %s\n", "case", "longest ms", "bound ms", "what the user saw");
    for (const DeadPeerRow& row : DeadPeerRows()) {
        if (!wanted.isEmpty() && !wanted.contains(row.c.name))
            continue;
        DeadPeerRun run(row.c);
        const bool done = run.Run();
        QStringList seen;
        for (const QString& line : run.ShownWhileFaulty())
            if (seen.isEmpty() || seen.last() != line)
                seen.append(line);
        std::printf("%-34s %12lld %8d  %s%s\n", qPrintable(row.c.name), static_cast<long long>(run.LongestBlockMs()),
                    UiBlockMeter::kBoundMs, done ? "" : "FAILED: ", qPrintable(done ? seen.join(" | ") : run.Why()));
        std::fflush(stdout);
        failures += done ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
