#include "linux_serial_if.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <libudev.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include "converter_usb_ids.h"
#include "device_notifier.h"
#include "port_holders.h"
#include "rfc2217_serial_if.h"
#include "serial_time_scale.h"
#include "serial_uart_query.h"

namespace {

// VTIME counts tenths of a second.
const int kMsPerVtime = 100;

// Ports are probed on threads of their own, and strerror's buffer is shared.
QString ErrorText(int error)
{
    char buffer[256];
    // The GNU variant: it returns either buffer or a text of its own.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

// Legacy 8250 ports are registered whether or not a UART sits behind them; probing one that
// has none wastes a read time-out per discovery pass.
bool Is8250WithoutUart(const char* node)
{
    const int fd = ::open(node, O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool unknown = IsPortWithoutUart(QueryUartType(fd));
    ::close(fd);
    return unknown;
}

// The program that holds the lock, else every other process that has the device open (the
// port that was refused is not open here).
QList<CPortHolder> HoldersOf(const QString& device)
{
    const QList<CPortHolder> locking = FindLockHolders(device);
    if (!locking.isEmpty())
        return locking;
    QList<CPortHolder> others;
    for (const CPortHolder& holder : FindPortHolders(device))
        if (holder.pid != ::getpid())
            others.append(holder);
    return others;
}

// glibc reads the attributes back after setting them and reports EINVAL when the parity
// enable did not take while the rest of the control flags stayed as they were. A
// pseudo-terminal never holds parity, so whether that is reported depended on what the last
// user left behind: a program killed while it held the port leaves our own settings, and the
// next open failed. The device is usable when it holds everything else that was asked.
bool HoldsAllButParity(int fd, const struct termios& wanted)
{
    struct termios now;
    if (::tcgetattr(fd, &now) == -1)
        return false;
    return now.c_iflag == wanted.c_iflag && now.c_oflag == wanted.c_oflag && now.c_lflag == wanted.c_lflag &&
           (now.c_cflag & ~tcflag_t(PARENB)) == (wanted.c_cflag & ~tcflag_t(PARENB)) &&
           now.c_cc[VMIN] == wanted.c_cc[VMIN] && now.c_cc[VTIME] == wanted.c_cc[VTIME] &&
           ::cfgetispeed(&now) == ::cfgetispeed(&wanted) && ::cfgetospeed(&now) == ::cfgetospeed(&wanted);
}

// A USB device, and one with the filter's ids when it names any.
bool IsConverterCandidate(struct udev_device* device, const LinuxSerialIF::PortFilter& filter)
{
    // Owned by the child device; not to be released here.
    struct udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (usb == nullptr)
        return false;
    auto attribute = [usb](const char* name) {
        const char* value = udev_device_get_sysattr_value(usb, name);
        return value ? QString::fromLatin1(value).trimmed() : QString();
    };
    return DeviceNotifier::UsbIdsMatch(filter.usbVendorId, filter.usbProductId, attribute("idVendor"),
                                       attribute("idProduct"));
}

}  // namespace

LinuxSerialIF::LinuxSerialIF()
    : mFd(-1),
      mHaveSavedAttributes(false)
{
    std::memset(&mSavedAttributes, 0, sizeof(mSavedAttributes));
}

LinuxSerialIF::~LinuxSerialIF()
{
    if (IsOpen())
        CloseSerialPort();
}

bool LinuxSerialIF::NaturalLess(const QString& a, const QString& b)
{
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int ei = i;
            int ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Compare the digit runs as numbers of any length: skip leading zeros, then
            // the longer run is larger, then the first differing digit decides.
            int si = i;
            int sj = j;
            while (si < ei - 1 && a.at(si) == QLatin1Char('0'))
                ++si;
            while (sj < ej - 1 && b.at(sj) == QLatin1Char('0'))
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            for (; si < ei; ++si, ++sj) {
                if (a.at(si) != b.at(sj))
                    return a.at(si) < b.at(sj);
            }
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return a < b;  // equal up to leading zeros: still a strict order
}

LinuxSerialIF::PortFilter LinuxSerialIF::BuildFilter()
{
    PortFilter filter;
    filter.all = ProbeAll();
    filter.usbVendorId = QStringLiteral(CALVANE_USB_VENDOR_ID).trimmed();
    filter.usbProductId = QStringLiteral(CALVANE_USB_PRODUCT_ID).trimmed();
    return filter;
}

QStringList LinuxSerialIF::SystemPorts(const PortFilter& filter)
{
    QStringList ports;
    struct udev* udev = udev_new();
    if (udev == nullptr) {
        qWarning("udev_new returned NULL");
        return ports;
    }
    struct udev_enumerate* enumerate = udev_enumerate_new(udev);
    if (enumerate == nullptr) {
        qWarning("udev_enumerate_new returned NULL");
        udev_unref(udev);
        return ports;
    }
    udev_enumerate_add_match_subsystem(enumerate, "tty");
    const int scanned = udev_enumerate_scan_devices(enumerate);
    if (scanned < 0)
        qWarning() << "udev_enumerate_scan_devices failed returned" << scanned;

    struct udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        struct udev_device* device = udev_device_new_from_syspath(udev, udev_list_entry_get_name(entry));
        if (device == nullptr)
            continue;
        // Virtual terminals and pseudo-terminals have no parent device.
        struct udev_device* parent = udev_device_get_parent(device);
        const char* node = udev_device_get_devnode(device);
        if (parent != nullptr && node != nullptr && (filter.all || IsConverterCandidate(device, filter))) {
            const char* driver = udev_device_get_driver(parent);
            const bool legacy = driver != nullptr && std::strcmp(driver, "serial8250") == 0;
            if (!legacy || !Is8250WithoutUart(node))
                ports.append(QString::fromLocal8Bit(node));
        }
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    udev_unref(udev);

    std::sort(ports.begin(), ports.end(), &LinuxSerialIF::NaturalLess);
    return ports;
}

QStringList LinuxSerialIF::PortDirEntries()
{
    QStringList ports;
    const QString dirName = QString::fromLocal8Bit(qgetenv("CALVANE_PORT_DIR"));
    if (dirName.isEmpty())
        return ports;
    const QDir dir(dirName);
    // System: links to pseudo-terminals are character devices, and a link whose module is
    // rebooting points nowhere for a moment.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        ports.append(dir.filePath(name));
    return ports;
}

bool LinuxSerialIF::ProbeAll()
{
    if (qgetenv("CALVANE_PROBE_ALL") == "1")
        return true;
    return QSettings().value(QStringLiteral("ProbeAllSerialDevices"), false).toBool();
}

void LinuxSerialIF::QuerySerialPorts()
{
    mPorts.clear();
    if (qgetenv("CALVANE_SYSTEM_PORTS") != "0")
        mPorts = SystemPorts(mOwnFilter ? mFilter : BuildFilter());
    mPorts += PortDirEntries();
    mPorts += RemotePorts();
}

QStringList LinuxSerialIF::RemotePorts()
{
    QStringList ports = qEnvironmentVariable("CALVANE_REMOTE_PORTS")
                                .split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    ports += QSettings().value(QStringLiteral("RemotePorts")).toStringList();
    QStringList remote;
    for (const QString& port : ports) {
        if (!Rfc2217SerialIF::IsRemoteUrl(port))
            qWarning("%s: not a remote port (rfc2217://HOST:PORT), left out", qPrintable(port));
        else if (!remote.contains(port))
            remote << port;
    }
    return remote;
}

bool LinuxSerialIF::IsOpen() const
{
    return mFd >= 0 || mRemote != nullptr;
}

CSerialIF* LinuxSerialIF::NewLink() const
{
    LinuxSerialIF* link = new LinuxSerialIF;
    link->mPorts = mPorts;
    link->mFilter = mFilter;
    link->mOwnFilter = mOwnFilter;
    return link;
}

bool LinuxSerialIF::FailOpen(int error)
{
    mLastOpenError = error;
    CloseSerialPort();
    return false;
}

bool LinuxSerialIF::HeldElsewhere(const QByteArray& path)
{
    // Root passes TIOCEXCL; a lock is what binds root too. Nothing has been set or sent yet,
    // and the descriptor is closed without touching the line.
    if (::flock(mFd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
        return false;
    ::close(mFd);
    mFd = -1;
    mLastOpenError = EBUSY;
    mLastOpenHolder = DescribeHolders(HoldersOf(QFile::decodeName(path)));
    qWarning("Could not open %s - in use by another program%s%s.", path.constData(),
             mLastOpenHolder.isEmpty() ? "" : ": ", qPrintable(mLastOpenHolder));
    return true;
}

bool LinuxSerialIF::OpenSerialPort(int index)
{
    if (index < 0 || index >= mPorts.size()) {
        qWarning("Opened serial port %d only %d ports available", index, static_cast<int>(mPorts.size()));
        return false;
    }
    if (IsOpen())
        CloseSerialPort();
    if (Rfc2217SerialIF::IsRemoteUrl(mPorts.at(index))) {
        mRemote = std::make_unique<Rfc2217SerialIF>(mPorts.at(index));
        if (mRemote->OpenSerialPort(0))
            return true;
        mLastOpenError = mRemote->LastOpenError();
        mRemote.reset();
        return false;
    }

    const QByteArray path = QFile::encodeName(mPorts.at(index));
    mHaveSavedAttributes = false;
    mLastOpenError = 0;
    mLastOpenHolder.clear();
    // Close-on-exec: a program we start must not inherit the lock.
    mFd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (mFd < 0) {
        mFd = -1;
        mLastOpenError = errno;
        if (mLastOpenError == EBUSY)
            mLastOpenHolder = DescribeHolders(HoldersOf(QFile::decodeName(path)));
        // The two a user can do something about: the device's permissions, or the program
        // that holds it. A link of a rebooting converter that points nowhere is no news.
        if (mLastOpenError == EACCES || mLastOpenError == EPERM || mLastOpenError == EBUSY)
            qWarning("Could not open %s - %s(%d).", path.constData(), qPrintable(ErrorText(mLastOpenError)),
                     mLastOpenError);
        return false;
    }
    if (HeldElsewhere(path))
        return false;

    if (::ioctl(mFd, TIOCEXCL) == -1) {
        const int error = errno;
        qWarning("Error setting TIOCEXCL on %s - %s(%d).", path.constData(), qPrintable(ErrorText(error)), error);
        return FailOpen(error);
    }
    // The descriptor stays non-blocking: every read waits in poll() for what is left of its
    // time-out, so no driver can hold a read longer than that (VTIME alone could: a line that
    // keeps bringing noise never lets it run out).
    if (::tcgetattr(mFd, &mSavedAttributes) == -1) {
        const int error = errno;
        qWarning("Error getting tty attributes %s - %s(%d).", path.constData(), qPrintable(ErrorText(error)), error);
        return FailOpen(error);
    }
    mHaveSavedAttributes = true;

    struct termios options = mSavedAttributes;
    ::cfmakeraw(&options);
    options.c_iflag &= ~(IXOFF | IXANY | INPCK);
    options.c_cc[VMIN] = 0;
    options.c_cc[VTIME] = kReadTimeoutMs / kMsPerVtime;
    ::cfsetspeed(&options, B38400);
    options.c_cflag |= (CS8 | CREAD | PARENB | PARODD | CLOCAL);
    // An inherited hardware flow control setting with CTS low would block every write.
    options.c_cflag &= ~CRTSCTS;
    options.c_lflag &= ~(ICANON | ECHO | ECHOE | ISIG);
    options.c_oflag &= ~OPOST;
    if (::tcsetattr(mFd, TCSANOW, &options) == -1) {
        const int error = errno;
        if (!HoldsAllButParity(mFd, options)) {
            qWarning("Error setting tty attributes %s - %s(%d).", path.constData(), qPrintable(ErrorText(error)),
                     error);
            return FailOpen(error);
        }
    }

    // USB serial adapters hold short replies for their latency timer (16 ms) unless asked
    // not to; every exchange of a stop-and-wait protocol would pay it. Refusal is harmless.
    struct serial_struct serial;
    std::memset(&serial, 0, sizeof(serial));
    if (::ioctl(mFd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(mFd, TIOCSSERIAL, &serial);
    }

    int handshake = 0;
    if (::ioctl(mFd, TIOCMGET, &handshake) == -1) {
        const int error = errno;
        // Pseudo-terminals have no modem lines; this is no failure of the open.
        qDebug("Error getting handshake lines %s - %s(%d).", path.constData(), qPrintable(ErrorText(error)), error);
    }
    return true;
}

int LinuxSerialIF::ReadTimeoutMs()
{
    return CSerialTimeScale::Scaled(kReadTimeoutMs);
}

int LinuxSerialIF::WriteStallLimitMs()
{
    return CSerialTimeScale::Scaled(kWriteStallLimitMs);
}

int LinuxSerialIF::CloseSerialPort()
{
    if (mRemote) {
        mRemote.reset();
        return 0;
    }
    if (mFd < 0)
        return mFd;

    // A plain tcdrain waits for ever on a device that stopped taking data.
    int queued = 0;
    if (::ioctl(mFd, TIOCOUTQ, &queued) == 0) {
        QElapsedTimer drain;
        drain.start();
        // Output still queued after a read time-out belongs to a device that stopped reading;
        // the close runs on the window's thread, which no converter may hold longer than that.
        const int drainLimitMs = ReadTimeoutMs();
        while (queued > 0 && drain.elapsed() < drainLimitMs) {
            QThread::msleep(5);
            if (::ioctl(mFd, TIOCOUTQ, &queued) != 0)
                break;
        }
        if (queued > 0)
            ::tcflush(mFd, TCOFLUSH);
        else if (::tcdrain(mFd) == -1) {
            const int error = errno;
            qWarning("Error waiting for drain - %s(%d).", qPrintable(ErrorText(error)), error);
        }
    } else if (::tcdrain(mFd) == -1) {
        const int error = errno;
        qWarning("Error waiting for drain - %s(%d).", qPrintable(ErrorText(error)), error);
    }

    if (mHaveSavedAttributes && ::tcsetattr(mFd, TCSANOW, &mSavedAttributes) == -1) {
        const int error = errno;
        qWarning("Error resetting tty attributes - %s(%d).", qPrintable(ErrorText(error)), error);
    }
    mHaveSavedAttributes = false;

    // The exclusive flag belongs to the terminal, not to this descriptor: a pseudo-terminal
    // whose master stays open (the simulator's) would refuse every later open by a user.
    ::ioctl(mFd, TIOCNXCL);
    const int result = ::close(mFd);
    mFd = -1;
    return result;
}

int LinuxSerialIF::StreamIn(unsigned char* buffer, unsigned int count)
{
    if (mRemote)
        return mRemote->StreamIn(buffer, count);
    if (mFd < 0)
        return 0;
    // One read returns only what the driver already holds; a reply split across USB packets
    // would look short. Read on until the count is complete or the line has been silent for
    // one read time-out, and never past the read's own limit.
    QElapsedTimer clock;
    clock.start();
    // Only the silence is scaled for a test bed: the allowance per byte stays, so that a paced
    // line's answer is never cut short.
    const int silenceMs = ReadTimeoutMs();
    const qint64 limit = silenceMs + qint64(count) * kReadMsPerByte;
    qint64 silenceEnds = silenceMs;
    unsigned int got = 0;
    while (got < count) {
        const qint64 left = std::min(limit, silenceEnds) - clock.elapsed();
        if (left <= 0)
            break;
        struct pollfd input = {mFd, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            break;
        const ssize_t n = ready < 0 ? -1 : ::read(mFd, buffer + got, count - got);
        if (n > 0) {
            got += static_cast<unsigned int>(n);
            silenceEnds = clock.elapsed() + silenceMs;
            continue;
        }
        if (n == 0)
            break;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        if (got == 0)
            return -1;
        break;
    }
    return static_cast<int>(got);
}

int LinuxSerialIF::StreamOut(const unsigned char* buffer, unsigned int count)
{
    if (mRemote)
        return mRemote->StreamOut(buffer, count);
    if (mFd < 0)
        return 0;
    // A module whose firmware hangs while it stays plugged in stops reading; once the driver's
    // buffer is full a blocking write would never return. The write runs without blocking and
    // waits for room at most kWriteStallLimitMs in all, then gives up like a read that timed
    // out. In all, not per stretch without progress: a pseudo-terminal that is never read still
    // makes room once, when the kernel moves its buffer on, and each stretch would start the
    // wait again. A stop-and-wait frame finds the line idle, so a module that takes data never
    // makes a frame wait that long. (The descriptor is non-blocking from the open on.)
    const int stallLimitMs = WriteStallLimitMs();
    QElapsedTimer waited;
    waited.start();
    unsigned int written = 0;
    while (written < count) {
        const ssize_t n = ::write(mFd, buffer + written, count - written);
        if (n > 0) {
            written += static_cast<unsigned int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            break;
        if (!WaitForRoom(stallLimitMs - static_cast<int>(waited.elapsed())))
            break;
    }
    return written == count ? static_cast<int>(written) : WriteStalled(written, count);
}

bool LinuxSerialIF::WaitForRoom(int limitMs) const
{
    if (limitMs <= 0)
        return false;
    struct pollfd room = {mFd, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&room, 1, limitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (room.revents & POLLOUT) != 0;
    }
}

int LinuxSerialIF::WriteStalled(unsigned int written, unsigned int count) const
{
    qWarning("Could not send all data to serial device %d %d", static_cast<int>(written), static_cast<int>(count));
    // What the module did not take must not go out later, in the middle of the next command.
    ::tcflush(mFd, TCOFLUSH);
    return static_cast<int>(written);
}

int LinuxSerialIF::FlushInput()
{
    if (mRemote)
        return mRemote->FlushInput();
    if (mFd < 0)
        return -1;
    return ::tcflush(mFd, TCIFLUSH);
}
