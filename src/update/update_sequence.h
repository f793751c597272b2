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
// Driven step by step (the window, one worker thread per step):
//   if (sequence.CheckCanStart() == 0) { state.failed = false; sequence.CountCandidates(&n);
//       ... ask ConfirmationQuestion(...) ...; if (sequence.Arm())
//           for (Step s : sequence.Start()) sequence.RunStep(s); }       // each on a worker
// or as a whole on the calling thread (a command-line program, one thread per converter):
//   const int result = sequence.Run();   // 0, an engine result code or an UpdateResultCode
//
// Steps block for the downloads and the reboot wait, so they never run on an interface
// thread; a wait ends early when the running QThread is asked to stop (requestInterruption).

#include <atomic>
#include <functional>
#include <istream>

#include <QList>
#include <QMutex>
#include <QString>

#include "module_type_ids.h"
#include "progress_if.h"
#include "update_codes.h"
#include "update_host_if.h"
#include "update_observer_if.h"
#include "update_state.h"

class CAssemblies;
class CAssembly;
class CCmdEngine;
class CSerialIF;

class CUpdateSequence
{
public:
    enum Step
    {
        kStepApplication,
        kStepReconnect,
        kStepConfigHeader,
        kStepFirmware,
        kStepCleanup
    };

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
    // Reads the update serial number, marks the update in progress and returns its steps.
    QList<Step> Start();
    void RunStep(Step step);
    // CheckCanStart, Arm, Start and every step on the calling thread; the final result.
    int Run();
    // The result the last clean-up reported: 0 or the update error; and its final message.
    int LastResult() const { return mLastResult.load(); }
    QString LastMessage() const;

    CCmdEngine& Engine() const { return mEngine; }
    CSerialIF& Serial() const { return mSerial; }
    CUpdateState& State() const { return mState; }

private:
    class ProgressRelay;

    void UpdateApplication();
    void Reconnect();
    void ConfigureHeader();
    void UpdateFirmware();
    void Cleanup();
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
    bool Await(unsigned long waitMs, Done done);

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
};

#endif
