// The paced line of calvane-sim: an exchange takes what it takes on a real line at the baud
// rate, neither less (a benchmark would flatter the host) nor noticeably more.
#include "sim_module.h"
#include "sim_pty.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

const int kBaud = 38400;
const int kBitsPerByte = 11;
const int kBlock = 64;
const int kExchanges = 12;
// The simulator starts timing a command when it reads it, after the host wrote it; clock
// readings may still differ by this much.
const double kClockSlackMs = 0.05;

double WireMs(int bytes, int turnaroundMs)
{
    return bytes * kBitsPerByte * 1000.0 / kBaud + turnaroundMs;
}

bool ReadAll(int fd, char* buffer, int count)
{
    int got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, buffer + got, size_t(count - got));
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

// The host's side: an FPGA download set-up, then data blocks; the quickest exchange in ms
// (the least disturbed by other work on the machine), or a negative value on a failure.
double QuickestBlockExchange(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -1;
    termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 10;
    tcsetattr(fd, TCSANOW, &t);
    const int size = kBlock * kExchanges;
    const char setup[] = {char(0x87), 0, 13, 2, 0, 0, 0, 0, 0, 0, 0, char(size >> 8), char(size & 0xFF)};
    char answer[6];
    double quickest = -1;
    if (::write(fd, setup, sizeof setup) == ssize_t(sizeof setup) && ReadAll(fd, answer, 6)) {
        QByteArray block = QByteArray::fromHex("880045") + QByteArray::fromHex("0040") + QByteArray(kBlock, '\x5a');
        for (int i = 0; i < kExchanges; ++i) {
            QElapsedTimer clock;
            clock.start();
            if (::write(fd, block.constData(), size_t(block.size())) != block.size() || !ReadAll(fd, answer, 4) ||
                answer[3] != 0) {
                quickest = -1;
                break;
            }
            const double ms = clock.nsecsElapsed() / 1e6;
            quickest = quickest < 0 ? ms : qMin(quickest, ms);
        }
    }
    ::close(fd);
    return quickest;
}

}  // namespace

class TestSimPacing : public QObject
{
    Q_OBJECT

private slots:
    void blockExchangeTakesItsWireTime_data();
    void blockExchangeTakesItsWireTime();
};

// An exchange paced twice would take twice its wire time.
const double kTwicePacedFraction = 1.5;

void TestSimPacing::blockExchangeTakesItsWireTime_data()
{
    QTest::addColumn<int>("turnaroundMs");
    QTest::newRow("no turnaround") << 0;
    QTest::newRow("1 ms turnaround") << 1;
}

void TestSimPacing::blockExchangeTakesItsWireTime()
{
    QFETCH(int, turnaroundMs);
    QTemporaryDir dir;
    SimModule module(QStringLiteral("kov3g,block=%1,pace=%2/%3").arg(kBlock).arg(kBaud).arg(turnaroundMs));
    QVERIFY(module.IsValid());
    SimPtyPort port(module, dir.path(), QStringLiteral("kov3g"), nullptr);
    QString error;
    QVERIFY2(port.Open(&error), qPrintable(error));

    // The simulator needs a running event loop (QTest::qWaitFor sleeps between its looks).
    QEventLoop loop;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    double quickest = -1;
    const QByteArray path = QFile::encodeName(port.LinkPath());
    std::thread host([&] {
        quickest = QuickestBlockExchange(path);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    host.join();
    QVERIFY2(quickest > 0, "the exchange failed");

    // 69 bytes of data block out, 4 bytes of acknowledgement back.
    const double wire = WireMs(kBlock + 5 + 4, turnaroundMs);
    QVERIFY2(quickest >= wire - kClockSlackMs, qPrintable(QString("%1 ms, wire %2 ms").arg(quickest).arg(wire)));
    // Not paced twice (the command's and the answer's time each counted once). How close it comes
    // to the wire time is the download benchmark's figure: on a crowded machine even the quickest
    // of the exchanges can wake late.
    QVERIFY2(quickest < wire * kTwicePacedFraction, qPrintable(QString("%1 ms, wire %2 ms").arg(quickest).arg(wire)));
}

QTEST_GUILESS_MAIN(TestSimPacing)
#include "tst_sim_pacing.moc"
