/*
 * Decides whether a connected module needs the selected release, then drives the update stage by
 * stage until the machine reaches Done or Failed. Run shows the order the calls need:
 * CheckCanStart, clearing the failed mark, Arm, Start, then RunStage repeated. RunStage asks the
 * machine for its stage, has RunStageWork do the work and fires the resulting Outcome back, so the
 * transition table decides what follows. The selection is held in atomics and the texts under
 * mTextMutex, since other threads may read them while a worker runs a stage; CUpdateState carries
 * force, failed and error from call to call.
 */
#include "update_sequence.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include "app_if.h"
#include "assembly.h"
#include "cmd_engine.h"
#include "module_type.h"
#include "release_path.h"

// Texts of the start keep the window's translation context ("MainWindow"), where they were
// first shown.

// Hands the engine's download progress to the observer as the download reports it.
class CUpdateSequence::ProgressRelay : public CProgressIF
{
public:
    explicit ProgressRelay(CUpdateObserverIF& observer)
        : mObserver(observer)
    {}
    void SetProgress(float progress) override
    {
        mLast = progress;
        mObserver.DownloadProgress(progress);
    }
    float GetProgress() const override { return mLast; }

private:
    CUpdateObserverIF& mObserver;
    // Atomic because SetProgress runs on the download's thread while another thread may ask for
    // the value.
    std::atomic<float> mLast{0.0f};
};

CUpdateSequence::CUpdateSequence(CCmdEngine& engine, CSerialIF& serial, CUpdateState& state,
                                 CUpdateObserverIF& observer, CUpdateHostIF& host)
    : mEngine(engine),
      mSerial(serial),
      mState(state),
      mObserver(observer),
      mHost(host),
      mProgressRelay(new ProgressRelay(observer))
{
    // The engine is given a bare pointer to the relay, so the relay has to live until the
    // destructor detaches it, and the engine and observer must outlive the sequence.
    mEngine.SetProgressListener(mProgressRelay);
}

CUpdateSequence::~CUpdateSequence()
{
    // Detached before the delete; in the other order the engine would hold a dangling listener for
    // a moment.
    mEngine.SetProgressListener(nullptr);
    delete mProgressRelay;
}

void CUpdateSequence::SetSelection(const CAssembly* assembly, ModuleTypeID moduleType)
{
    mAssembly = assembly;
    mModuleType = moduleType;
}

void CUpdateSequence::SelectRelease(CAssemblies& assemblies)
{
    const CModuleType& module = mEngine.GetModuleType();
    // While the catalogue loads there is no selection, so a CheckCanStart in that gap gives
    // kUpdateNoRelease instead of reading an assembly that is being replaced.
    mAssembly = nullptr;
    mEngine.LoadAssemblyDefinitions(module.mModuleTypeID, assemblies);
    SetSelection(assemblies.GetAssembly(CVersion::_nullVersion, module.mBoardAssemblyNumber), module.mModuleTypeID);
}

void CUpdateSequence::SetResourcePath(const QString& path)
{
    QMutexLocker lock(&mTextMutex);
    mResourcePath = path;
}

QString CUpdateSequence::ResourcePath() const
{
    QString base;
    {
        // Only the copy is made under the lock; the engine's fallback path is asked for after its
        // release, so no foreign call runs while mTextMutex is held.
        QMutexLocker lock(&mTextMutex);
        base = mResourcePath;
    }
    return base.isEmpty() ? mEngine.GetAppIF().GetResourcePath() : base;
}

QString CUpdateSequence::ImagePath(const QString& relativePath) const
{
    // Empty for a name that leaves the release data: opening it then fails like a missing file.
    return release_path::Resolve(ResourcePath(), relativePath);
}

// The window guards its connected serial number the same way; the two are different values
// (the module connected now and the module being updated, apart over a reboot), so they keep
// a lock each rather than one shared accessor.
QString CUpdateSequence::UpdateSerialNumber() const
{
    QMutexLocker lock(&mTextMutex);
    return mUpdateSerialNumber;
}

void CUpdateSequence::SetUpdateSerialNumber(const QString& serial)
{
    QMutexLocker lock(&mTextMutex);
    mUpdateSerialNumber = serial;
}

QString CUpdateSequence::LastMessage() const
{
    QMutexLocker lock(&mTextMutex);
    return mLastMessage;
}

int CUpdateSequence::CheckCanStart()
{
    // The connection is tested first, so a host with neither a module nor a release is told about
    // the connection. Success leaves an earlier failed mark in place; the caller clears it.
    if (!mEngine.IsConnected()) {
        mState.error = CCmdEngine::kResultNotConnected;
        mObserver.PostStatusMessage(QCoreApplication::translate("MainWindow", "Not Connected"));
        mState.failed = true;
        return CCmdEngine::kResultNotConnected;
    }
    if (!SelectedAssembly()) {
        mObserver.PostStatusMessage(QCoreApplication::translate("MainWindow", "A Release Version must be selected!"));
        mState.error = kUpdateNoRelease;
        mState.failed = true;
        return kUpdateNoRelease;
    }
    return kUpdateOk;
}

int CUpdateSequence::CountCandidates(unsigned int* count) const
{
    *count = 0;
    if (!mEngine.IsConnected())
        return CCmdEngine::kResultNotConnected;
    const CAssembly* assembly = SelectedAssembly();
    if (!assembly) {
        mObserver.PostErrorMessage(QCoreApplication::translate("MainWindow", "A Release Version must be selected!"));
        return kUpdateNoRelease;
    }

    const CModuleType& module = mEngine.GetModuleType();
    const bool force = mState.force;
    // A module without an application counts one here even if its version happens to equal the
    // release's, so it cannot look up to date.
    unsigned int found = module.mModuleState == CModuleType::kModuleStateNoApplication ? 1 : 0;
    if (!(module.mCNCApp.mVersion == assembly->GetCNCAppVersion()) || force)
        ++found;

    int result = kUpdateOk;
    std::vector<unsigned char> fpgaIds;
    assembly->GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        const CFPGAInfo* fpga = module.GetFPGAInfo(fpgaId);
        // A missing FPGA definition still counts as a part, but its tables cannot be listed and
        // are passed over. The count stays above 0, so Arm does not stop on this account.
        if (!fpga) {
            ++found;
            result = kUpdateNoFPGADefinition;
            continue;
        }
        const bool due = !(fpga->mFirmware.mRevision == assembly->GetFPGAVersion(fpgaId)) || force;
        if (due)
            ++found;
        std::vector<unsigned char> tableIds;
        fpga->GetLUTIDList(tableIds);
        for (unsigned char tableId : tableIds) {
            const CLookupTableData* table = fpga->GetLUT(tableId);
            // Leaves with *count still 0, whatever was found before, which makes Arm refuse to
            // start.
            if (!table) {
                mObserver.PostErrorMessage(
                        QCoreApplication::translate("MainWindow",
                                                    "The definition for LUT id=%1 does not exist; Udpate failed.")
                                .arg(tableId));
                return kUpdateNoLUTDefinition;
            }
            // Tables go with their FPGA: when the image is due, each of its tables counts whatever
            // its own revision. An FPGA that is due with three matching tables adds 4; a matching
            // FPGA with one outdated table out of three adds 1.
            if (due || !(table->mRevision == assembly->GetLUTVersion(fpgaId, tableId)))
                ++found;
        }
        result = kUpdateOk;
    }
    *count = found;
    return result;
}

int CUpdateSequence::DurationMinutes(ModuleTypeID type)
{
    switch (type) {
    case kModuleTypeKov3G:
        return 7;
    case kModuleTypeTolk:
        return 3;
    case kModuleTypeKov3D:
        return 12;
    // A type without an entry of its own, the unknown type included, is given one minute.
    default:
        return 1;
    }
}

QString CUpdateSequence::ConfirmationQuestion(bool changes) const
{
    const int minutes = DurationMinutes(mEngine.GetModuleType().mModuleTypeID);
    // The minutes are passed as translate's count argument, which fills %n and lets a translation
    // choose its plural form; for kModuleTypeKov3G the text says 7.
    if (changes)
        return QCoreApplication::translate("MainWindow",
                                           "<p>Are you sure you want to update Converter firmware?<p>This may take up "
                                           "to %n minutes to complete. Do not unplug Converter during this operation.",
                                           nullptr, minutes);
    return QCoreApplication::translate("MainWindow",
                                       "<p>Your converter appears to be up to date. Update anyway?<p>This may take up "
                                       "to %n minutes to complete. Do not unplug Converter during this operation.",
                                       nullptr, minutes);
}

bool CUpdateSequence::Arm()
{
    // Set before counting, because force makes the application count at least once. A count of 0
    // below therefore means CountCandidates left early: no connection, no release, or a lookup
    // table without a definition.
    mState.force = true;
    unsigned int count = 0;
    CountCandidates(&count);
    mState.candidateCount = count;
    if (count == 0 || mState.inProgress) {
        // Nothing starts, so nothing would clear force; left set it would change the question
        // asked before the next update.
        mState.force = false;
        mState.failed = true;
        return false;
    }
    return true;
}

UpdateStage CUpdateSequence::Start()
{
    // A module that does not answer now (hung, or its line dropped this frame) is still the one
    // connected: without the serial number read at its connection the clean-up and the reconnect
    // step would look for no module at all, and never find it again once it answers.
    QString serial;
    if (mEngine.GetSerialID(serial) != CCmdEngine::kResultOk || serial.isEmpty())
        serial = mEngine.GetModuleType().mSerialNumber;
    SetUpdateSerialNumber(serial);
    const CModuleType& module = mEngine.GetModuleType();
    // Fixed for the whole update here, so a later SetStartFirstApplication affects only the next
    // one. A usable serial number is required because the module must be found again by it after
    // the reset; an empty or unset one rules this path out.
    mStartsFirstApplication = mStartFirstApplication && module.mModuleState != CModuleType::kModuleStateRunning &&
                              module.mModuleTypeID == kModuleTypeUnknown && !serial.isEmpty() &&
                              !CCmdEngine::IsUnset(serial);
    mStartedFirstApplication = false;
    mState.inProgress = true;
    mState.manufacturingStep = mEngine.GetModuleType().mModuleTypeID == kModuleTypeUnknown ? kManufacturingPowerCycle
                                                                                           : kManufacturingComplete;
    // The part list is emptied so that parts planned for an earlier module or release cannot be
    // written in this update.
    mParts.clear();
    mNextPart = 0;
    mPartsPlanned = false;
    // Entered last: until Begin the machine still rests in its previous final stage, and the first
    // RunStage must find the serial number and the part list already set.
    mMachine.Begin();
    return mMachine.Current();
}

UpdateStage CUpdateSequence::RunStage()
{
    const UpdateStage stage = mMachine.Current();
    // Lets a driver call once too often without harm: no work is done and nothing is fired.
    if (IsFinalStage(stage))
        return stage;
    const Outcome outcome = RunStageWork(stage);
    if (!mMachine.Fire(outcome.event, outcome.part, outcome.code, outcome.note)) {
        // Only a fault in the table leaves an event without a row; the update must still end,
        // and through its clean-up, which every stage but the clean-up can reach this way.
        Q_ASSERT_X(false, "CUpdateSequence::RunStage", UpdateEventName(outcome.event));
        // An error the stage has already recorded is kept; Fail is called only when none was. The
        // assertion above is compiled out when QT_NO_DEBUG is defined, so this path has to finish
        // the update by itself.
        if (!mState.failed)
            Fail(outcome.code);
        // The substitute depends on the stage left: Refused from Checking, EndedFailed from the
        // clean-up, StageFailed from the rest. The event that had no row goes along as the note,
        // so the recorded transition still tells what happened.
        const UpdateEvent failed = stage == UpdateStage::Checking  ? UpdateEvent::Refused
                                   : stage == UpdateStage::Cleanup ? UpdateEvent::EndedFailed
                                                                   : UpdateEvent::StageFailed;
        mMachine.Fire(failed, 0, outcome.code, QString::fromLatin1(UpdateEventName(outcome.event)));
    }
    return mMachine.Current();
}

CUpdateSequence::Outcome CUpdateSequence::RunStageWork(UpdateStage stage)
{
    // There is no default label, so a compiler that checks enum switches can point out a new stage
    // without a case. RunStage returns before this call in Done and Failed; the result after the
    // switch gives every path a value.
    switch (stage) {
    case UpdateStage::Checking:
        return Check();
    case UpdateStage::Application:
        return UpdateApplication();
    case UpdateStage::RebootWait:
        return Reconnect();
    case UpdateStage::Configuration:
        return ConfigureHeader();
    case UpdateStage::FpgaImage:
        return WriteFpgaImage();
    case UpdateStage::LookupTable:
        return WriteLookupTable();
    case UpdateStage::SettingsWriteBack:
        return WriteBackSettings();
    case UpdateStage::Cleanup:
        return Cleanup();
    case UpdateStage::Done:
    case UpdateStage::Failed:
        break;
    }
    return Outcome{UpdateEvent::EndedFailed};
}

int CUpdateSequence::Run()
{
    if (mState.inProgress)
        return mState.error;
    const int refused = CheckCanStart();
    if (refused != kUpdateOk)
        return refused;
    // Cleared only once the start is allowed, so a refusal by CheckCanStart stays marked, and
    // before Arm, which may set it again.
    mState.failed = false;
    if (!Arm())
        return mState.error;
    Start();
    // The body is empty because RunStage both does the work and returns the stage entered. A
    // failing stage does not break the loop; it goes on until the machine is in Done or Failed.
    while (!IsFinalStage(RunStage())) {
    }
    return LastResult();
}
