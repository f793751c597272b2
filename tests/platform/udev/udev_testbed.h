#ifndef UDEV_TESTBED_H
#define UDEV_TESTBED_H

// A fake sysfs and udev database (umockdev) in which USB serial adapters, on-board ports and
// virtual terminals can be plugged and pulled; each tty node is a pseudo-terminal whose far end
// the test holds, and can be bridged to a simulated converter's own pseudo-terminal.
// Only works in a process started under umockdev-wrapper.

#include <atomic>
#include <memory>
#include <thread>

#include <QByteArray>
#include <QString>

struct _UMockdevTestbed;

class UdevTestbed
{
public:
    UdevTestbed();
    ~UdevTestbed();
    bool IsValid() const { return mBed != nullptr; }

    // A serial node on a USB device with these ids (bus 1, port n); returns the tty's syspath.
    QString AddUsbSerial(const QString& node, const QString& vendor, const QString& product, int usbPort);
    // A serial node on the platform's legacy 8250 driver: no USB parent.
    QString AddOnBoardPort(const QString& node, int minor);
    // A virtual terminal: no parent device at all.
    QString AddVirtualTerminal(const QString& node, int minor);
    // Adding a device sends its add uevent, as the kernel does. Remove sends the remove uevent and
    // takes the device out of sysfs.
    void Remove(const QString& syspath);

    // The test bed's end of a node's terminal (owned by the test bed).
    int PeerOf(const QString& node) const;
    // What a program has written to the node and nobody has read, without waiting.
    QByteArray Pending(const QString& node) const;
    // Passes every ioctl on the node to its terminal, as a real tty would take it (umockdev's own
    // emulation refuses TIOCEXCL).
    bool PassIoctls(const QString& node);

private:
    _UMockdevTestbed* mBed = nullptr;
};

// Relays bytes between a test-bed node and a simulated converter's terminal (the link the
// simulator makes) until the converter's terminal goes away, which is its reset or unplug.
class SimBridge
{
public:
    SimBridge(int peer, const QString& simLink);
    ~SimBridge();
    bool IsRunning() const { return !mGone; }

private:
    void Relay(int sim);

    int mPeer;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mGone{false};
    std::thread mThread;
};

#endif
