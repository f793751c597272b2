/*
 * Runs the identity commands of CCommProtocol against a scripted serial line and compares the
 * bytes sent, the result codes and the decoded values. The name of a test row is the key that ties
 * things together: FrameNamed finds the host frame and good reply for it, and CommandNamed turns
 * the same name into a call with fixed arguments. A test scripts the exchange on a new
 * ProtocolRig, makes the call, then asks the line whether the script was followed. The text tests
 * call the protocol directly with a field number, and also check the rules that decide whether a
 * text survives being written and read back.
 */
#include <functional>

#include <QtTest>

#include "cmd_engine_fixture.h"
#include "identity_text.h"

namespace {
using Command = std::function<int(CCommProtocol&)>;

// Every identity command with fixed arguments, so that one table can check frames, flush rule,
// response length and short reads of all of them.
Command CommandNamed(const QString& name)
{
    // Static, so that the lambdas can use them without a capture and they outlive this function.
    // They keep their values from one call to the next: frames() runs ReadModuleInfo on model
    // before WriteModuleInfo and still expects the short frame 82 00 04 00, so what the read fills
    // in must not lengthen the write.
    static unsigned char byte1, byte2;
    static QString text;
    static ModuleTypeID typeId;
    static CModuleType model;
    if (name == "ReadProtocolVersion")
        return [](CCommProtocol& p) { return p.ReadProtocolVersion(byte1); };
    if (name == "ReadModuleInfo")
        return [](CCommProtocol& p) { return p.ReadModuleInfo(model); };
    if (name == "WriteModuleInfo")
        return [](CCommProtocol& p) { return p.WriteModuleInfo(model); };
    if (name == "ReadModuleTypeID")
        return [](CCommProtocol& p) { return p.ReadModuleTypeID(typeId); };
    // The arguments here and in the commands below are repeated as bytes in the host frames of
    // kFrames. Changing the 3 means changing the last byte of 9F 00 04 03 too.
    if (name == "WriteModuleTypeID")
        return [](CCommProtocol& p) { return p.WriteModuleTypeID(3); };
    if (name == "ReadReleaseVersion")
        return [](CCommProtocol& p) { return p.ReadReleaseVersion(byte1, byte2); };
    if (name == "WriteReleaseVersion")
        return [](CCommProtocol& p) { return p.WriteReleaseVersion(1, 2); };
    if (name == "ReadSerialID")
        return [](CCommProtocol& p) { return p.ReadSerialID(text); };
    if (name == "WriteSerialID")
        return [](CCommProtocol& p) { return p.WriteSerialID("S1"); };
    if (name == "ReadBoardAssemblyID")
        return [](CCommProtocol& p) { return p.ReadBoardAssemblyID(text); };
    if (name == "WriteBoardAssemblyID")
        return [](CCommProtocol& p) { return p.WriteBoardAssemblyID("B"); };
    if (name == "ReadModuleName")
        return [](CCommProtocol& p) { return p.ReadModuleName(text); };
    if (name == "WriteModuleName")
        return [](CCommProtocol& p) { return p.WriteModuleName("N"); };
    // The three arguments take 1, 1 and 2 bytes, high byte first: 2, 5, 0x1234 becomes 02 05 12
    // 34.
    if (name == "ReadFPGAFirmwareRevision")
        return [](CCommProtocol& p) { return p.ReadFPGAFirmwareRevision(2, 5, 0x1234, byte1, byte2); };
    // The last argument goes out as four bytes, 00 03 00 01, which makes the frame 3 + 3 + 4 = 10
    // bytes long, the 0A in its length field.
    if (name == "ReadLUTFirmwareRevision")
        return [](CCommProtocol& p) { return p.ReadLUTFirmwareRevision(1, 2, 7, 0x00030001, byte1, byte2); };
    if (name == "ResetModule")
        return [](CCommProtocol& p) { return p.ResetModule(); };
    if (name == "RefreshFPGA")
        return [](CCommProtocol& p) { return p.RefreshFPGA(FpgaId{1}, BlockId{2}); };
    // An unknown name gives an empty function, and calling that throws std::bad_function_call. A
    // command in kFrames therefore needs a branch above as well.
    return nullptr;
}

// Host frame and a well-formed reply of each command.
struct Frame
{
    // Must be spelled as in CommandNamed, since both are looked up with the same row name.
    const char* name;
    // Hex text: the command code, the length of the whole frame in two bytes with the high byte
    // first, then the arguments. A command without arguments has length 3.
    const char* host;
    // Its first byte is the command code plus 0x40, so 9F is answered by DF. The length counts the
    // four header bytes, the last of which is the status, and the payload behind them.
    const char* reply;
    // True when the command drops waiting input once before it sends, false when it must not flush
    // at all.
    bool flushFirst;
};

// The frame lengths show the field widths: the serial number and module name take 8 bytes (3 + 8 =
// 0B when written, 4 + 8 = 0C when read), the board assembly 9 (0C and 0D).
const Frame kFrames[] = {
        {"ReadProtocolVersion", "80 00 03", "C0 00 05 00 01", true},
        {"ReadModuleInfo", "81 00 03", "C1 00 09 00 01 00 01 00 01", false},
        {"WriteModuleInfo", "82 00 04 00", "C2 00 04 00", false},
        {"ReadModuleTypeID", "83 00 03", "C3 00 05 00 02", true},
        {"WriteModuleTypeID", "9F 00 04 03", "DF 00 04 00", true},
        {"ReadReleaseVersion", "95 00 03", "D5 00 06 00 01 01", true},
        {"WriteReleaseVersion", "96 00 05 01 02", "D6 00 04 00", true},
        {"ReadSerialID", "9B 00 03", "DB 00 0C 00 41 42 00 00 00 00 00 00", true},
        {"WriteSerialID", "9C 00 0B 53 31 00 00 00 00 00 00", "DC 00 04 00", false},
        {"ReadBoardAssemblyID", "99 00 03", "D9 00 0D 00 42 41 00 00 00 00 00 00 00", true},
        {"WriteBoardAssemblyID", "9A 00 0C 42 00 00 00 00 00 00 00 00", "DA 00 04 00", false},
        {"ReadModuleName", "97 00 03", "D7 00 0C 00 4E 00 00 00 00 00 00 00", true},
        {"WriteModuleName", "98 00 0B 4E 00 00 00 00 00 00 00", "D8 00 04 00", false},
        {"ReadFPGAFirmwareRevision", "84 00 07 02 05 12 34", "C4 00 06 00 01 02", true},
        {"ReadLUTFirmwareRevision", "A2 00 0A 01 02 07 00 03 00 01", "E2 00 06 00 01 02", true},
        {"ResetModule", "A0 00 03", "E0 00 04 00", true},
        {"RefreshFPGA", "92 00 05 01 02", "D2 00 04 00", true},
};

// Looks a command up by name with a linear search and hands back a reference into kFrames, which
// stays valid for the whole run.
const Frame& FrameNamed(const QString& name)
{
    for (const Frame& f : kFrames)
        if (name == f.name)
            return f;
    // A misspelled row name ends the whole test program here, so it cannot pass as a command that
    // did nothing.
    qFatal("no frame %s", qPrintable(name));
    // Not reached, as qFatal does not return; it gives the function a return value on this path.
    return kFrames[0];
}
}  // namespace

// QtTest runs the private slots one by one. A slot whose name ends in _data fills the table for
// the slot of the same name without that ending, so the two must be renamed together.
class TestCommIdentity : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void wrongResponseLength_data();
    void wrongResponseLength();
    void shortPayload_data();
    void shortPayload();
    void textWrites_data();
    void textWrites();
    void textReads_data();
    void textReads();
    void textChecks_data();
    void textChecks();
    void erasedTexts();
    void readValues();
    void moduleTypeIDErased();
    void readModuleInfoFillsModel();
    void writeModuleInfoHeaderInOneFrame();
};

// The rows come straight from kFrames, so a command added there is tested without a change here.
void TestCommIdentity::frames_data()
{
    QTest::addColumn<QString>("name");
    for (const Frame& f : kFrames)
        QTest::newRow(f.name) << QString(f.name);
}

// Each command sends exactly its frame in one write, succeeds on a well-formed reply, leaves no
// input behind and discards stale input first exactly when its flush rule says so.
void TestCommIdentity::frames()
{
    QFETCH(QString, name);
    const Frame& f = FrameNamed(name);
    ProtocolRig rig;
    rig.line.Expect(f.host, f.reply);

    QCOMPARE(CommandNamed(name)(rig.protocol), int(kCommOk));
    SCRIPT_VERIFY(rig.line);
    QCOMPARE(rig.line.StreamOutCalls(), 1);
    // Counts the flushes of the whole command, so one made after a good reply would fail the test
    // as well.
    QCOMPARE(rig.line.FlushCount(), f.flushFirst ? 1 : 0);
    QCOMPARE(rig.line.PendingInput(), 0);
}

// Replies with status 0 whose length field differs from the one fixed length the command accepts.
// Some use the length of a neighbour: 13 is right for the board assembly but wrong for the serial
// number, and 12 the other way round.
void TestCommIdentity::wrongResponseLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("reply");
    // The trailing bytes of each reply must be discarded along with the bad response.
    QTest::newRow("protocol version 6") << "ReadProtocolVersion" << H("C0 00 06 00 01 01");
    QTest::newRow("module info 8") << "ReadModuleInfo" << H("C1 00 08 00 01 00 01 00");
    QTest::newRow("type id 6") << "ReadModuleTypeID" << H("C3 00 06 00 01 01");
    QTest::newRow("type id write 5") << "WriteModuleTypeID" << H("DF 00 05 00 00");
    QTest::newRow("release 5") << "ReadReleaseVersion" << H("D5 00 05 00 01");
    QTest::newRow("release write 6") << "WriteReleaseVersion" << H("D6 00 06 00 00 00");
    QTest::newRow("serial 13") << "ReadSerialID" << H("DB 00 0D 00 41 41 41 41 41 41 41 41 41");
    QTest::newRow("serial write 5") << "WriteSerialID" << H("DC 00 05 00 00");
    QTest::newRow("board 12") << "ReadBoardAssemblyID" << H("D9 00 0C 00 41 41 41 41 41 41 41 41");
    QTest::newRow("name 11") << "ReadModuleName" << H("D7 00 0B 00 41 41 41 41 41 41 41");
    QTest::newRow("fpga revision 7") << "ReadFPGAFirmwareRevision" << H("C4 00 07 00 01 02 03");
    // Six bytes arrive, the right number for this command, but the header states 4. The stated
    // length decides, so the reply is refused.
    QTest::newRow("lut revision 4") << "ReadLUTFirmwareRevision" << H("E2 00 04 00 01 02");
}

void TestCommIdentity::wrongResponseLength()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, reply);
    ProtocolRig rig;
    rig.line.Expect(H(FrameNamed(name).host), reply);

    QCOMPARE(CommandNamed(name)(rig.protocol), int(kCommBadResponse));
    SCRIPT_VERIFY(rig.line);
    // Bytes left here would be read as the start of the answer to the next command.
    QCOMPARE(rig.line.PendingInput(), 0);
}

// Headers with the right length and status 0, followed by fewer payload bytes than they state. The
// first four commands report a timeout; the other five return kCommOk, so their callers cannot
// take that code as proof that the full payload came in.
void TestCommIdentity::shortPayload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::newRow("type id fails") << "ReadModuleTypeID" << H("C3 00 05 00") << int(kCommTimeout);
    QTest::newRow("release fails") << "ReadReleaseVersion" << H("D5 00 06 00 01") << int(kCommTimeout);
    QTest::newRow("fpga revision fails") << "ReadFPGAFirmwareRevision" << H("C4 00 06 00 01") << int(kCommTimeout);
    QTest::newRow("lut revision fails") << "ReadLUTFirmwareRevision" << H("E2 00 06 00") << int(kCommTimeout);
    QTest::newRow("protocol version accepted") << "ReadProtocolVersion" << H("C0 00 05 00") << int(kCommOk);
    QTest::newRow("module info accepted") << "ReadModuleInfo" << H("C1 00 09 00 01 00") << int(kCommOk);
    QTest::newRow("serial accepted") << "ReadSerialID" << H("DB 00 0C 00 41") << int(kCommOk);
    QTest::newRow("board accepted") << "ReadBoardAssemblyID" << H("D9 00 0D 00") << int(kCommOk);
    QTest::newRow("name accepted") << "ReadModuleName" << H("D7 00 0C 00 41 42") << int(kCommOk);
}

// Compares the result and the script alone. What the output arguments hold after an accepted short
// read is not fixed by this test.
void TestCommIdentity::shortPayload()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    ProtocolRig rig;
    rig.line.Expect(H(FrameNamed(name).host), reply);

    QCOMPARE(CommandNamed(name)(rig.protocol), result);
    SCRIPT_VERIFY(rig.line);
}

void TestCommIdentity::textWrites_data()
{
    // Selects the command: 0 is the serial number, 1 the module name, 2 the board assembly. The
    // reply and host arrays in textWrites and textReads are indexed by the same numbers.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("host");
    QTest::newRow("serial AB padded") << 0 << "AB" << H("9C 00 0B 41 42 00 00 00 00 00 00");
    QTest::newRow("12-character name cut to 8, no terminator")
            << 1 << "ABCDEFGHIJKL" << H("98 00 0B 41 42 43 44 45 46 47 48");
    QTest::newRow("board number cut to 9") << 2 << "BA-KOV3G-200" << H("9A 00 0C 42 41 2D 4B 4F 56 33 47 2D");
    // An empty text still sends the full field width, so the frame length stays 00 0B and the old
    // content is overwritten with zeros.
    QTest::newRow("empty serial is all zero") << 0 << "" << H("9C 00 0B 00 00 00 00 00 00 00 00");
    // One byte a character, as the field is read; what one byte cannot hold never goes out as
    // several bytes.
    QTest::newRow("name in Latin-1 bytes") << 1 << QString::fromUtf8("Kö€") << H("98 00 0B 4B F6 3F 00 00 00 00 00");
    // In UTF-8 this text would take 8 * 2 + 1 = 17 bytes and be cut in the middle. The width of 9
    // has to be applied to Latin-1 bytes for all of it to fit.
    QTest::newRow("nine Latin-1 characters are nine bytes")
            << 2 << QString::fromUtf8("ÄÖÜäöüßé-") << H("9A 00 0C C4 D6 DC E4 F6 FC DF E9 2D");
}

void TestCommIdentity::textWrites()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, host);
    ProtocolRig rig;
    // In the order of the field numbers: the answers to 9C, 98 and 9A.
    const char* replies[] = {"DC 00 04 00", "D8 00 04 00", "DA 00 04 00"};
    rig.line.Expect(host, H(replies[field]));

    int result = 0;
    if (field == 0)
        result = rig.protocol.WriteSerialID(text);
    if (field == 1)
        result = rig.protocol.WriteModuleName(text);
    if (field == 2)
        result = rig.protocol.WriteBoardAssemblyID(text);
    QCOMPARE(result, int(kCommOk));
    SCRIPT_VERIFY(rig.line);
}

void TestCommIdentity::textReads_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    // The read reports erased bytes as they are and does not turn them into an empty text. Telling
    // the two apart is left to IsErasedIdentityText.
    QTest::newRow("erased serial reads as eight U+00FF")
            << 0 << H("DB 00 0C 00 FF FF FF FF FF FF FF FF") << QString(8, QChar(0xFF));
    // Decoding ends at the first zero, so 43 44 behind it is dropped although it lies within the
    // field.
    QTest::newRow("serial up to the first zero") << 0 << H("DB 00 0C 00 41 42 00 43 44 00 00 00") << "AB";
    // All eight bytes are text, so the end has to come from the field width and not from a
    // terminator.
    QTest::newRow("full-width name without terminator") << 1 << H("D7 00 0C 00 4B 4F 56 2D 33 47 58 59") << "KOV-3GXY";
    QTest::newRow("name bytes are Latin-1") << 1 << H("D7 00 0C 00 E9 00 00 00 00 00 00 00") << QString(QChar(0xE9));
    QTest::newRow("full-width board of 9") << 2 << H("D9 00 0D 00 42 41 2D 4B 4F 56 33 47 2D") << "BA-KOV3G-";
}

void TestCommIdentity::textReads()
{
    QFETCH(int, field);
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    ProtocolRig rig;
    const char* hosts[] = {"9B 00 03", "97 00 03", "99 00 03"};
    rig.line.Expect(H(hosts[field]), reply);

    // Starts with other text, so a read that appended to it or left it alone would fail the
    // comparison.
    QString read = "previous";
    // Differs from kCommOk, so a field number that matches no branch below cannot pass.
    int result = -99;
    if (field == 0)
        result = rig.protocol.ReadSerialID(read);
    if (field == 1)
        result = rig.protocol.ReadModuleName(read);
    if (field == 2)
        result = rig.protocol.ReadBoardAssemblyID(read);
    QCOMPARE(result, int(kCommOk));
    QCOMPARE(read, text);
}

void TestCommIdentity::textChecks_data()
{
    // Holds the value of an IdentityField, not the 0, 1, 2 numbering of the write and read tests
    // above.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");  // a part of the message; empty: the text is fine
    const int serial = int(IdentityField::kSerialNumber);
    const int board = int(IdentityField::kBoardAssembly);
    const int name = int(IdentityField::kModuleName);
    QTest::newRow("plain serial") << serial << "3G000042"
                                  << "";
    QTest::newRow("empty name") << name << ""
                                << "";
    QTest::newRow("Latin-1 name") << name << QString::fromUtf8("Jürgen") << "";
    QTest::newRow("nine-byte board at its width") << board << "KOV3G-100"
                                                  << "";
    QTest::newRow("euro sign") << name << QString::fromUtf8("Preis€") << QString::fromUtf8("\"€\"");
    // The quotes belong to the expected part, so a message quoting the repeated letters together
    // as a pair would not match.
    QTest::newRow("Greek letters, each named once")
            << name << QString::fromUtf8("ΩΩmega") << QString::fromUtf8("\"Ω\"");
    QTest::newRow("emoji beyond the basic plane") << name << QString::fromUtf8("A😀") << "one byte a character";
    QTest::newRow("serial longer than 8") << serial << "123456789"
                                          << "at most 8 characters";
    QTest::newRow("board longer than 9") << board << "KOV3G-1000"
                                         << "at most 9 characters";
    // A read stops at the zero, so this text would come back as just A. QString keeps the zero
    // inside because it is added as a QChar.
    QTest::newRow("zero character") << name << QString("A") + QChar(0) + "B"
                                    << "zero character";
    // One U+00FF in front is enough to be refused, even with other text behind it, while the next
    // row accepts the same letter further in.
    QTest::newRow("leading U+00FF reads as erased") << serial << QString(QChar(0xFF)) + "1"
                                                    << "erased field";
    QTest::newRow("U+00FF inside is a letter") << name << QString("A") + QChar(0xFF) << "";
}

// A text is written only when it reads back from its field as it stands.
void TestCommIdentity::textChecks()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    const QString found = IdentityTextProblem(text, IdentityField(field));
    if (problem.isEmpty()) {
        QVERIFY2(found.isEmpty(), qPrintable(found));
        // What passes the check reads back unchanged: one byte a character, zero-padded.
        const QByteArray bytes = IdentityFieldBytes(text, IdentityFieldWidth(IdentityField(field)));
        // Decodes the bytes as a module read does: up to the first zero, or the whole width if
        // there is none. A 9-character board assembly fills its field and has no zero to stop at.
        QCOMPARE(QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size())))), text);
    } else {
        QVERIFY2(found.contains(problem), qPrintable(found));
        // The message names the field it is about, so it can stand on its own where several fields
        // are checked.
        QVERIFY(found.startsWith(IdentityFieldName(IdentityField(field))));
    }
}

// A text counts as erased when it consists of U+00FF, at either field width. An empty text does
// not, nor does one with a single other character at the end.
void TestCommIdentity::erasedTexts()
{
    QVERIFY(IsErasedIdentityText(QString(8, QChar(0xFF))));
    QVERIFY(IsErasedIdentityText(QString(9, QChar(0xFF))));
    QVERIFY(!IsErasedIdentityText(QString()));
    QVERIFY(!IsErasedIdentityText(QString(7, QChar(0xFF)) + "A"));
    // The engine's unset-serial rule is the erased 8-byte field, unchanged.
    QVERIFY(CCmdEngine::IsUnset(QString(8, QChar(0xFF))));
}

// Four commands run in sequence on one line, with different numbers in their replies so that a
// value left over from the previous command would be noticed. The major number comes first, and
// both are plain binary: 01 0C is version 1.12.
void TestCommIdentity::readValues()
{
    ProtocolRig rig;
    rig.line.Expect("80 00 03", "C0 00 05 00 07");
    rig.line.Expect("95 00 03", "D5 00 06 00 02 09");
    rig.line.Expect("84 00 07 01 00 00 30", "C4 00 06 00 01 0C");
    rig.line.Expect("A2 00 0A 01 00 01 00 03 00 01", "E2 00 06 00 03 04");

    unsigned char version = 0, major = 0, minor = 0;
    QCOMPARE(rig.protocol.ReadProtocolVersion(version), int(kCommOk));
    QCOMPARE(int(version), 7);
    QCOMPARE(rig.protocol.ReadReleaseVersion(major, minor), int(kCommOk));
    QCOMPARE(CVersion(major, minor), CVersion(2, 9));
    QCOMPARE(rig.protocol.ReadFPGAFirmwareRevision(1, 0, 0x0030, major, minor), int(kCommOk));
    QCOMPARE(CVersion(major, minor), CVersion(1, 12));
    QCOMPARE(rig.protocol.ReadLUTFirmwareRevision(1, 0, 1, 0x00030001, major, minor), int(kCommOk));
    QCOMPARE(CVersion(major, minor), CVersion(3, 4));
    SCRIPT_VERIFY(rig.line);
}

void TestCommIdentity::moduleTypeIDErased()
{
    ProtocolRig rig;
    rig.line.Expect("83 00 03", "C3 00 05 00 FF");
    rig.line.Expect("83 00 03", "C3 00 05 00 03");
    // A value that neither reply carries. The first reply, FF, must become kModuleTypeUnknown, and
    // the second read must then replace that with the type for 03.
    ModuleTypeID id = 9;
    QCOMPARE(rig.protocol.ReadModuleTypeID(id), int(kCommOk));
    QCOMPARE(id, ModuleTypeID(kModuleTypeUnknown));
    QCOMPARE(rig.protocol.ReadModuleTypeID(id), int(kCommOk));
    QCOMPARE(id, ModuleTypeID(kModuleTypeKov3D));
}

void TestCommIdentity::readModuleInfoFillsModel()
{
    ProtocolRig rig;
    // The payload is two versions, 1.2 and 3.4, and a state byte. 0x81 is split: its top bit sets
    // mStatusFlag and must be gone from mModuleState, which would otherwise be 129 instead of 1.
    rig.line.Expect("81 00 03", "C1 00 09 00 01 02 03 04 81");
    CModuleType model;
    QCOMPARE(rig.protocol.ReadModuleInfo(model), int(kCommOk));
    QCOMPARE(model.mSafeBoot.mVersion, CVersion(1, 2));
    QCOMPARE(model.mCNCApp.mVersion, CVersion(3, 4));
    QCOMPARE(model.mModuleState, 1);
    QVERIFY(model.mStatusFlag);
}

void TestCommIdentity::writeModuleInfoHeaderInOneFrame()
{
    CModuleType model;
    QVERIFY(LoadDefinitionText(
            model, OneFpgaDefinition("      <ParamBlock id=\"0\" name=\"B\" start=\"0x0010\" length=\"12\"/>\n")));
    ProtocolRig rig;
    // Length 0D is 3 header bytes plus 10 bytes of payload. At its end the start address 0x0010
    // appears as 00 10 and the length, written in decimal in the definition, as 00 0C.
    rig.line.Expect("82 00 0D 01 00 01 01 00 00 00 10 00 0C", "C2 00 04 00");

    QCOMPARE(rig.protocol.WriteModuleInfo(model), int(kCommOk));
    SCRIPT_VERIFY(rig.line);
    // The frame has to be put together before it is sent, even though its size depends on the
    // model.
    QCOMPARE(rig.line.StreamOutCalls(), 1);
}

// Provides a QCoreApplication without any GUI. The moc file is included after it because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same file, behind the
// class.
QTEST_GUILESS_MAIN(TestCommIdentity)
#include "tst_comm_identity.moc"
