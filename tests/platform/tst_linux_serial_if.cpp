#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "linux_serial_if.h"

namespace {

// The far end of a serial line: a pseudo-terminal master whose slave the port opens.
class PtyPeer
{
public:
    PtyPeer()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(::ptsname(master));
    }
    ~PtyPeer()
    {
        if (master >= 0)
            ::close(master);
    }
    bool Ok() const { return master >= 0 && !slave.isEmpty(); }

    void Write(const QByteArray& bytes) const
    {
        QVERIFY(::write(master, bytes.constData(), bytes.size()) == bytes.size());
    }

    // What the host sent, gathered for up to about a second.
    QByteArray Read(int count) const
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        char buffer[256];
        while (got.size() < count && timer.elapsed() < 1000) {
            const ssize_t n = ::read(master, buffer, sizeof(buffer));
            if (n > 0)
                got.append(buffer, static_cast<int>(n));
            else
                QThread::msleep(5);
        }
        return got;
    }

    // The slave's terminal attributes; termios requests on the master act on the slave, so
    // this works while the port holds the slave for exclusive use.
    struct termios Attributes() const
    {
        struct termios t;
        std::memset(&t, 0, sizeof(t));
        ::tcgetattr(master, &t);
        return t;
    }
    void SetAttributes(const struct termios& t) const { QVERIFY(::tcsetattr(master, TCSANOW, &t) == 0); }

    int master = -1;
    QString slave;
};

// This process's open descriptor of the device at path (the port's own, which holds it for
// exclusive use), or -1.
int OpenDescriptorOf(const QString& path)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        if (QFileInfo(fds.filePath(entry)).symLinkTarget() == device)
            return entry.toInt();
    }
    return -1;
}

// Bytes waiting to be read on a terminal descriptor.
int QueuedInput(int fd)
{
    int queued = -1;
    return ::ioctl(fd, FIONREAD, &queued) == 0 ? queued : -1;
}

// A cooked line with hardware flow control, as a terminal program might leave a device.
void MakeCooked(const PtyPeer& peer)
{
    struct termios t = peer.Attributes();
    t.c_lflag |= ICANON | ECHO;
    t.c_cflag |= CRTSCTS;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    peer.SetAttributes(t);
}

}  // namespace

class TestLinuxSerialIF : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void naturalOrder_data();
    void naturalOrder();
    void listsPortDirectory();
    void indexOutOfRange();
    void openConfiguresAndCloseRestores();
    void exchangesBytes();
    void readOnSilenceAfterFlush();
    void replyInTwoPiecesIsReadWhole();
    void closedPort();
    void secondOpenClosesFirst();
    void failedOpenWritesNoAttributes();
    void openAfterHolderWasKilled_data();
    void openAfterHolderWasKilled();
    void exclusiveUse();
    void writeToAPeerThatStoppedReading();
    void readEndsByItsDeadline_data();
    void readEndsByItsDeadline();
    void portHeldElsewhereIsLeftAlone_data();
    void portHeldElsewhereIsLeftAlone();

private:
    QTemporaryDir* mDir = nullptr;
    PtyPeer* mPeer = nullptr;
    LinuxSerialIF* mPort = nullptr;
};

void TestLinuxSerialIF::init()
{
    mDir = new QTemporaryDir;
    QVERIFY(mDir->isValid());
    qputenv("CALVANE_PORT_DIR", QFile::encodeName(mDir->path()));
    qputenv("CALVANE_SYSTEM_PORTS", "0");
    mPeer = new PtyPeer;
    QVERIFY(mPeer->Ok());
    QVERIFY(QFile::link(mPeer->slave, mDir->filePath("kov")));
    mPort = new LinuxSerialIF;
}

void TestLinuxSerialIF::cleanup()
{
    delete mPort;
    delete mPeer;
    delete mDir;
    mPort = nullptr;
    mPeer = nullptr;
    mDir = nullptr;
}

void TestLinuxSerialIF::naturalOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("digit runs as numbers") << "/dev/ttyS2"
                                           << "/dev/ttyS10";
    QTest::newRow("prefix first") << "/dev/ttyACM0"
                                  << "/dev/ttyUSB0";
    QTest::newRow("shorter first") << "/dev/ttyS"
                                   << "/dev/ttyS0";
    QTest::newRow("numbers beyond int") << "/dev/x99999999999999999998"
                                        << "/dev/x99999999999999999999";
    QTest::newRow("leading zeros") << "/dev/ttyS007"
                                   << "/dev/ttyS10";
}

void TestLinuxSerialIF::naturalOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(LinuxSerialIF::NaturalLess(a, b));
    QVERIFY(!LinuxSerialIF::NaturalLess(b, a));
    QVERIFY(!LinuxSerialIF::NaturalLess(a, a));
}

void TestLinuxSerialIF::listsPortDirectory()
{
    PtyPeer second;
    QVERIFY(second.Ok());
    QVERIFY(QFile::link(second.slave, mDir->filePath("blank")));
    QFile control(mDir->filePath(".control"));
    QVERIFY(control.open(QIODevice::WriteOnly));
    control.close();

    QCOMPARE(mPort->GetSerialPortCount(), 0);
    mPort->QuerySerialPorts();
    QCOMPARE(mPort->PortPaths(), QStringList({mDir->filePath("blank"), mDir->filePath("kov")}));

    // Every query replaces the list.
    QVERIFY(QFile::remove(mDir->filePath("blank")));
    mPort->QuerySerialPorts();
    QCOMPARE(mPort->PortPaths(), QStringList({mDir->filePath("kov")}));
}

void TestLinuxSerialIF::indexOutOfRange()
{
    QTest::ignoreMessage(QtWarningMsg, "Opened serial port 0 only 0 ports available");
    QVERIFY(!mPort->OpenSerialPort(0));
    QVERIFY(!mPort->IsOpen());

    mPort->QuerySerialPorts();
    QVERIFY(mPort->OpenSerialPort(0));
    QTest::ignoreMessage(QtWarningMsg, "Opened serial port 1 only 1 ports available");
    QVERIFY(!mPort->OpenSerialPort(1));
    QTest::ignoreMessage(QtWarningMsg, "Opened serial port -1 only 1 ports available");
    QVERIFY(!mPort->OpenSerialPort(-1));
    QVERIFY(mPort->IsOpen());  // a bad index leaves the open device alone
}

void TestLinuxSerialIF::openConfiguresAndCloseRestores()
{
    MakeCooked(*mPeer);
    mPort->QuerySerialPorts();
    QVERIFY(mPort->OpenSerialPort(0));
    QVERIFY(mPort->IsOpen());

    // Baud rate and parity mean nothing on a pseudo-terminal; the rest is checked.
    const struct termios open = mPeer->Attributes();
    QCOMPARE(int(open.c_cc[VMIN]), 0);
    QCOMPARE(int(open.c_cc[VTIME]), 5);
    QCOMPARE(open.c_cflag & CSIZE, tcflag_t(CS8));
    QVERIFY(open.c_cflag & CREAD);
    QVERIFY(open.c_cflag & CLOCAL);
    QVERIFY(!(open.c_cflag & CRTSCTS));
    QVERIFY(!(open.c_lflag & (ICANON | ECHO | ECHOE | ISIG)));
    QVERIFY(!(open.c_oflag & OPOST));
    QVERIFY(!(open.c_iflag & (IXON | IXOFF | INPCK | ICRNL)));

    QCOMPARE(mPort->CloseSerialPort(), 0);
    QVERIFY(!mPort->IsOpen());
    const struct termios closed = mPeer->Attributes();
    QVERIFY(closed.c_lflag & ICANON);
    QVERIFY(closed.c_lflag & ECHO);
    QVERIFY(closed.c_cflag & CRTSCTS);
    QCOMPARE(int(closed.c_cc[VMIN]), 1);
}

void TestLinuxSerialIF::exchangesBytes()
{
    mPort->QuerySerialPorts();
    QVERIFY(mPort->OpenSerialPort(0));
    // Bytes that a cooked line would translate or swallow: CR, LF, XOFF, DEL, 0xFF.
    const QByteArray frame = QByteArray::fromHex("800003 0d0a13 7f ff");
    QCOMPARE(mPort->StreamOut(reinterpret_cast<const unsigned char*>(frame.constData()), frame.size()), frame.size());
    QCOMPARE(mPeer->Read(frame.size()), frame);

    const QByteArray reply = QByteArray::fromHex("c00005 00 0d 11 ff");
    mPeer->Write(reply);
    unsigned char buffer[16];
    QCOMPARE(mPort->StreamIn(buffer, reply.size()), reply.size());
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), reply.size()), reply);
}

void TestLinuxSerialIF::readOnSilenceAfterFlush()
{
    mPort->QuerySerialPorts();
    QVERIFY(mPort->OpenSerialPort(0));
    const QByteArray late = QByteArray::fromHex("c8000400");  // late bytes of an earlier exchange
    mPeer->Write(late);
    // The flush must find them in the port's input queue: the kernel moves them there from
    // the far end on its own time.
    const int port = OpenDescriptorOf(mPeer->slave);
    QVERIFY(port >= 0);
    QTRY_COMPARE(QueuedInput(port), late.size());
    QCOMPARE(mPort->FlushInput(), 0);
    QCOMPARE(QueuedInput(port), 0);

    unsigned char buffer[4];
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(mPort->StreamIn(buffer, 4), 0);
    QVERIFY2(timer.elapsed() >= 400, qPrintable(QString::number(timer.elapsed())));
}

void TestLinuxSerialIF::replyInTwoPiecesIsReadWhole()
{
    mPort->QuerySerialPorts();
    QVERIFY(mPort->OpenSerialPort(0));
    const int master = mPeer->master;
    std::thread module([master] {
        (void)::write(master, "\xc0\x00", 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        (void)::write(master, "\x06\x00\x01\x02", 4);
    });
    unsigned char buffer[6];
    const int got = mPort->StreamIn(buffer, 6);
    module.join();
    QCOMPARE(got, 6);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 6), QByteArray::fromHex("c00006000102"));
}

void TestLinuxSerialIF::closedPort()
{
    QVERIFY(mPort->CloseSerialPort() < 0);
    unsigned char buffer[4] = {0, 0, 0, 0};
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(mPort->StreamIn(buffer, 4), 0);
    QVERIFY(timer.elapsed() < 400);
    QCOMPARE(mPort->StreamOut(buffer, 4), 0);
    QVERIFY(mPort->FlushInput() < 0);

    mPort->QuerySerialPorts();
    QVERIFY(mPort->OpenSerialPort(0));
    QCOMPARE(mPort->CloseSerialPort(), 0);
    QVERIFY(mPort->CloseSerialPort() < 0);
}

void TestLinuxSerialIF::secondOpenClosesFirst()
{
    PtyPeer second;
    QVERIFY(second.Ok());
    QVERIFY(QFile::link(second.slave, mDir->filePath("tolk")));
    MakeCooked(*mPeer);
    mPort->QuerySerialPorts();
    QCOMPARE(mPort->PortPaths().last(), mDir->filePath("tolk"));

    QVERIFY(mPort->OpenSerialPort(0));
    QVERIFY(!(mPeer->Attributes().c_lflag & ICANON));
    QVERIFY(mPort->OpenSerialPort(1));
    QVERIFY(mPeer->Attributes().c_lflag & ICANON);  // the first got its settings back
    QVERIFY(!(second.Attributes().c_lflag & ICANON));

    // Output goes to the second device only.
    const unsigned char cmd[3] = {0x80, 0x00, 0x03};
    mPort->StreamOut(cmd, 3);
    QCOMPARE(second.Read(3), QByteArray::fromHex("800003"));
    QCOMPARE(mPort->CloseSerialPort(), 0);  // while the second device still exists
}

void TestLinuxSerialIF::failedOpenWritesNoAttributes()
{
    // A plain file in the port directory opens but is no terminal. After a good open of
    // another device, the failure must not try to write that device's settings onto it.
    QFile file(mDir->filePath("notatty"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    mPort->QuerySerialPorts();
    QCOMPARE(mPort->PortPaths().first(), mDir->filePath("kov"));

    QVERIFY(mPort->OpenSerialPort(0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error setting TIOCEXCL on .*notatty - .*\\(25\\)\\.$"));
    QTest::failOnWarning(QRegularExpression("Error resetting tty attributes"));
    QVERIFY(!mPort->OpenSerialPort(1));
    QVERIFY(!mPort->IsOpen());

    // The next open of a terminal works as before.
    QVERIFY(mPort->OpenSerialPort(0));
}

void TestLinuxSerialIF::openAfterHolderWasKilled_data()
{
    QTest::addColumn<bool>("peerHoldsSlave");
    QTest::newRow("plain terminal") << false;
    QTest::newRow("slave held open, as the simulator does") << true;
}

void TestLinuxSerialIF::openAfterHolderWasKilled()
{
    // A program killed while it held the port never restored the line: the device keeps our
    // own settings, less the parity enable a pseudo-terminal cannot hold.
    QFETCH(bool, peerHoldsSlave);
    const QByteArray slave = QFile::encodeName(mPeer->slave);
    const int held = peerHoldsSlave ? ::open(slave.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
    QVERIFY(!peerHoldsSlave || held >= 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        LinuxSerialIF killed;
        killed.QuerySerialPorts();
        ::_exit(killed.OpenSerialPort(0) ? 0 : 1);  // no close
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(int(mPeer->Attributes().c_cc[VTIME]), 5);

    mPort->QuerySerialPorts();
    QTest::failOnWarning(QRegularExpression("Error setting tty attributes"));
    QVERIFY(mPort->OpenSerialPort(0));
    const unsigned char cmd[3] = {0x80, 0x00, 0x03};
    mPort->StreamOut(cmd, 3);
    QCOMPARE(mPeer->Read(3), QByteArray::fromHex("800003"));
    QCOMPARE(mPort->CloseSerialPort(), 0);
    if (held >= 0)
        ::close(held);
}

void TestLinuxSerialIF::exclusiveUse()
{
    mPort->QuerySerialPorts();
    QVERIFY(mPort->OpenSerialPort(0));

    // Root ignores exclusive use, so the second opener drops to an unprivileged user.
    const bool root = ::geteuid() == 0;
    if (root)
        QVERIFY(::chmod(QFile::encodeName(mPeer->slave).constData(), 0666) == 0);
    const QByteArray slave = QFile::encodeName(mPeer->slave);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd < 0 && errno == EBUSY ? 0 : fd < 0 ? 2 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        QSKIP("cannot drop privileges to test exclusive use");
    QCOMPARE(WEXITSTATUS(status), 0);

    // Released at close: the same user opens the device again, and so does another.
    QCOMPARE(mPort->CloseSerialPort(), 0);
    QVERIFY(mPort->OpenSerialPort(0));
    QCOMPARE(mPort->CloseSerialPort(), 0);
    const pid_t again = ::fork();
    QVERIFY(again >= 0);
    if (again == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    QCOMPARE(::waitpid(again, &status, 0), again);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// A converter whose firmware hangs stays plugged in and stops reading: the terminal's buffer
// fills and a blocking write would never return.
void TestLinuxSerialIF::writeToAPeerThatStoppedReading()
{
    mPort->QuerySerialPorts();
    QVERIFY(mPort->OpenSerialPort(0));
    const QByteArray bulk(256 * 1024, '\x5A');
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not send all data to serial device \\d+ 262144$"));
    const int written = mPort->StreamOut(reinterpret_cast<const unsigned char*>(bulk.constData()), bulk.size());
    QVERIFY2(written >= 0 && written < bulk.size(), qPrintable(QString::number(written)));

    // The port stays a blocking line with its read time-out: silence reads 0, not an error.
    unsigned char byte = 0;
    QCOMPARE(mPort->StreamIn(&byte, 1), 0);
    QCOMPARE(mPort->CloseSerialPort(), 0);
}

void TestLinuxSerialIF::readEndsByItsDeadline_data()
{
    QTest::addColumn<bool>("noise");
    QTest::addColumn<bool>("blockingDriver");
    QTest::addColumn<int>("expected");
    // A line that never goes quiet would keep a read that waits for silence going for ever.
    QTest::newRow("a byte every 50 ms") << true << false << 64;
    // A driver that blocks until data comes: VTIME alone would hold the read for ever.
    QTest::newRow("driver that waits for a byte") << false << true << 0;
}

void TestLinuxSerialIF::readEndsByItsDeadline()
{
    QFETCH(bool, noise);
    QFETCH(bool, blockingDriver);
    QFETCH(int, expected);
    mPort->QuerySerialPorts();
    QVERIFY(mPort->OpenSerialPort(0));
    if (blockingDriver) {
        struct termios t = mPeer->Attributes();
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        mPeer->SetAttributes(t);
    }
    std::atomic<bool> stop{false};
    const int master = mPeer->master;
    std::thread line([&] {
        while (noise && !stop) {
            (void)::write(master, "\x55", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // Room for many more bytes than a byte every 50 ms brings before the read's limit (628 ms
    // here): a read without a limit of its own would run on for 6.4 s, until the buffer is full.
    unsigned char buffer[128];
    QElapsedTimer timer;
    timer.start();
    const int got = mPort->StreamIn(buffer, sizeof buffer);
    const qint64 elapsed = timer.elapsed();
    stop = true;
    line.join();
    QVERIFY2(noise ? got > 0 && got < int(sizeof buffer) : got == expected, qPrintable(QString::number(got)));
    // Ended, and by its own limit, not by some later event.
    const qint64 limit = LinuxSerialIF::kReadTimeoutMs + qint64(sizeof buffer) * LinuxSerialIF::kReadMsPerByte;
    QVERIFY2(elapsed < limit + 500, qPrintable(QString::number(elapsed)));
}

void TestLinuxSerialIF::portHeldElsewhereIsLeftAlone_data()
{
    QTest::addColumn<bool>("exclusive");
    QTest::newRow("locked") << false;
    // Root passes TIOCEXCL: the lock is what keeps it out.
    QTest::newRow("locked and claimed") << true;
}

// Two programs on one converter: the second neither sets the line nor sends a byte, and says
// who holds it.
void TestLinuxSerialIF::portHeldElsewhereIsLeftAlone()
{
    QFETCH(bool, exclusive);
    MakeCooked(*mPeer);
    const QByteArray slave = QFile::encodeName(mPeer->slave);
    int ready[2];
    int finish[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(finish) == 0);
    const pid_t holder = ::fork();
    QVERIFY(holder >= 0);
    if (holder == 0) {
        const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && (!exclusive || ::ioctl(fd, TIOCEXCL) == 0);
        (void)::write(ready[1], held ? "1" : "0", 1);
        char byte;
        (void)::read(finish[0], &byte, 1);
        ::_exit(0);
    }
    char state = 0;
    QCOMPARE(::read(ready[0], &state, 1), ssize_t(1));
    QCOMPARE(state, '1');

    mPort->QuerySerialPorts();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not open .*/kov - in use by another program: "
                                                          ".* \\(PID " +
                                                          QString::number(holder) + "\\)\\.$"));
    QVERIFY(!mPort->OpenSerialPort(0));
    QVERIFY(!mPort->IsOpen());
    QCOMPARE(mPort->LastOpenError(), EBUSY);
    // The lock's holder alone, not the test that keeps the terminal open as well.
    QVERIFY2(mPort->LastOpenHolder().endsWith(QString(" (PID %1)").arg(holder)) &&
                     !mPort->LastOpenHolder().contains(','),
             qPrintable(mPort->LastOpenHolder()));
    // The holder's line settings are as it left them, and nothing was sent.
    QVERIFY(mPeer->Attributes().c_lflag & ICANON);
    const int flags = ::fcntl(mPeer->master, F_GETFL);
    ::fcntl(mPeer->master, F_SETFL, flags | O_NONBLOCK);
    char sent[16];
    QCOMPARE(::read(mPeer->master, sent, sizeof sent), ssize_t(-1));
    ::fcntl(mPeer->master, F_SETFL, flags);

    (void)::write(finish[1], "x", 1);
    int status = 0;
    QCOMPARE(::waitpid(holder, &status, 0), holder);
    for (int fd : {ready[0], ready[1], finish[0], finish[1]})
        ::close(fd);
    // Once the holder has gone the port is ours.
    QVERIFY(mPort->OpenSerialPort(0));
    QCOMPARE(mPort->CloseSerialPort(), 0);
}

QTEST_GUILESS_MAIN(TestLinuxSerialIF)
#include "tst_linux_serial_if.moc"
