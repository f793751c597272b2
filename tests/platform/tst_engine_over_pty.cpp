/*
 * Drives the command engine against the simulator program over a pseudo-terminal: connect, read
 * the configuration, change two settings, wipe the local copy and read them back. The set-up
 * starts the simulator, waits for its link in a temporary directory and only then names that
 * directory in the environment. The test opens the one port found there and hands it to the
 * engine, while a callback on the app object builds the configuration block to suit the module
 * type.
 */
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "child_process.h"
#include "cmd_engine.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "kov.h"
#include "linux_serial_if.h"
#include "module_type.h"
#include "module_types.h"
#include "test_env.h"

namespace {
class NullErrorReport : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};
}  // namespace

// The engine on a real terminal: the simulator program behind a pseudo-terminal, reached
// through the port directory exactly as the program finds it.
class TestEngineOverPty : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void connectReadChangeReadBack();

private:
    QTemporaryDir mDir;
    QProcess mSim;
};

void TestEngineOverPty::initTestCase()
{
    QVERIFY(mDir.isValid());
    const QString program = BinDir() + "/calvane-sim";
    if (!QFileInfo(program).isExecutable())
        QSKIP("the simulator program is not built");
    mSim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithTest(mSim);
    mSim.start(program, {"--dir", mDir.path(), "--module", "kov3g"});
    QVERIFY2(mSim.waitForStarted(5000), qPrintable(mSim.errorString()));

    // The link appears once the simulator has made its terminal.
    QElapsedTimer clock;
    clock.start();
    // QDir::System is needed because the link leads to a terminal device, which a listing without
    // it leaves out. After 10 s the loop gives up and the check below fails.
    while (QDir(mDir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty() &&
           clock.elapsed() < 10000)
        QTest::qWait(50);
    QVERIFY(!QDir(mDir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    qputenv("CALVANE_PORT_DIR", mDir.path().toLocal8Bit());
    qputenv("CALVANE_SYSTEM_PORTS", "0");
}

void TestEngineOverPty::cleanupTestCase()
{
    // A simulator that never started or has already ended is left alone; otherwise it gets 5 s to
    // end by itself before it is killed.
    if (mSim.state() != QProcess::NotRunning) {
        mSim.terminate();
        if (!mSim.waitForFinished(5000))
            mSim.kill();
        mSim.waitForFinished(2000);
    }
}

void TestEngineOverPty::connectReadChangeReadBack()
{
    LinuxSerialIF serial;
    serial.QuerySerialPorts();
    QCOMPARE(serial.GetSerialPortCount(), 1);
    QVERIFY(serial.OpenSerialPort(0));

    FakeAppIF app;
    app.SetSerialIF(&serial);
    NullErrorReport errors;
    CModuleTypes types(ResourceDir());
    std::unique_ptr<CKov> block;
    // Declared last, so that a failed check, which returns early, destroys the engine before the
    // block, the port and the other objects it was given.
    std::unique_ptr<CCmdEngine> engine;
    app.mOnChangeModuleType = [&] {
        // Still null while the engine's constructor runs, so a notice from there is ignored.
        if (!engine)
            return;
        // The engine must let go of the old block before the block is destroyed.
        if (block)
            engine->RemoveConfigBlock(*block);
        block.reset();
        if (engine->GetModuleType().mModuleTypeID == kModuleTypeKov3G) {
            block.reset(new CKov(*engine, FpgaId{0}, BlockId{0}));
            engine->AddConfigBlock(*block);
        }
    };
    // Starting from the unknown type means the type compared below has to come from the module.
    engine.reset(new CCmdEngine(serial, errors, app, types, kModuleTypeUnknown));

    QCOMPARE(engine->CheckModule(), 0);
    QCOMPARE(engine->Connect(QString()), 0);
    QVERIFY(engine->IsConfigValid());
    QCOMPARE(engine->GetModuleType().mModuleTypeID, ModuleTypeID(kModuleTypeKov3G));
    QCOMPARE(engine->GetModuleType().mReleaseVersion, CVersion(1, 0));
    QCOMPARE(*engine->GetModuleType().GetFPGAFirmwareVersion(0), CVersion(1, 0));
    QVERIFY(block);

    QCOMPARE(engine->GetConfigData(), 0);
    // Both new values differ from those just read (audio 1 becomes 0, anything else 1), so a write
    // that was lost shows up in the comparison.
    const int audio = block->GetAnalogAudio() == 1 ? 0 : 1;
    const bool centerCut = !block->Get2KCenterCut();
    block->SetAnalogAudio(static_cast<CKov::OutputAnalogAudio>(audio));
    block->Set2KCenterCut(centerCut);

    // Forget the values locally, then take them from the module again.
    block->ClearToFactoryDefaults();
    QCOMPARE(engine->GetConfigData(), 0);
    QCOMPARE(block->GetAnalogAudio(), audio);
    QCOMPARE(block->Get2KCenterCut(), centerCut);

    unsigned char status[48] = {};
    QCOMPARE(engine->PeekDataBuffer(kInterfaceSPIControl, 0, 0, status, sizeof status), 0);

    engine.reset();
    QCOMPARE(serial.CloseSerialPort(), 0);
}

QTEST_GUILESS_MAIN(TestEngineOverPty)
#include "tst_engine_over_pty.moc"
