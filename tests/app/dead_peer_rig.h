#ifndef DEAD_PEER_RIG_H
#define DEAD_PEER_RIG_H

// A converter pulled out or gone silent at one step of the window's work, on the simulator
// program's pseudo-terminal: what the user reads, that the window's work ends, and that once the
// converter is back a new discovery finds it and a new update brings it to its release. The
// interface thread's longest block over the whole run is measured beside it. Shared by the
// window tests and the measurement tool, which runs every case.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "comm_protocol.h"
#include "fault_at_frame.h"
#include "linux_serial_if.h"
#include "module_type.h"
#include "sim_program.h"
#include "ui_block_meter.h"
#include "update_test_support.h"

enum class DeadPeerStep
{
    kDiscovery,
    kConnection,
    kConnectionEnd,  // its name, revision and configuration reads
    kStatusPoll,
    kApplication,
    kFpga,
    kLookupTable,
    kRebootWait
};

struct DeadPeerCase
{
    QString name;
    DeadPeerStep step = DeadPeerStep::kDiscovery;
    bool pulled = false;
    // What the user reads after the fault, in this order ("status: ..." or "update: ...").
    QStringList shown;
    // Reboot wait only: the module stays away until the wait gives up.
    bool staysAway = false;
    // How long the module stays faulty once the texts are shown: a module pulled during its
    // reboot wait and plugged in again before the wait ends. The suite's hurried run holds it
    // only until the window has looked for it and not found it.
    int holdMs = 0;
};

// Every case, with what the user reads. elsewhere: tested by other programs (the status poll
// with the real program, the pulled downloads in the update tests); measured here all the same.
struct DeadPeerRow
{
    DeadPeerCase c;
    bool elsewhere = false;
    // Waits out three slow polls: measured, not run by the suite.
    bool measuredOnly = false;
};

inline QList<DeadPeerRow> DeadPeerRows()
{
    using S = DeadPeerStep;
    const QString nothing = "status: No Brenlo Converter Devices found";
    const QString failed = "update: Update Failed: Error=-10";
    const QStringList gone{"update: Rebooting the module...", "update: Update Failed: Error=-41"};
    return {
            {{"discovery pulled", S::kDiscovery, true, {nothing}}},
            {{"discovery silent", S::kDiscovery, false, {nothing}}},
            {{"connection pulled", S::kConnection, true, {"status: Unknown connection error", nothing}}},
            {{"connection silent", S::kConnection, false, {"status: Unknown connection error"}}},
            // Taken for connected without its configuration; the status poll then finds it silent.
            {{"connection end silent",
              S::kConnectionEnd,
              false,
              {"status: Connected to module: (Data config disabled)", "status: The converter does not answer"}},
             false,
             true},
            {{"status poll silent", S::kStatusPoll, false, {"status: The converter does not answer"}}, true},
            {{"status poll pulled", S::kStatusPoll, true, {"status: Looking for devices", nothing}}, true},
            {{"application pulled", S::kApplication, true, {"update: Update of CNC Application FAILED!", failed}},
             true},
            {{"application silent", S::kApplication, false, {"update: Update of CNC Application FAILED!", failed}},
             true},
            {{"fpga pulled", S::kFpga, true, {"update: Update of FPGA 1 FAILED!", failed}}, true},
            {{"fpga silent", S::kFpga, false, {"update: Update of FPGA 1 FAILED!", failed}}},
            {{"lookup table pulled", S::kLookupTable, true, {"update: Update of Lookup Table 1 FAILED!", failed}},
             true},
            {{"lookup table silent", S::kLookupTable, false, {"update: Update of Lookup Table 1 FAILED!", failed}}},
            {{"reboot wait pulled", S::kRebootWait, true, {}, false, 1500}},
            {{"reboot wait silent", S::kRebootWait, false, {nothing}}},
            {{"reboot wait pulled, stays away", S::kRebootWait, true, gone, true}},
            {{"reboot wait silent, stays silent", S::kRebootWait, false, gone, true}},
    };
}

class DeadPeerRun
{
public:
    // The release the simulated converter starts below; the update brings it there.
    static constexpr const char* kRelease = "1.1";

    // hurried: the update's reboot wait and clean-up run on a clock that jumps while they
    // wait, so that a module that stays away costs no 15 s (the suite); else real time (the
    // measurement, which follows the interface thread over the whole wait).
    explicit DeadPeerRun(const DeadPeerCase& c, bool hurried = false)
        : mCase(c),
          mHurried(hurried)
    {}

    bool Run()
    {
        QTemporaryDir dir;
        const QString ports = dir.filePath("ports");
        // A pull in the reboot wait must land while the module is still away from its reset;
        // elsewhere the reboot only costs time.
        const bool pulledWhileAway = mCase.step == DeadPeerStep::kRebootWait && mCase.pulled;
        const int rebootMs = pulledWhileAway ? kRebootMs : kShortRebootMs;
        if (!mSim.Start(ports, QString("kov3g,serial=DEADP001,reboot=%1").arg(rebootMs), dir.filePath("sim-answers")))
            return Fail("the simulator did not start");
        qputenv("CALVANE_PORT_DIR", ports.toLocal8Bit());
        RunModeScope mode(kManufacturingMode);
        const bool done = RunWindow();
        mSim.Stop();
        return done;
    }

    qint64 LongestBlockMs() const { return mLongestMs; }
    const QString& Why() const { return mWhy; }
    // Everything the window showed, in order.
    const QStringList& Shown() const { return mShown; }
    // What it showed from the fault until the converter was brought back.
    QStringList ShownWhileFaulty() const { return mShown.mid(mFaultAt, mRecoveredAt - mFaultAt); }

private:
    static constexpr int kManufacturingMode = 2;
    static constexpr int kStepLimitMs = 30000;
    static constexpr int kUpdateLimitMs = 90000;
    static constexpr int kRebootMs = 300;
    static constexpr int kShortRebootMs = 50;
    // The status poll is looked at once it has read the converter a few times.
    static constexpr int kPollsBeforeFaultMs = 1500;

    QByteArray FaultWords() const { return mCase.pulled ? "unplug" : "fault silent"; }
    QByteArray RecoveryWords() const { return mCase.pulled ? "plug" : "fault none"; }

    // May run on a worker, from the link that is talking to the converter.
    void PutFaultInForce()
    {
        mFaultAt = EchoLog::Lines().size();
        mFaultInForce = mSim.Control(FaultWords());
    }

    bool Fail(const QString& why)
    {
        mWhy = why + "\n" + EchoLog::Lines().join('\n');
        return false;
    }

    void ArmFault(FaultAtFrame& link)
    {
        auto fault = [this] { PutFaultInForce(); };
        using P = CCommProtocol;
        switch (mCase.step) {
        case DeadPeerStep::kDiscovery:
            link.Arm(P::kCmdReadProtocolVersion, 1, FaultAtFrame::kWorkerThread, 0, fault);
            break;
        case DeadPeerStep::kConnection:
            // After the probe: the connection has its identity reads still to go.
            link.Arm(P::kCmdReadSerialID, 1, FaultAtFrame::kInterfaceThread, 0, fault);
            break;
        case DeadPeerStep::kConnectionEnd:
            link.Arm(P::kCmdReadModuleName, 1, FaultAtFrame::kInterfaceThread, 0, fault);
            break;
        case DeadPeerStep::kApplication:
            link.Arm(P::kCmdSendData, 2, FaultAtFrame::kWorkerThread, P::kCmdCNCAppFirmwareUpdate, fault);
            break;
        case DeadPeerStep::kFpga:
            link.Arm(P::kCmdSendData, 100, FaultAtFrame::kWorkerThread, P::kCmdFPGAFirmwareUpdate, fault);
            break;
        case DeadPeerStep::kLookupTable:
            link.Arm(P::kCmdSendData, 3, FaultAtFrame::kWorkerThread, P::kCmdLUTFirmwareUpdate, fault);
            break;
        case DeadPeerStep::kRebootWait:
            // Silent on its return: just before the probe of the pass its arrival starts. A pull
            // is put in force by the run while the reboot is awaited.
            if (!mCase.pulled)
                link.Arm(P::kCmdReadProtocolVersion, 1, FaultAtFrame::kWorkerThread, P::kCmdResetModule, fault);
            break;
        case DeadPeerStep::kStatusPoll:
            break;  // put in force by the run once the poll has read the converter
        }
    }

    bool Connected(MainWindow& window) { return WaitForDiscovery(window) && window.GetEngine()->IsConnected(); }

    // Called on every turn of the waits below: moves the hurried clock on while the update
    // sleeps in one of its waits for the module.
    void Hurry(MainWindow& window)
    {
        static constexpr qint64 kFakeStepMs = 500;
        const UpdateStage stage = window.GetUpdateSequence()->CurrentStage();
        if (mHurried && (stage == UpdateStage::RebootWait || stage == UpdateStage::Cleanup))
            mClock.AdvanceWhileSleeping(kFakeStepMs);
    }

    // Each text shown after the last one found; false when one does not come.
    bool WaitForShown(MainWindow& window, const QStringList& texts, int timeoutMs)
    {
        for (const QString& text : texts)
            if (!QTest::qWaitFor(
                        [&] {
                            Hurry(window);
                            const QStringList lines = EchoLog::Lines();
                            const int at = lines.indexOf(text, mCursor);
                            if (at >= 0)
                                mCursor = at + 1;
                            return at >= 0;
                        },
                        timeoutMs))
                return Fail("not shown: " + text);
        return true;
    }

    bool RunWindow()
    {
        LinuxSerialIF transport;
        FaultAtFrame link(transport);
        ArmFault(link);
        EchoLog::Clear();
        UiBlockMeter meter;
        meter.Start();
        bool done = false;
        {
            UpdateWindow window(&link);
            if (mHurried)
                window.GetUpdateSequence()->SetClock(&mClock);
            done = FaultAndFailure(window) && Recovery(window) && UpdateToRelease(window) && CloseCleanly(window);
            mLongestMs = meter.Stop();
        }
        mShown = EchoLog::Lines();
        return done;
    }

    bool FaultAndFailure(UpdateWindow& window)
    {
        const DeadPeerStep step = mCase.step;
        if (step != DeadPeerStep::kDiscovery && step != DeadPeerStep::kConnection &&
            step != DeadPeerStep::kConnectionEnd) {
            if (!QTest::qWaitFor([&] { return Connected(window); }, kStepLimitMs))
                return Fail("not connected before the fault");
            mCursor = EchoLog::Lines().size();
        }
        if (step == DeadPeerStep::kStatusPoll) {
            QTest::qWait(kPollsBeforeFaultMs);
            PutFaultInForce();
        } else if (step >= DeadPeerStep::kApplication) {
            if (!PressUpdate(&window))
                return Fail("no Update button");
        }
        if (step == DeadPeerStep::kRebootWait && mCase.pulled) {
            if (!QTest::qWaitFor([&] { return window.GetUpdateState().awaitingReconnect.load(); }, kUpdateLimitMs))
                return Fail("the reboot was not awaited");
            PutFaultInForce();
        }
        if (!QTest::qWaitFor([&] { return mFaultInForce.load(); }, kStepLimitMs))
            return Fail("the fault was not put in force");
        mCursor = qMax(mCursor, mFaultAt.load());
        if (!WaitForShown(window, mCase.shown, mCase.staysAway ? kUpdateLimitMs : kStepLimitMs))
            return false;
        const bool lookingForIt = step == DeadPeerStep::kDiscovery || step == DeadPeerStep::kConnection ||
                                  step == DeadPeerStep::kRebootWait;
        if (lookingForIt && window.GetEngine()->IsConnected())
            return Fail("connected to a converter that does not answer, or is gone");
        return true;
    }

    // As soon as the failure is shown: so that the clean-up finds it instead of waiting out its
    // limit. A converter that was silent gives no notice; the user asks for a new search.
    bool Recovery(UpdateWindow& window)
    {
        if (mCase.holdMs > 0 && !Hold())
            return Fail("the window did not look for the module while it was away");
        mRecoveredAt = EchoLog::Lines().size();
        if (!mSim.Control(RecoveryWords()))
            return Fail("not brought back");
        // Asked for while an update step holds the link, a search would only wait for the chain.
        const bool found = QTest::qWaitFor(
                [&] {
                    Hurry(window);
                    const bool chain = ChainRunning(window);
                    const bool mayLook = !chain || window.GetUpdateState().awaitingReconnect;
                    if (mayLook && !window.IsDiscovering() && !window.GetEngine()->IsConnected())
                        window.Refresh();
                    return !chain && Connected(window);
                },
                kUpdateLimitMs);
        return found || Fail("the chain did not end, or the module was not found again");
    }

    // The measurement follows the interface thread over the whole hold; the suite needs only
    // the window to have met the module's absence, and its clock is not hurried meanwhile, so
    // that the reboot wait still has all its time.
    bool Hold()
    {
        if (!mHurried) {
            QTest::qWait(mCase.holdMs);
            return true;
        }
        const QString nothing = "status: No Brenlo Converter Devices found";
        return QTest::qWaitFor([&] { return EchoLog::Lines().mid(mFaultAt).contains(nothing); }, kStepLimitMs);
    }

    bool UpdateToRelease(UpdateWindow& window)
    {
        // A reboot wait the module came back in time goes on to the end by itself.
        if (!EchoLog::Of("update").contains("Manufacturing - Update Complete")) {
            if (!PressUpdate(&window) || !WaitForUpdate(window, kUpdateLimitMs))
                return Fail("the new update did not end");
            if (!EchoLog::Of("update").contains("Manufacturing - Update Complete"))
                return Fail("the new update did not complete");
        }
        if (!QTest::qWaitFor([&] { return Connected(window); }, kStepLimitMs))
            return Fail("not connected after the update");
        const CVersion& app = window.GetEngine()->GetModuleType().mCNCApp.mVersion;
        if (QString("%1.%2").arg(app.major).arg(app.minor) != kRelease)
            return Fail(QString("application %1.%2 after the update").arg(app.major).arg(app.minor));
        return true;
    }

    bool CloseCleanly(UpdateWindow& window)
    {
        if (!window.close())
            return Fail("the window refused to close");
        if (window.WorkerRunning() || ChainRunning(window))
            return Fail("a worker still runs after the close");
        return true;
    }

    DeadPeerCase mCase;
    const bool mHurried;
    FakeUpdateClock mClock{FakeUpdateClock::kFollowRealTime};
    SimProgram mSim;
    std::atomic<bool> mFaultInForce{false};
    std::atomic<int> mFaultAt{0};
    int mRecoveredAt = 0;
    int mCursor = 0;
    qint64 mLongestMs = 0;
    QString mWhy;
    QStringList mShown;
};

#endif
