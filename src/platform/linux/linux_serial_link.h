#ifndef LINUX_SERIAL_LINK_H
#define LINUX_SERIAL_LINK_H

#include <memory>

#include "linux_serial_if.h"
#include "trace_serial_if.h"

class CTraceLog;

// The serial link of one user of a converter: a LinuxSerialIF, recorded into a trace log
// under the ports' link names when a log is given.
class LinuxSerialLink
{
public:
    explicit LinuxSerialLink(CTraceLog* trace = nullptr);

    CSerialIF& Serial() { return mTraced ? static_cast<CSerialIF&>(*mTraced) : mSerial; }
    LinuxSerialIF& Device() { return mSerial; }

    // $CALVANE_TRACE, or empty.
    static QString TracePathFromEnvironment();

private:
    LinuxSerialIF mSerial;
    std::unique_ptr<CTraceSerialIF> mTraced;
};

#endif
