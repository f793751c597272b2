/*
 * Tests the transport layer of CCommProtocol without hardware: reading responses, sending and
 * requesting data in blocks, aborting, and reporting progress. ScriptedSerialIF plays the module.
 * Expect queues a host frame with the answer it triggers, while Inject puts bytes in the input
 * without any request. Tests then compare the result code, the number of flushes, the bytes left
 * unread and the values caught by ProgressRecorder. In these scripts a successful response leaves
 * the input behind it alone and a failed one discards it, which is why flush counts differ between
 * the two kinds of test.
 */
#include <sstream>
#include <string>

#include <QtTest>

#include "comm_protocol.h"
#include "scripted_serial_if.h"

namespace {

// Must stand above the constants below, which call it while they are initialised before main runs.
QByteArray H(const char* hex)
{
    return ScriptedSerialIF::Hex(hex);
}

// Code C8 answers a data block (88) and CA the end of a transfer (8A). Both are bare headers:
// code, length 4 in two bytes, status 0.
const QByteArray kAckBlock = H("C8 00 04 00");
const QByteArray kAckComplete = H("CA 00 04 00");

// Bytes 00 01 02 ... used as the payload of every bulk transfer below.
QByteArray Pattern(int count)
{
    QByteArray bytes(count, '\0');
    // A lost or doubled byte shifts all that follow and so shows up in a comparison. The values
    // repeat after 256 bytes: byte 256 is 00 again.
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(i & 0xFF);
    return bytes;
}

// One data block frame as the module must receive it.
QByteArray DataBlock(const QByteArray& data)
{
    QByteArray frame = H("88");
    // Five bytes come before the data: the code, two for this total and two for the data count.
    // Four data bytes give 88 00 09 00 04.
    const int total = data.size() + 5;
    // Both numbers go out high byte first. The total has to fit in 16 bits, so the data may be at
    // most 65535 - 5 = 65530 bytes.
    frame.append(static_cast<char>(total >> 8)).append(static_cast<char>(total & 0xFF));
    frame.append(static_cast<char>(data.size() >> 8)).append(static_cast<char>(data.size() & 0xFF));
    return frame + data;
}

// Sets the abort request once the host has sent a given number of data blocks, as another
// thread would while a transfer runs.
class AbortingSerialIF : public ScriptedSerialIF
{
public:
    // Takes a reference to the pointer because the line must exist before the protocol that is
    // constructed on it. The caller sets the pointer afterwards, and it must do so before the
    // chosen block is sent.
    AbortingSerialIF(CCommProtocol*& protocol, int afterBlocks)
        : mProtocol(protocol),
          mAfter(afterBlocks)
    {}
    // Passes the frame on first, so the script sees the block and queues its answer, and requests
    // the abort after that. The running transfer thus meets the request after a complete block.
    int StreamOut(const unsigned char* buffer, unsigned int count) override
    {
        const int result = ScriptedSerialIF::StreamOut(buffer, count);
        // The order of the conditions matters: mBlocks goes up for frames starting with 88 and for
        // nothing else. As it is raised before the comparison, an mAfter of 0 is not matched and
        // the test has to request the abort itself.
        if (count > 0 && buffer[0] == 0x88 && ++mBlocks == mAfter)
            mProtocol->RequestAbort();
        return result;
    }

private:
    // Refers to the caller's variable, which has to outlive this object.
    CCommProtocol*& mProtocol;
    int mAfter;
    int mBlocks = 0;
};

}  // namespace

// The slots share no state: each builds its own line, recorder and protocol, so flush counts and
// progress start from zero.
class TestCommProtocol : public QObject
{
    Q_OBJECT

private slots:
    void scriptReportsMismatchInHex();

    void translateResponseCode_data();
    void translateResponseCode();

    void readResponse_data();
    void readResponse();
    void readResponseCreditsNotDoneYet();
    void readResponseGivesUpOnEndlessBusy();

    void sendDataFrames_data();
    void sendDataFrames();
    void sendDataClampsHugeBlockSize();
    void sendDataFailures_data();
    void sendDataFailures();
    void sendDataStreamEndsEarly();
    void sendDataAbort_data();
    void sendDataAbort();

    void requestData_data();
    void requestData();
    void requestDataFailures_data();
    void requestDataFailures();
    void requestDataGivesUpOnEmptyAnswers_data();
    void requestDataGivesUpOnEmptyAnswers();

    void transferCompleteKeepsInput();
    void sendAbortDiscardsStaleInput();

    void progressFraction_data();
    void progressFraction();
};

// Checks the test tool itself, since the other tests rely on it to notice a wrong byte. The error
// must show both the expected and the sent bytes.
void TestCommProtocol::scriptReportsMismatchInHex()
{
    ScriptedSerialIF line;
    line.Expect("80 00 03", "C0 00 04 00");
    const unsigned char wrong[] = {0x80, 0x00, 0x04};
    line.StreamOut(wrong, 3);
    QVERIFY(!line.Ok());
    QVERIFY2(line.Error().contains("80 00 03") && line.Error().contains("80 00 04"), qPrintable(line.Error()));
    unsigned char buffer[4];
    // After a mismatch the scripted answer is held back, so the code being tested sees silence and
    // not a reply to a frame it did not send.
    QCOMPARE(line.StreamIn(buffer, 4), 0);
}

void TestCommProtocol::translateResponseCode_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("code");
    QTest::newRow("00 done") << 0x00 << int(kCommOk);
    QTest::newRow("01") << 0x01 << int(kCommUnknownStatus);
    // ReadResponse deals with status 02 itself by waiting for the next header. If the value gets
    // as far as the translation, it counts as unknown like its neighbours 01 and 03.
    QTest::newRow("02 not-done-yet is no failure status") << 0x02 << int(kCommUnknownStatus);
    QTest::newRow("03") << 0x03 << int(kCommUnknownStatus);
    QTest::newRow("F7") << 0xF7 << int(kCommUnknownStatus);
    QTest::newRow("F8") << 0xF8 << int(kCommStatusF8);
    QTest::newRow("F9") << 0xF9 << int(kCommStatusF9);
    QTest::newRow("FA") << 0xFA << int(kCommStatusFA);
    QTest::newRow("FB") << 0xFB << int(kCommStatusFB);
    QTest::newRow("FC") << 0xFC << int(kCommStatusFC);
    // FD and FE share their codes with failures the host finds by itself, a malformed response and
    // silence. A caller cannot tell from the code which side noticed the problem.
    QTest::newRow("FD") << 0xFD << int(kCommBadResponse);
    QTest::newRow("FE") << 0xFE << int(kCommTimeout);
    QTest::newRow("FF") << 0xFF << int(kCommModuleError);
}

void TestCommProtocol::translateResponseCode()
{
    QFETCH(int, status);
    QFETCH(int, code);
    QCOMPARE(CCommProtocol::TranslateResponseCode(static_cast<unsigned char>(status)), code);
}

void TestCommProtocol::readResponse_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("header");  // checked on success
    QTest::addColumn<int>("left");  // input bytes left unread

    QTest::newRow("done") << H("C8 00 04 00") << 0 << H("C8 00 04 00") << 0;
    // ReadResponse takes the four header bytes and no more. The length 6 tells the caller that two
    // payload bytes are waiting.
    QTest::newRow("done, payload left for the caller") << H("C8 00 06 00 01 02") << 0 << H("C8 00 06 00") << 2;
    QTest::newRow("silence") << QByteArray() << int(kCommTimeout) << QByteArray() << 0;
    QTest::newRow("short header") << H("C8 00 04") << int(kCommTimeout) << QByteArray() << 0;
    // The code FF marks a module error whatever the status says. With status 0, a check of the
    // status alone would take this for success.
    QTest::newRow("FF with status 0") << H("FF 00 04 00 12 34") << int(kCommModuleError) << QByteArray() << 0;
    QTest::newRow("wrong code") << H("C9 00 04 00 55") << int(kCommWrongResponse) << QByteArray() << 0;
    QTest::newRow("status 01") << H("C8 00 04 01") << int(kCommUnknownStatus) << QByteArray() << 0;
    QTest::newRow("status 03") << H("C8 00 04 03") << int(kCommUnknownStatus) << QByteArray() << 0;
    QTest::newRow("status F8") << H("C8 00 04 F8") << int(kCommStatusF8) << QByteArray() << 0;
    QTest::newRow("status F9") << H("C8 00 04 F9") << int(kCommStatusF9) << QByteArray() << 0;
    QTest::newRow("status FA") << H("C8 00 04 FA") << int(kCommStatusFA) << QByteArray() << 0;
    QTest::newRow("status FB") << H("C8 00 04 FB") << int(kCommStatusFB) << QByteArray() << 0;
    QTest::newRow("status FC") << H("C8 00 04 FC") << int(kCommStatusFC) << QByteArray() << 0;
    QTest::newRow("status FD") << H("C8 00 04 FD") << int(kCommBadResponse) << QByteArray() << 0;
    QTest::newRow("status FE") << H("C8 00 04 FE") << int(kCommTimeout) << QByteArray() << 0;
    QTest::newRow("status FF") << H("C8 00 04 FF 99") << int(kCommModuleError) << QByteArray() << 0;
    QTest::newRow("not-done-yet then done") << H("C8 00 04 02 C8 00 04 00") << 0 << H("C8 00 04 00") << 0;
    // The busy header states 7 bytes, so 7 - 4 = 3 payload bytes must be skipped to reach the next
    // header. The one byte left over belongs to the final response.
    QTest::newRow("not-done-yet payload dropped")
            << H("C8 00 07 02 AA BB CC  C8 00 05 00 11") << 0 << H("C8 00 05 00") << 1;
    // A length of 0x130 leaves 300 bytes to skip. They all equal the expected response code, so
    // stopping too early would find what looks like the start of a header.
    QTest::newRow("not-done-yet payload larger than one scratch read")
            << (H("C8 01 30 02") + QByteArray(0x130 - 4, '\xC8') + H("C8 00 04 00")) << 0 << H("C8 00 04 00") << 0;
    // A length below 4 would make the payload size negative, or huge as an unsigned number. It is
    // refused, and the good response behind it is dropped with the rest.
    QTest::newRow("not-done-yet length below header")
            << H("C8 00 03 02 C8 00 04 00") << int(kCommBadResponse) << QByteArray() << 0;
    QTest::newRow("not-done-yet length zero")
            << H("C8 00 00 02 C8 00 04 00") << int(kCommBadResponse) << QByteArray() << 0;
    QTest::newRow("not-done-yet then silence") << H("C8 00 04 02") << int(kCommTimeout) << QByteArray() << 0;
    QTest::newRow("not-done-yet then failure")
            << H("C8 00 04 02 C8 00 04 FC") << int(kCommStatusFC) << QByteArray() << 0;
}

void TestCommProtocol::readResponse()
{
    QFETCH(QByteArray, input);
    QFETCH(int, result);
    QFETCH(QByteArray, header);
    QFETCH(int, left);

    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    // The bytes are there without a request, as ReadResponse is called on its own here and must
    // not send anything.
    line.Inject(input);
    unsigned char got[4] = {0, 0, 0, 0};
    QCOMPARE(protocol.ReadResponse(got, CCommProtocol::kRspSendData), result);
    QCOMPARE(line.PendingInput(), left);
    // Success leaves the input alone; every failure discards it.
    QCOMPARE(line.FlushCount(), result == 0 ? 0 : 1);
    // The header is compared on success alone; the failing rows have no expected header.
    if (result == 0)
        QCOMPARE(QByteArray(reinterpret_cast<char*>(got), 4), header);
    QCOMPARE(line.Sent(), QByteArray());
}

// Each busy answer adds 2 to the not-done-yet count, which is part of both the progress made and
// the total. Starting from 200 expected, the first report is 2 / 202 and the twentieth 40 / 240,
// so the bar keeps moving without reaching the end.
void TestCommProtocol::readResponseCreditsNotDoneYet()
{
    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    protocol.SetProgressCounts(0, 0, 200);
    QByteArray input;
    for (int i = 0; i < 20; ++i)
        input += H("C5 00 04 02");
    line.Inject(input + H("C5 00 06 00 01 00"));
    unsigned char header[4];
    QCOMPARE(protocol.ReadResponse(header, CCommProtocol::kRspSafeBootFirmwareUpdate), 0);
    QCOMPARE(protocol.NotDoneYetCount(), 40u);
    QCOMPARE(progress.values.size(), 20);
    QCOMPARE(progress.values.first(), 2.0f / 202.0f);
    QCOMPARE(progress.values.last(), 40.0f / 240.0f);
}

void TestCommProtocol::readResponseGivesUpOnEndlessBusy()
{
    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    // With a limit of 0 the wait ends at once and the test needs no real time.
    protocol.SetBusyWaitLimit(0);
    line.Inject(H("C8 00 04 02 C8 00 04 02 C8 00 04 00"));
    unsigned char header[4];
    QCOMPARE(protocol.ReadResponse(header, CCommProtocol::kRspSendData), int(kCommTimeout));
    // The done response at the end of the input is discarded too; once the wait is given up, a
    // later success does not count.
    QCOMPARE(line.PendingInput(), 0);
    QCOMPARE(line.FlushCount(), 1);
    // The normal limit has to leave a slow module at least 10 * 60 * 1000 = 600000 ms, which is
    // ten minutes.
    QVERIFY(CCommProtocol::kBusyWaitLimitMs >= 10 * 60 * 1000);
}

void TestCommProtocol::sendDataFrames_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<QByteArrayList>("frames");

    // Without data there is no block, but the end-of-transfer frame that sendDataFrames expects is
    // still sent.
    QTest::newRow("0 bytes: no block") << 0 << 4 << QByteArrayList();
    QTest::newRow("fewer than B") << 3 << 4 << QByteArrayList{H("88 00 08 00 03 00 01 02")};
    QTest::newRow("exactly B") << 4 << 4 << QByteArrayList{H("88 00 09 00 04 00 01 02 03")};
    // Five bytes in blocks of 4 become a full block and a rest of 1, whose frame states its own
    // length (6) and count (1).
    QTest::newRow("B + 1") << 5 << 4 << QByteArrayList{H("88 00 09 00 04 00 01 02 03"), H("88 00 06 00 01 04")};
    QTest::newRow("3 blocks of 1") << 3 << 1
                                   << QByteArrayList{H("88 00 06 00 01 00"), H("88 00 06 00 01 01"),
                                                     H("88 00 06 00 01 02")};
    // 256 data bytes make a frame of 261, or 01 05, so the high bytes of both numbers are used.
    // The second block carries the other 44 bytes.
    QTest::newRow("block length above 255")
            << 300 << 256 << QByteArrayList{DataBlock(Pattern(256)), DataBlock(Pattern(300).mid(256))};
}

void TestCommProtocol::sendDataFrames()
{
    QFETCH(int, count);
    QFETCH(int, blockSize);
    QFETCH(QByteArrayList, frames);

    const QByteArray data = Pattern(count);
    // The buffer and the stream version of SendData must put the same bytes on the line and count
    // the same progress.
    for (const bool fromStream : {false, true}) {
        ScriptedSerialIF line;
        ProgressRecorder progress;
        CCommProtocol protocol(line, progress);
        // The expected total equals the number of blocks, so the last acknowledged block brings
        // the fraction to exactly 1.
        protocol.SetProgressCounts(0, 0, static_cast<unsigned int>(frames.size()));
        for (const QByteArray& frame : frames)
            line.Expect(frame, kAckBlock);
        line.Expect(H("8A 00 03"), kAckComplete);

        int result;
        if (fromStream) {
            // The size is passed along because the pattern starts with a zero byte, where a string
            // built from the pointer alone would end.
            std::istringstream stream(std::string(data.constData(), static_cast<size_t>(data.size())));
            result =
                    protocol.SendData(stream, static_cast<unsigned int>(count), static_cast<unsigned short>(blockSize));
        } else {
            result = protocol.SendData(reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned int>(count), static_cast<unsigned short>(blockSize));
        }
        QCOMPARE(result, 0);
        SCRIPT_VERIFY(line);
        // One flush at the start of the transfer and none between blocks.
        QCOMPARE(line.FlushCount(), 1);
        QCOMPARE(protocol.RegularCount(), static_cast<unsigned int>(frames.size()));
        QCOMPARE(progress.values.size(), frames.size());
        // A transfer without blocks reports no progress, and last() must not be called on an empty
        // list.
        if (!frames.isEmpty())
            QCOMPARE(progress.values.last(), 1.0f);
    }
}

void TestCommProtocol::sendDataClampsHugeBlockSize()
{
    // A block of 65535 data bytes cannot state its frame length in 16 bits.
    const int count = 65531;
    const QByteArray data = Pattern(count);
    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    // The requested block size of 65535 is cut to 65530, which makes the frame 65535 bytes long.
    // The one byte that remains goes in a second block.
    line.Expect(DataBlock(data.left(65530)), kAckBlock);
    line.Expect(DataBlock(data.mid(65530)), kAckBlock);
    line.Expect(H("8A 00 03"), kAckComplete);
    QCOMPARE(protocol.SendData(reinterpret_cast<const unsigned char*>(data.constData()), count, 65535), 0);
    SCRIPT_VERIFY(line);
    // Spelled out by hand so as not to depend on DataBlock: total FF FF, count FF FA, then the
    // first data bytes 00 01.
    QVERIFY(line.Sent().startsWith(H("88 FF FF FF FA 00 01")));
}

// Answers to the first block that must end the transfer. CA is a valid code in itself, but it
// answers the end of a transfer and not a block.
void TestCommProtocol::sendDataFailures_data()
{
    QTest::addColumn<QByteArray>("firstAck");
    QTest::addColumn<int>("result");

    QTest::newRow("silence") << QByteArray() << int(kCommTimeout);
    QTest::newRow("status FE") << H("C8 00 04 FE") << int(kCommTimeout);
    QTest::newRow("module error") << H("FF 00 04 00") << int(kCommModuleError);
    QTest::newRow("wrong code") << H("CA 00 04 00") << int(kCommWrongResponse);
    QTest::newRow("status F9") << H("C8 00 04 F9") << int(kCommStatusF9);
}

void TestCommProtocol::sendDataFailures()
{
    QFETCH(QByteArray, firstAck);
    QFETCH(int, result);

    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    // Nothing may follow a refused block: the script ends after it.
    line.Expect(H("88 00 09 00 04 00 01 02 03"), firstAck);
    const QByteArray data = Pattern(8);
    QCOMPARE(protocol.SendData(reinterpret_cast<const unsigned char*>(data.constData()), 8, 4), result);
    SCRIPT_VERIFY(line);
    // One flush at the start of SendData and one when the response fails.
    QCOMPARE(line.FlushCount(), 2);
    // A block counts as progress once it is acknowledged, not when it is sent.
    QCOMPARE(protocol.RegularCount(), 0u);

    ScriptedSerialIF none;
    CCommProtocol zeroBlock(none, progress);
    // With a block size of 0 no data could ever be moved, so the call is refused before a byte
    // goes out.
    QCOMPARE(zeroBlock.SendData(reinterpret_cast<const unsigned char*>(data.constData()), 8, 0), int(kCommNoBlockSize));
    QCOMPARE(none.Sent(), QByteArray());
}

void TestCommProtocol::sendDataStreamEndsEarly()
{
    // 6 bytes announced, 5 in the stream: the first block goes, the short one never does.
    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    line.Expect(H("88 00 09 00 04 00 01 02 03"), kAckBlock);
    // The length 5 is needed because the text starts with a zero byte.
    std::istringstream stream(std::string("\x00\x01\x02\x03\x04", 5));
    // The second block needs 6 - 4 = 2 bytes and the stream has one left. The script ends after
    // the first block, so neither an end-of-transfer nor an abort frame may follow the stream
    // error.
    QCOMPARE(protocol.SendData(stream, 6, 4), int(kCommStreamError));
    SCRIPT_VERIFY(line);

    ScriptedSerialIF empty;
    CCommProtocol protocol2(empty, progress);
    std::istringstream nothing;
    QCOMPARE(protocol2.SendData(nothing, 4, 4), int(kCommStreamError));
    // Data is read before the block is sent, so an empty stream leaves the line untouched.
    QCOMPARE(empty.Sent(), QByteArray());
}

void TestCommProtocol::sendDataAbort_data()
{
    QTest::addColumn<int>("afterBlocks");
    QTest::addColumn<QByteArray>("abortAck");

    QTest::newRow("before the first block") << 0 << H("D1 00 04 00");
    QTest::newRow("after the first block") << 1 << H("D1 00 04 00");
    // The abort is sent once and its own failure is not reported: the caller still gets
    // kCommAborted and not a timeout.
    QTest::newRow("abort itself unanswered") << 1 << QByteArray();
}

void TestCommProtocol::sendDataAbort()
{
    QFETCH(int, afterBlocks);
    QFETCH(QByteArray, abortAck);

    ProgressRecorder progress;
    CCommProtocol* protocolRef = nullptr;
    // The pointer is still null at this point. The line keeps a reference to it and sees the value
    // assigned after the protocol has been built.
    AbortingSerialIF line(protocolRef, afterBlocks);
    CCommProtocol protocol(line, progress);
    protocolRef = &protocol;
    // A request made before SendData is called has to hold, so the transfer must not clear it when
    // it starts. No data block is scripted in that case.
    if (afterBlocks == 0)
        protocol.RequestAbort();
    else
        line.Expect(H("88 00 09 00 04 00 01 02 03"), kAckBlock);
    line.Expect(H("91 00 03"), abortAck);

    const QByteArray data = Pattern(8);
    QCOMPARE(protocol.SendData(reinterpret_cast<const unsigned char*>(data.constData()), 8, 4), int(kCommAborted));
    SCRIPT_VERIFY(line);
    // The request is used up by the aborted transfer; if it stayed set, the next one would stop
    // before its first block.
    QVERIFY(!protocol.IsAbortRequested());
}

void TestCommProtocol::requestData_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<QByteArrayList>("exchanges");  // request, answer, request, answer ...

    QTest::newRow("nothing to receive") << 0 << 8 << QByteArrayList();
    // The host asks for the smaller of the block size and what is missing, here 4 and not 8. The
    // answer has a data count of its own behind the header, so 4 + 2 + 4 = 10 bytes.
    QTest::newRow("one answer") << 4 << 8 << QByteArrayList{H("89 00 05 00 04"), H("C9 00 0A 00 00 04 00 01 02 03")};
    QTest::newRow("blocks of B") << 5 << 4
                                 << QByteArrayList{H("89 00 05 00 04"), H("C9 00 0A 00 00 04 00 01 02 03"),
                                                   H("89 00 05 00 01"), H("C9 00 07 00 00 01 04")};
    // The next request follows from what arrived, not from what was asked for: 6 - 3 = 3.
    QTest::newRow("module sends fewer, host asks for the rest")
            << 6 << 8
            << QByteArrayList{H("89 00 05 00 06"), H("C9 00 09 00 00 03 00 01 02"), H("89 00 05 00 03"),
                              H("C9 00 09 00 00 03 03 04 05")};
    // Four bytes come for a request of 2. They are taken because 6 are still missing, and the next
    // request asks for the remaining 2.
    QTest::newRow("more than asked but not more than remains")
            << 6 << 2
            << QByteArrayList{H("89 00 05 00 02"), H("C9 00 0A 00 00 04 00 01 02 03"), H("89 00 05 00 02"),
                              H("C9 00 08 00 00 02 04 05")};
    // An answer with a count of 0 is no failure; the same request is sent again.
    QTest::newRow("empty answer then data") << 2 << 8
                                            << QByteArrayList{H("89 00 05 00 02"), H("C9 00 06 00 00 00"),
                                                              H("89 00 05 00 02"), H("C9 00 08 00 00 02 00 01")};
    // A busy answer does not lead to a new request: both headers belong to the one request for 2
    // bytes.
    QTest::newRow("not-done-yet before the data")
            << 2 << 8 << QByteArrayList{H("89 00 05 00 02"), H("C9 00 04 02 C9 00 08 00 00 02 00 01")};
}

void TestCommProtocol::requestData()
{
    QFETCH(int, count);
    QFETCH(int, blockSize);
    QFETCH(QByteArrayList, exchanges);

    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    // Takes the list in pairs of request and answer; an empty list leaves just the end-of-transfer
    // exchange.
    for (int i = 0; i + 1 < exchanges.size(); i += 2)
        line.Expect(exchanges.at(i), exchanges.at(i + 1));
    line.Expect(H("8A 00 03"), kAckComplete);

    // One byte longer than the data, filled with a value the received data does not contain, to
    // catch a write past the end.
    QByteArray buffer(count + 1, '\x5A');
    QCOMPARE(protocol.RequestData(reinterpret_cast<unsigned char*>(buffer.data()), count,
                                  static_cast<unsigned short>(blockSize)),
             0);
    SCRIPT_VERIFY(line);
    QCOMPARE(buffer.left(count), Pattern(count));
    QCOMPARE(buffer.at(count), '\x5A');  // nothing written past the count
    QCOMPARE(line.FlushCount(), 1);
    // Receiving does not advance the regular count, unlike sending, where each acknowledged block
    // does.
    QCOMPARE(protocol.RegularCount(), 0u);
}

void TestCommProtocol::requestDataFailures_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");

    // Five bytes are announced for a buffer of four. The count has to be checked before the data
    // is stored, or the last byte would land outside the buffer.
    QTest::newRow("more than remains") << H("C9 00 0B 00 00 05 00 01 02 03 04 EE") << int(kCommTooMuchData);
    // One of the two count bytes is missing, so the size of the data is unknown and the read ends
    // as a timeout.
    QTest::newRow("count field short") << H("C9 00 06 00 00") << int(kCommTimeout);
    QTest::newRow("payload short") << H("C9 00 0A 00 00 04 00 01") << int(kCommTimeout);
    QTest::newRow("silence") << QByteArray() << int(kCommTimeout);
    QTest::newRow("module error") << H("FF 00 04 00 EE") << int(kCommModuleError);
    QTest::newRow("status FA") << H("C9 00 04 FA EE") << int(kCommStatusFA);
}

void TestCommProtocol::requestDataFailures()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);

    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    line.Expect(H("89 00 05 00 04"), answer);  // any bytes left over must be discarded
    unsigned char buffer[4];
    QCOMPARE(protocol.RequestData(buffer, 4, 8), result);
    SCRIPT_VERIFY(line);
    QCOMPARE(line.PendingInput(), 0);
    // One flush before the first request and one for the failure, so nothing of the broken answer
    // reaches the next command.
    QCOMPARE(line.FlushCount(), 2);
}

// Sets the exact limit on answers without data: 99 are tolerated and the 100th gives a timeout.
// Without a limit, a module that keeps answering with a count of 0 would hold the host in the loop
// for good.
void TestCommProtocol::requestDataGivesUpOnEmptyAnswers_data()
{
    QTest::addColumn<int>("emptyAnswers");
    QTest::addColumn<int>("result");
    QTest::newRow("99 empty answers are ridden out") << 99 << 0;
    QTest::newRow("the 100th ends the transfer") << 100 << int(kCommTimeout);
}

void TestCommProtocol::requestDataGivesUpOnEmptyAnswers()
{
    QFETCH(int, emptyAnswers);
    QFETCH(int, result);

    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    for (int i = 0; i < emptyAnswers; ++i)
        line.Expect(H("89 00 05 00 01"), H("C9 00 06 00 00 00"));
    // In the failing case the script ends with the 100th answer, so another request or an
    // end-of-transfer frame would break it.
    if (result == 0) {
        line.Expect(H("89 00 05 00 01"), H("C9 00 07 00 00 01 00"));
        line.Expect(H("8A 00 03"), kAckComplete);
    }
    unsigned char buffer[1];
    QCOMPARE(protocol.RequestData(buffer, 1, 8), result);
    SCRIPT_VERIFY(line);
}

void TestCommProtocol::transferCompleteKeepsInput()
{
    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    // The extra byte behind the acknowledgement must stay readable, so TransferComplete may flush
    // neither before sending nor after success.
    line.Expect(H("8A 00 03"), kAckComplete + H("01"));
    QCOMPARE(protocol.TransferComplete(), 0);
    SCRIPT_VERIFY(line);
    QCOMPARE(line.FlushCount(), 0);
    QCOMPARE(line.PendingInput(), 1);

    ScriptedSerialIF refused;
    CCommProtocol protocol2(refused, progress);
    // The same extra byte after a refusal is discarded, as with other failed responses.
    refused.Expect(H("8A 00 03"), H("CA 00 04 FB 01"));
    QCOMPARE(protocol2.TransferComplete(), int(kCommStatusFB));
    QCOMPARE(refused.FlushCount(), 1);
    QCOMPARE(refused.PendingInput(), 0);
}

void TestCommProtocol::sendAbortDiscardsStaleInput()
{
    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    // Unless it is flushed before the abort is sent, this C8 would be read as the answer to 91 and
    // fail as a wrong response code.
    line.Inject(H("C8 00 04 00"));  // a late answer from the transfer being abandoned
    line.Expect(H("91 00 03"), H("D1 00 04 00"));
    QCOMPARE(protocol.SendAbort(), 0);
    SCRIPT_VERIFY(line);
}

// A regular step adds 1 to the progress made. A busy step adds 2 to the progress and to the total,
// since the not-done-yet count is part of both. With 2 busy, 1 regular and 4 expected, a regular
// step gives (2 + 2) / (2 + 4); from 2, 2 and 4, a busy step gives (4 + 2) / (4 + 4).
void TestCommProtocol::progressFraction_data()
{
    QTest::addColumn<unsigned int>("notDoneYet");
    QTest::addColumn<unsigned int>("regular");
    QTest::addColumn<unsigned int>("expected");
    QTest::addColumn<bool>("busy");  // advance the not-done-yet count, else the regular one
    QTest::addColumn<float>("fraction");

    QTest::newRow("first block of 4") << 0u << 0u << 4u << false << 0.25f;
    QTest::newRow("last block of 4") << 0u << 3u << 4u << false << 1.0f;
    QTest::newRow("busy before transfer") << 0u << 0u << 200u << true << 2.0f / 202.0f;
    QTest::newRow("busy credit with blocks") << 2u << 1u << 4u << false << 4.0f / 6.0f;
    QTest::newRow("busy while transferring") << 2u << 2u << 4u << true << 6.0f / 8.0f;
    QTest::newRow("application ends below 1") << 0u << 19u << 21u << false << 20.0f / 21.0f;
    // The total is 0 here, so the division has to be avoided and the report is 0.
    QTest::newRow("nothing expected") << 0u << 0u << 0u << false << 0.0f;
}

void TestCommProtocol::progressFraction()
{
    QFETCH(unsigned int, notDoneYet);
    QFETCH(unsigned int, regular);
    QFETCH(unsigned int, expected);
    QFETCH(bool, busy);
    QFETCH(float, fraction);

    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    protocol.SetProgressCounts(notDoneYet, regular, expected);
    if (busy)
        protocol.AdvanceNotDoneYetCount();
    else
        protocol.AdvanceRegularCount();
    // One report comes from the step itself, so SetProgressCounts must not report anything when it
    // sets the counts.
    QCOMPARE(progress.values.size(), 1);
    QCOMPARE(progress.values.first(), fraction);
}

// Runs the tests without an application object, which they can do without as nothing here waits on
// an event loop.
QTEST_APPLESS_MAIN(TestCommProtocol)
#include "tst_comm_protocol.moc"
