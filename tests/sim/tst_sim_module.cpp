// The simulated module against hand-written byte vectors of the protocol.
#include "sim_module.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// fromHex skips characters that are not hex digits, so a space in a vector is only for the reader:
// "00000100 02" gives the same five bytes as "0000010002". What counts is the number of digits,
// and the length field in a vector has to be kept in step with them by hand.
QByteArray X(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// A firmware image as the release data carries it: our 16-byte header, then the payload.
QByteArray Image(quint8 kind, quint8 type, quint8 fpga, quint8 table, quint8 major, quint8 minor, int payload)
{
    // Layout by offset: magic at 0-3, kind 4, type 5, fpga 6, table 7, version 8-9, payload length
    // big-endian at 10-13, two zeros at 14-15. The length leaves out the header, so an image is
    // payload + 16 bytes long, and callers that want a round total subtract 16 first, as in 1000 -
    // 16.
    QByteArray b("BRNL");
    b.append(char(kind)).append(char(type)).append(char(fpga)).append(char(table));
    b.append(char(major)).append(char(minor));
    b.append(char(payload >> 24)).append(char(payload >> 16)).append(char(payload >> 8)).append(char(payload));
    b.append(2, '\0');
    // Unsigned: the pattern of a 64 MiB image runs past what an int product holds.
    for (quint32 i = 0; i < quint32(payload); ++i)
        b.append(char((i * 37u + 11u) & 0xFFu));
    return b;
}

QByteArray Be16(int v)
{
    QByteArray b;
    // Keeps the low 16 bits of v, so a larger value is cut without a warning: 65536 would come out
    // as 00 00. Lengths passed in here must stay at or below 65535.
    b.append(char(v >> 8)).append(char(v & 0xFF));
    return b;
}

QByteArray Be32(quint32 v)
{
    // Splitting into halves first keeps each argument within what Be16 can hold: 0x30000 becomes
    // 0x0003 and 0x0000, hence 00 03 00 00.
    return Be16(int(v >> 16)) + Be16(int(v & 0xFFFF));
}

// Sends bytes as the host's bulk send does: data frames of at most the block size, each
// expected to be acknowledged; returns the number of acknowledged blocks.
int SendBlocks(SimModule& m, const QByteArray& data, int block)
{
    int acked = 0;
    for (int at = 0; at < data.size(); at += block) {
        const QByteArray chunk = data.mid(at, block);
        // The frame length counts the whole frame: 3 bytes of opcode and length, 2 of data count,
        // then the data. A 12-byte chunk gives 88 00 11 00 0c and the data, 0x11 being 17.
        const QByteArray answer = m.Receive(X("88") + Be16(chunk.size() + 5) + Be16(chunk.size()) + chunk);
        // Stops at the first block that is not plainly acknowledged, an empty answer included.
        // Tests with an armed fault rely on this: the returned count is then the zero-based index
        // of the block that met the fault.
        if (answer != X("c8000400"))
            break;
        ++acked;
    }
    return acked;
}

// Reads status registers of interface 1, device 0 with the immediate command.
QByteArray Peek(SimModule& m, int address, int count)
{
    // The frame is 10 bytes: 3 of header, interface 01, device 00, a 4-byte address and a 1-byte
    // count. The count goes through a char, so ask for 255 registers at most.
    const QByteArray r = m.Receive(X("9e000a0100") + Be32(quint32(address)) + QByteArray(1, char(count)));
    // A good answer has 5 bytes before the data: opcode de, the length, status 00 and the count
    // echoed. Anything else comes back as an empty array, so a refused read shows up as a mismatch
    // in the caller's comparison with its expected bytes.
    if (r.size() != 5 + count || r.left(5) != X("de") + Be16(5 + count) + X("00") + QByteArray(1, char(count)))
        return QByteArray();
    return r.mid(5);
}

}  // namespace

// Qt Test runs the private slots as test functions, in the order declared here. A slot named like
// another with _data added is not run as a test of its own: it fills the table, and the other slot
// runs once per row. Both names must change together.
class TestSimModule : public QObject
{
    Q_OBJECT

private slots:
    void identityReads_data();
    void identityReads();
    void identityWrites_data();
    void identityWrites();
    void badSpecs_data();
    void badSpecs();
    void moduleInfoThenBlockTransfer();
    void configurationAccess();
    void unknownCommandAnswered();
    void impossibleLengthRecovers_data();
    void impossibleLengthRecovers();
    void garbageNeverStallsTheLine();
    void applicationDownloadTakesEffectAtReset();
    void fpgaAndTableDownloads();
    void refusedDownloads_data();
    void refusedDownloads();
    void largestImage();
    void interruptedDownloadLogsWhatArrived();
    void faults_data();
    void faults();
    void busyHoldsTheCommand();
    void unplugAfterBlocks();
    void faultAtDownload_data();
    void faultAtDownload();
    void faultAtCommand_data();
    void faultAtCommand();
    void faultAtRestart_data();
    void faultAtRestart();
    void registers_data();
    void registers();
    void pokedRegistersKeepTheirValue();
    void stateSurvivesRestart();
    void controlAtRunTime();
};

void TestSimModule::identityReads_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");

    // An answer repeats the opcode plus 0x40, then a 2-byte length of the whole frame, a status
    // byte with 00 for success, and the data. Here 80 is answered with c0, length 5, status 00 and
    // the version 01.
    QTest::newRow("protocol version") << "kov3g" << X("800003") << X("c000050001");
    QTest::newRow("module info, factory") << "kov3g" << X("810003")
                                          << X("c1000900"
                                               "0100"
                                               "0100"
                                               "01");
    QTest::newRow("type kov3g") << "kov3g" << X("830003") << X("c300050001");
    QTest::newRow("type tolk") << "tolk" << X("830003") << X("c300050002");
    QTest::newRow("type kov3d") << "kov3d" << X("830003") << X("c300050003");
    QTest::newRow("release") << "kov3g" << X("950003") << X("d50006000100");
    // The serial field is 8 bytes wide, so the answer is 4 + 8 = 12 bytes, 0c. The name field has
    // the same width, and the shorter KOV-3D is filled up with two zero bytes.
    QTest::newRow("serial, repeated model") << "kov3g" << X("9b0003") << X("db000c00") + QByteArray("3G000001");
    QTest::newRow("name") << "kov3d" << X("970003") << X("d7000c00") + QByteArray("KOV-3D") + X("0000");
    QTest::newRow("board, factory") << "kov3d" << X("990003") << X("d9000d00") + QByteArray("KOV3D-100");
    // The board assembly field is 9 bytes wide: longer numbers are cut.
    QTest::newRow("board") << "kov3g,board=BA-100" << X("990003") << X("d9000d00") + QByteArray("BA-100") + X("000000");
    QTest::newRow("board cut") << "kov3g,board=BA-KOV3G-200" << X("990003") << X("d9000d00") + QByteArray("BA-KOV3G-");
    // The second data byte chooses the device: 01 exists on a kov3d and answers revision 1.0,
    // while 07 in the kov3g row below is refused with fd and no data.
    QTest::newRow("fpga 1 revision") << "kov3d" << X("84000701010030") << X("c40006000100");
    QTest::newRow("lut 1 revision") << "kov3d" << X("a2000a0100010003 0001") << X("e20006000100");
    QTest::newRow("fpga of no such device") << "kov3g" << X("84000701070030") << X("c40004fd");
    // A blank module still reports its boot version 1.0, but the application version reads ffff
    // and the state 00. The fields in the rows below read as ff bytes until something is written
    // to them.
    QTest::newRow("blank module info") << "blank" << X("810003")
                                       << X("c1000900"
                                            "0100"
                                            "ffff"
                                            "00");
    QTest::newRow("blank type") << "blank" << X("830003") << X("c3000500ff");
    QTest::newRow("blank serial") << "blank" << X("9b0003") << X("db000c00ffffffffffffffff");
    QTest::newRow("blank board") << "blank" << X("990003") << X("d9000d00ffffffffffffffffff");
    QTest::newRow("blank release") << "blank" << X("950003") << X("d5000600ffff");
    // Shows which options reach this answer: safeboot=0.9 gives 0009, app=2.3 gives 0203 and
    // modstate=5 the last byte. The release and type options are accepted in the same spec but do
    // not appear here.
    QTest::newRow("options") << "kov3g,release=1.1,safeboot=0.9,app=2.3,modstate=5,type=9" << X("810003")
                             << X("c1000900"
                                  "0009"
                                  "0203"
                                  "05");
    QTest::newRow("protocol option") << "tolk,protocol=2" << X("800003") << X("c000050002");
}

void TestSimModule::identityReads()
{
    QFETCH(QString, spec);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);
    SimModule m(spec);
    // Checked first so that a spec the module rejects fails with its own error text, not with a
    // puzzling byte difference.
    QVERIFY2(m.IsValid(), qPrintable(m.ErrorString()));
    QCOMPARE(m.Receive(command).toHex(' '), answer.toHex(' '));
}

void TestSimModule::identityWrites_data()
{
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("ack");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("answer");

    // Writes carry the full field width, so the sender does the padding: "AB" and six zeros make 8
    // data bytes, and with 3 of header the length is 0b. The read has to return the zeros as well.
    QTest::newRow("serial AB") << X("9c000b") + QByteArray("AB") + QByteArray(6, '\0') << X("dc000400") << X("9b0003")
                               << X("db000c00") + QByteArray("AB") + QByteArray(6, '\0');
    QTest::newRow("name") << X("98000b") + QByteArray("Studio 4") << X("d8000400") << X("970003")
                          << X("d7000c00") + QByteArray("Studio 4");
    QTest::newRow("board") << X("9a000c") + QByteArray("BA-3G-200") << X("da000400") << X("990003")
                           << X("d9000d00") + QByteArray("BA-3G-200");
    QTest::newRow("type") << X("9f000401") << X("df000400") << X("830003") << X("c300050001");
    QTest::newRow("release") << X("9600050102") << X("d6000400") << X("950003") << X("d50006000102");
}

void TestSimModule::identityWrites()
{
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, ack);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, answer);
    // Starting from blank makes the read meaningful: these fields begin as ff, so the expected
    // answer can only come from the write just before it.
    SimModule m(QStringLiteral("blank"));
    QCOMPARE(m.Receive(write).toHex(' '), ack.toHex(' '));
    QCOMPARE(m.Receive(read).toHex(' '), answer.toHex(' '));
}

void TestSimModule::badSpecs_data()
{
    QTest::addColumn<QString>("spec");
    QTest::newRow("unknown model") << "toaster";
    QTest::newRow("no value") << "kov3g,serial";
    QTest::newRow("block 0") << "kov3g,block=0";
    // A data frame is the block plus 5 bytes, and its length field has 16 bits. 65531 + 5 = 65536
    // no longer fits, which makes 65530 the largest block a frame could hold.
    QTest::newRow("block too large for a frame") << "kov3g,block=65531";
    QTest::newRow("version") << "kov3g,release=1";
    QTest::newRow("unknown key") << "kov3g,colour=blue";
    QTest::newRow("unknown fault") << "kov3g,fault=explode";
    // In a spec the parts of an armed fault are joined by colons, while Control takes them with
    // spaces, as in "fault at application:2 unplug".
    QTest::newRow("fault at an unknown point") << "kov3g,fault=at:flash:unplug";
    QTest::newRow("fault at a point that takes no block") << "kov3g,fault=at:header:3:unplug";
    QTest::newRow("unknown fault at a point") << "kov3g,fault=at:fpga:3:explode";
    // The word powercut is valid at other points, so this row is about the pairing: restart takes
    // unplug and silent, as faultAtRestart shows, but not a power cut.
    QTest::newRow("power cut at the restart") << "kov3g,fault=at:restart:powercut";
    QTest::newRow("link with a path") << "kov3g,link=../x";
    QTest::newRow("scenario value") << "tolk,input=1081i";
}

void TestSimModule::badSpecs()
{
    QFETCH(QString, spec);
    SimModule m(spec);
    // A bad spec does not throw or abort. The object is still made, and the caller has to ask
    // IsValid and take the reason from ErrorString.
    QVERIFY(!m.IsValid());
    QVERIFY(!m.ErrorString().isEmpty());
}

void TestSimModule::moduleInfoThenBlockTransfer()
{
    // A blank module has no configuration layout until a header is written, so the 82 command has
    // to come before the block transfer.
    SimModule m(QStringLiteral("blank,block=64"));
    // One FPGA (id 0, interface 1, device 0) with block 0 at 0x0010, 12 bytes.
    QCOMPARE(m.Receive(X("82000d01000101000000100 00c")), X("c2000400"));
    QCOMPARE(m.ConfigHeader(), X("01000101000000100 00c"));

    const QByteArray data = X("0102030405060708090a0b0c");
    // Opens a write of 12 bytes to block 0. The answer tells the host the largest data count per
    // frame, 0x0040 for block=64, so the 12 bytes fit in a single frame.
    QCOMPARE(m.Receive(X("8b00070000000c")).toHex(' '), X("cb0006000040").toHex(' '));
    QCOMPARE(m.Receive(X("88001100 0c") + data).toHex(' '), X("c8000400").toHex(' '));
    // 8a closes the transfer. Only then does the test look at the stored block, since a transfer
    // broken off before this point leaves the old contents, as unplugAfterBlocks checks.
    QCOMPARE(m.Receive(X("8a0003")).toHex(' '), X("ca000400").toHex(' '));
    QCOMPARE(m.ConfigBlock(0, 0), data);

    QCOMPARE(m.Receive(X("8c00070000000c")).toHex(' '), X("cc0006000040").toHex(' '));
    // 89 asks for up to 12 bytes. The answer is 18 long, 0x12: 4 up to the status, 2 for the count
    // and 12 of data. A read is closed with 8a just like a write.
    QCOMPARE(m.Receive(X("890005000c")).toHex(' '), (X("c9001200000c") + data).toHex(' '));
    QCOMPARE(m.Receive(X("8a0003")).toHex(' '), X("ca000400").toHex(' '));

    // A header that does not add up is refused and the old one stays.
    QCOMPARE(m.Receive(X("820006020001")), X("c20004fd"));
    QCOMPARE(m.ConfigBlock(0, 0), data);
}

void TestSimModule::configurationAccess()
{
    // Block size 3 against a 4-byte configuration block forces each transfer to split into 3 + 1,
    // so that both the full and the short last frame are covered.
    SimModule m(QStringLiteral("kov3g,block=3"));
    QCOMPARE(m.ConfigBlock(0, 0), X("00000000"));  // factory defaults pack to zeros

    // A whole block in two data frames of the module's block size.
    QCOMPARE(m.Receive(X("8b000700000004")), X("cb0006000003"));
    QCOMPARE(SendBlocks(m, X("01020320"), 3), 2);
    QCOMPARE(m.Receive(X("8a0003")), X("ca000400"));
    QCOMPARE(m.ConfigBlock(0, 0), X("01020320"));

    // The bulk receive hands out at most the block size, and less when less remains.
    QCOMPARE(m.Receive(X("8c000700000004")), X("cc0006000003"));
    QCOMPARE(m.Receive(X("8900050003")), X("c90009000003010203"));
    // The host asks for 3 bytes again but only 1 of the 4 is left. The count in the answer, 0001,
    // says how much is valid, so a host must go by it and not by what it asked for.
    QCOMPARE(m.Receive(X("8900050003")), X("c90007000001"
                                           "20"));
    QCOMPARE(m.Receive(X("8a0003")), X("ca000400"));

    // Parameter access at an offset; a read past the end returns what there is.
    QCOMPARE(m.Receive(X("8d000a000000030001ff")), X("cd000400"));
    QCOMPARE(m.Receive(X("8e00090000000200 04")), X("ce000800"
                                                    "0002"
                                                    "03ff"));
    // Offset 4 is just past the 4-byte block. A write there is refused with fd, unlike the read
    // above, which is shortened.
    QCOMPARE(m.Receive(X("8d000a000000040001ff")), X("cd0004fd"));

    // Unknown blocks, and transfer frames with no transfer running.
    QCOMPARE(m.Receive(X("8c000700010004")), X("cc0004fd"));
    // Opening a write of 5 bytes to a 4-byte block is refused at the set-up, so no transfer is
    // running afterwards. That is why the closing and data frames that follow get fc, the status
    // for having no transfer.
    QCOMPARE(m.Receive(X("8b000700000005")), X("cb0004fd"));
    QCOMPARE(m.Receive(X("8a0003")), X("ca0004fc"));
    QCOMPARE(m.Receive(X("8800060001aa")), X("c80004fc"));
    QCOMPARE(m.Receive(X("920005 0000")), X("d2000400"));
    QCOMPARE(m.Receive(X("9200050100")), X("d20004fd"));
}

void TestSimModule::unknownCommandAnswered()
{
    SimModule m(QStringLiteral("kov3g"));
    // An unknown opcode is answered with opcode ff and not with its own plus 0x40, so the host
    // cannot tell from the answer which command was meant.
    QCOMPARE(m.Receive(X("7f0003")), X("ff0004ff"));
    QCOMPARE(m.Receive(X("90000500 00")), X("ff0004ff"));
    // Proves that the two data bytes of the unknown 90 frame were consumed with it. Left in the
    // buffer, they would be read as the start of this command.
    QCOMPARE(m.Receive(X("800003")), X("c000050001"));
}

void TestSimModule::impossibleLengthRecovers_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("shorter than a header") << X("800002");
    QTest::newRow("zero") << X("000000");
    // The length is possible for a frame in general, but command 80 has no data and must be 3
    // long. The header is well formed, yet the answer is the same ff frame.
    QTest::newRow("fixed command, wrong length") << X("8000050000");
    // Claims 65535 bytes and delivers 5. The answer has to come from the length field alone; a
    // module that waited for the rest would hold the line.
    QTest::newRow("longer than any frame") << X("88ffff0000");
    // The length field matches the 10 bytes sent, but the count inside says 2 data bytes and only
    // one, ff, is there. The next row does the same with a count of 5 and one byte of data.
    QTest::newRow("parameter write, count disagrees") << X("8d000a0000000000 02ff");
    QTest::newRow("immediate write, count disagrees") << X("9d000b01000000000005 02");
}

void TestSimModule::impossibleLengthRecovers()
{
    QFETCH(QByteArray, frame);
    SimModule m(QStringLiteral("kov3g"));
    QCOMPARE(m.Receive(frame).toHex(' '), X("ff0004ff").toHex(' '));
    // No LineIdle in between: the rejected bytes must already be gone when the answer is returned,
    // so that the next frame is read from its first byte.
    QCOMPARE(m.Receive(X("800003")), X("c000050001"));
}

void TestSimModule::garbageNeverStallsTheLine()
{
    SimModule m(QStringLiteral("kov3d"));
    // The fixed seed makes the 200 rounds the same on each run, so a failure can be repeated.
    // Changing it, or the draws below, gives different junk altogether.
    quint32 seed = 12345;
    for (int round = 0; round < 200; ++round) {
        QByteArray junk;
        // Between 1 and 40 bytes per round, taken from the seed that the previous round left
        // behind. The first round has 12345 % 40 = 25, so 26 bytes.
        const int n = 1 + int(seed % 40);
        for (int i = 0; i < n; ++i) {
            // A linear congruential generator that relies on unsigned wrap-around. Its low bits
            // repeat after short periods, which is why the byte is taken from bit 16 upwards.
            seed = seed * 1103515245u + 12345u;
            junk.append(char(seed >> 16));
        }
        m.Receive(junk);
        // Junk can happen to contain a whole reset frame. The test then plays the transport's part
        // and starts the module again before it goes on.
        if (m.TakeResetRequest() || m.TakeUnplugRequest())
            m.Boot();
        // Junk may end in the middle of what looks like a frame. Without this call the probe below
        // could be taken as the rest of that frame.
        m.LineIdle();
        QCOMPARE(m.Receive(X("800003")).toHex(' '), X("c000050001").toHex(' '));
    }
    // A half frame the rest of which never comes is dropped when the line goes quiet.
    QVERIFY(m.Receive(X("8b00070000")).isEmpty());
    m.LineIdle();
    QCOMPARE(m.Receive(X("830003")), X("c300050003"));
}

void TestSimModule::applicationDownloadTakesEffectAtReset()
{
    SimModule m(QStringLiteral("kov3g,nyd=3,block=256"));
    const QByteArray image = Image(2, 1, 0, 0, 1, 1, 1000 - 16);
    // The size 03e8 is 1000 bytes, header included. nyd=3 puts three answers with status 02, not
    // done yet, before the final one, and one Receive call returns the four together. The last one
    // carries the block size 0100, 256.
    QCOMPARE(m.Receive(X("86000503e8")).toHex(' '), X("c6000402"
                                                      "c6000402"
                                                      "c6000402"
                                                      "c60006000100")
                                                            .toHex(' '));
    // 1000 bytes in blocks of 256 are three full blocks and one of 232, so four are acknowledged.
    QCOMPARE(SendBlocks(m, image, 256), 4);
    QCOMPARE(m.Receive(X("8a0003")), X("ca000400"));
    QCOMPARE(m.ReceivedImages().size(), 1);
    QVERIFY(m.ReceivedImages().at(0).accepted);
    QCOMPARE(m.ReceivedImages().at(0).bytes, image);

    // Still running the old application until it restarts.
    QCOMPARE(m.Receive(X("810003")), X("c1000900"
                                       "0100"
                                       "0100"
                                       "01"));
    // The reset command is only answered and noted. TakeResetRequest hands the request over once
    // and clears it, and the owner has to call Boot for the new application to run.
    QCOMPARE(m.Receive(X("a00003")), X("e0000400"));
    QVERIFY(m.TakeResetRequest());
    QVERIFY(!m.TakeResetRequest());
    m.Boot();
    QCOMPARE(m.Receive(X("810003")), X("c1000900"
                                       "0100"
                                       "0101"
                                       "01"));
}

void TestSimModule::fpgaAndTableDownloads()
{
    SimModule m(QStringLiteral("kov3d,block=512"));
    // The fpga byte is 1, matching the 01 after 03 in the set-up frame. 3000 + 16 bytes in blocks
    // of 512 make 6 frames, the last holding 456 bytes.
    const QByteArray fpga1 = Image(3, 3, 1, 0, 1, 2, 3000);
    QCOMPARE(m.Receive(X("87000d0301"
                         "00000000") +
                       Be32(quint32(fpga1.size()))),
             X("c70006000200"));
    QCOMPARE(SendBlocks(m, fpga1, 512), 6);
    QCOMPARE(m.Receive(X("8a0003")), X("ca000400"));
    // An FPGA image counts at once: the host reads the revision right after the download.
    QCOMPARE(m.Receive(X("84000701010030")), X("c40006000102"));
    // FPGA 0 has to keep its factory revision: the download to number 1 must not touch its
    // neighbour.
    QCOMPARE(m.FpgaRevision(0), SimVersion(1, 0));

    const QByteArray lut = Image(4, 3, 0, 1, 1, 1, 700);
    // The set-up is 18 bytes, 0x12: 3 of header, 01 00, the table device 02, then the start
    // address, size and register as 4 bytes each. The checks at the end of this test find the same
    // three values in the logged image.
    const QByteArray setup = X("a10012"
                               "0100"
                               "02") +
                             Be32(0x30000) + Be32(quint32(lut.size())) + Be32(0x40);
    QCOMPARE(m.Receive(setup), X("e10006000200"));
    QCOMPARE(SendBlocks(m, lut, 512), 2);
    QCOMPARE(m.Receive(X("8a0003")), X("ca000400"));
    QCOMPARE(m.Receive(X("a2000a01000100030001")), X("e20006000101"));
    // The image header names table 1, so table 0 stays at 1.0 while the read before this shows 1.1
    // for table 1.
    QCOMPARE(m.LutRevision(0, 0), SimVersion(1, 0));
    const SimImage got = m.ReceivedImages().last();
    QCOMPARE(got.tableDevice, quint8(2));
    QCOMPARE(got.start, quint32(0x30000));
    QCOMPARE(got.lutRegister, quint32(0x40));
}

void TestSimModule::refusedDownloads_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("sendBytes");
    QTest::addColumn<QByteArray>("closing");

    // Version 9.9 differs from the factory 1.0, so an image taken by mistake would show in the
    // revision check. With its header it is 316 bytes long.
    const QByteArray fpgaImage = Image(3, 1, 0, 0, 9, 9, 300);
    QTest::newRow("fpga image to the application")
            << X("860005") + Be16(fpgaImage.size()) << fpgaImage << int(fpgaImage.size()) << X("ca0004fa");
    QByteArray noMagic = fpgaImage;
    noMagic[0] = 'X';
    QTest::newRow("no header") << X("87000d0200"
                                    "00000000") +
                                          Be32(quint32(noMagic.size()))
                               << noMagic << int(noMagic.size()) << X("ca0004fa");
    // Type 2 is what a tolk reports, while the module under test is a kov3g with type 1.
    const QByteArray otherType = Image(3, 2, 0, 0, 9, 9, 300);
    QTest::newRow("another module type") << X("87000d0200"
                                              "00000000") +
                                                    Be32(quint32(otherType.size()))
                                         << otherType << int(otherType.size()) << X("ca0004fa");
    // 200 of the announced 316 bytes are sent before the close. This gets f9, unlike the rows with
    // a complete but unsuitable image, which get fa.
    QTest::newRow("closed early") << X("87000d0200"
                                       "00000000") +
                                             Be32(quint32(fpgaImage.size()))
                                  << fpgaImage << 200 << X("ca0004f9");
    QTest::newRow("empty image") << X("87000d0200"
                                      "00000000"
                                      "00000000")
                                 << QByteArray() << 0 << X("ca0004fa");
}

void TestSimModule::refusedDownloads()
{
    QFETCH(QByteArray, setup);
    QFETCH(QByteArray, image);
    QFETCH(int, sendBytes);
    QFETCH(QByteArray, closing);
    SimModule m(QStringLiteral("kov3g,block=100"));
    // Byte 3 is the status. The set-up is accepted in each row, and the refusal comes only with
    // the closing 8a.
    QCOMPARE(m.Receive(setup).mid(3, 1), X("00"));
    // The expected count is the size divided by 100, rounded up: 316 gives 4, 200 gives 2 and 0
    // gives 0. The module acknowledges the blocks even though it will refuse the image.
    QCOMPARE(SendBlocks(m, image.left(sendBytes), 100), (sendBytes + 99) / 100);
    QCOMPARE(m.Receive(X("8a0003")).toHex(' '), closing.toHex(' '));
    QCOMPARE(m.FpgaRevision(0), SimVersion(1, 0));
    // A default SimVersion stands for no version, so this says that nothing is waiting for the
    // next reset.
    QCOMPARE(m.PendingApplication(), SimVersion());
    // A refused image is still logged, with accepted false. Code that reads ReceivedImages must
    // check the flag and not just the number of entries.
    QVERIFY(!m.ReceivedImages().last().accepted);
}

void TestSimModule::largestImage()
{
    const int largest = 64 * 1024 * 1024;
    SimModule m(QStringLiteral("kov3g,block=4096"));
    // The limit applies to the whole image, so 16 bytes are taken off the payload for the header.
    // At 4096 per block this is exactly 16384 frames.
    const QByteArray image = Image(3, 1, 0, 0, 1, 7, largest - 16);
    QCOMPARE(m.Receive(X("87000d0200"
                         "00000000") +
                       Be32(quint32(image.size()))),
             X("c70006001000"));
    QCOMPARE(SendBlocks(m, image, 4096), largest / 4096);
    QCOMPARE(m.Receive(X("8a0003")), X("ca000400"));
    // Compared with == inside QVERIFY, so a failure message does not try to print the image bytes.
    QVERIFY(m.ReceivedImages().last().bytes == image);
    QCOMPARE(m.FpgaRevision(0), SimVersion(1, 7));

    // One byte over the limit is turned away with fd at the set-up, before a block is sent, and
    // not at the close like an unsuitable image.
    QCOMPARE(m.Receive(X("87000d0200"
                         "00000000") +
                       Be32(quint32(largest + 1)))
                     .mid(3, 1),
             X("fd"));
}

void TestSimModule::interruptedDownloadLogsWhatArrived()
{
    SimModule m(QStringLiteral("kov3g,block=100"));
    const QByteArray image = Image(3, 1, 0, 0, 9, 9, 300);
    m.Receive(X("87000d0200"
                "00000000") +
              Be32(quint32(image.size())));
    // 250 bytes go out as 100, 100 and 50. The short block is acknowledged although 66 of the
    // announced 316 bytes are still to come.
    QCOMPARE(SendBlocks(m, image.left(250), 100), 3);
    m.Receive(X("800003"));  // another command ends the transfer
    // The log holds exactly the bytes that arrived, without padding to the announced size;
    // complete being false tells such an entry from a finished one.
    QCOMPARE(m.ReceivedImages().last().bytes, image.left(250));
    QVERIFY(!m.ReceivedImages().last().complete);
}

void TestSimModule::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("silent") << "fault silent" << QByteArray();
    QTest::newRow("ff") << "fault ff" << X("ff0004ff");
    // The answer has its usual 5 bytes but claims 6, so a host that trusts the length waits for a
    // byte that does not come.
    QTest::newRow("badlen") << "fault badlen" << X("c000060001");
    // The stray bytes come in front of a correct answer, so a host has to search for the start of
    // the frame to find it.
    QTest::newRow("garbage") << "fault garbage" << X("5aa5133700 4299") + X("c000050001");
    // The first number is the command the fault applies to and the second the status it gets. The
    // data byte goes too, which leaves the length at 4. In the next row the fault is set for 83,
    // so 80 is answered as usual.
    QTest::newRow("status") << "fault status 0x80 0xFA" << X("c00004fa");
    QTest::newRow("status of another command") << "fault status 0x83 0xF8" << X("c000050001");
}

void TestSimModule::faults()
{
    QFETCH(QString, fault);
    QFETCH(QByteArray, answer);
    SimModule m(QStringLiteral("kov3g"));
    QString error;
    QVERIFY2(m.Control(fault, &error), qPrintable(error));
    QCOMPARE(m.Receive(X("800003")).toHex(' '), answer.toHex(' '));
    // None of the faults in the table wears off by itself before this line, so it is what restores
    // the normal answer below.
    QVERIFY(m.Control(QStringLiteral("fault none")));
    QVERIFY(m.ActiveFaults().isEmpty());
    QCOMPARE(m.Receive(X("800003")), X("c000050001"));
}

void TestSimModule::busyHoldsTheCommand()
{
    SimModule m(QStringLiteral("tolk"));
    QVERIFY(m.Control(QStringLiteral("fault busy")));
    QCOMPARE(m.Receive(X("830003")), X("c3000402"));
    // With the fault in force each idle call repeats the not-done-yet answer and the command stays
    // pending, however often the line goes idle.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m.LineIdle(), X("c3000402"));
    m.ClearFaults();
    // The held command is finished by the first idle call after the fault is cleared, and the host
    // does not send it again. The answer comes once; the next idle call returns nothing.
    QCOMPARE(m.LineIdle(), X("c300050002"));
    QVERIFY(m.LineIdle().isEmpty());
}

void TestSimModule::unplugAfterBlocks()
{
    // One byte per frame splits the 4-byte block into four frames, which leaves room for the
    // unplug to strike after the second.
    SimModule m(QStringLiteral("kov3g,block=1"));
    QVERIFY(m.Control(QStringLiteral("fault unplug-after 2")));
    QCOMPARE(m.Receive(X("8b000700000004")), X("cb0006000001"));
    QCOMPARE(SendBlocks(m, X("01020304"), 1), 2);
    QVERIFY(m.TakeUnplugRequest());
    // An unplug fault is used up when it strikes, so Boot brings back a working module without a
    // call to ClearFaults.
    QVERIFY(m.ActiveFaults().isEmpty());
    m.Boot();
    QCOMPARE(m.ConfigBlock(0, 0), X("00000000"));  // the half-sent block never counted
}

// A fault armed at a download: the blocks before the point are taken, the one at it is not
// answered, and what the download was replacing is gone once the module starts again.
void TestSimModule::faultAtDownload_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("taken");  // data blocks answered; -1: the set-up frame is not
    QTest::addColumn<QString>("request");  // what the transport is asked for: unplug, reset or nothing

    // The number after the colon is the index of the block that meets the fault, counted from 0:
    // with 2, blocks 0 and 1 are acknowledged. Without a number the set-up frame meets it.
    QTest::newRow("application block, plug pulled") << "application:2"
                                                    << "unplug" << 2 << "unplug";
    QTest::newRow("application set-up, plug pulled") << "application"
                                                     << "unplug" << -1 << "unplug";
    QTest::newRow("FPGA image block, power cut") << "fpga:3"
                                                 << "powercut" << 3 << "reset";
    QTest::newRow("lookup table block, silent") << "table:1"
                                                << "silent" << 1 << "";
}

void TestSimModule::faultAtDownload()
{
    QFETCH(QString, point);
    QFETCH(QString, fault);
    QFETCH(int, taken);
    QFETCH(QString, request);
    SimModule m(QStringLiteral("kov3g,block=100"));
    QString error;
    QVERIFY2(m.Control(QStringLiteral("fault at %1 %2").arg(point, fault), &error), qPrintable(error));
    QCOMPARE(m.ActiveFaults(), QStringList{QStringLiteral("at %1 %2").arg(point, fault)});

    const QString kind = point.section(QLatin1Char(':'), 0, 0);
    const quint8 imageKind = kind == QLatin1String("application") ? 2 : kind == QLatin1String("fpga") ? 3 : 4;
    // 584 + 16 is 600 bytes, six blocks of 100. A point in the table must stay below 6 to be
    // reached at all.
    const QByteArray image = Image(imageKind, 1, 0, 0, 1, 1, 584);
    const QByteArray size = Be32(quint32(image.size()));
    // The application command has a 2-byte size field and the other two a 4-byte one, so each kind
    // needs its own frame.
    const QByteArray setup = kind == QLatin1String("application") ? X("860005") + Be16(image.size())
                             : kind == QLatin1String("fpga")      ? X("87000d0200"
                                                                           "00000000") +
                                                                       size
                                                             : X("a10012"
                                                                 "0100"
                                                                 "02") +
                                                                       Be32(0x30000) + size + Be32(0x40);
    const QByteArray opened = m.Receive(setup);
    if (taken < 0) {
        QVERIFY(opened.isEmpty());
    } else {
        QCOMPARE(opened.mid(3, 1), X("00"));
        QCOMPARE(SendBlocks(m, image, 100), taken);
    }
    QCOMPARE(m.TakeNotes(), QStringList{QStringLiteral("reached fault at %1 %2").arg(point, fault)});
    // Unplug and power cut are spent once they strike, but silent stays in force. That is why the
    // ClearFaults further down is needed for the silent row before the module can answer again.
    QVERIFY(m.ActiveFaults().isEmpty() == (fault != QLatin1String("silent")));
    QCOMPARE(m.TakeUnplugRequest(), request == QLatin1String("unplug"));
    QCOMPARE(m.TakeResetRequest(), request == QLatin1String("reset"));
    if (request.isEmpty())
        QVERIFY(m.Receive(X("800003")).isEmpty());  // silent from there on

    // Power back: a download that had begun has erased the part it was replacing.
    m.ClearFaults();
    m.Boot();
    // A set-up frame that was not answered did not begin the download, so the old application is
    // still there after Boot. Once the set-up was answered it is gone, even if only some of the
    // blocks came.
    const bool lost = taken >= 0;
    if (kind == QLatin1String("application")) {
        QCOMPARE(m.Application().IsNone(), lost);
        QCOMPARE(m.ModuleState() == 0, lost);
    } else if (kind == QLatin1String("fpga")) {
        // These two branches expect the loss outright, because the fpga and table rows have a
        // taken of 0 or more. A row with -1 for either would need the same test on lost as the
        // application branch.
        QVERIFY(m.FpgaRevision(0).IsNone());
    } else {
        QVERIFY(m.LutRevision(0, 0).IsNone());
    }
    QCOMPARE(m.Receive(X("800003")), X("c000050001"));
}

// A fault armed at a command: the commands before it are answered, the one at it meets the fault.
void TestSimModule::faultAtCommand_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("before");  // answered as always
    QTest::addColumn<QByteArray>("at");  // meets the fault
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("request");

    const QByteArray header = X("82000d01000101000000100 00c");
    const QByteArray write = X("8d000a000000030001ff");
    QTest::newRow("configuration header, plug pulled")
            << "blank"
            << "at header unplug" << X("800003") << header << QByteArray() << "unplug";
    QTest::newRow("configuration header, silent") << "blank"
                                                  << "at header silent" << X("800003") << header << QByteArray() << "";
    // config:1 is the second write, counted from 0. The before column sends the first one, which
    // has to pass without reaching the fault.
    QTest::newRow("second configuration write, power cut")
            << "kov3g"
            << "at config:1 powercut" << write << write << QByteArray() << "reset";
    // The before command opens a block read. It must not set off a fault armed for configuration
    // writes.
    QTest::newRow("configuration write, silent")
            << "kov3g"
            << "at config silent" << X("8c000700000004") << write << QByteArray() << "";
    QTest::newRow("reset, held") << "kov3g"
                                 << "at reset busy" << X("800003") << X("a00003") << X("e0000402") << "";
}

void TestSimModule::faultAtCommand()
{
    QFETCH(QString, spec);
    QFETCH(QString, fault);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, at);
    QFETCH(QByteArray, answer);
    QFETCH(QString, request);
    SimModule m(spec);
    QString error;
    QVERIFY2(m.Control(QStringLiteral("fault ") + fault, &error), qPrintable(error));
    // Taken before the first command, so that the checks at the end compare with the module's own
    // starting state and work for both blank and kov3g.
    const QByteArray header = m.ConfigHeader();
    const QByteArray stored = m.ConfigBlock(0, 0);
    QCOMPARE(m.Receive(before).mid(3, 1), X("00"));
    // No note yet means the earlier command did not reach the point; without this check a fault
    // that struck one command too soon could go unnoticed.
    QVERIFY(m.TakeNotes().isEmpty());
    if (before.startsWith(X("8c")))
        QCOMPARE(m.Receive(X("8a0003")), X("ca000400"));  // a read is no write
    QCOMPARE(m.Receive(at).toHex(' '), answer.toHex(' '));
    QCOMPARE(m.TakeNotes(), QStringList{QStringLiteral("reached fault ") + fault});
    QCOMPARE(m.TakeUnplugRequest(), request == QLatin1String("unplug"));
    QCOMPARE(m.TakeResetRequest(), request == QLatin1String("reset"));
    if (answer.isEmpty()) {
        // What the command asked for was never done.
        QCOMPARE(m.ConfigHeader(), header);
        if (fault.contains(QLatin1String("config:1")))
            QCOMPARE(m.ConfigBlock(0, 0), X("000000ff"));  // the first write only
        else
            QCOMPARE(m.ConfigBlock(0, 0), stored);
        return;
    }
    // Held: not-done-yet for as long as the fault is in force, then the answer.
    QCOMPARE(m.LineIdle(), answer);
    // The reset request must not go out while the command is held, or the transport would restart
    // a module that has not yet answered. It appears only together with the final answer below.
    QVERIFY(!m.TakeResetRequest());
    m.ClearFaults();
    QCOMPARE(m.LineIdle(), X("e0000400"));
    QVERIFY(m.TakeResetRequest());
}

// Armed at the restart: the reset is answered, and the fault meets the module as it starts.
void TestSimModule::faultAtRestart_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("plug pulled") << "unplug";
    QTest::newRow("silent") << "silent";
}

void TestSimModule::faultAtRestart()
{
    QFETCH(QString, fault);
    SimModule m(QStringLiteral("kov3g,fault=at:restart:") + fault);
    QVERIFY2(m.IsValid(), qPrintable(m.ErrorString()));
    QCOMPARE(m.Receive(X("a00003")), X("e0000400"));
    QVERIFY(m.TakeResetRequest());
    // The reset command itself does not set off the fault. The note appears only after Boot, where
    // the restart point lies.
    QVERIFY(m.TakeNotes().isEmpty());
    m.Boot();
    QCOMPARE(m.TakeNotes(), QStringList{QStringLiteral("reached fault at restart ") + fault});
    QCOMPARE(m.TakeUnplugRequest(), fault == QLatin1String("unplug"));
    // Only the silent module stays mute. In the unplug row the module object still answers;
    // cutting the connection is left to whoever takes the unplug request.
    QCOMPARE(m.Receive(X("800003")).isEmpty(), fault == QLatin1String("silent"));
    // Once: plugged in again, it comes back.
    m.ClearFaults();
    m.Boot();
    QVERIFY(!m.TakeUnplugRequest());
    QCOMPARE(m.Receive(X("800003")), X("c000050001"));
}

void TestSimModule::registers_data()
{
    // scenario holds the words after "scenario" for Control, and config the bytes stored in block
    // 0 before reading. Either may be empty, which leaves the model's default. The number of
    // expected bytes is also the number of registers read.
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("expected");

    // Kov-3G bytes 8-12. 1080i59.94: standard 0, scan 2, rate 2; link A present, LED green.
    QTest::newRow("kov3g default") << "kov3g"
                                   << "" << QByteArray() << 8
                                   << X("c0"
                                        "20"
                                        "82"
                                        "1a"
                                        "90");
    QTest::newRow("kov3g 720p50") << "kov3g"
                                  << "input=720p50" << QByteArray() << 10 << X("98");
    QTest::newRow("kov3g no video") << "kov3g"
                                    << "input=none" << QByteArray() << 8
                                    << X("00"
                                         "20"
                                         "00");
    QTest::newRow("kov3g dual link") << "kov3g"
                                     << "linkb=same led=red" << QByteArray() << 8
                                     << X("dc"
                                          "60");
    QTest::newRow("kov3g mismatch") << "kov3g"
                                    << "linkb=mismatch led=amber" << QByteArray() << 8
                                    << X("ec"
                                         "20");
    QTest::newRow("kov3g 2xHD 2K") << "kov3g"
                                   << "3gb=2xhd input=2K1080psf24" << QByteArray() << 10
                                   << X("e6"
                                        "1a"
                                        "50");
    QTest::newRow("kov3g psf setting, DVI 36 bit, cut off") << "kov3g"
                                                            << ""
                                                            << X("03"
                                                                 "00"
                                                                 "32"
                                                                 "2c")
                                                            << 9
                                                            << X("30"
                                                                 "c2"
                                                                 "20"
                                                                 "83");
    // Differs from the default row only in the 0x80 bit of register 10: 82 with the output on, 02
    // with it off. The rate 2 in the low bits stays.
    QTest::newRow("kov3g output off") << "kov3g"
                                      << "output=off" << QByteArray() << 10 << X("02");
    // Kov-3D bytes 6-13: two locked 1080i29.97 inputs, remote on, side by side.
    QTest::newRow("kov3d default") << "kov3d"
                                   << "" << QByteArray() << 6
                                   << X("c0"
                                        "05"
                                        "c0"
                                        "05"
                                        "80"
                                        "02"
                                        "57"
                                        "64");
    QTest::newRow("kov3d sf24 and flips") << "kov3d"
                                          << "in1=1080sf24 in2=none remote=off psfasp=on" << X("38") << 6
                                          << X("c8"
                                               "24"
                                               "3f"
                                               "35"
                                               "80"
                                               "01"
                                               "55");
    // Starts at register 8, so the first two bytes are the changed second input. The three zero
    // bytes of configuration are written on purpose and are not the same as leaving the column
    // empty.
    QTest::newRow("kov3d 525 and forced select") << "kov3d"
                                                 << "in2=525i29.97 select=0 3d=fp" << X("000000") << 8
                                                 << X("d0"
                                                      "05"
                                                      "80"
                                                      "02"
                                                      "d4");
    QTest::newRow("kov3d led and no signal") << "kov3d"
                                             << "signal2=2 led=amber" << QByteArray() << 8
                                             << X("80"
                                                  "05"
                                                  "80"
                                                  "02"
                                                  "55"
                                                  "e4");
    // Tolk bytes 13, 15, 20, 27, 45-47.
    QTest::newRow("tolk 2K1080p24") << "tolk"
                                    << "input=2K1080p24" << QByteArray() << 13
                                    << X("46"
                                         "00"
                                         "c0");
    // With the default settings registers 45-47 are derived from the input. The row "tolk settings
    // win" sets the block instead, and its bytes 1-3, a6 21 9f, appear there unchanged.
    QTest::newRow("tolk psf") << "tolk"
                              << "input=1080psf23.98" << QByteArray() << 45
                              << X("55"
                                   "12"
                                   "31");
    QTest::newRow("tolk output follows 720p50") << "tolk"
                                                << "input=720p50" << QByteArray() << 27 << X("18");
    QTest::newRow("tolk settings win") << "tolk"
                                       << ""
                                       << X("04"
                                            "a6"
                                            "21"
                                            "9f")
                                       << 45
                                       << X("a6"
                                            "21"
                                            "9f");
    // Reads 13 to 20 in one go, so it also covers 15 and 20, which have to fall to zero along with
    // the rest when there is no video.
    QTest::newRow("tolk no video") << "tolk"
                                   << "input=none" << QByteArray() << 13 << X("00 00 00 00 00 00 00 00");
}

void TestSimModule::registers()
{
    QFETCH(QString, spec);
    QFETCH(QString, scenario);
    QFETCH(QByteArray, config);
    QFETCH(int, address);
    QFETCH(QByteArray, expected);
    SimModule m(spec);
    QString error;
    if (!scenario.isEmpty())
        QVERIFY2(m.Control(QStringLiteral("scenario ") + scenario, &error), qPrintable(error));
    if (!config.isEmpty())
        QVERIFY(m.SetConfigBlock(0, 0, config));
    QCOMPARE(Peek(m, address, expected.size()).toHex(' '), expected.toHex(' '));
}

void TestSimModule::pokedRegistersKeepTheirValue()
{
    SimModule m(QStringLiteral("kov3d"));
    // Writes one byte, 00, to address 0x0b of interface 1, device 0. Register 11 reads 02 by
    // default, so the 00 read back shows that the poked value replaces the computed one.
    QCOMPARE(m.Receive(X("9d000b01000000000b01"
                         "00")),
             X("dd000400"));
    QCOMPARE(Peek(m, 11, 1), X("00"));
    QVERIFY(m.Control(QStringLiteral("reg 13 0xC0")));
    QCOMPARE(Peek(m, 13, 1), X("c0"));
    // Drops the values set by the 9d frame as well as those set by the reg command: 11 returns to
    // 02 and 13 to 64.
    QVERIFY(m.Control(QStringLiteral("reg clear")));
    QCOMPARE(Peek(m, 11, 3), X("02"
                               "57"
                               "64"));
    // Other devices are plain memory; an interface above 3 is refused.
    QCOMPARE(m.Receive(X("9d000c0002000001000211 22")), X("dd000400"));
    QCOMPARE(m.Receive(X("9e000a0002 00000100 02")), X("de00070002"
                                                       "1122"));
    QCOMPARE(m.Receive(X("9e000a04000000000001")), X("de0004fd"));
}

void TestSimModule::stateSurvivesRestart()
{
    QTemporaryDir dir;
    const QString spec = QStringLiteral("kov3g,state=%1/m.json").arg(dir.path());
    {
        SimModule m(spec);
        QVERIFY2(m.IsValid(), qPrintable(m.ErrorString()));
        QCOMPARE(m.Receive(X("9c000b") + QByteArray("SN-77") + QByteArray(3, '\0')), X("dc000400"));
        QCOMPARE(m.Receive(X("8d000a000000020001") + X("35")), X("cd000400"));
        QCOMPARE(m.Receive(X("860005") + Be16(200)).mid(3, 1), X("00"));
        // 184 + 16 is 200 bytes, the size announced in the set-up, and less than the 256 passed
        // here, so a single frame carries the image.
        QCOMPARE(SendBlocks(m, Image(2, 1, 0, 0, 1, 1, 184), 256), 1);
        QCOMPARE(m.Receive(X("8a0003")), X("ca000400"));
    }
    SimModule again(spec);
    QVERIFY2(again.IsValid(), qPrintable(again.ErrorString()));
    QCOMPARE(again.SerialNumber(), QStringLiteral("SN-77"));
    QCOMPARE(again.ConfigBlock(0, 0), X("00003500"));
    // No reset took place, so the downloaded version must be stored as still waiting and not as
    // the running application.
    QCOMPARE(again.PendingApplication(), SimVersion(1, 1));
    SimModule other(QStringLiteral("tolk,state=%1/m.json").arg(dir.path()));
    // The state file belongs to a kov3g. Opening it as a tolk makes the module invalid instead of
    // mixing the two or starting afresh.
    QVERIFY(!other.IsValid());
}

void TestSimModule::controlAtRunTime()
{
    SimModule m(QStringLiteral("kov3d"));
    QString error;
    // One set command may carry several options, and they apply to the next command without a
    // restart: nyd=2 gives the two 02 answers and block=16 the 0010 in the last one.
    QVERIFY2(m.Control(QStringLiteral("set nyd=2 block=16 serial=Z9"), &error), qPrintable(error));
    QCOMPARE(m.Receive(X("8600050020")), X("c6000402"
                                           "c6000402"
                                           "c60006000010"));
    // The serial read does not get the 02 answers that nyd put before the download set-up. The two
    // characters of Z9 are filled up to the 8-byte field with zeros.
    QCOMPARE(m.Receive(X("9b0003")), X("db000c00") + QByteArray("Z9") + QByteArray(6, '\0'));
    QVERIFY(m.Control(QStringLiteral("remote off")));
    // Register 11 loses its 02 when remote is off. This is a live value, and a poke on the same
    // register would hide the change.
    QCOMPARE(Peek(m, 11, 1), X("00"));
    QVERIFY(m.Control(QStringLiteral("remote on")));
    QCOMPARE(Peek(m, 11, 1), X("02"));

    // From here on Control must return false. link is a spec key too, but it cannot be changed on
    // a running module.
    QVERIFY(!m.Control(QStringLiteral("set link=other"), &error));
    QVERIFY(!m.Control(QStringLiteral("scenario linkb=same"), &error));  // a Kov-3G word
    QVERIFY(!m.Control(QStringLiteral("reg 64 1"), &error));
    QVERIFY(!m.Control(QStringLiteral("dance"), &error));
    SimModule blank(QStringLiteral("blank"));
    QVERIFY(!blank.Control(QStringLiteral("scenario input=none"), &error));  // no registers
}

// Runs the tests without creating an application object, so nothing here may depend on an event
// loop or timers; time passes only through calls such as LineIdle. The moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestSimModule)
#include "tst_sim_module.moc"
