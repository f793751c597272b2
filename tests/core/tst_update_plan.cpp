// The plan of an update: which parts of the release are written, the files they come from and
// their time on the line, worked out from the module model and the release alone.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "assembly.h"
#include "cmd_engine_fixture.h"
#include "update_plan.h"

namespace {

// A Kov-3G on release 1.0 as the engine knows it after connecting, without a wire.
struct PlanRig : EngineRig
{
    CAssemblies assemblies;

    PlanRig(ModuleTypeID type = kModuleTypeKov3G)
    {
        engine.ChangeModuleType(type, CVersion(1, 0));
        CModuleType& module = engine.GetModuleType();
        module.mModuleState = 1;
        module.mCNCApp.mVersion = CVersion(1, 0);
        engine.LoadAssemblyDefinitions(type, assemblies);
    }
    const CAssembly* Newest() const { return assemblies.GetAssembly(CVersion::_nullVersion, QString()); }
};

}  // namespace

class TestUpdatePlan : public QObject
{
    Q_OBJECT

private slots:
    void lineBytes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<qint64>("bytes");
        // set-up and its answer, the data with 9 bytes a block, the closing 7
        QTest::newRow("application, four blocks")
                << int(CUpdatePlan::kApplication) << qint64(1000) << 256 << qint64(5 + 6 + 1000 + 4 * 9 + 7);
        QTest::newRow("FPGA image, one full block")
                << int(CUpdatePlan::kFPGA) << qint64(256) << 256 << qint64(13 + 6 + 256 + 9 + 7);
        QTest::newRow("one byte over") << int(CUpdatePlan::kFPGA) << qint64(257) << 256
                                       << qint64(13 + 6 + 257 + 2 * 9 + 7);
        QTest::newRow("empty table") << int(CUpdatePlan::kLookupTable) << qint64(0) << 64 << qint64(18 + 6 + 7);
        QTest::newRow("no block size known") << int(CUpdatePlan::kApplication) << qint64(1000) << 0 << qint64(0);
    }
    void lineBytes()
    {
        QFETCH(int, kind);
        QFETCH(qint64, size);
        QFETCH(int, blockSize);
        QFETCH(qint64, bytes);
        QCOMPARE(CUpdatePlan::DownloadLineBytes(CUpdatePlan::PartKind(kind), size, quint16(blockSize)), bytes);
    }

    void everyPartOfTheReleaseIsWritten()
    {
        PlanRig rig;
        CModuleType& module = rig.engine.GetModuleType();
        CFPGAInfo* fpga = module.GetFPGAInfo(0);
        QVERIFY(fpga);
        fpga->mFirmware.mRevision = CVersion(1, 1);  // already the new image
        CUpdatePlan plan;
        QCOMPARE(plan.Build(module, rig.Newest(), ResourceDir(), 256), 0);
        QCOMPARE(plan.Parts().size(), 3);  // application, the FPGA image, its table
        const CUpdatePlan::Part& application = plan.Parts()[0];
        QCOMPARE(application.kind, CUpdatePlan::kApplication);
        QCOMPARE(application.target, CVersion(1, 1));
        QVERIFY(application.changed);
        QCOMPARE(application.size, QFileInfo(ResourceDir() + "/types/kov3g/images/kov3g_app_1_1.bin").size());
        // The update writes every part, even one at its version already; the plan says which differ.
        QVERIFY(!plan.Parts()[1].changed);
        QVERIFY(plan.Parts()[2].changed);
        qint64 bytes = 0;
        for (const CUpdatePlan::Part& part : plan.Parts()) {
            QVERIFY(part.write && part.readable && part.fits);
            QCOMPARE(part.lineBytes, CUpdatePlan::DownloadLineBytes(part.kind, part.size, 256));
            bytes += part.lineBytes;
        }
        QCOMPARE(plan.LineBytes(), bytes);
        QCOMPARE(plan.LineSeconds(), bytes * 11.0 / 38400);
        QVERIFY(plan.FilesOk());
    }

    void moduleWithoutTypeGetsItsApplicationOnly()
    {
        PlanRig rig(kModuleTypeUnknown);
        rig.engine.GetModuleType().mModuleState = 0;
        CUpdatePlan plan;
        QCOMPARE(plan.Build(rig.engine.GetModuleType(), rig.Newest(), ResourceDir(), 256), 0);
        QCOMPARE(plan.Parts().size(), 1);
        QVERIFY(plan.Parts()[0].changed);
    }

    void plansThatCannotRun()
    {
        PlanRig rig;
        CUpdatePlan plan;
        QCOMPARE(plan.Build(rig.engine.GetModuleType(), nullptr, ResourceDir(), 256), CUpdatePlan::kUpdateNoRelease);
        QVERIFY(plan.Parts().isEmpty());

        // A release naming an FPGA the module's definition does not have.
        PlanRig bare(kModuleTypeUnknown);
        bare.engine.GetModuleType().mModuleTypeID = kModuleTypeKov3G;
        QCOMPARE(plan.Build(bare.engine.GetModuleType(), rig.Newest(), ResourceDir(), 256),
                 CUpdatePlan::kUpdateNoFPGADefinition);
    }

    void filesThatCannotBeSent_data()
    {
        QTest::addColumn<qint64>("size");  // -1: no file
        QTest::addColumn<bool>("fits");
        QTest::newRow("missing") << qint64(-1) << false;
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("largest announceable") << qint64(0xFFFF) << true;
        QTest::newRow("too large for 16 bits") << qint64(0x10000) << false;
    }
    void filesThatCannotBeSent()
    {
        QFETCH(qint64, size);
        QFETCH(bool, fits);
        PlanRig rig;
        QTemporaryDir resources;
        const QString path = resources.filePath("types/kov3g/images/kov3g_app_1_1.bin");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (size >= 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        CUpdatePlan plan;
        plan.Build(rig.engine.GetModuleType(), rig.Newest(), resources.path(), 256);
        const CUpdatePlan::Part& application = plan.Parts()[0];
        QCOMPARE(application.size, size);
        QCOMPARE(application.fits, fits);
        QVERIFY(!plan.FilesOk());  // the FPGA files are not there in any case
    }
};

QTEST_GUILESS_MAIN(TestUpdatePlan)
#include "tst_update_plan.moc"
