/*
 * Checks the configuration and device data commands of CCommProtocol byte by byte against a
 * scripted serial line. Tests queue pairs of expected frame and reply with Expect(), run one
 * command and then verify that the script was followed. Frames start with a command byte and a
 * two-byte length that counts the whole frame, high byte first; a normal reply repeats the command
 * with bit 0x40 set. Bulk transfers run in three stages: a set-up that returns the block size, the
 * data blocks, and a closing 8A exchange. Immediate and parameter commands need a single exchange.
 */
#include <functional>
#include <sstream>

#include <QtTest>

#include "cmd_engine_fixture.h"

namespace {
// Counts up from start and wraps at 0xFF, so a lost or swapped byte shows: Pattern(12, 0xA0)
// yields A0 to AB.
QByteArray Pattern(int count, int start = 0)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((start + i) & 0xFF);
    return bytes;
}

// Gives a view, not a copy: the pointer is valid only while the byte array lives unchanged.
const unsigned char* U(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

using Command = std::function<int(CCommProtocol&)>;

// The four bulk set-up commands, each moving 3 bytes.
Command BulkCommand(const QString& name)
{
    // Static, because the returned functions capture nothing and run after this call has ended.
    // The read commands share the buffer, and its contents are not checked.
    static unsigned char buffer[3];
    static const unsigned char data[3] = {1, 2, 3};
    if (name == "ReadConfigData")
        return [](CCommProtocol& p) { return p.ReadConfigData(FpgaId{0}, BlockId{0}, buffer, 3); };
    if (name == "WriteConfigData")
        return [](CCommProtocol& p) { return p.WriteConfigData(FpgaId{0}, BlockId{0}, data, 3); };
    if (name == "ReadDeviceData")
        return [](CCommProtocol& p) { return p.ReadDeviceData(1, 0, 0, buffer, 3); };
    if (name == "WriteDeviceData")
        return [](CCommProtocol& p) { return p.WriteDeviceData(1, 0, 0, data, 3); };
    // An unknown name yields an empty function, and calling that throws std::bad_function_call.
    return nullptr;
}

// Must match the arguments used in BulkCommand(). The configuration frames end in a two-byte
// count, the device frames in a four-byte address and a four-byte count. Any other name falls
// through to the WriteDeviceData frame.
QByteArray BulkSetUpFrame(const QString& name)
{
    if (name == "ReadConfigData")
        return H("8C 00 07 00 00 00 03");
    if (name == "WriteConfigData")
        return H("8B 00 07 00 00 00 03");
    if (name == "ReadDeviceData")
        return H("94 00 0D 01 00 00 00 00 00 00 00 00 03");
    return H("93 00 0D 01 00 00 00 00 00 00 00 00 03");
}
}  // namespace

class TestCommConfig : public QObject
{
    Q_OBJECT

private slots:
    void writeConfigBlockTransfer();
    void readConfigBlockTransfer();
    void bulkSetUpFailures_data();
    void bulkSetUpFailures();
    void deviceBulkTransfers();
    void readConfigParameter_data();
    void readConfigParameter();
    void writeConfigParameter();
    void readDeviceImmediate_data();
    void readDeviceImmediate();
    void writeDeviceImmediate();
    void badInterfaceSendsNothing_data();
    void badInterfaceSendsNothing();
    void subblocksSendNothing();
};

void TestCommConfig::writeConfigBlockTransfer()
{
    ProtocolRig rig;
    const QByteArray block = Pattern(12, 0xA0);
    // Stale input must not be taken for the set-up response.
    rig.line.Inject(H("CB 00 06 00 00 01"));
    // The reply allows blocks of 0x40 = 64 bytes, so the 12 bytes fit into one data frame of
    // length 5 + 12 = 17 = 0x11. Had the stale reply been used, its block size of 1 would have
    // split them into twelve.
    rig.line.Expect(H("8B 00 07 02 01 00 0C"), H("CB 00 06 00 00 40"));
    rig.line.Expect(H("88 00 11 00 0C") + block, H("C8 00 04 00"));
    rig.line.Expect(H("8A 00 03"), H("CA 00 04 00"));

    QCOMPARE(rig.protocol.WriteConfigData(FpgaId{2}, BlockId{1}, U(block), 12), int(kCommOk));
    SCRIPT_VERIFY(rig.line);
}

void TestCommConfig::readConfigBlockTransfer()
{
    ProtocolRig rig;
    // Six bytes are wanted and the module allows blocks of 4, so the first request is for 4.
    rig.line.Expect(H("8C 00 07 00 00 00 06"), H("CC 00 06 00 00 04"));
    // The module may send fewer bytes than asked; the host asks again for the rest.
    rig.line.Expect(H("89 00 05 00 04"), H("C9 00 09 00 00 03 0A 0B 0C"));
    // Three of the six bytes have arrived, so the next request is for the remaining 3 and not for
    // a full block of 4.
    rig.line.Expect(H("89 00 05 00 03"), H("C9 00 09 00 00 03 0D 0E 0F"));
    rig.line.Expect(H("8A 00 03"), H("CA 00 04 00"));

    unsigned char buffer[6] = {};
    QCOMPARE(rig.protocol.ReadConfigData(FpgaId{0}, BlockId{0}, buffer, 6), int(kCommOk));
    SCRIPT_VERIFY(rig.line);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 6), H("0A 0B 0C 0D 0E 0F"));
}

void TestCommConfig::bulkSetUpFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("setUpReply");
    QTest::addColumn<int>("result");
    const char* names[] = {"ReadConfigData", "WriteConfigData", "ReadDeviceData", "WriteDeviceData"};
    for (const char* name : names) {
        // Turns the command into its reply code, for example 8C into CC.
        const QByteArray rsp(1, static_cast<char>(BulkSetUpFrame(name).at(0) | 0x40));
        // A set-up reply needs 6 bytes to hold a block size. Length 5 is refused as malformed,
        // while a reply that declares 6 but stops early runs into the timeout.
        QTest::addRow("%s length 5", name) << QString(name) << rsp + H("00 05 00 00") << int(kCommBadResponse);
        QTest::addRow("%s block size 0", name) << QString(name) << rsp + H("00 06 00 00 00") << int(kCommNoBlockSize);
        QTest::addRow("%s short block size", name) << QString(name) << rsp + H("00 06 00 00") << int(kCommTimeout);
        // The reply is complete here; the timeout result comes from the status byte FE and not
        // from silence.
        QTest::addRow("%s failure status", name) << QString(name) << rsp + H("00 04 FE") << int(kCommTimeout);
    }
    // Only the configuration read accepts a longer set-up response.
    QTest::newRow("ReadConfigData length 7 accepted")
            << "ReadConfigData" << H("CC 00 07 00 00 00") << int(kCommNoBlockSize);
    // The extra byte alone causes the refusal, since a usable block size of 0x40 is present. In
    // the accepted read above, block size 0 is what fails, which shows that its length passed.
    QTest::newRow("WriteConfigData length 7")
            << "WriteConfigData" << H("CB 00 07 00 00 40 00") << int(kCommBadResponse);
    QTest::newRow("ReadDeviceData length 7") << "ReadDeviceData" << H("D4 00 07 00 00 40 00") << int(kCommBadResponse);
}

void TestCommConfig::bulkSetUpFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, setUpReply);
    QFETCH(int, result);
    ProtocolRig rig;
    // Only the set-up is scripted, so a command that went on to a data frame would leave the
    // script.
    rig.line.Expect(BulkSetUpFrame(name), setUpReply);

    QCOMPARE(BulkCommand(name)(rig.protocol), result);
    SCRIPT_VERIFY(rig.line);
    // Nothing of a refused reply may remain on the line, where the next command could take it for
    // its own answer.
    QCOMPARE(rig.line.PendingInput(), 0);
}

void TestCommConfig::deviceBulkTransfers()
{
    ProtocolRig rig;
    // Interface 2, device 5, then the address 00 01 02 03 and the count, both high byte first.
    rig.line.Expect(H("94 00 0D 02 05 00 01 02 03 00 00 00 02"), H("D4 00 06 00 00 10"));
    rig.line.Expect(H("89 00 05 00 02"), H("C9 00 08 00 00 02 77 88"));
    rig.line.Expect(H("8A 00 03"), H("CA 00 04 00"));
    // With blocks of 2, the 3 bytes go out as 2 + 1, in frames of length 7 and 6.
    rig.line.Expect(H("93 00 0D 03 06 AA BB CC DD 00 00 00 03"), H("D3 00 06 00 00 02"));
    rig.line.Expect(H("88 00 07 00 02 01 02"), H("C8 00 04 00"));
    rig.line.Expect(H("88 00 06 00 01 03"), H("C8 00 04 00"));
    rig.line.Expect(H("8A 00 03"), H("CA 00 04 00"));

    unsigned char read[2] = {};
    QCOMPARE(rig.protocol.ReadDeviceData(2, 5, 0x00010203, read, 2), int(kCommOk));
    QCOMPARE(int(read[1]), 0x88);
    // Exercises the overload that takes its data from a stream instead of a buffer.
    std::istringstream stream(std::string("\x01\x02\x03", 3));
    QCOMPARE(rig.protocol.WriteDeviceData(3, 6, 0xAABBCCDD, stream, 3), int(kCommOk));
    SCRIPT_VERIFY(rig.line);
}

void TestCommConfig::readConfigParameter_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("buffer");
    QTest::newRow("both bytes") << H("CE 00 08 00 00 02 AA BB") << int(kCommOk) << H("AA BB");
    // A shorter answer counts as success, so the result code alone does not tell the caller how
    // many bytes were filled.
    QTest::newRow("fewer fills only those") << H("CE 00 07 00 00 01 AA") << int(kCommOk) << H("AA 55");
    // The count is checked before any data is stored: 3 bytes for a request of 2 leave the buffer
    // untouched.
    QTest::newRow("more than asked") << H("CE 00 09 00 00 03 AA BB CC") << int(kCommCountMismatch) << H("55 55");
    QTest::newRow("short count") << H("CE 00 08 00 00") << int(kCommTimeout) << H("55 55");
    // Bytes are stored as far as they arrive, so a timeout can leave the buffer partly
    // overwritten.
    QTest::newRow("short data") << H("CE 00 08 00 00 02 AA") << int(kCommTimeout) << H("AA 55");
    // FF in place of the reply code CE is the module's own error report and has a separate result.
    QTest::newRow("module error") << H("FF 00 04 00") << int(kCommModuleError) << H("55 55");
}

void TestCommConfig::readConfigParameter()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(QByteArray, buffer);
    ProtocolRig rig;
    rig.line.Expect(H("8E 00 09 01 02 01 03 00 02"), reply);

    // The filler 0x55 makes bytes that were not written recognisable.
    unsigned char bytes[2] = {0x55, 0x55};
    QCOMPARE(rig.protocol.ReadConfigParameter(FpgaId{1}, BlockId{2}, 0x0103, bytes, 2), result);
    SCRIPT_VERIFY(rig.line);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(bytes), 2), buffer);
    QCOMPARE(rig.line.PendingInput(), 0);
}

void TestCommConfig::writeConfigParameter()
{
    ProtocolRig rig;
    rig.line.Expect(H("8D 00 0C 01 02 00 03 00 03 AA BB CC"), H("CD 00 04 00"));
    const unsigned char data[] = {0xAA, 0xBB, 0xCC};
    QCOMPARE(rig.protocol.WriteConfigParameter(FpgaId{1}, BlockId{2}, 3, data, 3), int(kCommOk));
    SCRIPT_VERIFY(rig.line);
    // Header and data must leave in one write call, not one after the other.
    QCOMPARE(rig.line.StreamOutCalls(), 1);
}

void TestCommConfig::readDeviceImmediate_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("value");
    QTest::newRow("one byte") << H("DE 00 06 00 01 5A") << int(kCommOk) << 0x5A;
    // The count in an immediate reply is a single byte, unlike the two bytes of a parameter reply.
    QTest::newRow("two bytes for one") << H("DE 00 07 00 02 5A 5B") << int(kCommCountMismatch) << 0x11;
    QTest::newRow("missing count") << H("DE 00 06 00") << int(kCommTimeout) << 0x11;
    QTest::newRow("missing byte") << H("DE 00 06 00 01") << int(kCommTimeout) << 0x11;
    QTest::newRow("wrong response code") << H("DD 00 06 00 01 5A") << int(kCommWrongResponse) << 0x11;
}

void TestCommConfig::readDeviceImmediate()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(int, value);
    ProtocolRig rig;
    // A well-formed leftover answer: if it were not discarded before sending, the command would
    // return 0x99.
    rig.line.Inject(H("DE 00 06 00 01 99"));
    rig.line.Expect(H("9E 00 0A 01 00 00 00 00 40 01"), reply);

    unsigned char byte = 0x11;
    QCOMPARE(rig.protocol.ReadDeviceDataImmediate(1, 0, 0x40, &byte, 1), result);
    SCRIPT_VERIFY(rig.line);
    QCOMPARE(int(byte), value);
    QCOMPARE(rig.line.PendingInput(), 0);
}

void TestCommConfig::writeDeviceImmediate()
{
    ProtocolRig rig;
    // Nine bytes of header and address, one count byte and 3 data bytes make the length 0x0D = 13.
    rig.line.Expect(H("9D 00 0D 01 03 00 00 01 02 03 0A 0B 0C"), H("DD 00 04 00"));
    const unsigned char data[] = {0x0A, 0x0B, 0x0C};
    QCOMPARE(rig.protocol.WriteDeviceDataImmediate(1, 3, 0x0102, data, 3), int(kCommOk));
    SCRIPT_VERIFY(rig.line);
    QCOMPARE(rig.line.StreamOutCalls(), 1);
}

// Interface 4 must be refused by each device command; the other tests here use 1 to 3.
void TestCommConfig::badInterfaceSendsNothing_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("immediate read") << 0;
    QTest::newRow("immediate write") << 1;
    QTest::newRow("bulk read") << 2;
    QTest::newRow("bulk write") << 3;
    QTest::newRow("bulk write from stream") << 4;
}

void TestCommConfig::badInterfaceSendsNothing()
{
    QFETCH(int, which);
    ProtocolRig rig;
    unsigned char buffer[4] = {};
    std::istringstream stream("abcd");
    int result = 0;
    switch (which) {
    case 0:
        result = rig.protocol.ReadDeviceDataImmediate(4, 0, 0, buffer, 1);
        break;
    case 1:
        result = rig.protocol.WriteDeviceDataImmediate(4, 0, 0, buffer, 1);
        break;
    case 2:
        result = rig.protocol.ReadDeviceData(4, 0, 0, buffer, 4);
        break;
    case 3:
        result = rig.protocol.WriteDeviceData(4, 0, 0, buffer, 4);
        break;
    case 4:
        result = rig.protocol.WriteDeviceData(4, 0, 0, stream, 4);
        break;
    }
    QCOMPARE(result, int(kCommBadInterface));
    // The refusal has to come before any output, so that the module is not left waiting in a
    // half-started transfer.
    QVERIFY(rig.line.Sent().isEmpty());
}

void TestCommConfig::subblocksSendNothing()
{
    ProtocolRig rig;
    unsigned char buffer[2] = {};
    // Both subblock calls report that they are not implemented, without touching the line.
    QCOMPARE(rig.protocol.ReadConfigSubblock(FpgaId{0}, BlockId{0}, 0, buffer, 2), int(kCommNotImplemented));
    QCOMPARE(rig.protocol.WriteConfigSubblock(FpgaId{0}, BlockId{0}, 0, buffer, 2), int(kCommNotImplemented));
    QVERIFY(rig.line.Sent().isEmpty());
}

QTEST_GUILESS_MAIN(TestCommConfig)
#include "tst_comm_config.moc"
