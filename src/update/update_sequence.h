#ifndef UPDATE_SEQUENCE_H
#define UPDATE_SEQUENCE_H

// The firmware update sequence: the steps that bring a connected converter to a release
// assembly, the decisions between them and the messages they give. No widgets; the window's
// workers and the command-line tool drive the same object.
//
// One sequence per converter, built over that converter's engine and serial link, an update
// state, an observer (what the user is shown) and a host (what only the program can do with
// the connection: disconnect after the reset, find the rebooted module again by serial number,
// the clean-up's discovery).
//
//   CUpdateState state;
//   CUpdateSequence sequence(engine, serial, state, observer, host);
//   sequence.SelectRelease(assemblies);   // on every module type change (CAppIF::ChangeModuleType)
//   sequence.SetResourcePath(dir);                 // optional; else the engine's CAppIF's
//
// The update is a small state machine (update_machine.h): Start() enters Checking, and each
// RunStage() does the work of the stage the machine is in and moves it on by the transition
// table, until it reaches Done or Failed. A stage that is not needed is never entered.
//
// Driven stage by stage (the window, one worker thread per stage):
//   if (sequence.CheckCanStart() == 0) { state.failed = false; sequence.CountCandidates(&n);
//       ... ask ConfirmationQuestion(...) ...; if (sequence.Arm()) { sequence.Start();
//           while (!IsFinalStage(sequence.CurrentStage())) sequence.RunStage(); } }   // each on a worker
// or as a whole on the calling thread (a command-line program, one thread per converter):
//   const int result = sequence.Run();   // 0, an engine result code or an UpdateResultCode
//
// Stages block for the downloads and the reboot wait, so they never run on an interface
// thread; a wait ends early when the running QThread is asked to stop (requestInterruption).
// Every wait reads the clock given with SetClock (the steady clock unless a test gives one).

#include <atomic>
#include <functional>
#include <istream>
#include <vector>

#include <QList>
#include <QMutex>
#include <QString>

#include "module_type_ids.h"
#include "progress_if.h"
#include "update_codes.h"
#include "update_host_if.h"
#include "update_machine.h"
#include "update_observer_if.h"
#include "update_release_check_if.h"
#include "update_settings_keeper_if.h"
#include "update_state.h"

class CAssemblies;
class CAssembly;
class CCmdEngine;
class CSerialIF;

class CUpdateSequence
{
public:
    CUpdateSequence(CCmdEngine& engine, CSerialIF& serial, CUpdateState& state, CUpdateObserverIF& observer,
                    CUpdateHostIF& host);
    ~CUpdateSequence();

    CUpdateSequence(const CUpdateSequence&) = delete;
    CUpdateSequence& operator=(const CUpdateSequence&) = delete;

    // ---- what the update aims at ----
    // The release assembly picked for the module and the module type whose catalogue it came
    // from; the configure step writes that type. Read by each step when it runs, so a host that
    // re-selects on reconnection (the window does) must set it again.
    void SetSelection(const CAssembly* assembly, ModuleTypeID moduleType);
    // The selection as the window makes it on every module type change: the release catalogue
    // of the engine's module type loaded into assemblies, and the assembly picked for the
    // module's board in its newest release. The previous selection may point into assemblies,
    // so it is replaced before anything else can read it.
    void SelectRelease(CAssemblies& assemblies);
    const CAssembly* SelectedAssembly() const { return mAssembly.load(); }
    ModuleTypeID SelectedModuleType() const { return mModuleType.load(); }
    // Where the assembly's image paths are relative to; empty: the engine's CAppIF's.
    void SetResourcePath(const QString& path);
    QString ResourcePath() const;
    QString ImagePath(const QString& relativePath) const;
    // The serial number read when the chain starts; the reconnect step looks for it.
    QString UpdateSerialNumber() const;
    void SetUpdateSerialNumber(const QString& serial);

    // ---- decisions before the chain ----
    // 0 when an update may start; else the refusal is shown on the status line, recorded as
    // the update error and the update marked failed (kResultNotConnected, kUpdateNoRelease).
    int CheckCanStart();
    // Counts into *count the parts of the selected release the module needs (every part when
    // force is set); 0, kResultNotConnected, kUpdateNoRelease, kUpdateNoFPGADefinition or
    // kUpdateNoLUTDefinition.
    int CountCandidates(unsigned int* count) const;
    // Minutes a whole update of the model may take, and the question asked before it.
    static int DurationMinutes(ModuleTypeID type);
    QString ConfirmationQuestion(bool changes) const;
    // Sets force and counts again; false (and the update failed) when nothing would be written.
    bool Arm();
    // A module without firmware that still answers with a serial number was a converter before
    // (an application download cut short): with this set its new application is started by a
    // reset and the update ends once the module is back and says what it is, so that the host
    // can go on with the release of its type in the same action. Off, such a module gets its
    // application only, as a new module without identity always does.
    void SetStartFirstApplication(bool start) { mStartFirstApplication = start; }
    // The last update gave such a module its application, reset it and found it again.
    bool StartedFirstApplication() const { return mStartedFirstApplication.load(); }
    // Reads the update serial number, marks the update in progress and enters Checking.
    UpdateStage Start();
    // Does the work of the current stage on the calling thread and moves the machine on; the
    // stage it is in then. Nothing happens in Done or Failed.
    UpdateStage RunStage();
    UpdateStage CurrentStage() const { return mMachine.Current(); }
    // CheckCanStart, Arm, Start and every stage on the calling thread; the final result.
    int Run();
    // The result the last clean-up reported: 0 or the update error; and its final message.
    int LastResult() const { return mLastResult.load(); }
    QString LastMessage() const;

    // ---- hooks of the machine; set before Start, none owned ----
    // The clock of every wait; null: the steady clock.
    void SetClock(CUpdateClockIF* clock) { mMachine.SetClock(clock); }
    CUpdateClockIF& Clock() const { return mMachine.Clock(); }
    // Run in Checking, before any write; a non-zero result ends the update there.
    void SetReleaseCheck(CUpdateReleaseCheckIF* check) { mReleaseCheck = check; }
    // Keeps the settings in Checking and gives them back in SettingsWriteBack.
    void SetSettingsKeeper(CUpdateSettingsKeeperIF* keeper) { mKeeper = keeper; }
    void AddTransitionListener(CUpdateTransitionListenerIF* listener) { mMachine.AddListener(listener); }
    void RemoveTransitionListener(CUpdateTransitionListenerIF* listener) { mMachine.RemoveListener(listener); }
    const CUpdateMachine& Machine() const { return mMachine; }

    CCmdEngine& Engine() const { return mEngine; }
    CSerialIF& Serial() const { return mSerial; }
    CUpdateState& State() const { return mState; }

private:
    class ProgressRelay;

    // What ended a stage: the event the machine moves on, and what the transition carries.
    struct Outcome
    {
        Outcome(UpdateEvent e, int p = 0, int c = 0, const QString& n = QString())
            : event(e),
              part(p),
              code(c),
              note(n)
        {}
        UpdateEvent event;
        int part;
        int code;
        QString note;
    };
    Outcome RunStageWork(UpdateStage stage);
    Outcome Check();
    Outcome UpdateApplication();
    Outcome Reconnect();
    Outcome ConfigureHeader();
    Outcome WriteFpgaImage();
    Outcome WriteLookupTable();
    Outcome WriteBackSettings();
    Outcome Cleanup();
    // What follows the reset and each write: the next part of the release, or, once every part
    // is written, the release recorded on the module and the kept settings or the clean-up.
    Outcome NextWrite();
    // One FPGA image or lookup table of the release, in the order they are written; a part
    // whose definition the module lacks ends the writes with its code.
    struct Part
    {
        UpdateStage stage;
        unsigned char fpgaId;
        unsigned char tableId;
        int counter;
        int missing;
    };
    // The parts of the selected release the module needs, read from its definitions once it is
    // back from its reset (they are read afresh on that connection).
    void PlanWrites();
    // The texts of one kind of firmware part; %1 is the part's counter.
    struct PartTexts
    {
        const char* updating;
        const char* failed;
        const char* succeeded;
    };
    using Writer = std::function<int(std::istream& image, unsigned int size)>;
    // One image download: the progress back to 0, the image checked and opened, the message,
    // the write. An image that cannot be used is never announced (kResultFileReadError).
    int Download(const QString& relativePath, qint64 maximumSize, const QString& message, int counter,
                 const Writer& write);
    // An FPGA image or a lookup table with its messages; true when it was written.
    bool DownloadPart(const PartTexts& texts, int counter, const QString& relativePath, const Writer& write);
    void Fail(int error);
    // Looks, at the host's interval, until done() holds or waitMs have passed; false when it
    // never held.
    template <typename Done>
    bool Await(qint64 waitMs, Done done);

    CCmdEngine& mEngine;
    CSerialIF& mSerial;
    CUpdateState& mState;
    CUpdateObserverIF& mObserver;
    CUpdateHostIF& mHost;
    ProgressRelay* mProgressRelay;
    std::atomic<const CAssembly*> mAssembly{nullptr};
    std::atomic<ModuleTypeID> mModuleType{kModuleTypeUnknown};
    mutable QMutex mTextMutex;
    QString mResourcePath;
    QString mUpdateSerialNumber;
    QString mLastMessage;
    std::atomic<int> mLastResult{0};
    CUpdateMachine mMachine;
    CUpdateReleaseCheckIF* mReleaseCheck = nullptr;
    CUpdateSettingsKeeperIF* mKeeper = nullptr;
    std::vector<Part> mParts;
    size_t mNextPart = 0;
    bool mPartsPlanned = false;
    std::atomic<bool> mStartFirstApplication{false};
    // This update gives a module without firmware its application and starts it.
    bool mStartsFirstApplication = false;
    std::atomic<bool> mStartedFirstApplication{false};
};

#endif
