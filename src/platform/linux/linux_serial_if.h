#ifndef LINUX_SERIAL_IF_H
#define LINUX_SERIAL_IF_H

#include <termios.h>

#include <memory>

#include <QString>
#include <QStringList>

#include "serial_if.h"

class Rfc2217SerialIF;

// The byte pipe to a converter over a Linux terminal device: 38400 baud, 8 data bits, odd
// parity, raw, with a 0.5 s read time-out that holds whatever the driver does.
//
// Port list, rebuilt by every QuerySerialPorts: the machine's serial devices (libudev,
// naturally sorted by device node), unless CALVANE_SYSTEM_PORTS is "0"; then every entry of
// $CALVANE_PORT_DIR sorted by name. Hidden entries are left out there: the simulator keeps
// its control channel beside its links as ".control".
//
// Converters are USB devices, so only serial devices on a USB device are listed, and when the
// converter family's USB vendor id is set at build time only those with the family's ids:
// opening a tty raises DTR, which resets many boards, and probe bytes would reach consoles,
// modems and GPS receivers. CALVANE_PROBE_ALL=1, or the preference ProbeAllSerialDevices, lists
// every serial device with a parent device (legacy 8250 ports without a UART still left out),
// for converters behind other adapters.
//
// A port is held with an exclusive flock beside TIOCEXCL, which root ignores: a port another
// program holds is refused (EBUSY) before anything is set or sent, and LastOpenHolder() names
// the holder.
//
// After them come the ports served over the network (RemotePorts below), reached through an
// RFC 2217 link of their own.
class LinuxSerialIF : public CSerialIF
{
public:
    LinuxSerialIF();
    ~LinuxSerialIF() override;

    void QuerySerialPorts() override;
    bool OpenSerialPort(int index) override;
    int CloseSerialPort() override;
    bool IsOpen() const override;
    int GetSerialPortCount() const override { return mPorts.size(); }
    int StreamIn(unsigned char* buffer, unsigned int count) override;
    int StreamOut(const unsigned char* buffer, unsigned int count) override;
    int FlushInput() override;
    int LastOpenError() const override { return mLastOpenError; }
    QString LastOpenHolder() const override { return mLastOpenHolder; }
    CSerialIF* NewLink() const override;

    // The device paths of the last query, in port order.
    QStringList PortPaths() const { return mPorts; }

    // A read returns what has come once the line has been silent this long.
    static constexpr int kReadTimeoutMs = 500;
    // A write that has waited this long for room fails: the module has stopped reading. No
    // longer than the read time-out, so that a converter that stops reading holds its caller
    // (the window's status poll, say) no longer than one that stops answering.
    static constexpr int kWriteStallLimitMs = kReadTimeoutMs;
    // The two limits above as this program runs them: as they stand, unless a test bed has
    // made the serial links' limits faster (serial_time_scale.h).
    static int ReadTimeoutMs();
    static int WriteStallLimitMs();

    // A read that keeps getting bytes still ends: after the read time-out and this long per byte
    // asked for (three times a byte's time at 38400 baud), so that a line full of noise cannot
    // hold its reader.
    static constexpr int kReadMsPerByte = 1;

    // Orders names with digit runs compared as numbers: ttyS2 before ttyS10.
    static bool NaturalLess(const QString& a, const QString& b);

    // Which of the machine's serial devices may be probed.
    struct PortFilter
    {
        bool all = false;  // every device with a parent device
        QString usbVendorId;  // hex; empty: any USB device
        QString usbProductId;
    };
    // The filter of this build and its preferences.
    static PortFilter BuildFilter();
    // The machine's serial devices the filter lets through, naturally sorted.
    static QStringList SystemPorts(const PortFilter& filter);
    // Queries from now on use this filter instead of the build's: for a test bed whose devices
    // carry ids this build was not made for.
    void SetPortFilter(const PortFilter& filter)
    {
        mFilter = filter;
        mOwnFilter = true;
    }

private:
    static bool ProbeAll();
    static QStringList PortDirEntries();
    // rfc2217://HOST:PORT ports served over the network: $CALVANE_REMOTE_PORTS (separated by
    // commas or spaces) and the preference RemotePorts, in that order.
    static QStringList RemotePorts();
    bool FailOpen(int error);
    bool HeldElsewhere(const QByteArray& path);
    bool WaitForRoom(int limitMs) const;
    int WriteStalled(unsigned int written, unsigned int count) const;

    int mFd;
    struct termios mSavedAttributes;
    // Set only once this open has read the device's attributes, so that a failed open never
    // writes back a record it did not read.
    bool mHaveSavedAttributes;
    int mLastOpenError = 0;
    QString mLastOpenHolder;
    PortFilter mFilter;
    bool mOwnFilter = false;
    QStringList mPorts;
    std::unique_ptr<Rfc2217SerialIF> mRemote;  // the open port, when it is a remote one
};

#endif
