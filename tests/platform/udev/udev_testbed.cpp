// Before any Qt header: glib names a member "signals", which Qt defines away.
#include <umockdev.h>

#include "udev_testbed.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Bounds how long Relay takes to notice mStop when no bytes flow, and sets its pause while the
// node is closed.
const int kRelayPollMs = 20;

}  // namespace

// When the library is not preloaded mBed stays null. The other methods pass it on unchecked, so
// callers must ask IsValid first.
UdevTestbed::UdevTestbed()
{
    // Outside umockdev-wrapper the library is not preloaded and nothing would see the devices.
    if (qEnvironmentVariableIsEmpty("LD_PRELOAD") || !qgetenv("LD_PRELOAD").contains("umockdev"))
        return;
    mBed = umockdev_testbed_new();
}

UdevTestbed::~UdevTestbed()
{
    if (mBed)
        g_object_unref(mBed);
}

// Describes a chain of four devices, parents first: USB device, interface, usb-serial port and
// tty. Node ttyUSB0 on port 1 ends in 1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0. The port number is also the
// tty's minor (188:1), so devices present together need different ports.
QString UdevTestbed::AddUsbSerial(const QString& node, const QString& vendor, const QString& product, int usbPort)
{
    const QString usb = QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/1-%1").arg(usbPort);
    const QString tty = QStringLiteral("%1/1-%2:1.0/%3/tty/%3").arg(usb).arg(usbPort).arg(node);
    // Each arg call fills the lowest-numbered markers left, so the order of the chain matters: %1
    // to %3, then %4, then %5 and %6.
    const QString record = QStringLiteral("P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: ID_VENDOR_ID=%2\n"
                                          "E: ID_MODEL_ID=%3\nA: idVendor=%2\nA: idProduct=%3\nA: busnum=1\n"
                                          "A: devpath=%4\n\n"
                                          "P: %1/1-%4:1.0\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n\n"
                                          "P: %1/1-%4:1.0/%5\nE: SUBSYSTEM=usb-serial\nA: latency_timer=16\n\n"
                                          "P: %6\nN: %5\nE: DEVNAME=/dev/%5\nE: SUBSYSTEM=tty\nA: dev=188:%4\n")
                                   .arg(usb, vendor, product)
                                   .arg(usbPort)
                                   .arg(node, tty);
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(mBed, record.toUtf8().constData(), &error)) {
        qWarning("test bed: %s", error ? error->message : "?");
        g_clear_error(&error);
        return QString();
    }
    // Records name devices without /sys, while callers get the full syspath, the form Remove
    // passes on.
    return QStringLiteral("/sys") + tty;
}

// The minor lands in dev=4:n, the same major that AddVirtualTerminal uses, so minors must differ
// between the two kinds.
QString UdevTestbed::AddOnBoardPort(const QString& node, int minor)
{
    const QString tty = QStringLiteral("/devices/platform/serial8250/tty/%1").arg(node);
    const QString record = QStringLiteral("P: /devices/platform/serial8250\nE: SUBSYSTEM=platform\n\n"
                                          "P: %1\nN: %2\nE: DEVNAME=/dev/%2\nE: SUBSYSTEM=tty\nA: dev=4:%3\n")
                                   .arg(tty, node)
                                   .arg(minor);
    return umockdev_testbed_add_from_string(mBed, record.toUtf8().constData(), nullptr) ? QStringLiteral("/sys") + tty
                                                                                        : QString();
}

QString UdevTestbed::AddVirtualTerminal(const QString& node, int minor)
{
    const QString tty = QStringLiteral("/devices/virtual/tty/%1").arg(node);
    const QString record = QStringLiteral("P: %1\nN: %2\nE: DEVNAME=/dev/%2\nE: SUBSYSTEM=tty\nA: dev=4:%3\n")
                                   .arg(tty, node)
                                   .arg(minor);
    return umockdev_testbed_add_from_string(mBed, record.toUtf8().constData(), nullptr) ? QStringLiteral("/sys") + tty
                                                                                        : QString();
}

void UdevTestbed::Remove(const QString& syspath)
{
    // The event goes out while the syspath still names a device, so a listener that reacts at once
    // may still find it in sysfs.
    umockdev_testbed_uevent(mBed, syspath.toUtf8().constData(), "remove");
    umockdev_testbed_remove_device(mBed, syspath.toUtf8().constData());
}

int UdevTestbed::PeerOf(const QString& node) const
{
    return umockdev_testbed_get_dev_fd(mBed, QStringLiteral("/dev/%1").arg(node).toUtf8().constData());
}

// Reading consumes the bytes: a first call clears the node and a later one returns only what came
// since. On a node with a running SimBridge the two would take bytes from each other.
QByteArray UdevTestbed::Pending(const QString& node) const
{
    QByteArray bytes;
    const int fd = PeerOf(node);
    if (fd < 0)
        return bytes;
    // The descriptor is shared with other users of the node, so its flags are restored after the
    // non-blocking read.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, int(n));
    ::fcntl(fd, F_SETFL, flags);
    return bytes;
}

namespace {

// Runs the ioctl in the client for real and hands back its result and errno, so a refusal looks as
// it would on the terminal itself. TRUE marks the request as handled.
gboolean PassThrough(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer)
{
    int error = 0;
    const int result = umockdev_ioctl_client_execute(client, &error, nullptr);
    umockdev_ioctl_client_complete(client, result, error);
    return TRUE;
}

}  // namespace

bool UdevTestbed::PassIoctls(const QString& node)
{
    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(PassThrough), nullptr);
    const bool attached = umockdev_testbed_attach_ioctl(mBed, QStringLiteral("/dev/%1").arg(node).toUtf8().constData(),
                                                        handler, nullptr);
    // Drops only this function's reference; an attached handler is kept by the test bed.
    g_object_unref(handler);
    return attached;
}

SimBridge::SimBridge(int peer, const QString& simLink)
    : mPeer(peer)
{
    // The link is resolved once. After a reset it leads to a new terminal, which needs a new
    // SimBridge.
    const QByteArray device = QFile::encodeName(QFileInfo(simLink).symLinkTarget());
    const int sim = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (sim < 0 || mPeer < 0) {
        // No thread starts on failure, so IsRunning is false from the beginning.
        mGone = true;
        if (sim >= 0)
            ::close(sim);
        return;
    }
    // Both ends go raw before the first byte is relayed; echo would send bytes back to where they
    // came from.
    struct termios raw;
    if (::tcgetattr(sim, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(sim, TCSANOW, &raw);
    }
    if (::tcgetattr(mPeer, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(mPeer, TCSANOW, &raw);
    }
    // From here the thread owns sim and closes it when Relay ends.
    mThread = std::thread([this, sim] { Relay(sim); });
}

// Joins within about one poll interval. The peer descriptor stays open, as it belongs to the test
// bed, which must outlive the bridge.
SimBridge::~SimBridge()
{
    mStop = true;
    if (mThread.joinable())
        mThread.join();
}

void SimBridge::Relay(int sim)
{
    char buffer[4096];
    while (!mStop) {
        struct pollfd fds[2] = {{mPeer, POLLIN, 0}, {sim, POLLIN, 0}};
        if (::poll(fds, 2, kRelayPollMs) <= 0)
            continue;
        // The converter's terminal hung up: it has been reset or unplugged.
        if ((fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN))
            break;
        // Nobody has the node open: nothing to relay until a program opens it.
        if ((fds[0].revents & POLLHUP) && !(fds[0].revents & POLLIN) && !(fds[1].revents & POLLIN)) {
            // Poll reports a hang-up at once every time, so without this pause the loop would
            // spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(kRelayPollMs));
            continue;
        }
        // Entry 0 is the node and entry 1 the converter, so 1 - i is the other side: a command
        // read at i = 0 is written to fds[1].
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                // A failed read on the node only means its program has closed it, and another may
                // open it later; on the converter's side it ends the relay.
                if (i == 1)
                    mStop = true;
                continue;
            }
            (void)::write(fds[1 - i].fd, buffer, size_t(n));
        }
    }
    ::close(sim);
    // Set last, so once IsRunning turns false the bridge no longer holds the converter's terminal.
    mGone = true;
}
