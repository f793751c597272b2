// Simulated modules in process behind the byte-pipe interface.
#include "sim_serial_if.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QByteArray X(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The result of the write is not looked at; a port that went dead shows in the read that follows.
void Send(SimSerialIF& s, const QByteArray& bytes)
{
    s.StreamOut(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
}

// One read of up to count bytes, as the host makes them.
QByteArray Read(SimSerialIF& s, int count, int* result = nullptr)
{
    // A dead port gives a negative count and a silent one 0, but both return an empty array. A
    // test that must tell them apart has to pass result.
    QByteArray b(count, '\0');
    const int n = s.StreamIn(reinterpret_cast<unsigned char*>(b.data()), unsigned(count));
    if (result)
        *result = n;
    return b.left(qMax(0, n));
}

// Makes a single read without waiting, which is enough as the answer is ready when the write
// returns. answerSize must cover the whole answer, or the rest would turn up in the next read.
QByteArray Exchange(SimSerialIF& s, const QByteArray& command, int answerSize)
{
    Send(s, command);
    return Read(s, answerSize);
}

}  // namespace

class TestSimSerialIF : public QObject
{
    Q_OBJECT

private slots:
    void portsInOrderOfAdding();
    void readsAndSilence();
    void resetAwayForTheRebootDelay();
    void unplugPlugAndRemove();
    void unplugAfterFaultTakesThePortAway();
    void pulledAsItRestarts();
    void badSpecRefused();
};

void TestSimSerialIF::portsInOrderOfAdding()
{
    SimSerialIF s;
    QCOMPARE(s.AddModule(QStringLiteral("kov3g")), 0);
    QCOMPARE(s.AddModule(QStringLiteral("tolk")), 1);
    QCOMPARE(s.AddModule(QStringLiteral("kov3g")), 2);
    QCOMPARE(s.GetSerialPortCount(), 0);  // nothing until the first query
    s.QuerySerialPorts();
    QCOMPARE(s.GetSerialPortCount(), 3);
    QCOMPARE(s.ModuleOfPort(1), 1);
    // Serial numbers count within a type: this is the third module but the second kov3g, so it
    // ends in 2.
    QCOMPARE(s.Module(2).SerialNumber(), QStringLiteral("3G000002"));

    QVERIFY(s.OpenSerialPort(1));
    QCOMPARE(s.OpenModule(), 1);
    QCOMPARE(Exchange(s, X("830003"), 5), X("c300050002"));
    // Valid indexes are 0 to 2 here, so both neighbours of the range are tried.
    QVERIFY(!s.OpenSerialPort(3));
    QVERIFY(!s.OpenSerialPort(-1));
    QVERIFY(s.IsOpen());  // a refused index leaves the open port alone
    QCOMPARE(s.CloseSerialPort(), 0);
    QVERIFY(s.CloseSerialPort() < 0);
}

void TestSimSerialIF::readsAndSilence()
{
    SimSerialIF s;
    s.AddModule(QStringLiteral("kov3d"));
    s.QuerySerialPorts();
    // A value that no check expects, so a read that left it unset would be noticed.
    int n = -2;
    Read(s, 4, &n);
    QCOMPARE(n, 0);  // closed: nothing
    QVERIFY(s.OpenSerialPort(0));

    // The host reads a header, then the payload.
    Send(s, X("9b0003"));
    // The length field says 12 bytes: 4 of header and 8 of serial number. What the first read
    // leaves must stay queued for the second.
    QCOMPARE(Read(s, 4), X("db000c00"));
    QCOMPARE(Read(s, 8), QByteArray("3D000001"));
    Read(s, 4, &n);
    QCOMPARE(n, 0);  // silence is answered at once

    // Stale input is discarded by a flush.
    Send(s, X("800003"));
    s.FlushInput();
    Read(s, 5, &n);
    QCOMPARE(n, 0);

    QVERIFY(s.Control(0, QStringLiteral("fault silent")));
    Send(s, X("800003"));
    Read(s, 5, &n);
    // A module that does not answer still has a live port, so the read gives 0 and not an error.
    QCOMPARE(n, 0);
    QVERIFY(!s.Control(0, QStringLiteral("fault sulk")));
}

void TestSimSerialIF::resetAwayForTheRebootDelay()
{
    SimSerialIF s;
    s.AddModule(QStringLiteral("kov3g,reboot=150"));
    QSignalSpy detached(&s, &SimSerialIF::ModuleDetached);
    QSignalSpy attached(&s, &SimSerialIF::ModuleAttached);
    s.QuerySerialPorts();
    QVERIFY(s.OpenSerialPort(0));

    // A header-only application image 1.1, then the reset that starts it.
    const QByteArray image = QByteArray("BRNL") + X("02010000"
                                                    "0101"
                                                    "00000000"
                                                    "0000");
    // The image is 16 bytes, hence 0010. The answer ends in the block size, 0100 or 256, so one
    // block holds it all, in a frame of 5 + 16 = 21 bytes (0015).
    QCOMPARE(Exchange(s, X("8600050010"), 6), X("c60006000100"));
    QCOMPARE(Exchange(s, X("8800150010") + image, 4), X("c8000400"));
    QCOMPARE(Exchange(s, X("8a0003"), 4), X("ca000400"));
    QCOMPARE(Exchange(s, X("a00003"), 4), X("e0000400"));  // answered before it goes

    // The module has gone by the time the exchange returns, with no event loop run in between.
    QCOMPARE(detached.count(), 1);
    QVERIFY(!s.IsAttached(0));
    int n = 0;
    Read(s, 4, &n);
    QVERIFY(n < 0);  // the open port went dead
    s.QuerySerialPorts();
    QCOMPARE(s.GetSerialPortCount(), 0);

    // The wait runs the event loop, without which the reboot delay could not end. The 5 s are only
    // an upper limit; the delay is 150 ms.
    QTRY_VERIFY_WITH_TIMEOUT(s.IsAttached(0), 5000);
    QTRY_COMPARE(attached.count(), 1);
    QCOMPARE(s.Module(0).Application(), SimVersion(1, 1));
    // The return does not revive the old port: the host has to query and open again.
    s.QuerySerialPorts();
    QVERIFY(s.OpenSerialPort(0));
    QCOMPARE(Exchange(s, X("810003"), 9), X("c1000900"
                                            "0100"
                                            "0101"
                                            "01"));
}

void TestSimSerialIF::unplugPlugAndRemove()
{
    SimSerialIF s;
    s.AddModule(QStringLiteral("kov3g"));
    s.AddModule(QStringLiteral("tolk"));
    QSignalSpy detached(&s, &SimSerialIF::ModuleDetached);
    s.Unplug(0);
    s.QuerySerialPorts();
    QCOMPARE(s.GetSerialPortCount(), 1);
    // A port index is a place among the attached modules and moves when one goes, while a module
    // index stays. With module 0 away, port 0 leads to module 1.
    QCOMPARE(s.ModuleOfPort(0), 1);
    QVERIFY(s.Control(0, QStringLiteral("plug")));
    s.QuerySerialPorts();
    QCOMPARE(s.ModuleOfPort(0), 0);

    QVERIFY(s.OpenSerialPort(1));
    s.RemoveModule(1);
    // One for the unplugging above and one for the removal, which also kills the open port.
    QCOMPARE(detached.count(), 2);
    int n = 0;
    Read(s, 4, &n);
    QVERIFY(n < 0);
    s.Plug(1);  // removed for good
    s.QuerySerialPorts();
    QCOMPARE(s.GetSerialPortCount(), 1);
}

void TestSimSerialIF::unplugAfterFaultTakesThePortAway()
{
    SimSerialIF s;
    s.AddModule(QStringLiteral("kov3g,block=2,fault=unplug-after:1"));
    s.QuerySerialPorts();
    QVERIFY(s.OpenSerialPort(0));
    // Announces 4 bytes, which take two blocks at a block size of 2. The fault lets one through,
    // so the module goes in the middle of the transfer.
    QCOMPARE(Exchange(s, X("8b000700000004"), 6), X("cb0006000002"));
    QCOMPARE(Exchange(s, X("88000700020102"), 4), X("c8000400"));
    int n = 0;
    Send(s, X("88000700020304"));
    Read(s, 4, &n);
    QVERIFY(n < 0);
    QVERIFY(!s.IsAttached(0));
    s.Plug(0);
    QVERIFY(s.IsAttached(0));
    // The block that was acknowledged, 01 02, has left no trace: an interrupted transfer changes
    // nothing in the configuration.
    QCOMPARE(s.Module(0).ConfigBlock(0, 0), X("00000000"));
}

// A fault armed at the restart: the reset is answered and the module never comes back from it
// until it is plugged in again.
void TestSimSerialIF::pulledAsItRestarts()
{
    SimSerialIF s;
    s.AddModule(QStringLiteral("kov3g,reboot=50,fault=at:restart:unplug"));
    QSignalSpy attached(&s, &SimSerialIF::ModuleAttached);
    s.QuerySerialPorts();
    QVERIFY(s.OpenSerialPort(0));
    QCOMPARE(Exchange(s, X("a00003"), 4), X("e0000400"));
    QVERIFY(!s.IsAttached(0));
    QTest::qWait(200);  // four times the reboot delay
    QVERIFY(!s.IsAttached(0));
    QCOMPARE(attached.count(), 0);
    // The fault is used up once it has struck; otherwise it would still be armed for the next
    // restart.
    QVERIFY(s.Module(0).ActiveFaults().isEmpty());
    s.Plug(0);
    QVERIFY(s.IsAttached(0));
    QCOMPARE(attached.count(), 1);
}

// A refused module takes no index and leaves the count alone; the reason can be read from
// ErrorString().
void TestSimSerialIF::badSpecRefused()
{
    SimSerialIF s;
    QCOMPARE(s.AddModule(QStringLiteral("kov9")), -1);
    QVERIFY(!s.ErrorString().isEmpty());
    QCOMPARE(s.ModuleCount(), 0);
}

// The reboot delay needs the event loop of a core application, though no display.
QTEST_GUILESS_MAIN(TestSimSerialIF)
#include "tst_sim_serial_if.moc"
