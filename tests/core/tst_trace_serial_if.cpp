// The wire trace: what the host sent and received, one line a frame, whatever pieces the
// host read a response in.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "scripted_serial_if.h"
#include "trace_log.h"
#include "trace_serial_if.h"

namespace {

// The frame lines of a trace without their time stamps.
QStringList Lines(const QString& path)
{
    // A file that cannot be opened gives an empty list, the same as a trace without frames.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    // The stamp is 23 characters of date and time to the millisecond, then a space.
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = stamp.match(line);
        // Lines with " -- " tell of the port being opened or closed; they are not frames.
        if (line.contains(" -- "))
            continue;
        // A frame line without a stamp is kept and marked, so that it fails the comparison instead
        // of passing as a good one.
        lines << (match.hasMatch() ? line.mid(match.capturedLength()) : QStringLiteral("NO STAMP: ") + line);
    }
    return lines;
}

// Returns the bytes that really arrived, which may be fewer than asked for; a negative result from
// StreamIn gives an empty array.
QByteArray Read(CSerialIF& serial, int count)
{
    QByteArray bytes(count, '\0');
    const int got = serial.StreamIn(reinterpret_cast<unsigned char*>(bytes.data()), unsigned(count));
    bytes.resize(qMax(got, 0));
    return bytes;
}

void Send(CSerialIF& serial, const char* hex)
{
    const QByteArray bytes = ScriptedSerialIF::Hex(hex);
    serial.StreamOut(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
}

}  // namespace

class TestTraceSerialIF : public QObject
{
    Q_OBJECT

private slots:
    void framesAreJoinedAndSplitByTheirLength_data();
    void framesAreJoinedAndSplitByTheirLength();
    void timesNeverGoBack();
    void nothingIsLoggedWhileClosed();
};

void TestTraceSerialIF::framesAreJoinedAndSplitByTheirLength_data()
{
    // The second and third bytes of a frame state its whole length, header included: C0 00 05 00
    // 01 is five bytes long. The reads column lists how many bytes the host asks for in each call.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QList<int>>("reads");
    QTest::addColumn<QStringList>("expected");

    // A response read as header and payload is one line.
    QTest::newRow("header then payload") << "C0 00 05 00 01" << QList<int>{4, 1}
                                         << QStringList{"kov3g H>M 80 00 03", "kov3g M>H c0 00 05 00 01"};
    // Not-done-yet answers and the final one arrive in one read: one line each.
    QTest::newRow("not-done-yet run") << "C0 00 04 02 C0 00 04 02 C0 00 05 00 01" << QList<int>{13}
                                      << QStringList{"kov3g H>M 80 00 03", "kov3g M>H c0 00 04 02",
                                                     "kov3g M>H c0 00 04 02", "kov3g M>H c0 00 05 00 01"};
    // A frame cut short, or bytes that state no usable length, are logged before the next
    // command rather than lost.
    QTest::newRow("short answer") << "C0 00 05 00" << QList<int>{4, 1}
                                  << QStringList{"kov3g H>M 80 00 03", "kov3g M>H c0 00 05 00", "kov3g H>M 8a 00 03"};
    // The stated length of 1 is shorter than the three bytes needed to state it, so no frame can
    // be cut out by it.
    QTest::newRow("garbage") << "55 00 01 AA" << QList<int>{4}
                             << QStringList{"kov3g H>M 80 00 03", "kov3g M>H 55 00 01 aa", "kov3g H>M 8a 00 03"};
}

void TestTraceSerialIF::framesAreJoinedAndSplitByTheirLength()
{
    QFETCH(QString, reply);
    QFETCH(QList<int>, reads);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("trace");
    ScriptedSerialIF line;
    line.Expect(ScriptedSerialIF::Hex("80 00 03"), ScriptedSerialIF::Hex(reply.toLatin1().constData()));
    line.Expect("8A 00 03");
    {
        // The log is declared before the traced port that is built on it, so it is destroyed after
        // it. The file is read once both are gone.
        CTraceLog log;
        QVERIFY(log.Open(path));
        CTraceSerialIF traced(line, log, [](int) { return QStringLiteral("kov3g"); });
        QVERIFY(traced.OpenSerialPort(0));
        Send(traced, "80 00 03");
        for (int count : reads)
            Read(traced, count);
        // Only the rows with leftover bytes send a second command, as that is what brings those
        // bytes into the trace. In the other rows the scripted 8A step stays unplayed.
        if (expected.last().contains("8a"))
            Send(traced, "8A 00 03");
    }
    QCOMPARE(Lines(path), expected);
}

void TestTraceSerialIF::timesNeverGoBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace");
    ScriptedSerialIF line;
    // The line starts closed and with two ports, so that opening index 1 is a real change for the
    // trace to record.
    line.SetOpen(false);
    line.SetPortCount(2);
    for (int i = 0; i < 20; ++i)
        line.Expect("80 00 03", "C0 00 05 00 01");
    {
        CTraceLog log;
        QVERIFY(log.Open(path));
        // The name on each trace line is looked up by port index; only index 1 has one here.
        CTraceSerialIF traced(line, log, [](int index) { return index == 1 ? QStringLiteral("tolk") : QString(); });
        QVERIFY(traced.OpenSerialPort(1));
        for (int i = 0; i < 20; ++i) {
            Send(traced, "80 00 03");
            Read(traced, 5);
        }
        traced.CloseSerialPort();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // One line for opening, 20 commands, 20 answers and one line for closing.
    QCOMPARE(lines.size(), 42);
    QVERIFY(lines.first().endsWith(" tolk -- open"));
    QVERIFY(lines.last().endsWith(" tolk -- closed"));
    // The fields of the stamp have fixed widths and run from year to millisecond, so comparing
    // text compares times. Equal stamps are allowed, since several frames can fall in one
    // millisecond.
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY2(lines[i].left(23) >= lines[i - 1].left(23), qPrintable(lines[i]));
}

void TestTraceSerialIF::nothingIsLoggedWhileClosed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace");
    ScriptedSerialIF line;
    line.SetOpen(false);
    {
        CTraceLog log;
        QVERIFY(log.Open(path));
        // No name function is given, so the calls below must get by without one.
        CTraceSerialIF traced(line, log, nullptr);
        Send(traced, "80 00 03");
        traced.CloseSerialPort();
        // An index the port list does not have opens nothing and logs nothing.
        QVERIFY(!traced.OpenSerialPort(5));
    }
    QCOMPARE(Lines(path), QStringList());
}

QTEST_GUILESS_MAIN(TestTraceSerialIF)
#include "tst_trace_serial_if.moc"
