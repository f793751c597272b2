#include "linux_serial_link.h"

#include <QFileInfo>

LinuxSerialLink::LinuxSerialLink(CTraceLog* trace)
{
    if (trace == nullptr)
        return;
    // The file name of the device or link is the name the simulator gives the same port,
    // so that a recorded session can be played back under the names it was recorded with.
    mTraced = std::make_unique<CTraceSerialIF>(
            mSerial, *trace, [this](int index) { return QFileInfo(mSerial.PortPaths().value(index)).fileName(); });
}

QString LinuxSerialLink::TracePathFromEnvironment()
{
    return QString::fromLocal8Bit(qgetenv("CALVANE_TRACE"));
}
