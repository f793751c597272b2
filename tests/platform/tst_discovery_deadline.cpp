// A pass over ports one of which never ends its read: the pass still ends by its deadline, the
// port counts as not answering, and the converters beside it are found.
#include <condition_variable>
#include <memory>
#include <mutex>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "discovery.h"
#include "linux_serial_if.h"
#include "program_test_support.h"

namespace {

// What a driver that never returns from read() would do to a link, for the one port named
// stuck: its read waits until the test lets it go. Every other port is the real device.
class StuckReadLink : public CSerialIF
{
public:
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool released = false;
        int inside = 0;  // reads still held
    };

    explicit StuckReadLink(std::shared_ptr<Gate> gate)
        : mGate(std::move(gate))
    {}

    void QuerySerialPorts() override { mSerial.QuerySerialPorts(); }
    bool OpenSerialPort(int index) override
    {
        mStuck = QFileInfo(mSerial.PortPaths().value(index)).fileName() == QLatin1String("stuck");
        return mSerial.OpenSerialPort(index);
    }
    int CloseSerialPort() override { return mSerial.CloseSerialPort(); }
    bool IsOpen() const override { return mSerial.IsOpen(); }
    int GetSerialPortCount() const override { return mSerial.GetSerialPortCount(); }
    int StreamIn(unsigned char* buffer, unsigned int count) override
    {
        if (!mStuck)
            return mSerial.StreamIn(buffer, count);
        std::unique_lock<std::mutex> lock(mGate->mutex);
        ++mGate->inside;
        mGate->opened.wait(lock, [this] { return mGate->released; });
        --mGate->inside;
        mGate->opened.notify_all();
        return 0;
    }
    int StreamOut(const unsigned char* buffer, unsigned int count) override { return mSerial.StreamOut(buffer, count); }
    int FlushInput() override { return mSerial.FlushInput(); }
    CSerialIF* NewLink() const override
    {
        StuckReadLink* link = new StuckReadLink(mGate);
        link->mSerial.QuerySerialPorts();
        return link;
    }

private:
    std::shared_ptr<Gate> mGate;
    LinuxSerialIF mSerial;
    bool mStuck = false;
};

}  // namespace

class TestDiscoveryDeadline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void passEndsWhileOnePortHoldsItsRead();

private:
    QTemporaryDir mDir;
    QProcess mSim;
    int mStuckPeer = -1;
};

void TestDiscoveryDeadline::initTestCase()
{
    QVERIFY(mDir.isValid());
    QVERIFY(StartSimulator(mSim, mDir.path(), {"kov3g,serial=DL000001"}));
    // A terminal whose far end never writes.
    mStuckPeer = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(mStuckPeer >= 0 && ::grantpt(mStuckPeer) == 0 && ::unlockpt(mStuckPeer) == 0);
    QVERIFY(QFile::link(QString::fromLocal8Bit(::ptsname(mStuckPeer)), mDir.filePath("stuck")));
    qputenv("CALVANE_PORT_DIR", QFile::encodeName(mDir.path()));
    qputenv("CALVANE_SYSTEM_PORTS", "0");
}

void TestDiscoveryDeadline::cleanupTestCase()
{
    StopProcess(mSim);
    if (mStuckPeer >= 0)
        ::close(mStuckPeer);
}

void TestDiscoveryDeadline::passEndsWhileOnePortHoldsItsRead()
{
    auto gate = std::make_shared<StuckReadLink::Gate>();
    StuckReadLink serial(gate);
    QTest::ignoreMessage(QtWarningMsg, "Port 1 did not end its probe in time; it counts as not answering.");
    QElapsedTimer pass;
    pass.start();
    const std::vector<CPortProbe> results = ProbePorts(serial, false);
    const qint64 elapsed = pass.elapsed();
    qInfo("pass with one port held in its read: %lld ms", elapsed);

    QCOMPARE(int(results.size()), 2);
    QVERIFY(results[0].converter);  // kov3g sorts before stuck
    QCOMPARE(results[0].serial, QString("DL000001"));
    QVERIFY(!results[1].converter);
    QVERIFY(results[1].abandoned);
    // Well short of for ever; how short is for the benchmark.
    QVERIFY2(elapsed < 5 * kProbeAnswerDeadlineMs, qPrintable(QString::number(elapsed)));

    // The probe left behind ends on its own once its read returns, and closes its port.
    {
        std::unique_lock<std::mutex> lock(gate->mutex);
        QCOMPARE(gate->inside, 1);
        gate->released = true;
        gate->opened.notify_all();
        QVERIFY(gate->opened.wait_for(lock, std::chrono::seconds(10), [&] { return gate->inside == 0; }));
    }
    // The next pass opens the port again: the abandoned probe has let go of it.
    QVERIFY(QTest::qWaitFor(
            [&] {
                LinuxSerialIF check;
                check.QuerySerialPorts();
                const bool opened = check.OpenSerialPort(1);
                check.CloseSerialPort();
                return opened;
            },
            5000));
}

QTEST_GUILESS_MAIN(TestDiscoveryDeadline)
#include "tst_discovery_deadline.moc"
