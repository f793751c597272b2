#ifndef UPDATE_RIG_H
#define UPDATE_RIG_H

// One converter's update as a program without a window runs it, for the update sequence's
// tests: its engine on the simulated link, the release selected on every module type change,
// a host that finds the module by serial number (and that a test may hold back or interfere
// with), what the user was shown, and the hooks of the machine played by the test.

#include <functional>
#include <memory>

#include <QList>
#include <QStringList>

#include "assembly.h"
#include "cmd_engine.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "fake_update_clock.h"
#include "model_block.h"
#include "module_types.h"
#include "serial_lookup_host.h"
#include "sim_serial_if.h"
#include "test_env.h"
#include "update_sequence.h"

class NullErrorReport : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};

// Everything the sequence shows, in the order it showed it.
class Recorder : public CUpdateObserverIF
{
public:
    void PostStatusMessage(const QString& message) override { statuses.append(message); }
    void PostUpdateMessage(const QString& message, int) override { updates.append(message); }
    void ResetProgress(int progressMode) override { resets.append(progressMode); }
    void PostErrorMessage(const QString& message) override { errors.append(message); }
    void DownloadProgress(float fraction) override { progress.append(fraction); }
    void ProgressFinished() override { ++progressFinished; }
    void SequenceFinished() override { ++sequenceFinished; }

    QStringList statuses;
    QStringList updates;
    QStringList errors;
    QList<int> resets;
    QList<float> progress;
    int progressFinished = 0;
    int sequenceFinished = 0;
};

// The serial-number host, with the module's return held back on the update's clock: it is not
// found before backAfterResetMs have passed since the reset, nor by the clean-up before
// backAfterCleanupMs since its discovery began. onBack runs on the engine once the module is
// connected again after its reset (before the sequence looks at it).
class HeldBackHost : public CSerialLookupHost
{
public:
    explicit HeldBackHost(CUpdateClockIF*& clock)
        : mClock(clock)
    {}

    qint64 backAfterResetMs = 0;
    qint64 backAfterCleanupMs = 0;
    std::function<void(CCmdEngine&)> beforeBack;
    std::function<void(CCmdEngine&)> onBack;

    void DisconnectModule(CCmdEngine& engine, CSerialIF& serial) override
    {
        mResetAt = Now();
        CSerialLookupHost::DisconnectModule(engine, serial);
    }
    bool ReconnectModule(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override
    {
        if (Now() - mResetAt < backAfterResetMs)
            return false;
        if (beforeBack)
            beforeBack(engine);
        if (!CSerialLookupHost::ReconnectModule(engine, serial, serialNumber))
            return false;
        if (onBack)
            onBack(engine);
        return true;
    }
    void StartFinalDiscovery(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override
    {
        mCleanupAt = Now();
        if (backAfterCleanupMs > 0)
            CSerialLookupHost::DisconnectModule(engine, serial);
        else
            CSerialLookupHost::StartFinalDiscovery(engine, serial, serialNumber);
    }
    bool FinalConnectionMade(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override
    {
        if (Now() - mCleanupAt < backAfterCleanupMs)
            return false;
        return CSerialLookupHost::FinalConnectionMade(engine, serial, serialNumber);
    }

private:
    qint64 Now() const { return mClock ? mClock->NowMs() : CUpdateClockIF::Steady().NowMs(); }
    CUpdateClockIF*& mClock;
    qint64 mResetAt = 0;
    qint64 mCleanupAt = 0;
};

// The release check and the settings keeper, answering as the test says.
class FakeReleaseCheck : public CUpdateReleaseCheckIF
{
public:
    int result = 0;
    int calls = 0;
    int CheckRelease(const CAssembly&, const QString&, QString* message) override
    {
        ++calls;
        if (result != 0)
            *message = QStringLiteral("release check refused");
        return result;
    }
};

class FakeSettingsKeeper : public CUpdateSettingsKeeperIF
{
public:
    int keepResult = 0;
    int restoreResult = 0;
    bool kept = true;
    int keeps = 0;
    int restores = 0;
    int KeepBeforeWrite(CCmdEngine&, QString* message) override
    {
        ++keeps;
        if (keepResult != 0)
            *message = QStringLiteral("settings not kept");
        return keepResult;
    }
    int RestoreAfterUpdate(CCmdEngine&, QString* message) override
    {
        ++restores;
        if (restoreResult != 0)
            *message = QStringLiteral("settings not restored");
        return restoreResult;
    }
    bool HasKeptSettings() const override { return kept && keeps > 0 && keepResult == 0; }
};

class TransitionLog : public CUpdateTransitionListenerIF
{
public:
    void OnTransition(const CUpdateTransition& transition) override { transitions.append(transition); }
    QList<CUpdateTransition> transitions;
};

struct Rig
{
    // fakeClock: every wait of the update runs on a clock that moves as the update sleeps.
    explicit Rig(int runMode, bool fakeClock = false)
        : types(ResourceDir())
    {
        app.SetSerialIF(&sim);
        app.SetRunMode(runMode);
        app.mOnChangeModuleType = [this] { OnTypeChange(); };
        engine.reset(new CCmdEngine(sim, errors, app, types, kModuleTypeUnknown));
        sequence.reset(new CUpdateSequence(*engine, sim, state, observer, host));
        if (fakeClock) {
            clockInUse = &clock;
            sequence->SetClock(&clock);
        }
        sequence->AddTransitionListener(&log);
    }
    ~Rig()
    {
        sequence.reset();
        engine.reset();
    }

    void OnTypeChange()
    {
        // The engine's constructor already announces type 0, before the pointer is set.
        if (!engine)
            return;
        ReplaceModelBlock(*engine, block);
        if (sequence)
            sequence->SelectRelease(assemblies);
        if (afterTypeChange)
            afterTypeChange();
    }

    bool ConnectTo(const QString& serial) { return host.ConnectBySerialNumber(*engine, sim, serial); }

    SimSerialIF sim;
    FakeAppIF app;
    NullErrorReport errors;
    CModuleTypes types;
    CAssemblies assemblies;
    std::unique_ptr<CConfigBlockIF> block;
    std::unique_ptr<CCmdEngine> engine;
    CUpdateState state;
    Recorder observer;
    FakeUpdateClock clock{FakeUpdateClock::kJumpOnSleep};
    CUpdateClockIF* clockInUse = nullptr;
    HeldBackHost host{clockInUse};
    TransitionLog log;
    // Run on every module type change, once the release is selected.
    std::function<void()> afterTypeChange;
    std::unique_ptr<CUpdateSequence> sequence;
};

#endif
