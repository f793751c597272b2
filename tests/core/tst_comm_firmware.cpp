/*
 * Tests the four firmware downloads of CCommProtocol, for safe-boot, application, FPGA and lookup
 * table, over a scripted serial line. A download sends a set-up frame, reads replies until one
 * carries a block size, sends the image from a stream in acknowledged blocks and closes with an 8A
 * exchange. Helpers build the image and the matching script, so a test mainly chooses size, block
 * size and number of not-done-yet replies. The rig also records the reported progress, whose
 * fractions are checked for exact values or for staying between 0 and 1.
 */
#include <algorithm>
#include <sstream>
#include <string>

#include <QtTest>

#include "cmd_engine_fixture.h"

namespace {
// Because 7 and 256 share no factor, the values repeat only after 256 bytes, so a block cut at a
// wrong offset is usually noticed.
std::string Image(unsigned int size)
{
    std::string bytes(size, '\0');
    for (unsigned int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7) & 0xFF);
    return bytes;
}

// Copies the range; from + count must not exceed the image size.
QByteArray Slice(const std::string& image, unsigned int from, unsigned int count)
{
    return QByteArray(image.data() + from, static_cast<int>(count));
}

QByteArray Repeat(const char* hex, int times)
{
    QByteArray bytes;
    for (int i = 0; i < times; ++i)
        bytes += H(hex);
    return bytes;
}

// Expects the whole image in blocks of blockSize, each acknowledged, then the closing handshake.
void ExpectBlocks(ScriptedSerialIF& line, const std::string& image, unsigned int blockSize)
{
    for (unsigned int at = 0; at < image.size(); at += blockSize) {
        // The last block may be shorter: 1000 bytes in blocks of 256 end with one of 232.
        const unsigned int n = qMin<unsigned int>(blockSize, static_cast<unsigned int>(image.size()) - at);
        QByteArray frame = H("88");
        // The frame length covers 5 header bytes plus the data, so 256 bytes give 0x0105. Blocks
        // of up to 65530 bytes fit, as 65530 + 5 = 65535 is the most that two bytes can express.
        frame.append(char((n + 5) >> 8)).append(char((n + 5) & 0xFF));
        frame.append(char(n >> 8)).append(char(n & 0xFF));
        line.Expect(frame + Slice(image, at, n), H("C8 00 04 00"));
    }
    line.Expect(H("8A 00 03"), H("CA 00 04 00"));
}

// Set-up for interface 1 with device and address 0. The size follows in four bytes, high byte
// first, so 1000 becomes 00 00 03 E8.
QByteArray FpgaSetUp(unsigned int size)
{
    QByteArray frame = H("87 00 0D 01 00 00 00 00 00");
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(char((size >> shift) & 0xFF));
    return frame;
}

QByteArray BlockSizeReply(unsigned int blockSize)
{
    return H("C7 00 06 00") + QByteArray(1, char(blockSize >> 8)) + QByteArray(1, char(blockSize & 0xFF));
}

bool AllWithinOne(const QList<float>& values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return v >= 0.0f && v <= 1.0f; });
}

// Writes expected values as done over total: {1, 4} gives 0.25.
QList<float> Fractions(std::initializer_list<std::pair<unsigned, unsigned>> pairs)
{
    QList<float> values;
    for (const auto& p : pairs)
        values << static_cast<float>(p.first) / static_cast<float>(p.second);
    return values;
}
}  // namespace

class TestCommFirmware : public QObject
{
    Q_OBJECT

private slots:
    void fpgaProgressThroughPreparationAndTransfer();
    void applicationProgressLeavesRoomAtTheEnd();
    void setUpFrames_data();
    void setUpFrames();
    void setUpFailures_data();
    void setUpFailures();
    void imageShorterThanAnnounced();
    void countsStartAfreshEachDownload();
    void progressStaysWithinOne_data();
    void progressStaysWithinOne();
    void rescaleOfAHugeImageStaysInRange();
};

// 20 not-done-yet answers, then block size 256 for 1000 bytes: the fraction creeps to 40/240,
// drops to 0 when the credit is rescaled to 4 blocks (0.8 truncated), then rises by quarters.
void TestCommFirmware::fpgaProgressThroughPreparationAndTransfer()
{
    ProtocolRig rig;
    const std::string image = Image(1000);
    // All 21 replies answer one set-up frame, so the host has to keep reading on a not-done-yet
    // status (02) without sending the set-up again.
    rig.line.Expect(H("87 00 0D 01 02 00 00 10 00 00 00 03 E8"), Repeat("C7 00 04 02", 20) + H("C7 00 06 00 01 00"));
    ExpectBlocks(rig.line, image, 256);

    std::istringstream stream(image);
    QCOMPARE(rig.protocol.FPGAFirmwareUpdate(1, 2, 0x1000, stream, 1000), int(kCommOk));
    SCRIPT_VERIFY(rig.line);

    QList<float> expected{0.0f};
    // A not-done-yet reply adds 2 units to both parts of the fraction: the first gives 2/202, the
    // twentieth 40/240.
    for (unsigned n = 2; n <= 40; n += 2)
        expected << static_cast<float>(n) / static_cast<float>(n + 200);
    // The rescaling itself reports nothing; the value after 40/240 is already that of the first
    // acknowledged block, 1/4.
    expected << Fractions({{1, 4}, {2, 4}, {3, 4}, {4, 4}});
    QCOMPARE(rig.progress.values, expected);
}

// 2000 bytes in blocks of 100 are 20 blocks, counted as 21; with 10 not-done-yet answers the
// credit of 20/220 becomes 21 * 20 / 200 = 2.1, truncated to 2, and the bar ends at 22/23.
void TestCommFirmware::applicationProgressLeavesRoomAtTheEnd()
{
    ProtocolRig rig;
    const std::string image = Image(2000);
    // The application set-up has only two bytes for the size: 2000 is 07 D0.
    rig.line.Expect(H("86 00 05 07 D0"), Repeat("C6 00 04 02", 10) + H("C6 00 06 00 00 64"));
    ExpectBlocks(rig.line, image, 100);

    std::istringstream stream(image);
    QCOMPARE(rig.protocol.CNCAppFirmwareUpdate(stream, 2000), int(kCommOk));
    SCRIPT_VERIFY(rig.line);

    // One value at the start, one for each of the 10 not-done-yet replies and one for each of the
    // 20 blocks.
    QCOMPARE(rig.progress.values.size(), 1 + 10 + 20);
    QCOMPARE(rig.progress.values.at(10), 20.0f / 220.0f);
    // The first block adds 1 to the credit of 2, over a total of 21 + 2 = 23.
    QCOMPARE(rig.progress.values.at(11), 3.0f / 23.0f);
    QCOMPARE(rig.progress.values.last(), 22.0f / 23.0f);
}

void TestCommFirmware::setUpFrames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");
    // Safe-boot and application frames carry nothing but a two-byte size, while the FPGA frame
    // adds interface, device, address and a four-byte size.
    QTest::newRow("safe-boot") << 0 << H("85 00 05 00 0A") << H("C5 00 06 00 00 40");
    QTest::newRow("application") << 1 << H("86 00 05 00 0A") << H("C6 00 06 00 00 40");
    QTest::newRow("fpga") << 2 << H("87 00 0D 03 04 01 02 03 04 00 00 00 0A") << H("C7 00 06 00 00 40");
    // Start address before the size and the register address last, unlike the arguments.
    QTest::newRow("lookup table") << 3 << H("A1 00 12 01 05 06 00 03 00 00 00 00 00 0A 00 00 00 40")
                                  << H("E1 00 06 00 00 40");
}

void TestCommFirmware::setUpFrames()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    ProtocolRig rig;
    const std::string image = Image(10);
    // The FPGA and table downloads discard stale input before the set-up.
    if (kind >= 2)
        rig.line.Inject(H("C7 00 06 00 00 01"));
    rig.line.Expect(frame, reply);
    // Ten bytes fit into one block of 0x40, so each kind sends a single data frame.
    ExpectBlocks(rig.line, image, 0x40);

    std::istringstream stream(image);
    int result = -99;
    switch (kind) {
    case 0:
        result = rig.protocol.SafeBootFirmwareUpdate(stream, 10);
        break;
    case 1:
        result = rig.protocol.CNCAppFirmwareUpdate(stream, 10);
        break;
    case 2:
        result = rig.protocol.FPGAFirmwareUpdate(3, 4, 0x01020304, stream, 10);
        break;
    case 3:
        result = rig.protocol.LUTFirmwareUpdate(1, 5, 6, 0x40, 0x00030000, stream, 10);
        break;
    }
    QCOMPARE(result, int(kCommOk));
    SCRIPT_VERIFY(rig.line);
    // The application download reaches 1 here too, since its 10 bytes do not fill a block; only
    // the exact multiple in the test above ends short of it.
    QCOMPARE(rig.progress.values.last(), 1.0f);
}

void TestCommFirmware::setUpFailures_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    // Length 5 leaves no room for a two-byte block size, so the reply is refused as malformed
    // instead of being waited on.
    QTest::newRow("length 5") << H("C7 00 05 00 00") << int(kCommBadResponse);
    QTest::newRow("block size 0") << H("C7 00 06 00 00 00") << int(kCommNoBlockSize);
    // The declared length is right but the last byte is missing, so this ends in a timeout, as
    // does complete silence.
    QTest::newRow("short block size") << H("C7 00 06 00 01") << int(kCommTimeout);
    QTest::newRow("status F8") << H("C7 00 04 F8") << int(kCommStatusF8);
    QTest::newRow("silence") << QByteArray() << int(kCommTimeout);
}

void TestCommFirmware::setUpFailures()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    ProtocolRig rig;
    rig.line.Expect(H("87 00 0D 01 00 00 00 00 00 00 00 00 0A"), reply);

    std::istringstream stream(Image(10));
    QCOMPARE(rig.protocol.FPGAFirmwareUpdate(1, 0, 0, stream, 10), result);
    // No data frame is scripted, so each of these failures must end the download before any of the
    // image is sent.
    SCRIPT_VERIFY(rig.line);
    QCOMPARE(rig.line.PendingInput(), 0);
}

void TestCommFirmware::imageShorterThanAnnounced()
{
    ProtocolRig rig;
    const std::string image = Image(150);
    // Announces 200 bytes (C8) although the stream holds 150; the module allows blocks of 100
    // (64).
    rig.line.Expect(H("87 00 0D 01 00 00 00 00 00 00 00 00 C8"), H("C7 00 06 00 00 64"));
    // Only the first block goes out. The second finds 50 of its 100 bytes, and neither this
    // remainder nor the closing 8A may be sent.
    rig.line.Expect(H("88 00 69 00 64") + Slice(image, 0, 100), H("C8 00 04 00"));

    std::istringstream stream(image);
    QCOMPARE(rig.protocol.FPGAFirmwareUpdate(1, 0, 0, stream, 200), int(kCommStreamError));
    SCRIPT_VERIFY(rig.line);
}

void TestCommFirmware::countsStartAfreshEachDownload()
{
    ProtocolRig rig;
    const std::string image = Image(4);
    // The first download leaves both not-done-yet replies and finished blocks behind in the
    // counters.
    rig.line.Expect(H("85 00 05 00 04"), Repeat("C5 00 04 02", 3) + H("C5 00 06 00 00 02"));
    ExpectBlocks(rig.line, image, 2);
    rig.line.Expect(H("85 00 05 00 04"), H("C5 00 06 00 00 04"));
    ExpectBlocks(rig.line, image, 4);

    std::istringstream first(image), second(image);
    QCOMPARE(rig.protocol.SafeBootFirmwareUpdate(first, 4), int(kCommOk));
    // Drops the values of the first run, so the final comparison sees the second alone: 0 at the
    // start and 1 after its single block.
    rig.progress.values.clear();
    QCOMPARE(rig.protocol.SafeBootFirmwareUpdate(second, 4), int(kCommOk));
    SCRIPT_VERIFY(rig.line);
    QCOMPARE(rig.progress.values, QList<float>({0.0f, 1.0f}));
}

// The bulk send caps blocks at 65530 bytes; the expected count has to use the same size, or a
// module announcing more runs the fraction past 1.
void TestCommFirmware::progressStaysWithinOne_data()
{
    QTest::addColumn<unsigned int>("size");
    QTest::addColumn<unsigned int>("announced");
    QTest::addColumn<unsigned int>("sent");
    QTest::addColumn<int>("notDoneYet");
    // 131070 is 2 x 65535 but needs three blocks at 65530 (65530 + 65530 + 10). Counting with the
    // announced size would expect 2 and end at 3/2.
    QTest::newRow("announced 65535") << 131070u << 65535u << 65530u << 3;
    QTest::newRow("announced 1") << 7u << 1u << 1u << 3;
    // However many not-done-yet replies arrive, n / (n + 200) stays below 1 during the
    // preparation.
    QTest::newRow("long preparation") << 10u << 1u << 1u << 5000;
}

void TestCommFirmware::progressStaysWithinOne()
{
    QFETCH(unsigned int, size);
    QFETCH(unsigned int, announced);
    QFETCH(unsigned int, sent);
    QFETCH(int, notDoneYet);
    ProtocolRig rig;
    const std::string image = Image(size);
    // The reply carries the announced size while the data frames below are scripted with the size
    // really sent; the two differ only in the first row.
    rig.line.Expect(FpgaSetUp(size), Repeat("C7 00 04 02", notDoneYet) + BlockSizeReply(announced));
    ExpectBlocks(rig.line, image, sent);

    std::istringstream stream(image);
    QCOMPARE(rig.protocol.FPGAFirmwareUpdate(1, 0, 0, stream, size), int(kCommOk));
    SCRIPT_VERIFY(rig.line);
    QVERIFY(AllWithinOne(rig.progress.values));
    QCOMPARE(rig.progress.values.last(), 1.0f);
}

// 400 not-done-yet answers ahead of 2^32 - 1 one-byte blocks: the rescaled credit is twice
// what 32 bits hold. The module stops answering after the first block.
void TestCommFirmware::rescaleOfAHugeImageStaysInRange()
{
    ProtocolRig rig;
    const unsigned int size = 0xFFFFFFFFu;
    // Two bytes stand in for the 4 GB image, which is enough because the transfer ends while the
    // second block awaits its answer.
    const std::string head = Image(2);
    rig.line.Expect(FpgaSetUp(size), Repeat("C7 00 04 02", 400) + BlockSizeReply(1));
    rig.line.Expect(H("88 00 06 00 01") + Slice(head, 0, 1), H("C8 00 04 00"));
    rig.line.Expect(H("88 00 06 00 01") + Slice(head, 1, 1), QByteArray());

    std::istringstream stream(head);
    QCOMPARE(rig.protocol.FPGAFirmwareUpdate(1, 0, 0, stream, size), int(kCommTimeout));
    // The credit must stop at the limit instead of wrapping round to some small number.
    QCOMPARE(rig.protocol.NotDoneYetCount(), CCommProtocol::kMaxProgressUnits);
    QVERIFY(AllWithinOne(rig.progress.values));
    QVERIFY(rig.progress.values.last() > 0.0f);
}

// Needs no display, as only a QCoreApplication is created. The .moc include has to follow the
// class, whose Q_OBJECT code it supplies.
QTEST_GUILESS_MAIN(TestCommFirmware)
#include "tst_comm_firmware.moc"
