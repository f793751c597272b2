/*
 * Checks CModuleType, which holds a module's definition, versions and state, and passes
 * configuration transfers on to attached blocks. Definitions come from XML fixtures and are read
 * back through look-ups and as the header bytes from StreamOut. For the transfer tests a BlockRig
 * supplies an engine and a protocol, and RecordingBlocks write each call to a shared log, so the
 * log shows which blocks were reached and in what order. A definition has to be loaded before
 * blocks are added, and loading again drops them.
 */
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "cmd_engine.h"
#include "comm_protocol.h"
#include "config_block_if.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "module_type.h"
#include "module_type_xml.h"
#include "module_types.h"
#include "scripted_serial_if.h"
#include "test_env.h"

namespace {

QString Fixture(const QString& name)
{
    return FixturesDir() + QStringLiteral("/definitions/") + name;
}

// Loading into a module that already has a definition replaces its FPGAs, which the reload tests
// rely on. The reader goes away on return, so a test that wants to look at its error state has to
// create its own.
void Load(CModuleType& module, const QString& fixture)
{
    CModuleTypeXML reader;
    module.LoadModuleTypeDefinition(reader, Fixture(fixture));
}

QByteArray Header(const CModuleType& module)
{
    std::string bytes;
    module.StreamOut(bytes);
    return QByteArray(bytes.data(), int(bytes.size()));
}

// A configuration block that only records how the model drives it.
class RecordingBlock : public CConfigBlockIF
{
public:
    // The log is held by reference and shared by several blocks, so it must outlive them. A
    // readResult of 0 makes the block act as a failed read.
    RecordingBlock(CCmdEngine& engine, FpgaId fpga, BlockId block, QStringList& log, int readResult = 4)
        : CConfigBlockIF(engine, fpga, block),
          mLog{log},
          mReadResult{readResult}
    {}
    void ClearToFactoryDefaults() override {}
    bool Save(QSettings&) const override { return true; }
    bool Load(QSettings&) override { return true; }
    int StreamIn(CCommProtocol&) override
    {
        mLog << QStringLiteral("in %1.%2").arg(Byte(GetFPGAID())).arg(Byte(GetBlockID()));
        return mReadResult;
    }
    int StreamOut(CCommProtocol&) const override
    {
        mLog << QStringLiteral("out %1.%2").arg(Byte(GetFPGAID())).arg(Byte(GetBlockID()));
        // Writes fail on purpose, which lets the tests show that the model's result does not
        // depend on them.
        return kCommTimeout;
    }

private:
    QStringList& mLog;
    int mReadResult;
};

class NoMessages : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};

// An engine for the blocks' constructors and a protocol on a line that expects nothing, so
// any traffic the model causes by itself shows as a script failure.
struct BlockRig
{
    BlockRig()
        : app(dir.path()),
          types(dir.path()),
          engine(line, messages, app, types, kModuleTypeUnknown),
          protocol(line, progress)
    {
        app.SetSerialIF(&line);
    }
    // Members are built in this order, whatever the initialiser list says. The directory comes
    // first because app and types take its path, and the engine and the protocol come after the
    // objects they are given. Destruction runs the other way round, so the directory is removed
    // last.
    QTemporaryDir dir;
    ScriptedSerialIF line;
    FakeAppIF app;
    NoMessages messages;
    CModuleTypes types;
    CCmdEngine engine;
    ProgressRecorder progress;
    CCommProtocol protocol;
};

}  // namespace

class TestModuleType : public QObject
{
    Q_OBJECT

private slots:
    void moduleTypeNames_data();
    void moduleTypeNames();
    void typeIdNames_data();
    void typeIdNames();
    void interfaceNames_data();
    void interfaceNames();
    void initialState();
    void streamIn_data();
    void streamIn();
    void loadsExample();
    void lastDefinitionOfAnIdWins();
    void failedLoadKeepsIdentityAndDropsFPGAs();
    void configurationHeader_data();
    void configurationHeader();
    void headerFramedByProtocol();
    void undefinedLookups();
    void configBlocksReadAndWritten();
    void configReadStopsAtFirstFailure();
    void configReadWithoutFPGAsFails();
    void reloadDropsAttachments();
    void detachedBlockIsNeverReached();
};

void TestModuleType::moduleTypeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::newRow("KOV-3G") << "KOV-3G" << 1;
    QTest::newRow("TOLK") << "TOLK" << 2;
    QTest::newRow("KOV-3D") << "KOV-3D" << 3;
    // Unknown is a real name for id 0, the same id that names without a match get.
    QTest::newRow("Unknown") << "Unknown" << 0;
    // Names must match exactly: a different case or a trailing space gives 0.
    QTest::newRow("mixed case") << "Kov-3G" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("trailing space") << "TOLK " << 0;
}

void TestModuleType::moduleTypeNames()
{
    QFETCH(QString, name);
    QTEST(CModuleType::GetModuleTypeID(name), "id");
}

void TestModuleType::typeIdNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Unknown";
    QTest::newRow("2") << 2 << "TOLK";
    QTest::newRow("3") << 3 << "KOV-3D";
    // An id outside the known types gives an empty name and not "Unknown", which belongs to id 0
    // alone.
    QTest::newRow("7") << 7 << "";
    QTest::newRow("-1") << -1 << "";
}

void TestModuleType::typeIdNames()
{
    QFETCH(int, id);
    QTEST(CModuleType::GetModuleTypeIDName(id), "name");
}

void TestModuleType::interfaceNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::newRow("I2C") << "I2C" << 0;
    QTest::newRow("SPI Control") << "SPI Control" << 1;
    QTest::newRow("SPI Config") << "SPI Config" << 2;
    QTest::newRow("JTAG") << "JTAG" << 3;
    // A name that is not found gives -1, because 0 already stands for I2C.
    QTest::newRow("lower case") << "spi config" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestModuleType::interfaceNames()
{
    QFETCH(QString, name);
    QTEST(CModuleType::GetInterfaceID(name), "id");
}

void TestModuleType::initialState()
{
    CModuleType module;
    QCOMPARE(module.mModuleTypeID, 0);
    QCOMPARE(module.mReleaseVersion, CVersion(0, 0));
    QCOMPARE(module.mSafeBoot.mVersion, CVersion::_nullVersion);
    QCOMPARE(module.mCNCApp.mVersion, CVersion::_nullVersion);
    QCOMPARE(module.mStatusFlag, false);
    // A state of -1 cannot come from the module, since the status byte yields 0 to 127.
    QCOMPARE(module.mModuleState, -1);
    // Without a definition the header is a single zero, the count of FPGAs.
    QCOMPARE(Header(module), QByteArray(1, '\0'));
}

void TestModuleType::streamIn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("safeBoot");
    QTest::addColumn<QString>("application");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("state");

    // The model starts from safe-boot 9.9, application 8.8, flag false, state 5.
    QTest::newRow("complete") << ScriptedSerialIF::Hex("01 02 03 04 81") << 5 << "1.2"
                              << "3.4" << true << 1;
    // The top bit of the status byte is the flag and the lower seven are the state: 7F gives false
    // and 127, while 81 gives true and 1.
    QTest::newRow("state without flag") << ScriptedSerialIF::Hex("01 00 01 01 7F") << 5 << "1.0"
                                        << "1.1" << false << 127;
    // Bytes after the fifth are left alone, so a longer record still reports 5 taken.
    QTest::newRow("longer record") << ScriptedSerialIF::Hex("01 02 03 04 00 EE") << 5 << "1.2"
                                   << "3.4" << false << 0;
    // Without a fifth byte the state keeps its earlier value of 5.
    QTest::newRow("no status byte") << ScriptedSerialIF::Hex("01 02 03 04") << 4 << "1.2"
                                    << "3.4" << false << 5;
    // Versions are taken as whole pairs. The third byte is half of a pair and must not be read as
    // a status either, so only 2 bytes are taken and the application version stays 8.8.
    QTest::newRow("odd byte is not a status") << ScriptedSerialIF::Hex("01 02 81") << 2 << "1.2"
                                              << "8.8" << false << 5;
    QTest::newRow("single byte") << ScriptedSerialIF::Hex("81") << 0 << "9.9"
                                 << "8.8" << false << 5;
    QTest::newRow("nothing") << QByteArray() << 0 << "9.9"
                             << "8.8" << false << 5;
}

void TestModuleType::streamIn()
{
    QFETCH(QByteArray, bytes);
    CModuleType module;
    // Values that no row sends, so a version that StreamIn left untouched can be told from one it
    // wrote.
    module.mSafeBoot.mVersion = CVersion(9, 9);
    module.mCNCApp.mVersion = CVersion(8, 8);
    module.mModuleState = 5;

    // A copy on the heap of exactly the given size, so a read past it is caught by sanitizers.
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    // For the empty row data() may be a null pointer, so StreamIn has to go by the length alone.
    QTEST(int(module.StreamIn(data.data(), unsigned(data.size()))), "taken");
    QTEST(module.mSafeBoot.mVersion.GetVersionStr(), "safeBoot");
    QTEST(module.mCNCApp.mVersion.GetVersionStr(), "application");
    QTEST(module.mStatusFlag, "flag");
    QTEST(module.mModuleState, "state");
}

void TestModuleType::loadsExample()
{
    CModuleType module;
    Load(module, QStringLiteral("module_type_example.xml"));
    QCOMPARE(module.mModuleTypeID, int(kModuleTypeKov3G));
    QCOMPARE(int(module.mModuleTypeIDAddress), 0x10);

    const CFPGAInfo* fpga = module.GetFPGAInfo(0);
    // QVERIFY leaves the test on failure, which keeps the lines below from using a null pointer.
    QVERIFY(fpga);
    QCOMPARE(fpga->mName, QStringLiteral("Video FPGA"));
    QCOMPARE(fpga->mInterface, int(kInterfaceSPIControl));
    QCOMPARE(fpga->mLUTRegisterAddress, 0x40);
    // The firmware is reached through an interface of its own, separate from the control interface
    // checked above.
    QCOMPARE(module.GetFPGAFirmwareInterface(0), int(kInterfaceSPIConfig));
    QCOMPARE(int(module.GetFPGAFirmwareDeviceID(0)), 0);
    QCOMPARE(module.GetFPGAFirmwareStartAddress(0), 0);
    QCOMPARE(int(fpga->mFirmware.mRevisionAddress), 2);
    // The definition says where the revision is found, not what it is, so the version stays null
    // until something reads it.
    QCOMPARE(*module.GetFPGAFirmwareVersion(0), CVersion::_nullVersion);

    const CParameterBlock* block = fpga->GetConfigBlock(0);
    QVERIFY(block);
    QCOMPARE(block->mName, QStringLiteral("Settings"));
    QCOMPARE(int(block->mStartAddress), 0x10);
    QCOMPARE(int(block->mByteCount), 12);
    // Loading only defines the block; the object that holds its settings is attached later by
    // AddConfigBlock.
    QVERIFY(!block->mConfigBlock);
    QVERIFY(!block->GetParameter(0));

    const CLookupTableData* table = fpga->GetLUT(0);
    QVERIFY(table);
    QCOMPARE(int(table->mDeviceID), 1);
    QCOMPARE(table->mStartAddress, 0x8000);
    QCOMPARE(table->mByteCount, 256);
    QCOMPARE(table->mRevision, CVersion(0, 0));

    // The engine writes revisions it has read through the non-const look-ups.
    module.GetFPGAInfo(0)->GetLUT(0)->mRevision = CVersion(1, 1);
    QCOMPARE(module.GetFPGAInfo(0)->GetLUT(0)->mRevision, CVersion(1, 1));
}

void TestModuleType::lastDefinitionOfAnIdWins()
{
    CModuleType module;
    Load(module, QStringLiteral("module_type_duplicates.xml"));
    QCOMPARE(int(module.mPrimaryFPGAID), 1);
    QCOMPARE(int(module.mModuleTypeIDAddress), 300);

    // The 42 put in beforehand must be gone afterwards: the call replaces the list and does not
    // append to it. The ids come out in ascending order.
    std::vector<unsigned char> ids{42};
    module.GetFPGAIDList(ids);
    QCOMPARE(ids, (std::vector<unsigned char>{0, 1}));

    const CFPGAInfo* second = module.GetFPGAInfo(1);
    QCOMPARE(second->mName, QStringLiteral("second"));
    // An FPGA without a usable interface has -1, which the header sends as FF.
    QCOMPARE(second->mInterface, -1);
    QVERIFY(!second->GetConfigBlock(0));
    QVERIFY(second->GetConfigBlock(7));

    const CFPGAInfo* main = module.GetFPGAInfo(0);
    QCOMPARE(main->GetConfigBlock(1)->mName, QStringLiteral("kept"));
    QCOMPARE(main->GetLUT(4)->mName, QStringLiteral("kept"));
    std::vector<unsigned char> tables;
    main->GetLUTIDList(tables);
    QCOMPARE(tables, (std::vector<unsigned char>{2, 4}));
}

void TestModuleType::failedLoadKeepsIdentityAndDropsFPGAs()
{
    CModuleType module;
    Load(module, QStringLiteral("module_type_duplicates.xml"));
    module.mSerialNumber = QStringLiteral("SN1");

    // The reader is created here and not in Load(), so its error state can be checked after the
    // call.
    CModuleTypeXML reader;
    module.LoadModuleTypeDefinition(reader, Fixture(QStringLiteral("module_type_version_0_10.xml")));
    // The refused file still costs the module its earlier FPGAs, so callers cannot go on using
    // pointers to them after a failed load.
    QVERIFY(!module.GetFPGAInfo(0));
    QCOMPARE(Header(module), QByteArray(1, '\0'));
    // Type, primary FPGA and serial number survive; the type is still the one set by the first
    // file.
    QCOMPARE(module.mModuleTypeID, int(kModuleTypeKov3D));
    QCOMPARE(int(module.mPrimaryFPGAID), 1);
    QCOMPARE(module.mSerialNumber, QStringLiteral("SN1"));
    // The model took the reader's error text.
    QVERIFY(!reader.isError());
}

void TestModuleType::configurationHeader_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("header");

    // One FPGA, then its id 0, one block, interface 1 and device 0, followed by block 0 with start
    // 0010 and length 000C, which is 12 bytes. Numbers of two bytes go out high byte first.
    QTest::newRow("example") << "module_type_example.xml" << ScriptedSerialIF::Hex("01 00 01 01 00 00 00 10 00 0C");
    // Ascending ids, the FPGA's own interface and device (not its firmware's), 0xFF for none.
    QTest::newRow("ordered, no interface") << "module_type_duplicates.xml"
                                           << ScriptedSerialIF::Hex("02  00 02 01 02  01 01 00 00 02  03 03 00 01 02"
                                                                    "    01 01 FF 09  07 00 20 00 03");
    // A file that is not accepted leaves no FPGAs, so only the zero count remains.
    QTest::newRow("no definition") << "module_type_no_version.xml" << ScriptedSerialIF::Hex("00");
}

void TestModuleType::configurationHeader()
{
    QFETCH(QString, fixture);
    CModuleType module;
    Load(module, fixture);
    // StreamOut must append to a string that already holds a command byte. The comparison skips
    // that byte, so a string that had been cleared first would come out one byte short.
    std::string out("\x82", 1);
    module.StreamOut(out);
    QTEST(QByteArray(out.data() + 1, int(out.size()) - 1), "header");
}

void TestModuleType::headerFramedByProtocol()
{
    CModuleType module;
    Load(module, QStringLiteral("module_type_example.xml"));
    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol(line, progress);
    // The length 000D covers the whole frame: three bytes in front and the ten of the header.
    line.Expect("82 00 0D 01 00 01 01 00 00 00 10 00 0C", "C2 00 04 00");
    QCOMPARE(protocol.WriteModuleInfo(module), int(kCommOk));
    QVERIFY2(line.Ok() && line.Done(), qPrintable(line.Report()));
}

void TestModuleType::undefinedLookups()
{
    CModuleType module;
    Load(module, QStringLiteral("module_type_example.xml"));
    QVERIFY(!module.GetFPGAInfo(5));
    QVERIFY(!module.GetFPGAFirmwareVersion(5));
    // Address and device fall back to 0, which are also the values of the defined FPGA 0. Only
    // GetFPGAInfo tells for certain whether the id exists.
    QCOMPARE(module.GetFPGAFirmwareStartAddress(5), 0);
    QCOMPARE(int(module.GetFPGAFirmwareDeviceID(5)), 0);
    QCOMPARE(module.GetFPGAFirmwareInterface(5), -1);
    QVERIFY(!module.GetFPGAInfo(0)->GetConfigBlock(9));
    QVERIFY(!module.GetFPGAInfo(0)->GetLUT(9));
}

void TestModuleType::configBlocksReadAndWritten()
{
    BlockRig rig;
    CModuleType module;
    Load(module, QStringLiteral("module_type_duplicates.xml"));

    QStringList log;
    // Added before block 1 although its id is higher, so the log shows that transfers follow the
    // ids and not the order of adding.
    RecordingBlock late(rig.engine, FpgaId{0}, BlockId{3}, log);
    RecordingBlock first(rig.engine, FpgaId{0}, BlockId{1}, log);
    RecordingBlock other(rig.engine, FpgaId{1}, BlockId{7}, log);
    // This block and the next have ids that the definition lacks. Adding them is accepted without
    // effect, and neither may appear in the log.
    RecordingBlock noSuchBlock(rig.engine, FpgaId{0}, BlockId{9}, log);
    RecordingBlock noSuchFpga(rig.engine, FpgaId{4}, BlockId{0}, log);
    for (RecordingBlock* block : {&late, &first, &other, &noSuchBlock, &noSuchFpga})
        module.AddConfigBlock(*block);

    // Success needs a non-zero result from each attached block; these return 4.
    QVERIFY(module.GetConfigDataFromModule(rig.protocol));
    QCOMPARE(log, (QStringList{"in 0.1", "in 0.3", "in 1.7"}));

    log.clear();
    QVERIFY(module.PutConfigDataToModule(rig.protocol));  // write failures are not reported
    QCOMPARE(log, (QStringList{"out 0.1", "out 0.3", "out 1.7"}));

    log.clear();
    // For a single block the result says only whether the ids are defined. It is true here
    // although the block's StreamOut returns kCommTimeout.
    QVERIFY(module.PutConfigDataToModule(rig.protocol, FpgaId{1}, BlockId{7}));
    QVERIFY(!module.PutConfigDataToModule(rig.protocol, FpgaId{0}, BlockId{9}));
    QVERIFY(!module.PutConfigDataToModule(rig.protocol, FpgaId{4}, BlockId{0}));
    QCOMPARE(log, (QStringList{"out 1.7"}));
    // The recording blocks send nothing themselves, so a byte on the line would have come from the
    // model.
    QCOMPARE(rig.line.Sent(), QByteArray());
}

void TestModuleType::configReadStopsAtFirstFailure()
{
    BlockRig rig;
    CModuleType module;
    Load(module, QStringLiteral("module_type_duplicates.xml"));
    QStringList log;
    // Returns 0 from StreamIn and has the lowest id, so it is reached first although it is added
    // second.
    RecordingBlock first(rig.engine, FpgaId{0}, BlockId{1}, log, 0);
    RecordingBlock later(rig.engine, FpgaId{0}, BlockId{3}, log);
    RecordingBlock other(rig.engine, FpgaId{1}, BlockId{7}, log);
    module.AddConfigBlock(later);
    module.AddConfigBlock(first);
    module.AddConfigBlock(other);
    QVERIFY(!module.GetConfigDataFromModule(rig.protocol));
    // The failure also ends the read for the other FPGA: block 1.7 is not tried.
    QCOMPARE(log, (QStringList{"in 0.1"}));
}

void TestModuleType::configReadWithoutFPGAsFails()
{
    BlockRig rig;
    CModuleType empty;
    // With no FPGAs a read has nothing to fetch and fails, while a write of everything has nothing
    // left to do and succeeds. Naming a single block fails, since it is not defined.
    QVERIFY(!empty.GetConfigDataFromModule(rig.protocol));
    QVERIFY(empty.PutConfigDataToModule(rig.protocol));
    QVERIFY(!empty.PutConfigDataToModule(rig.protocol, FpgaId{0}, BlockId{0}));

    CModuleType unattached;
    Load(unattached, QStringLiteral("module_type_example.xml"));
    // Once an FPGA is defined, blocks without an attachment are passed over and count as success,
    // for the read and for the write of one block alike.
    QVERIFY(unattached.GetConfigDataFromModule(rig.protocol));
    QVERIFY(unattached.PutConfigDataToModule(rig.protocol, FpgaId{0}, BlockId{0}));
    QCOMPARE(rig.line.Sent(), QByteArray());
}

void TestModuleType::reloadDropsAttachments()
{
    BlockRig rig;
    CModuleType module;
    Load(module, QStringLiteral("module_type_example.xml"));
    QStringList log;
    RecordingBlock block(rig.engine, FpgaId{0}, BlockId{0}, log);
    module.AddConfigBlock(block);
    // The model keeps a pointer to the caller's object, so the block has to be removed or detached
    // before it is destroyed if the model is to be used again.
    QVERIFY(module.GetFPGAInfo(0)->GetConfigBlock(0)->mConfigBlock == &block);

    Load(module, QStringLiteral("module_type_example.xml"));
    // Even the same file builds new parameter blocks with no attachment, so the owner must call
    // AddConfigBlock again after each load.
    QVERIFY(!module.GetFPGAInfo(0)->GetConfigBlock(0)->mConfigBlock);
    // The read succeeds without reaching the block, so a forgotten attachment does not show in the
    // result.
    QVERIFY(module.GetConfigDataFromModule(rig.protocol));
    QVERIFY(log.isEmpty());

    module.AddConfigBlock(block);
    QVERIFY(module.GetConfigDataFromModule(rig.protocol));
    QCOMPARE(log, (QStringList{"in 0.0"}));
}

void TestModuleType::detachedBlockIsNeverReached()
{
    // The window deletes its block while the definitions stay loaded (a type change to a
    // release without an assembly); the model must not keep the stale pointer.
    BlockRig rig;
    CModuleType module;
    Load(module, QStringLiteral("module_type_duplicates.xml"));
    QStringList log;
    RecordingBlock kept(rig.engine, FpgaId{1}, BlockId{7}, log);
    // Held by pointer so that it can be destroyed in the middle of the test while the model lives
    // on.
    auto doomed = std::make_unique<RecordingBlock>(rig.engine, FpgaId{0}, BlockId{1}, log);
    module.AddConfigBlock(*doomed);
    module.AddConfigBlock(kept);

    // Removal has to come before the block is destroyed. From then on a call through the old
    // pointer would use freed memory.
    module.RemoveConfigBlock(doomed.get());
    doomed.reset();
    QVERIFY(module.GetConfigDataFromModule(rig.protocol));
    QVERIFY(module.PutConfigDataToModule(rig.protocol));
    // Block 0.1 is still defined after its object is gone, so the write reports true and reaches
    // nothing.
    QVERIFY(module.PutConfigDataToModule(rig.protocol, FpgaId{0}, BlockId{1}));
    QCOMPARE(log, (QStringList{"in 1.7", "out 1.7"}));

    module.RemoveConfigBlock(nullptr);  // harmless
    // Drops the attachments that remain but keeps the definitions, which is why the read below
    // succeeds with an empty log.
    module.DetachConfigBlocks();
    log.clear();
    QVERIFY(module.GetConfigDataFromModule(rig.protocol));
    QVERIFY(log.isEmpty());
}

QTEST_GUILESS_MAIN(TestModuleType)
#include "tst_module_type.moc"
