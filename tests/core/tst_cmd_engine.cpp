/*
 * Tests the command engine byte by byte against a scripted line: Expect() queues the bytes the
 * engine must send and the reply it then gets, and SCRIPT_VERIFY checks the script at the end. A
 * command starts with a code byte and a two-byte length that counts the whole message, so 80 00 03
 * is complete. Each test that needs an engine builds its own EngineRig, so no module data carries
 * over. Where FPGAs, tables or blocks are involved, a definition is loaded first, because the
 * engine looks them up there before it sends anything.
 */
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <QtTest>

#include "cmd_engine_fixture.h"

namespace {
// The reply a module gives for a kind of outcome, for a command with response code rsp.
QByteArray Reply(unsigned char rsp, const QString& kind)
{
    // A normal reply repeats the expected response code, then gives the length and a status byte.
    // For 0xDD and kind ok this makes DD 00 04 00, four bytes in all.
    QByteArray header(1, char(rsp));
    if (kind == "ok")
        return header + H("00 04 00");
    // An empty reply stands for a module that does not answer.
    if (kind == "silence")
        return QByteArray();
    // Here 0xFF takes the place of the response code, unlike the FE to F8 kinds, which keep the
    // code and differ in the status byte.
    if (kind == "ff")
        return H("FF 00 04 00");
    // Well formed and with status 0, but carrying the code that answers command 0x80, which none
    // of the tested operations sends.
    if (kind == "wrongcode")
        return H("C0 00 04 00");
    const QMap<QString, const char*> statuses{{"FE", "00 04 FE"}, {"FD", "00 04 FD"}, {"F8", "00 04 F8"},
                                              {"F9", "00 04 F9"}, {"FA", "00 04 FA"}, {"FC", "00 04 FC"},
                                              {"01", "00 04 01"}};
    return header + H(statuses.value(kind));
}

// The size is the real length of the data, which a test may choose to differ from the size it
// announces to the engine.
std::string Image(unsigned int size)
{
    return std::string(size, '\x5A');
}
}  // namespace

class TestCmdEngine : public QObject
{
    Q_OBJECT

private slots:
    void constructionScansAndAppliesTypeZero();
    void resultTexts_data();
    void resultTexts();
    void resultMappings_data();
    void resultMappings();
    void failedTypeReadDisconnects();
    void checkModule_data();
    void checkModule();
    void identityWritesUpdateModelFirst();
    void identityReadsLeaveModelAlone();
    void setReleaseVersionStoresOnSuccess();
    void setModuleTypeNeedsConfiguredModule();
    void wholeBlockWrites();
    void getConfigData();
    void typedParameters();
    void readFPGAAndLUTVersions();
    void firstRevisionFailureStopsRefresh();
    void registers();
    void programImagesAbove16BitsRefused();
    void imageShorterThanAnnounced();
    void fpgaDownloadReadsRevision();
    void undefinedFpgaDownloadSendsNothing();
    void lookupTableDownload();
    void progressIsStoredAndSane();
    void removedBlockIsNotReached();
};

// Building the rig alone must load the type list and apply the unknown type, which the application
// hears about once. None of this may touch the line, since no module is connected yet.
void TestCmdEngine::constructionScansAndAppliesTypeZero()
{
    EngineRig rig;
    QVERIFY(rig.types.IsModuleTypeIDInList(kModuleTypeKov3G));
    QVERIFY(rig.types.IsModuleTypeIDInList(kModuleTypeUnknown));
    QCOMPARE(rig.app.mChangeModuleTypeCount, 1);
    QCOMPARE(rig.engine.GetModuleType().mModuleTypeID, ModuleTypeID(kModuleTypeUnknown));
    QVERIFY(!rig.engine.IsConnected());
    QVERIFY(!rig.engine.IsConfigValid());
    QVERIFY(rig.line.Sent().isEmpty());
}

void TestCmdEngine::resultTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Ok";
    QTest::newRow("-1") << -1 << "Unknown device";
    QTest::newRow("-2") << -2 << "Protocol mismatch";
    QTest::newRow("-3") << -3 << "Bad read of Module Type ID";
    QTest::newRow("-4") << -4 << "No Module Type";
    QTest::newRow("-5") << -5 << "Bad Module Type";
    QTest::newRow("-6") << -6 << "No module information";
    QTest::newRow("-7") << -7 << "Not connected";
    QTest::newRow("-8") << -8 << "Bad FPGA version";
    QTest::newRow("-9") << -9 << "Data config disabled";
    QTest::newRow("-21") << -21 << "Type Support Not Installed";
    QTest::newRow("-23") << -23 << "Wrong module";
    // This and the rows below cover codes without a text of their own. Some of them, such as -10
    // and -26, are still returned by operations, as the mapping table further down shows.
    QTest::newRow("-10 has none") << -10 << "Unknown error code";
    QTest::newRow("-15 unassigned") << -15 << "Unknown error code";
    QTest::newRow("-22 has none") << -22 << "Unknown error code";
    QTest::newRow("-26 has none") << -26 << "Unknown error code";
}

void TestCmdEngine::resultTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(CCmdEngine::GetResultString(code), text);
}

// One operation per mapping family, answered with each kind of failure.
void TestCmdEngine::resultMappings_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("result");
    // The order matters: entry i here belongs to entry i of each list below. For example FA is at
    // index 8, so an FPGA download answered with FA must give -19, while the other families give
    // -11 there.
    const QStringList kinds{"ok", "silence", "ff", "wrongcode", "FE", "FD", "F8", "F9", "FA", "FC", "01"};
    // Each list needs as many entries as there are kinds. The families differ in few places: reset
    // maps the 0xFF reply to -24 instead of -13, and the FPGA download has its own results for F8,
    // F9 and FA.
    const QMap<QString, QList<int>> expected{
            {"identity", {0, -10, -13, -13, -10, -13, -11, -11, -11, -11, -11}},
            {"reset", {0, -10, -24, -13, -10, -13, -11, -11, -11, -11, -11}},
            {"register", {0, -10, -13, -13, -10, -13, -11, -11, -11, -11, -11}},
            {"fpga download", {0, -10, -13, -13, -10, -13, -26, -25, -19, -11, -11}},
            {"table download", {0, -10, -13, -13, -10, -13, -11, -11, -11, -11, -11}},
            {"application download", {0, -10, -13, -13, -10, -13, -11, -11, -11, -11, -11}},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        for (int i = 0; i < kinds.size(); ++i)
            QTest::addRow("%s %s", qPrintable(it.key()), qPrintable(kinds[i])) << it.key() << kinds[i] << it.value()[i];
}

void TestCmdEngine::resultMappings()
{
    QFETCH(QString, family);
    QFETCH(QString, kind);
    QFETCH(int, result);
    EngineRig rig;
    // The downloads to FPGA 0 and its table 0 need a definition that contains them; without it the
    // engine would send nothing.
    rig.engine.ChangeModuleType(kModuleTypeKov3G, CVersion(1, 0));
    const std::string image = Image(4);
    std::istringstream stream(image);
    const QByteArray setUpOk = H("00 06 00 00 10");
    // Scripts what follows the set-up command of a download. The caller has already queued that
    // command without a reply, so this step expects no bytes and only supplies the answer. Data
    // and the closing 8A command are queued for the ok kind alone, because after a refused set-up
    // the engine must stop.
    auto download = [&](unsigned char rsp) {
        rig.line.Expect(QByteArray(), kind == "ok" ? QByteArray(1, char(rsp)) + setUpOk : Reply(rsp, kind));
        if (kind == "ok") {
            rig.line.Expect(H("88 00 09 00 04 5A 5A 5A 5A"), H("C8 00 04 00"));
            rig.line.Expect(H("8A 00 03"), H("CA 00 04 00"));
        }
    };

    // No row expects 99, so a result that was never assigned cannot pass.
    int actual = 99;
    if (family == "identity") {
        // The text is padded with zero bytes to a field of eight: 31 and seven zeros, which with
        // the three header bytes gives the length 0B.
        rig.line.Expect(H("9C 00 0B 31 00 00 00 00 00 00 00"), Reply(0xDC, kind));
        actual = rig.engine.SetSerialID("1");
    } else if (family == "reset") {
        rig.line.Expect(H("A0 00 03"), Reply(0xE0, kind));
        actual = rig.engine.ResetModule();
    } else if (family == "register") {
        // After the header come interface 1, device 0, the four-byte address 7, the count 1 and
        // the value 33.
        rig.line.Expect(H("9D 00 0B 01 00 00 00 00 07 01 33"), Reply(0xDD, kind));
        actual = rig.engine.PokeData(1, 0, 7, 0x33);
    } else if (family == "fpga download") {
        rig.line.Expect(H("87 00 0D 02 00 00 00 00 00 00 00 00 04"));
        download(0xC7);
        // After a successful download the engine asks the FPGA for its revision, so only the ok
        // kind has this extra step. The table download below does the same with its own read
        // command.
        if (kind == "ok")
            rig.line.Expect(H("84 00 07 01 00 00 30"), H("C4 00 06 00 01 01"));
        actual = rig.engine.FPGAFirmwareUpdate(0, stream, 4);
    } else if (family == "table download") {
        rig.line.Expect(H("A1 00 12 01 00 02 00 01 00 00 00 00 00 04 00 00 00 40"));
        download(0xE1);
        if (kind == "ok")
            rig.line.Expect(H("A2 00 0A 01 00 00 00 01 00 01"), H("E2 00 06 00 01 01"));
        actual = rig.engine.LookupTableUpdate(0, 0, stream, 4);
    } else {
        // Program images announce their size in two bytes, here 00 04, and no revision is read
        // after them.
        rig.line.Expect(H("86 00 05 00 04"));
        download(0xC6);
        actual = rig.engine.CNCAppFirmwareUpdate(stream, 4);
    }
    QCOMPARE(actual, result);
    SCRIPT_VERIFY(rig.line);
}

// The connection sequence up to the module type, which a module answers with 0xFF: the result
// is mapped and the engine no longer counts itself connected to this module.
void TestCmdEngine::failedTypeReadDisconnects()
{
    EngineRig rig;
    // Connect() sends these commands in a fixed order, and the model fills up on the way. The
    // serial number and the release version arrive before the module type fails.
    rig.line.Expect("80 00 03", "C0 00 05 00 01");
    rig.line.Expect("81 00 03", "C1 00 09 00 01 00 01 00 01");
    rig.line.Expect("9B 00 03", "DB 00 0C 00 53 4E 00 00 00 00 00 00");
    rig.line.Expect("95 00 03", "D5 00 06 00 01 00");
    rig.line.Expect("99 00 03", "D9 00 0D 00 42 41 00 00 00 00 00 00 00");
    rig.line.Expect("83 00 03", "FF 00 04 00");

    QCOMPARE(rig.engine.Connect(QString()), int(CCmdEngine::kResultBadResponse));
    SCRIPT_VERIFY(rig.line);
    QVERIFY(!rig.engine.IsConnected());
    // The application must not be told of a new connection when the sequence breaks off.
    QCOMPARE(rig.app.mNewConnectionCount, 0);
    // Values read before the failure stay in the model: 53 4E with its zero padding became SN, and
    // the bytes 01 00 became version 1.0.
    QCOMPARE(rig.engine.GetModuleType().mSerialNumber, QString("SN"));
    QCOMPARE(rig.engine.GetModuleType().mReleaseVersion, CVersion(1, 0));
}

void TestCmdEngine::checkModule_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::newRow("version 1") << H("C0 00 05 00 01") << 0;
    // A module that answers with another protocol version gives -2, kept apart from the -1 for a
    // device that is silent or answers something else.
    QTest::newRow("version 2") << H("C0 00 05 00 02") << -2;
    QTest::newRow("silent device") << QByteArray() << -1;
    // The first byte is 41 rather than the response code C0, so this counts as an unknown device
    // and not as a version mismatch.
    QTest::newRow("garbage") << H("41 54 0D 0A") << -1;
}

void TestCmdEngine::checkModule()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    EngineRig rig;
    rig.line.Expect(H("80 00 03"), reply);
    QCOMPARE(rig.engine.CheckModule(), result);
    SCRIPT_VERIFY(rig.line);
    // Holds for the good reply as well: checking a module does not connect to it.
    QVERIFY(!rig.engine.IsConnected());
}

// The three writes end in a timeout, a success and a bad response, yet the model takes the new
// text each time. A caller therefore cannot tell from the model whether the module accepted a
// value and has to look at the result.
void TestCmdEngine::identityWritesUpdateModelFirst()
{
    EngineRig rig;
    rig.line.Expect("9C 00 0B 41 42 00 00 00 00 00 00");  // no answer
    rig.line.Expect("98 00 0B 4E 41 4D 45 00 00 00 00", "D8 00 04 00");
    // The board assembly field is nine bytes long, one more than the serial number and the module
    // name, which is why the length is 0C and not 0B.
    rig.line.Expect("9A 00 0C 42 41 2D 31 00 00 00 00 00", "FF 00 04 00");

    QCOMPARE(rig.engine.SetSerialID("AB"), int(CCmdEngine::kResultTimeout));
    QCOMPARE(rig.engine.SetModuleName("NAME"), int(CCmdEngine::kResultOk));
    QCOMPARE(rig.engine.SetBoardAssemblyID("BA-1"), int(CCmdEngine::kResultBadResponse));
    SCRIPT_VERIFY(rig.line);
    QCOMPARE(rig.engine.GetModuleType().mSerialNumber, QString("AB"));
    QCOMPARE(rig.engine.GetModuleType().mModuleName, QString("NAME"));
    QCOMPARE(rig.engine.GetModuleType().mBoardAssemblyNumber, QString("BA-1"));
}

// The read hands its value to the caller only. Code that wants the model to follow has to store
// the value itself.
void TestCmdEngine::identityReadsLeaveModelAlone()
{
    EngineRig rig;
    rig.engine.GetModuleType().mSerialNumber = "OLD";
    rig.engine.GetModuleType().mModuleName = "OLDNAME";
    rig.line.Expect("9B 00 03", "DB 00 0C 00 4E 45 57 00 00 00 00 00");
    rig.line.Expect("97 00 03");

    QString serial, name = "x";
    QCOMPARE(rig.engine.GetSerialID(serial), 0);
    QCOMPARE(rig.engine.GetModuleName(name), int(CCmdEngine::kResultTimeout));
    QCOMPARE(serial, QString("NEW"));
    QCOMPARE(rig.engine.GetModuleType().mSerialNumber, QString("OLD"));
    QCOMPARE(rig.engine.GetModuleType().mModuleName, QString("OLDNAME"));
}

// Unlike the identity texts, the release version enters the model only after the module has
// accepted it: 2.3 is refused with FD and leaves 0.0, then 2.4 is accepted and stored.
void TestCmdEngine::setReleaseVersionStoresOnSuccess()
{
    EngineRig rig;
    rig.line.Expect("96 00 05 02 03", "D6 00 04 FD");
    rig.line.Expect("96 00 05 02 04", "D6 00 04 00");
    QCOMPARE(rig.engine.SetReleaseVersion(2, 3), int(CCmdEngine::kResultBadResponse));
    QCOMPARE(rig.engine.GetModuleType().mReleaseVersion, CVersion(0, 0));
    QCOMPARE(rig.engine.SetReleaseVersion(2, 4), 0);
    QCOMPARE(rig.engine.GetModuleType().mReleaseVersion, CVersion(2, 4));
}

void TestCmdEngine::setModuleTypeNeedsConfiguredModule()
{
    EngineRig rig;
    // With state 0 the engine must refuse before it writes anything, which the empty line below
    // confirms.
    rig.engine.GetModuleType().mModuleState = 0;
    QCOMPARE(rig.engine.SetModuleType(kModuleTypeKov3G, CVersion(1, 1)), int(CCmdEngine::kResultNotConfigured));
    QVERIFY(rig.line.Sent().isEmpty());
}

void TestCmdEngine::wholeBlockWrites()
{
    EngineRig rig;
    rig.engine.ChangeModuleType(kModuleTypeKov3G, CVersion(1, 0));
    // The block covers FPGA 0, block 0 with four bytes, so its id and size have to agree with the
    // set-up command 8B 00 07 00 00 00 04.
    RecordingBlock block(rig.engine, FpgaId{0}, BlockId{0}, 4);
    block.mBytes = H("01 02 03 04");
    rig.engine.AddConfigBlock(block);
    // A block write takes three exchanges: set-up with FPGA, block and length, then the data led
    // by its count, then the closing 8A.
    rig.line.Expect("8B 00 07 00 00 00 04", "CB 00 06 00 00 40");
    rig.line.Expect("88 00 09 00 04 01 02 03 04", "C8 00 04 00");
    rig.line.Expect("8A 00 03", "CA 00 04 00");
    rig.line.Expect("8B 00 07 00 00 00 04");  // the module does not answer the flush

    // This form of Set sends the whole block, so all four bytes go out although a single parameter
    // id is passed. A nonzero return says the block was found.
    QVERIFY(rig.engine.Set(7, FpgaId{0}, BlockId{0}) != 0);
    QVERIFY(rig.engine.Flush(FpgaId{0}, BlockId{0}) != 0);  // a failed write is not reported
    // An undefined FPGA or block gives 0 and sends nothing. The script has no steps for these
    // calls.
    QCOMPARE(rig.engine.Set(7, FpgaId{9}, BlockId{0}), 0);
    QCOMPARE(rig.engine.Set(7, FpgaId{0}, BlockId{9}), 0);
    QCOMPARE(rig.engine.Flush(FpgaId{1}, BlockId{0}), 0);
    SCRIPT_VERIFY(rig.line);
    // Both the Set and the unanswered Flush reached the block; the three calls with undefined
    // targets did not.
    QCOMPARE(block.mWrites, 2);
}

void TestCmdEngine::getConfigData()
{
    EngineRig rig;
    // The blank set's definition has no FPGA: never a valid configuration.
    rig.engine.ChangeModuleType(kModuleTypeUnknown, CVersion(1, 0));
    QCOMPARE(rig.engine.GetConfigData(), int(CCmdEngine::kResultDataConfigDisabled));
    QVERIFY(!rig.engine.IsConfigValid());
    QVERIFY(rig.line.Sent().isEmpty());

    // Puts an FPGA with two blocks of two bytes into the model, which the blank type lacks, so
    // that the same engine can now read a configuration.
    QVERIFY(LoadDefinitionText(rig.engine.GetModuleType(),
                               OneFpgaDefinition("<ParamBlock id=\"0\" start=\"0\" length=\"2\"/>"
                                                 "<ParamBlock id=\"1\" start=\"2\" length=\"2\"/>")));
    RecordingBlock first(rig.engine, FpgaId{0}, BlockId{0}, 2), second(rig.engine, FpgaId{0}, BlockId{1}, 2);
    rig.engine.AddConfigBlock(first);
    rig.engine.AddConfigBlock(second);
    // Scripts one successful block read: set-up, a request for two bytes, and the close. The data
    // reply has length 8: code, two length bytes, status, two count bytes and two data bytes.
    auto expectRead = [&](const char* setUp, const char* data) {
        rig.line.Expect(H(setUp), H("CC 00 06 00 00 40"));
        rig.line.Expect(H("89 00 05 00 02"), H("C9 00 08 00 00 02") + H(data));
        rig.line.Expect(H("8A 00 03"), H("CA 00 04 00"));
    };
    expectRead("8C 00 07 00 00 00 02", "11 22");
    expectRead("8C 00 07 00 01 00 02", "33 44");
    QCOMPARE(rig.engine.GetConfigData(), 0);
    QVERIFY(rig.engine.IsConfigValid());

    // The second round succeeds for block 0 and is refused at the set-up of block 1. One failing
    // block is enough to make the whole configuration invalid again.
    expectRead("8C 00 07 00 00 00 02", "55 66");
    rig.line.Expect("8C 00 07 00 01 00 02", "CC 00 04 FE");
    QCOMPARE(rig.engine.GetConfigData(), int(CCmdEngine::kResultDataConfigDisabled));
    QVERIFY(!rig.engine.IsConfigValid());
    SCRIPT_VERIFY(rig.line);
    // There is no rollback: the first block already holds the new bytes while the second keeps
    // those of the earlier read. The blocks can thus come from different reads whenever the
    // configuration is not valid.
    QCOMPARE(first.mBytes, H("55 66"));
    QCOMPARE(second.mBytes, H("33 44"));
}

void TestCmdEngine::typedParameters()
{
    EngineRig rig;
    rig.engine.ChangeModuleType(kModuleTypeKov3G, CVersion(1, 0));
    CFPGAInfo* fpga = rig.engine.GetModuleType().GetFPGAInfo(0);
    QVERIFY(fpga);
    // A reference into the model, so the parameters added below are the ones the engine finds by
    // id. Each gets an offset in the block and a length in bytes.
    auto& params = fpga->mBlocks.at(0).mParameters;
    params[1] = CParameter(1, "byte", 3, 1);
    params[2] = CParameter(2, "word", 0x0102, 2);
    params[4] = CParameter(4, "long", 8, 4);

    rig.line.Expect("8D 00 0A 00 00 00 03 00 01 AB", "CD 00 04 00");
    // Offset 0x0102 and count 2 come from the parameter, and the value goes out high byte first:
    // 0x1234 becomes 12 34.
    rig.line.Expect("8D 00 0B 00 00 01 02 00 02 12 34", "FF 00 04 00");
    rig.line.Expect("8D 00 0D 00 00 00 08 00 04 DE AD BE EF", "CD 00 04 00");
    rig.line.Expect("8E 00 09 00 00 00 03 00 01", "CE 00 07 00 00 01 7F");
    rig.line.Expect("8E 00 09 00 00 00 03 00 01");
    QCOMPARE(rig.engine.Set(1, FpgaId{0}, BlockId{0}, static_cast<unsigned char>(0xAB)), int(kCommOk));
    // The typed writes hand back the protocol's code, not a result code.
    QCOMPARE(rig.engine.Set(2, FpgaId{0}, BlockId{0}, static_cast<unsigned short>(0x1234)), int(kCommModuleError));
    QCOMPARE(rig.engine.Set(4, FpgaId{0}, BlockId{0}, 0xDEADBEEFu), int(kCommOk));
    QCOMPARE(int(rig.engine.Get(1, FpgaId{0}, BlockId{0}, static_cast<unsigned char>(0))), 0x7F);
    // The second read gets no answer and returns 0. A caller cannot tell this from a stored 0.
    QCOMPARE(int(rig.engine.Get(1, FpgaId{0}, BlockId{0}, static_cast<unsigned char>(0))), 0);
    SCRIPT_VERIFY(rig.line);

    // Taken after the scripted part, so that the comparison at the end shows that none of the
    // calls in between sent a byte.
    const QByteArray before = rig.line.Sent();
#ifdef QT_NO_DEBUG
    // A width that does not match the parameter's length is refused without a write (a debug
    // build stops at the assertion instead).
    QCOMPARE(rig.engine.Set(1, FpgaId{0}, BlockId{0}, static_cast<unsigned short>(1)), int(kCommCountMismatch));
    QCOMPARE(rig.engine.Set(2, FpgaId{0}, BlockId{0}, 1u), int(kCommCountMismatch));
#endif
    // Undefined FPGA, block or parameter: 0 and nothing sent; the wide reads never read.
    QCOMPARE(rig.engine.Set(9, FpgaId{0}, BlockId{0}, static_cast<unsigned char>(1)), 0);
    QCOMPARE(rig.engine.Set(1, FpgaId{3}, BlockId{0}, static_cast<unsigned char>(1)), 0);
    QCOMPARE(rig.engine.Set(1, FpgaId{0}, BlockId{3}, static_cast<unsigned char>(1)), 0);
    QCOMPARE(int(rig.engine.Get(9, FpgaId{0}, BlockId{0}, static_cast<unsigned char>(0))), 0);
    QCOMPARE(int(rig.engine.Get(2, FpgaId{0}, BlockId{0}, static_cast<unsigned short>(0))), 0);
    QCOMPARE(rig.engine.Get(4, FpgaId{0}, BlockId{0}, 0u), 0u);
    QCOMPARE(rig.line.Sent(), before);
}

// KOV-3D: FPGA 0 with two tables, FPGA 1 without. A failed table read skips only that table.
void TestCmdEngine::readFPGAAndLUTVersions()
{
    EngineRig rig;
    rig.engine.ChangeModuleType(kModuleTypeKov3D, CVersion(1, 0));
    // The last two reply bytes are the version, major first: 01 05 becomes 1.5.
    rig.line.Expect("84 00 07 01 00 00 30", "C4 00 06 00 01 05");
    rig.line.Expect("A2 00 0A 01 00 00 00 01 00 01", "E2 00 06 FE");
    rig.line.Expect("A2 00 0A 01 00 01 00 03 00 01", "E2 00 06 00 02 01");
    // FPGA 1 must still be asked although a table of FPGA 0 could not be read.
    rig.line.Expect("84 00 07 01 01 00 30", "C4 00 06 00 03 00");

    rig.engine.ReadFPGAAndLUTVersions();
    SCRIPT_VERIFY(rig.line);
    const CModuleType& model = rig.engine.GetModuleType();
    QCOMPARE(*model.GetFPGAFirmwareVersion(0), CVersion(1, 5));
    QCOMPARE(*model.GetFPGAFirmwareVersion(1), CVersion(3, 0));
    // The failed read leaves this table at 0.0, while the next table has its new version.
    QCOMPARE(model.GetFPGAInfo(0)->GetLUT(0)->mRevision, CVersion(0, 0));
    QCOMPARE(model.GetFPGAInfo(0)->GetLUT(1)->mRevision, CVersion(2, 1));
}

// A failed FPGA revision ends the refresh, unlike a failed table read, which is skipped. With FPGA
// 0 silent, neither its tables nor FPGA 1 are asked, and the single scripted command shows this.
void TestCmdEngine::firstRevisionFailureStopsRefresh()
{
    EngineRig rig;
    rig.engine.ChangeModuleType(kModuleTypeKov3D, CVersion(1, 0));
    rig.line.Expect("84 00 07 01 00 00 30");  // times out
    rig.engine.ReadFPGAAndLUTVersions();
    SCRIPT_VERIFY(rig.line);
    const CModuleType& model = rig.engine.GetModuleType();
    QCOMPARE(*model.GetFPGAFirmwareVersion(0), CVersion::_nullVersion);
    QCOMPARE(*model.GetFPGAFirmwareVersion(1), CVersion::_nullVersion);
    QCOMPARE(model.GetFPGAInfo(0)->GetLUT(1)->mRevision, CVersion(0, 0));
}

void TestCmdEngine::registers()
{
    EngineRig rig;
    // Every byte gets a different value, 1 to 48, so that shifted, swapped or missing bytes show
    // up in the comparison.
    QByteArray status(48, '\0');
    for (int i = 0; i < status.size(); ++i)
        status[i] = char(i + 1);
    rig.line.Expect(H("9E 00 0A 01 00 00 00 00 00 30"), H("DE 00 34 00 30") + status);
    // The engine asks for one byte and the reply announces two. This must be an error rather than
    // a cut-off value.
    rig.line.Expect("9E 00 0A 01 00 00 00 00 05 01", "DE 00 07 00 02 01 02");
    rig.line.Expect("9D 00 0D 01 00 00 00 00 10 03 0A 0B 0C", "DD 00 04 00");

    unsigned char buffer[64] = {};
    QCOMPARE(rig.engine.PeekDataBuffer(1, 0, 0, buffer, 48), 0);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 48), status);
    // A marker to prove that the failed read leaves the caller's variable alone.
    unsigned char value = 0x99;
    QCOMPARE(rig.engine.PeekData(1, 0, 5, value), int(CCmdEngine::kResultCommFailure));
    QCOMPARE(int(value), 0x99);
    unsigned char poke[] = {0x0A, 0x0B, 0x0C};
    QCOMPARE(rig.engine.PokeDataBuffer(1, 0, 0x10, poke, 3), 0);
    SCRIPT_VERIFY(rig.line);

    // Interfaces 4 and 7 must be turned down before anything is sent, for reads and writes alike.
    const QByteArray before = rig.line.Sent();
    QCOMPARE(rig.engine.PeekData(4, 0, 0, value), int(CCmdEngine::kResultBadInterface));
    QCOMPARE(rig.engine.PokeData(7, 0, 0, value), int(CCmdEngine::kResultBadInterface));
    QCOMPARE(rig.line.Sent(), before);
}

void TestCmdEngine::programImagesAbove16BitsRefused()
{
    EngineRig rig;
    std::istringstream stream(Image(16));
    // The size field of these commands has two bytes. 65536 is 0x10000 and would be announced as
    // 0, and 0x12345 would be announced as 0x2345, so both are refused up front.
    QCOMPARE(rig.engine.CNCAppFirmwareUpdate(stream, 65536), int(CCmdEngine::kResultFileReadError));
    QCOMPARE(rig.engine.SafeBootFirmwareUpdate(stream, 0x12345), int(CCmdEngine::kResultFileReadError));
    QVERIFY(rig.line.Sent().isEmpty());

    // The largest size that fits still goes out whole.
    rig.line.Expect("86 00 05 FF FF", "C6 00 04 FE");
    rig.line.Expect("85 00 05 FF FF", "C5 00 04 FE");
    QCOMPARE(rig.engine.CNCAppFirmwareUpdate(stream, 65535), int(CCmdEngine::kResultTimeout));
    QCOMPARE(rig.engine.SafeBootFirmwareUpdate(stream, 65535), int(CCmdEngine::kResultTimeout));
    SCRIPT_VERIFY(rig.line);
}

void TestCmdEngine::imageShorterThanAnnounced()
{
    EngineRig rig;
    // Eight bytes are announced and accepted, but the stream holds five. The script has no data
    // step, so a partly filled message must not go out.
    rig.line.Expect("86 00 05 00 08", "C6 00 06 00 00 08");
    std::istringstream stream(Image(5));
    QCOMPARE(rig.engine.CNCAppFirmwareUpdate(stream, 8), int(CCmdEngine::kResultFileReadError));
    SCRIPT_VERIFY(rig.line);
}

void TestCmdEngine::fpgaDownloadReadsRevision()
{
    EngineRig rig;
    rig.engine.ChangeModuleType(kModuleTypeKov3D, CVersion(1, 0));
    const std::string image = Image(3);
    // FPGA 1 is written over JTAG (device 1) and its revision read over its own interface.
    rig.line.Expect("87 00 0D 03 01 00 00 00 00 00 00 00 03", "C7 00 06 00 00 40");
    rig.line.Expect("88 00 08 00 03 5A 5A 5A", "C8 00 04 00");
    rig.line.Expect("8A 00 03", "CA 00 04 00");
    rig.line.Expect("84 00 07 01 01 00 30", "C4 00 06 00 01 02");
    rig.line.Expect("87 00 0D 03 01 00 00 00 00 00 00 00 03", "C7 00 06 00 00 40");
    rig.line.Expect("88 00 08 00 03 5A 5A 5A", "C8 00 04 00");
    rig.line.Expect("8A 00 03", "CA 00 04 00");
    rig.line.Expect("84 00 07 01 01 00 30");

    // Each download reads its stream to the end, so the second one needs a stream of its own.
    std::istringstream first(image), second(image);
    QCOMPARE(rig.engine.FPGAFirmwareUpdate(1, first, 3), 0);
    QCOMPARE(*rig.engine.GetModuleType().GetFPGAFirmwareVersion(1), CVersion(1, 2));
    // A revision that cannot be read afterwards leaves the model as it was; still a success.
    QCOMPARE(rig.engine.FPGAFirmwareUpdate(1, second, 3), 0);
    QCOMPARE(*rig.engine.GetModuleType().GetFPGAFirmwareVersion(1), CVersion(1, 2));
    SCRIPT_VERIFY(rig.line);
    // Progress stands at 1 after the download even though the revision read that followed it
    // failed.
    QCOMPARE(rig.engine.GetProgress(), 1.0f);
}

// The definition has FPGAs 0 and 1 only; the image would have gone to interface 0xFF.
void TestCmdEngine::undefinedFpgaDownloadSendsNothing()
{
    EngineRig rig;
    rig.engine.ChangeModuleType(kModuleTypeKov3D, CVersion(1, 0));
    std::istringstream stream(Image(3));
    QCOMPARE(rig.engine.FPGAFirmwareUpdate(7, stream, 3), int(CCmdEngine::kResultBadInterface));
    QVERIFY(rig.line.Sent().isEmpty());
}

void TestCmdEngine::lookupTableDownload()
{
    EngineRig rig;
    rig.engine.ChangeModuleType(kModuleTypeKov3D, CVersion(1, 0));
    std::istringstream stream(Image(2));
    // Table 5 is not defined, FPGA 1 has no tables and FPGA 7 does not exist. All three return 0,
    // the same value as a completed download, so the result alone does not show that data was
    // sent.
    QCOMPARE(rig.engine.LookupTableUpdate(0, 5, stream, 2), 0);
    QCOMPARE(rig.engine.LookupTableUpdate(1, 0, stream, 2), 0);
    QCOMPARE(rig.engine.LookupTableUpdate(7, 0, stream, 2), 0);
    QVERIFY(rig.line.Sent().isEmpty());

    rig.line.Expect("A1 00 12 01 00 02 00 03 00 00 00 00 00 02 00 00 00 40", "E1 00 06 00 00 40");
    rig.line.Expect("88 00 07 00 02 5A 5A", "C8 00 04 00");
    rig.line.Expect("8A 00 03", "CA 00 04 00");
    rig.line.Expect("A2 00 0A 01 00 01 00 03 00 01", "E2 00 06 00 04 02");
    // Uses the same stream as the skipped calls above. They must not have read from it, or the two
    // bytes 5A 5A would be missing here.
    QCOMPARE(rig.engine.LookupTableUpdate(0, 1, stream, 2), 0);
    SCRIPT_VERIFY(rig.line);
    // The bytes 04 02 from the read after the download become version 4.2 in the model.
    QCOMPARE(rig.engine.GetModuleType().GetFPGAInfo(0)->GetLUT(1)->mRevision, CVersion(4, 2));
}

void TestCmdEngine::progressIsStoredAndSane()
{
    EngineRig rig;
    // Goes through the interface, the way a download's progress receiver is seen by code that does
    // not know the engine.
    CProgressIF& sink = rig.engine;
    sink.SetProgress(0.25f);
    QCOMPARE(sink.GetProgress(), 0.25f);
    // NaN compares unequal to everything, itself included, so it would slip through plain range
    // checks. It has to be stored as 0.
    sink.SetProgress(std::numeric_limits<float>::quiet_NaN());
    QCOMPARE(sink.GetProgress(), 0.0f);
}

// A block taken away before its owner deletes it is never written again.
void TestCmdEngine::removedBlockIsNotReached()
{
    EngineRig rig;
    rig.engine.ChangeModuleType(kModuleTypeKov3G, CVersion(1, 0));
    auto* block = new RecordingBlock(rig.engine, FpgaId{0}, BlockId{0}, 4);
    rig.engine.AddConfigBlock(*block);
    rig.engine.RemoveConfigBlock(*block);
    delete block;
    // The result is nonzero because the definition still has this FPGA and block, even with no
    // block object registered. It does not mean that something was written.
    QVERIFY(rig.engine.Flush(FpgaId{0}, BlockId{0}) != 0);
    QVERIFY(rig.line.Sent().isEmpty());

    // A type change whose release has no assembly keeps the definition, but not the block the
    // application is about to delete.
    RecordingBlock kept(rig.engine, FpgaId{0}, BlockId{0}, 4);
    rig.engine.AddConfigBlock(kept);
    rig.engine.ChangeModuleType(kModuleTypeKov3G, CVersion(7, 7));
    // The FPGA is still found after the change to release 7.7, so the empty write count below
    // comes from the dropped block and not from a lost definition.
    QVERIFY(rig.engine.GetModuleType().GetFPGAInfo(0));
    QVERIFY(rig.engine.Flush(FpgaId{0}, BlockId{0}) != 0);
    QCOMPARE(kept.mWrites, 0);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCmdEngine)
#include "tst_cmd_engine.moc"
