// The window's link lets a converter that stops answering hold the interface thread for one
// stalled transfer per turn of the event loop; workers always reach the transport.
#include <atomic>

#include <QCoreApplication>
#include <QThread>
#include <QtTest>

#include "interface_link.h"

namespace {

// Reads and writes that hold the caller and come back empty, as on a converter that stopped
// answering (or reading), until told to answer again.
class StallingSerialIF : public CSerialIF
{
public:
    static constexpr int kHoldMs = InterfaceLink::kStallMs + 50;

    std::atomic<bool> stalling{true};
    std::atomic<int> reads{0};
    std::atomic<int> writes{0};

    void QuerySerialPorts() override {}
    bool OpenSerialPort(int) override { return true; }
    int CloseSerialPort() override { return 0; }
    bool IsOpen() const override { return true; }
    int GetSerialPortCount() const override { return 1; }
    int StreamIn(unsigned char* buffer, unsigned int count) override
    {
        ++reads;
        if (stalling) {
            QThread::msleep(kHoldMs);
            return 0;
        }
        std::fill(buffer, buffer + count, 0x5A);
        return static_cast<int>(count);
    }
    int StreamOut(const unsigned char*, unsigned int count) override
    {
        ++writes;
        if (stalling) {
            QThread::msleep(kHoldMs);
            return 0;
        }
        return static_cast<int>(count);
    }
    int FlushInput() override { return 0; }
};

// A transport that comes back empty at once: a pulled plug, or the in-process simulator's silence.
class EmptySerialIF : public StallingSerialIF
{
public:
    int StreamIn(unsigned char*, unsigned int) override
    {
        ++reads;
        return 0;
    }
};

}  // namespace

class TestInterfaceLink : public QObject
{
    Q_OBJECT

private slots:
    void oneStallPerTurn_data()
    {
        QTest::addColumn<bool>("writeStalls");
        QTest::newRow("read stalls") << false;
        QTest::newRow("write stalls") << true;
    }
    void oneStallPerTurn()
    {
        QFETCH(bool, writeStalls);
        QObject owner;
        StallingSerialIF transport;
        InterfaceLink link(owner);
        link.SetTransport(&transport);
        unsigned char bytes[4] = {1, 2, 3, 4};

        if (writeStalls)
            QCOMPARE(link.StreamOut(bytes, sizeof bytes), 0);
        else
            QCOMPARE(link.StreamIn(bytes, sizeof bytes), 0);
        QVERIFY(link.IsHeld());
        // The rest of this turn's exchanges fail without waiting on the converter again.
        QCOMPARE(link.StreamOut(bytes, sizeof bytes), 0);
        QCOMPARE(link.StreamIn(bytes, sizeof bytes), 0);
        QCOMPARE(transport.reads + transport.writes, 1);

        // The next turn talks to it again, and a converter that answers is read.
        transport.stalling = false;
        QCoreApplication::processEvents();
        QVERIFY(!link.IsHeld());
        QCOMPARE(link.StreamOut(bytes, sizeof bytes), 4);
        QCOMPARE(link.StreamIn(bytes, sizeof bytes), 4);
        QCOMPARE(bytes[0], 0x5A);
    }

    // A short read that did not wait is no stall: the next exchange may well be answered.
    void quickEmptyReadHoldsNothing()
    {
        QObject owner;
        EmptySerialIF transport;
        InterfaceLink link(owner);
        link.SetTransport(&transport);
        unsigned char byte = 0;
        QCOMPARE(link.StreamIn(&byte, 1), 0);
        QCOMPARE(link.StreamIn(&byte, 1), 0);
        QCOMPARE(transport.reads.load(), 2);
        QVERIFY(!link.IsHeld());
    }

    // Discovery and the update steps wait on their own threads; each of their reads is theirs.
    void workersAlwaysReachTheTransport()
    {
        QObject owner;
        StallingSerialIF transport;
        InterfaceLink link(owner);
        link.SetTransport(&transport);
        QThread* worker = QThread::create([&] {
            unsigned char byte = 0;
            link.StreamIn(&byte, 1);
            link.StreamIn(&byte, 1);
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QCOMPARE(transport.reads.load(), 2);
        QVERIFY(!link.IsHeld());
    }
};

QTEST_GUILESS_MAIN(TestInterfaceLink)
#include "tst_interface_link.moc"
