#include <QFileInfo>
#include <QtTest>

#include "assembly.h"
#include "assembly_xml.h"
#include "module_type.h"
#include "module_type_xml.h"
#include "module_types.h"
#include "scripted_serial_if.h"
#include "test_env.h"

// The release data the build installs must load through the program's own readers without
// a single error, and describe what the simulator and the firmware files assume.
class TestReleaseDataLoad : public QObject
{
    Q_OBJECT

private slots:
    void catalogueFindsEverySet();
    void everySetLoads_data();
    void everySetLoads();
};

void TestReleaseDataLoad::catalogueFindsEverySet()
{
    CModuleTypes types(ResourceDir());
    types.FindTypes();
    QCOMPARE(types.GetPath(kModuleTypeKov3G), ResourceDir() + QStringLiteral("/types/kov3g/"));
    QCOMPARE(types.GetPath(kModuleTypeTolk), ResourceDir() + QStringLiteral("/types/tolk/"));
    QCOMPARE(types.GetPath(kModuleTypeKov3D), ResourceDir() + QStringLiteral("/types/kov3d/"));
    QCOMPARE(types.GetPath(kModuleTypeUnknown), ResourceDir() + QStringLiteral("/types/blank/"));
}

void TestReleaseDataLoad::everySetLoads_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("tables");  // lookup tables of FPGA 0

    QTest::newRow("kov3g") << "kov3g"
                           << "KOV3G" << 1 << ScriptedSerialIF::Hex("01 00 01 01 00 00 00 00 00 04") << 1;
    QTest::newRow("kov3d") << "kov3d"
                           << "KOV3D" << 3 << ScriptedSerialIF::Hex("02 00 01 01 00 00 00 00 00 03 01 00 01 01") << 2;
    QTest::newRow("tolk") << "tolk"
                          << "TOLK" << 2 << ScriptedSerialIF::Hex("01 00 01 01 00 00 00 00 00 04") << 0;
    QTest::newRow("blank") << "blank"
                           << "BLANK" << 0 << ScriptedSerialIF::Hex("00") << 0;
}

void TestReleaseDataLoad::everySetLoads()
{
    QFETCH(QString, set);
    QFETCH(QString, board);
    QFETCH(int, type);
    QFETCH(QByteArray, header);
    QFETCH(int, tables);

    CAssembliesXML assemblyReader;
    QVERIFY(assemblyReader.load(QString(), ResourceDir() + "/types/" + set + "/assembly.xml"));
    QVERIFY2(!assemblyReader.isError(), qPrintable(assemblyReader.getErrorStr()));
    QCOMPARE(assemblyReader.GetModuleTypeID(), type);
    CAssemblies assemblies;
    assemblies.LoadDefinitions(assemblyReader);

    // A board the data knows gets its own assembly, any other board the plain newest release.
    const CAssembly* newest = assemblies.GetAssembly(CVersion::_nullVersion, board + "-100");
    const CAssembly* special = assemblies.GetAssembly(CVersion::_nullVersion, board + "-200");
    QVERIFY(newest && special && newest != special);
    QCOMPARE(newest->GetReleaseVersion(), CVersion(1, 1));
    QCOMPARE(newest->GetBoardAssemblyNumber(), QString());
    QCOMPARE(special->GetReleaseVersion(), CVersion(1, 1));
    QCOMPARE(assemblies.GetAssembly(CVersion(1, 0))->GetCNCAppVersion(), CVersion(1, 0));

    std::list<unsigned char> ids;
    assemblies.GetNumericallySortedList(ids);
    QCOMPARE(ids.size(), size_t(3));
    for (unsigned char id : ids) {
        const CAssembly& assembly = *assemblies.GetAssembly(id);
        const QString label = assembly.GetLabel(true);

        CModuleTypeXML typeReader;
        CModuleType module;
        module.LoadModuleTypeDefinition(typeReader, ResourceDir() + "/" + assembly.GetModuleTypeFilename());
        QVERIFY2(!typeReader.isError(), qPrintable(label));
        QCOMPARE(module.mModuleTypeID, type);
        std::string bytes;
        module.StreamOut(bytes);
        QCOMPARE(QByteArray(bytes.data(), int(bytes.size())), header);
        const CFPGAInfo* fpga0 = module.GetFPGAInfo(0);
        QCOMPARE(fpga0 ? int(fpga0->mLUTs.size()) : 0, tables);

        std::vector<QString> files;
        assembly.GetListOfCandidateFiles(files);
        for (const QString& file : files)
            QVERIFY2(QFileInfo(ResourceDir() + "/" + file).isFile(), qPrintable(label + ": " + file));

        // A module that holds exactly this assembly's firmware passes the release check.
        module.mReleaseVersion = assembly.GetReleaseVersion();
        module.mBoardAssemblyNumber =
                assembly.GetBoardAssemblyNumber().isEmpty() ? board + "-100" : assembly.GetBoardAssemblyNumber();
        module.mSafeBoot.mVersion = assembly.GetSafeBootVersion();
        module.mCNCApp.mVersion = assembly.GetCNCAppVersion();
        std::vector<unsigned char> fpgaIds;
        module.GetFPGAIDList(fpgaIds);
        for (unsigned char fpgaId : fpgaIds) {
            CFPGAInfo* fpga = module.GetFPGAInfo(fpgaId);
            fpga->mFirmware.mRevision = assembly.GetFPGAVersion(fpgaId);
            for (auto& table : fpga->mLUTs)
                table.second.mRevision = assembly.GetLUTVersion(fpgaId, table.first);
        }
        // Each board is checked against its own assembly of the release: a module on the
        // board-specific 1.1 (its own FPGA 0 image) passes as well as one on the plain 1.1.
        QCOMPARE(assemblies.ValidateReleaseVersion(module), assembly.GetReleaseVersion());
        // The assembly checked is the one the selection picks for that board.
        QCOMPARE(assemblies.GetAssembly(assembly.GetReleaseVersion(), module.mBoardAssemblyNumber), &assembly);
        // A generic board carrying the board-specific firmware holds no release of its own.
        if (!assembly.GetBoardAssemblyNumber().isEmpty() && !fpgaIds.empty()) {
            module.mBoardAssemblyNumber = board + "-100";
            QCOMPARE(assemblies.ValidateReleaseVersion(module), CVersion::_nullVersion);
        }
    }
}

QTEST_GUILESS_MAIN(TestReleaseDataLoad)
#include "tst_release_data_load.moc"
