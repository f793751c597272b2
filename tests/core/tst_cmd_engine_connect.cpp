/*
 * Tests CCmdEngine against simulated modules: connecting, reading identity and configuration,
 * loading assembly definitions, changing a module's type and writing settings. A SimRig joins the
 * serial simulator, a fake application and the engine. Attach() adds a module described by a spec
 * string and opens its port; Connect() then talks to it, and the module type callback replaces the
 * rig's configuration block. The checks compare the engine's view with what the simulated module
 * holds or has received. The order matters: run mode, module contents and attachment come before
 * Connect(), and the block pointer is fetched after it.
 */
#include <memory>

#include <QtTest>

#include "assembly.h"
#include "cmd_engine.h"
#include "config_block_if.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "kov.h"
#include "kov3d.h"
#include "module_type.h"
#include "model_block.h"
#include "module_types.h"
#include "sim_serial_if.h"
#include "test_env.h"

namespace {
// Swallows user messages, so failures show up in these tests only through result codes and state.
class NullErrorReport : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};

// Lets expected bytes be written as spaced pairs: "02 00 01" becomes the three bytes 0x02, 0x00,
// 0x01.
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// An engine and simulated modules, with the window's habit of replacing the configuration
// block on every module type change.
struct SimRig
{
    explicit SimRig(const QString& resourceDir = ResourceDir())
        : app(resourceDir),
          types(resourceDir)
    {
        // The serial interface and the callback are in place before the engine is built, because
        // its constructor already triggers a type change.
        app.SetSerialIF(&sim);
        app.mOnChangeModuleType = [this] { ReplaceBlock(); };
        engine.reset(new CCmdEngine(sim, errors, app, types, kModuleTypeUnknown));
    }
    // reset() clears the pointer before it deletes the engine, so a type change raised during
    // destruction would find no engine in ReplaceBlock(). The block and the objects handed to the
    // engine's constructor are still alive at that point.
    ~SimRig() { engine.reset(); }

    // Returns false when the simulator rejects the spec or the port does not open. A second call
    // adds another module and opens that module's port, which is how a test moves from one module
    // to the next.
    bool Attach(const QString& spec)
    {
        const int index = sim.AddModule(spec);
        if (index < 0)
            return false;
        sim.QuerySerialPorts();
        return sim.OpenSerialPort(sim.PortOfModule(index));
    }

    void ReplaceBlock()
    {
        // The engine's constructor already announces type 0, before the pointer is set.
        if (engine)
            ReplaceModelBlock(*engine, block);
    }

    SimSerialIF sim;
    FakeAppIF app;
    NullErrorReport errors;
    CModuleTypes types;
    // Replaced on a type change, so a raw pointer taken from it must be fetched again after a
    // Connect() or SetModuleType() that changes the type.
    std::unique_ptr<CConfigBlockIF> block;
    std::unique_ptr<CCmdEngine> engine;
};

// A resource directory holding only some of the installed type sets.
struct PartialInstall
{
    // Links the named sets into a temporary "types" directory. The directory is deleted with this
    // object, so declare it before the rig that reads from it.
    explicit PartialInstall(const QStringList& sets)
    {
        QDir().mkpath(dir.filePath("types"));
        for (const QString& set : sets)
            QFile::link(ResourceDir() + "/types/" + set, dir.filePath("types/" + set));
    }
    QTemporaryDir dir;
};
}  // namespace

// QtTest runs the private slots in declaration order and calls a slot once for each row of its
// _data partner. Tests build their own rigs, so no module state carries over between them.
class TestCmdEngineConnect : public QObject
{
    Q_OBJECT

private slots:
    void connect_data();
    void connect();
    void typeSupportNotInstalled_data();
    void typeSupportNotInstalled();
    void releaseWithoutAssemblyKeepsDefinition();
    void connectReadsIdentityRevisionsAndBlock();
    void loadAssemblyDefinitions();
    void setModuleTypeRewritesModule();
    void setModuleTypeReportsFailedHeaderWrite();
    void settingChangeReachesModule();
};

void TestCmdEngineConnect::connect_data()
{
    // The result and the connected flag are separate columns because they can disagree: a row may
    // return an error code and still leave the engine connected.
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("runMode");
    QTest::addColumn<QString>("expectedSerial");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("configValid");
    QTest::addColumn<int>("newConnections");

    QTest::newRow("kov3g") << "kov3g" << 0 << "" << 0 << 1 << true << true << 1;
    QTest::newRow("kov3d") << "kov3d" << 0 << "" << 0 << 3 << true << true << 1;
    QTest::newRow("tolk") << "tolk" << 0 << "" << 0 << 2 << true << true << 1;
    QTest::newRow("protocol version 2") << "kov3g,protocol=2" << 0 << "" << -2 << 0 << false << false << 0;
    // State 0 and a blank module both connect without an error, but as type 0 and with no valid
    // configuration.
    QTest::newRow("state 0") << "kov3g,modstate=0" << 0 << "" << 0 << 0 << true << false << 1;
    QTest::newRow("blank module") << "blank" << 0 << "" << 0 << 0 << true << false << 1;
    // The run mode decides what an unknown type leads to: mode 0 refuses the connection with -5,
    // while modes 2 and 3 return -9 and stay connected as type 0.
    QTest::newRow("type 5 user") << "kov3g,type=5" << 0 << "" << -5 << 0 << false << false << 0;
    // The blank set's definition has no FPGA, so type 0 never has a valid configuration.
    QTest::newRow("type 5 manufacturing") << "kov3g,type=5" << 2 << "" << -9 << 0 << true << false << 1;
    QTest::newRow("type 5 developer") << "kov3g,type=5" << 3 << "" << -9 << 0 << true << false << 1;
    QTest::newRow("expected serial matches")
            << "kov3g,serial=SN000001" << 0 << "SN000001" << 0 << 1 << true << true << 1;
    // A wrong serial number gives -23 with the port still connected, but no new connection is
    // announced and the type stays 0.
    QTest::newRow("expected serial differs")
            << "kov3g,serial=SN000001" << 0 << "SN000002" << -23 << 0 << true << false << 0;
    // A module whose serial number is unset is accepted whatever serial was expected.
    QTest::newRow("expected serial, module unset")
            << "kov3g,serial=unset" << 0 << "SN000002" << 0 << 1 << true << true << 1;
    // Type 255 differs from type 5: even in run mode 0 it returns -9 and stays connected.
    QTest::newRow("no type written") << "kov3g,type=255" << 0 << "" << -9 << 0 << true << false << 1;
    QTest::newRow("silent line") << "kov3g,fault=silent" << 0 << "" << -1 << 0 << false << false << 0;
}

void TestCmdEngineConnect::connect()
{
    QFETCH(QString, spec);
    QFETCH(int, runMode);
    QFETCH(QString, expectedSerial);
    QFETCH(int, result);
    QFETCH(int, typeId);
    QFETCH(bool, connected);
    QFETCH(bool, configValid);
    QFETCH(int, newConnections);

    SimRig rig;
    rig.app.SetRunMode(runMode);
    QVERIFY2(rig.Attach(spec), qPrintable(rig.sim.ErrorString()));

    QCOMPARE(rig.engine->Connect(expectedSerial), result);
    QCOMPARE(rig.engine->GetModuleType().mModuleTypeID, ModuleTypeID(typeId));
    QCOMPARE(rig.engine->IsConnected(), connected);
    QCOMPARE(rig.engine->IsConfigValid(), configValid);
    QCOMPARE(rig.app.mNewConnectionCount, newConnections);
    // After a protocol mismatch the engine must stop at once: the module has seen the single
    // command 0x80 and nothing more.
    if (result == CCmdEngine::kResultProtocolMismatch)
        QCOMPARE(rig.sim.Module(0).ReceivedCommands(), QList<quint8>{0x80});
}

void TestCmdEngineConnect::typeSupportNotInstalled_data()
{
    QTest::addColumn<int>("runMode");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("connected");
    // The same missing set ends the connection in run mode 0 and is tolerated in run mode 2.
    QTest::newRow("user") << 0 << -21 << false;
    QTest::newRow("manufacturing") << 2 << -9 << true;
}

void TestCmdEngineConnect::typeSupportNotInstalled()
{
    QFETCH(int, runMode);
    QFETCH(int, result);
    QFETCH(bool, connected);
    // The module attached below is a tolk, the one type set left out here.
    PartialInstall install({"kov3g", "kov3d", "blank"});
    SimRig rig(install.dir.path());
    rig.app.SetRunMode(runMode);
    QVERIFY(rig.Attach("tolk"));

    QCOMPARE(rig.engine->Connect(QString()), result);
    QCOMPARE(rig.engine->IsConnected(), connected);
    QCOMPARE(rig.engine->GetModuleType().mModuleTypeID, ModuleTypeID(kModuleTypeUnknown));
}

// A release that no assembly lists keeps the previous definition, but the type id changes.
void TestCmdEngineConnect::releaseWithoutAssemblyKeepsDefinition()
{
    SimRig rig;
    QVERIFY(rig.Attach("kov3d"));
    QCOMPARE(rig.engine->Connect(QString()), 0);
    // FPGA 1 serves as the marker of the Kov-3D definition; it is looked up again after the second
    // connection.
    QVERIFY(rig.engine->GetModuleType().GetFPGAInfo(1));

    QVERIFY(rig.Attach("kov3g,release=3.1"));
    // Taken after the first connection, so that the later comparison counts only the change caused
    // by the second.
    const int changesBefore = rig.app.mChangeModuleTypeCount;
    const int result = rig.engine->Connect(QString());
    QCOMPARE(rig.engine->GetModuleType().mModuleTypeID, ModuleTypeID(kModuleTypeKov3G));
    QCOMPARE(rig.engine->GetModuleType().mReleaseVersion, CVersion(3, 1));
    QVERIFY(rig.engine->GetModuleType().GetFPGAInfo(1));  // still the Kov-3D definition
    QCOMPARE(rig.app.mChangeModuleTypeCount, changesBefore + 1);
    // The Kov-3G block (4 bytes) now hangs on the Kov-3D definition's 3-byte parameter block.
    QVERIFY(result == 0 || result == CCmdEngine::kResultDataConfigDisabled);
}

void TestCmdEngineConnect::connectReadsIdentityRevisionsAndBlock()
{
    SimRig rig;
    QVERIFY(rig.Attach("kov3d,serial=3D000042,name=STAGE,board=BA-3D-200,release=1.1,fpga=1.1,lut=1.1,app=1.1"));
    // The block must be in the module before Connect(), which reads it. The value 0x12 in byte 0
    // is the one looked for at the end.
    QByteArray factory(3, '\0');
    factory[0] = 0x12;
    QVERIFY(rig.sim.Module(0).SetConfigBlock(0, 0, factory));

    QCOMPARE(rig.engine->Connect(QString()), 0);
    const CModuleType& model = rig.engine->GetModuleType();
    QCOMPARE(model.mSerialNumber, QString("3D000042"));
    QCOMPARE(model.mModuleName, QString("STAGE"));
    QCOMPARE(model.mBoardAssemblyNumber, QString("BA-3D-200"));
    QCOMPARE(model.mReleaseVersion, CVersion(1, 1));
    QCOMPARE(model.mCNCApp.mVersion, CVersion(1, 1));
    QCOMPARE(model.mModuleState, 1);
    QCOMPARE(*model.GetFPGAFirmwareVersion(0), CVersion(1, 1));
    QCOMPARE(*model.GetFPGAFirmwareVersion(1), CVersion(1, 1));
    QCOMPARE(model.GetFPGAInfo(0)->GetLUT(1)->mRevision, CVersion(1, 1));
    // The cast succeeds only if the type change callback has put a Kov-3D block into the rig.
    auto* block = dynamic_cast<CKov3d*>(rig.block.get());
    QVERIFY(block);
    QCOMPARE(int(block->GetConfigByte(0)), 0x12);
}

void TestCmdEngineConnect::loadAssemblyDefinitions()
{
    SimRig rig;
    CAssemblies assemblies;
    // No module is attached: the definitions come from the resource directory alone.
    rig.engine->LoadAssemblyDefinitions(kModuleTypeKov3G, assemblies);
    QVERIFY(assemblies.GetAssembly(CVersion(1, 0)));
    const CAssembly* board = assemblies.GetAssembly(CVersion(1, 1), "KOV3G-200");
    QVERIFY(board);
    QCOMPARE(board->GetFPGAVersion(0), CVersion(1, 2));

    // With only the kov3g set installed, asking for Tolk assemblies must leave the list empty.
    PartialInstall install({"kov3g"});
    SimRig partial(install.dir.path());
    CAssemblies none;
    partial.engine->LoadAssemblyDefinitions(kModuleTypeTolk, none);
    QVERIFY(none.IsEmpty());
}

// The module takes the new type and release, the configuration header of the new definition
// and the new model's factory block.
void TestCmdEngineConnect::setModuleTypeRewritesModule()
{
    SimRig rig;
    rig.app.SetRunMode(2);
    QVERIFY(rig.Attach("kov3g"));
    QCOMPARE(rig.engine->Connect(QString()), 0);

    // Three copies have to agree afterwards: the module's memory, the engine's model and the rig's
    // block. The block shrinks from the 4 bytes of a Kov-3G to 3.
    QCOMPARE(rig.engine->SetModuleType(kModuleTypeKov3D, CVersion(1, 1)), 0);
    const SimModule& module = rig.sim.Module(0);
    QCOMPARE(int(module.ModuleTypeId()), int(kModuleTypeKov3D));
    QCOMPARE(module.Release(), SimVersion(1, 1));
    QCOMPARE(module.ConfigHeader(), H("02 00 01 01 00 00 00 00 00 03 01 00 01 01"));
    QVERIFY(dynamic_cast<CKov3d*>(rig.block.get()));
    QCOMPARE(module.ConfigBlock(0, 0).size(), 3);
    QCOMPARE(rig.engine->GetModuleType().mReleaseVersion, CVersion(1, 1));
    QCOMPARE(rig.engine->GetModuleType().mModuleTypeID, ModuleTypeID(kModuleTypeKov3D));
}

void TestCmdEngineConnect::setModuleTypeReportsFailedHeaderWrite()
{
    SimRig rig;
    rig.app.SetRunMode(2);
    QVERIFY(rig.Attach("kov3g"));
    QCOMPARE(rig.engine->Connect(QString()), 0);
    // Set only after Connect(), so the fault on command 0x82 strikes the type change and not the
    // connection.
    QVERIFY(rig.sim.Control(0, "fault status 0x82 0xFF"));
    // Marks the end of the commands sent by Connect(), so the search below sees only those of
    // SetModuleType().
    const int before = rig.sim.Module(0).ReceivedCommands().size();

    QCOMPARE(rig.engine->SetModuleType(kModuleTypeKov3D, CVersion(1, 1)), int(CCmdEngine::kResultBadResponse));
    // Only the result tells of the failed header: the revisions are still read and the new
    // model's block still written.
    const QList<quint8> after = rig.sim.Module(0).ReceivedCommands().mid(before);
    const int header = after.indexOf(0x82);
    QVERIFY(header >= 0);
    // Searching from the header's position proves the order as well: 0x84 and 0x8B must come after
    // the failed 0x82.
    QVERIFY(after.indexOf(0x84, header) > header);
    QVERIFY(after.indexOf(0x8B, header) > header);
}

// A setter writes the whole block to the module; the next read brings back what it holds.
void TestCmdEngineConnect::settingChangeReachesModule()
{
    SimRig rig;
    QVERIFY(rig.Attach("kov3g"));
    QCOMPARE(rig.engine->Connect(QString()), 0);
    auto* kov = dynamic_cast<CKov*>(rig.block.get());
    QVERIFY(kov);

    // Inverting the current value guarantees a real change, whatever the module started with.
    kov->Set2KCenterCut(!kov->Get2KCenterCut());
    kov->SetAnalogAudio(static_cast<CKov::OutputAnalogAudio>(1));
    const bool centerCut = kov->Get2KCenterCut();
    QByteArray packed;
    for (unsigned short i = 0; i < CKov::kByteCount; ++i)
        packed.append(char(kov->GetConfigByte(i)));
    QCOMPARE(rig.sim.Module(0).ConfigBlock(0, 0), packed);

    // Alters the object only. The read that follows must restore the set values from the module,
    // which would fail if the defaults had been written there.
    kov->ClearToFactoryDefaults();
    QCOMPARE(rig.engine->GetConfigData(), 0);
    QCOMPARE(kov->Get2KCenterCut(), centerCut);
    QCOMPARE(kov->GetAnalogAudio(), 1);

    // Another module's bytes come back through the same block.
    QVERIFY(rig.sim.Module(0).SetConfigBlock(0, 0, QByteArray(4, '\0')));
    QCOMPARE(rig.engine->GetConfigData(), 0);
    QCOMPARE(kov->GetAnalogAudio(), 0);
}

// Runs under a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestCmdEngineConnect)
#include "tst_cmd_engine_connect.moc"
