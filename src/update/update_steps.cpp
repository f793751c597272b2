// The work of each stage of the update, in the order they can run, and the event that ends it.

#include <QCoreApplication>
#include <QMutexLocker>

#include "app_if.h"
#include "assembly.h"
#include "cmd_engine.h"
#include "module_type.h"
#include "update_image.h"
#include "update_sequence.h"
#include "update_wait.h"

// Each step's texts keep the translation context of the window worker that first sent them
// (literal, so that lupdate finds them).

namespace {

// The rebooted module is given 15 s to come back, and the clean-up's discovery as long to
// connect; both are looked at as often as the host's looks allow, so that a step ends as soon
// as the module is there.
const qint64 kReconnectWaitMs = 15000;
const qint64 kFinalConnectWaitMs = 15000;

// Modes of the manufacturing workflow that the final message names.

}  // namespace

template <typename Done>
bool CUpdateSequence::Await(qint64 waitMs, Done done)
{
    return AwaitUntil(mMachine.Clock(), waitMs, static_cast<qint64>(mHost.LookIntervalMs()), done);
}

void CUpdateSequence::Fail(int error)
{
    mState.error = error;
    mState.failed = true;
}

int CUpdateSequence::Download(const QString& relativePath, qint64 maximumSize, const QString& message, int counter,
                              const Writer& write)
{
    // The bar must not pick up the end of an earlier download before this one has begun.
    mEngine.SetProgress(0.0f);
    mObserver.ResetProgress(kUpdateProgressFollowDownload);
    std::ifstream image;
    unsigned int size = 0;
    const bool opened = OpenUpdateImage(ImagePath(relativePath), maximumSize, image, size);
    mObserver.PostUpdateMessage(message, counter);
    if (!opened)
        return CCmdEngine::kResultFileReadError;
    const int result = write(image, size);
    image.close();
    return result;
}

bool CUpdateSequence::DownloadPart(const PartTexts& texts, int counter, const QString& relativePath,
                                   const Writer& write)
{
    auto text = [counter](const char* source) {
        return QCoreApplication::translate("UpdateFPGAThread", source).arg(counter);
    };
    const int result = Download(relativePath, 0, text(texts.updating), counter, write);
    if (result != CCmdEngine::kResultOk) {
        mObserver.PostUpdateMessage(text(texts.failed), 0);
        Fail(result);
        return false;
    }
    mObserver.PostStatusMessage(text(texts.succeeded));
    return true;
}

CUpdateSequence::Outcome CUpdateSequence::Check()
{
    // Both hooks run before anything is written, the release first: there is no point in
    // keeping settings for an update that cannot run.
    const CAssembly* assembly = SelectedAssembly();
    QString message;
    if (mReleaseCheck && assembly) {
        const int refused = mReleaseCheck->CheckRelease(*assembly, ResourcePath(), &message);
        if (refused != kUpdateOk) {
            if (!message.isEmpty())
                mObserver.PostUpdateMessage(message, 0);
            Fail(refused);
            return {UpdateEvent::Refused, 0, refused, QStringLiteral("release check: %1").arg(message)};
        }
    }
    if (mKeeper) {
        const int refused = mKeeper->KeepBeforeWrite(mEngine, &message);
        if (refused != kUpdateOk) {
            if (!message.isEmpty())
                mObserver.PostUpdateMessage(message, 0);
            Fail(refused);
            return {UpdateEvent::Refused, 0, refused, QStringLiteral("settings not kept: %1").arg(message)};
        }
    }
    return {UpdateEvent::Checked};
}

CUpdateSequence::Outcome CUpdateSequence::UpdateApplication()
{
    const CAssembly* assembly = SelectedAssembly();
    mState.applicationUpdated = false;
    const int result = Download(
            assembly ? assembly->GetCNCAppFilename() : QString(), kMaxProgramImageSize,
            QCoreApplication::translate("UpdateCNCAppThread", "Updating CNC Application..."), 0,
            [this](std::istream& image, unsigned int size) { return mEngine.CNCAppFirmwareUpdate(image, size); });
    if (result != CCmdEngine::kResultOk) {
        mObserver.PostUpdateMessage(
                QCoreApplication::translate("UpdateCNCAppThread", "Update of CNC Application FAILED!"), 0);
        Fail(result);
        return {UpdateEvent::StageFailed, 0, result};
    }
    mObserver.PostUpdateMessage(
            QCoreApplication::translate("UpdateCNCAppThread", "Update of CNC Application succeeded!"), 0);
    mState.applicationUpdated = true;
    if (mEngine.GetModuleType().mModuleTypeID == kModuleTypeUnknown && !mStartsFirstApplication)
        return {UpdateEvent::ApplicationWrittenNoType};
    return {UpdateEvent::ApplicationWritten};
}

CUpdateSequence::Outcome CUpdateSequence::Reconnect()
{
    // The engine still holds the application download's last fraction; the bar must not show
    // it again once the module is back.
    mEngine.SetProgress(0.0f);
    mObserver.ResetProgress(kUpdateProgressFollowDownload);
    if (mState.busy) {
        mObserver.PostUpdateMessage(
                QCoreApplication::translate("ReconnectThread", "Connection in progress - Module reconnect FAILED!!"),
                0);
        Fail(kUpdateConnectionBusy);
        return {UpdateEvent::StageFailed, 0, kUpdateConnectionBusy, QStringLiteral("connection busy")};
    }
    mState.busy = true;
    mObserver.PostUpdateMessage(QCoreApplication::translate("ReconnectThread", "Reconnecting..."), 0);

    const int reset = mEngine.ResetModule();
    mHost.DisconnectModule(mEngine, mSerial);
    if (reset != CCmdEngine::kResultOk) {
        mState.error = reset;
        mObserver.PostUpdateMessage(QCoreApplication::translate("ReconnectThread", "Module update FAILED!"), 0);
        mState.failed = true;
        mState.busy = false;
        return {UpdateEvent::StageFailed, 0, reset, QStringLiteral("reset refused")};
    }

    // Only now may the notice of the module's return start a discovery: that pass is what
    // finds it again. Connected is not enough: a converter other than the one being updated
    // must never receive this release's images, so the host is asked for this serial number.
    const QString serial = UpdateSerialNumber();
    mState.awaitingReconnect = true;
    const bool back =
            Await(kReconnectWaitMs, [this, &serial] { return mHost.ReconnectModule(mEngine, mSerial, serial); });
    mState.awaitingReconnect = false;

    mState.failed = !back;
    if (mState.failed) {
        mState.error = kUpdateModuleNotBack;
        mObserver.PostUpdateMessage(QCoreApplication::translate("ReconnectThread", "Rebooting the module..."), 0);
    }
    mState.busy = false;
    if (mState.failed)
        return {UpdateEvent::StageFailed, 0, kUpdateModuleNotBack, QStringLiteral("not back in time")};
    mObserver.PostUpdateMessage(QCoreApplication::translate("ReconnectThread", "Connected to the module."), 0);
    mState.error = 0;
    if (mStartsFirstApplication) {
        // Its power cycle is done; what is left is the release of the type it names now.
        mStartedFirstApplication = true;
        if (mEngine.GetModuleType().mModuleTypeID != kModuleTypeUnknown)
            mState.manufacturingStep = kManufacturingComplete;
        return {UpdateEvent::ApplicationStarted};
    }
    if (!mEngine.IsConfigValid())
        return {UpdateEvent::ConfigurationUnreadable};
    return NextWrite();
}

CUpdateSequence::Outcome CUpdateSequence::ConfigureHeader()
{
    mObserver.PostUpdateMessage(QCoreApplication::translate("SetConfigHeaderThread", "Configuring the module..."), 0);
    if (!mState.busy) {
        mState.busy = true;
        const CAssembly* assembly = SelectedAssembly();
        const int result = mEngine.SetModuleType(SelectedModuleType(),
                                                 assembly ? assembly->GetReleaseVersion() : CVersion::_nullVersion);
        mState.busy = false;
        if (result != CCmdEngine::kResultOk) {
            mObserver.PostUpdateMessage(
                    QCoreApplication::translate("SetConfigHeaderThread", "Module configure FAILED!"), 0);
            Fail(result);
            return {UpdateEvent::StageFailed, 0, result};
        }
    }
    mObserver.PostUpdateMessage(QCoreApplication::translate("SetConfigHeaderThread", "Module configure succeeded"), 0);
    return NextWrite();
}

void CUpdateSequence::PlanWrites()
{
    mParts.clear();
    mNextPart = 0;
    mPartsPlanned = true;
    const CAssembly* assembly = SelectedAssembly();
    if (!assembly)
        return;
    int fpgaCounter = 0;
    int tableCounter = 0;
    std::vector<unsigned char> fpgaIds;
    assembly->GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        const CFPGAInfo* fpga = mEngine.GetModuleType().GetFPGAInfo(fpgaId);
        if (!fpga) {
            mParts.push_back({UpdateStage::FpgaImage, fpgaId, 0, 0, kUpdateNoFPGADefinition});
            return;
        }
        const bool due = !(fpga->mFirmware.mRevision == assembly->GetFPGAVersion(fpgaId)) || mState.force;
        if (due)
            mParts.push_back({UpdateStage::FpgaImage, fpgaId, 0, ++fpgaCounter, 0});
        std::vector<unsigned char> tableIds;
        fpga->GetLUTIDList(tableIds);
        for (unsigned char tableId : tableIds) {
            const CLookupTableData* table = fpga->GetLUT(tableId);
            if (!table) {
                mParts.push_back({UpdateStage::LookupTable, fpgaId, tableId, 0, kUpdateNoLUTDefinition});
                return;
            }
            if (due || !(table->mRevision == assembly->GetLUTVersion(fpgaId, tableId)))
                mParts.push_back({UpdateStage::LookupTable, fpgaId, tableId, ++tableCounter, 0});
        }
    }
}

CUpdateSequence::Outcome CUpdateSequence::NextWrite()
{
    if (!mPartsPlanned)
        PlanWrites();
    if (mNextPart < mParts.size()) {
        const Part& part = mParts[mNextPart];
        if (part.missing != 0) {
            Fail(part.missing);
            return {UpdateEvent::DefinitionMissing, 0, part.missing,
                    part.stage == UpdateStage::FpgaImage
                            ? QStringLiteral("FPGA id %1").arg(part.fpgaId)
                            : QStringLiteral("lookup table id %1 of FPGA id %2").arg(part.tableId).arg(part.fpgaId)};
        }
        return {part.stage == UpdateStage::FpgaImage ? UpdateEvent::NextFpgaImage : UpdateEvent::NextLookupTable,
                part.counter};
    }
    if (mState.failed)
        return {UpdateEvent::StageFailed, 0, mState.error};

    // The module now carries the whole release; its release field must say so, or it keeps
    // naming the old release, loads that release's definitions on the next connection and shows
    // its installed release as unknown after an update that succeeded.
    const CAssembly* assembly = SelectedAssembly();
    if (assembly) {
        const CVersion release = assembly->GetReleaseVersion();
        const int result = mEngine.SetReleaseVersion(release.major, release.minor);
        if (result != CCmdEngine::kResultOk) {
            Fail(result);
            return {UpdateEvent::StageFailed, 0, result, QStringLiteral("release not recorded")};
        }
    }
    if (mKeeper && mKeeper->HasKeptSettings())
        return {UpdateEvent::WrittenSettingsKept};
    return {UpdateEvent::Written};
}

CUpdateSequence::Outcome CUpdateSequence::WriteFpgaImage()
{
    static const PartTexts kFpgaTexts{QT_TRANSLATE_NOOP("UpdateFPGAThread", "Updating FPGA %1..."),
                                      QT_TRANSLATE_NOOP("UpdateFPGAThread", "Update of FPGA %1 FAILED!"),
                                      QT_TRANSLATE_NOOP("UpdateFPGAThread", "Update of FPGA %1!")};
    const Part part = mParts.at(mNextPart++);
    const CAssembly* assembly = SelectedAssembly();
    // A failed FPGA image does not stop the writes: its tables and the later FPGAs are still
    // written, and the final message reports the failure.
    const bool written = assembly && DownloadPart(kFpgaTexts, part.counter, assembly->GetFPGAFilename(part.fpgaId),
                                                  [this, &part](std::istream& image, unsigned int size) {
                                                      return mEngine.FPGAFirmwareUpdate(part.fpgaId, image, size);
                                                  });
    const int failure = written ? 0 : mState.error.load();
    Outcome next = NextWrite();
    if (!written && next.code == 0) {
        next.code = failure;
        next.note = QStringLiteral("FPGA image %1 failed; the rest is still written").arg(part.counter);
    }
    return next;
}

CUpdateSequence::Outcome CUpdateSequence::WriteLookupTable()
{
    static const PartTexts kTableTexts{QT_TRANSLATE_NOOP("UpdateFPGAThread", "Updating Lookup Table %1..."),
                                       QT_TRANSLATE_NOOP("UpdateFPGAThread", "Update of Lookup Table %1 FAILED!"),
                                       QT_TRANSLATE_NOOP("UpdateFPGAThread", "Update of Lookup Table %1 succeeded!")};
    const Part part = mParts.at(mNextPart++);
    const CAssembly* assembly = SelectedAssembly();
    CFPGAInfo* fpga = mEngine.GetModuleType().GetFPGAInfo(part.fpgaId);
    CLookupTableData* table = fpga ? fpga->GetLUT(part.tableId) : nullptr;
    if (!assembly || !table) {
        Fail(kUpdateNoLUTDefinition);
        return {UpdateEvent::StageFailed, 0, kUpdateNoLUTDefinition};
    }
    if (!DownloadPart(kTableTexts, part.counter, assembly->GetLUTFilename(part.fpgaId, part.tableId),
                      [this, &part](std::istream& image, unsigned int size) {
                          return mEngine.LookupTableUpdate(part.fpgaId, part.tableId, image, size);
                      }))
        return {UpdateEvent::StageFailed, 0, mState.error};
    table->mRevision = assembly->GetLUTVersion(part.fpgaId, part.tableId);
    return NextWrite();
}

CUpdateSequence::Outcome CUpdateSequence::WriteBackSettings()
{
    QString message;
    const int result = mKeeper ? mKeeper->RestoreAfterUpdate(mEngine, &message) : kUpdateOk;
    if (result != kUpdateOk) {
        if (!message.isEmpty())
            mObserver.PostUpdateMessage(message, 0);
        Fail(result);
        return {UpdateEvent::StageFailed, 0, result, message};
    }
    return {UpdateEvent::Written};
}

CUpdateSequence::Outcome CUpdateSequence::Cleanup()
{
    const bool manufacturing = mEngine.GetAppIF().IsManufacturingMode();
    QString message;
    if (mState.failed)
        message =
                QCoreApplication::translate("UpdateCleanupThread", "Update Failed: Error=%1").arg(mState.error.load());
    else if (manufacturing && mState.manufacturingStep == kManufacturingPowerCycle)
        message = QCoreApplication::translate("UpdateCleanupThread", "Manufacturing - Power Cycle");
    else if (manufacturing && mState.manufacturingStep == kManufacturingComplete)
        message = QCoreApplication::translate("UpdateCleanupThread", "Manufacturing - Update Complete");
    else
        message = QCoreApplication::translate("UpdateCleanupThread", "Update Succeeded");
    const int result = mState.failed ? mState.error.load() : kUpdateOk;
    mLastResult = result;
    {
        QMutexLocker lock(&mTextMutex);
        mLastMessage = message;
    }
    mObserver.PostUpdateMessage(message, 0);

    mState.inProgress = false;
    mState.failed = false;
    mState.force = false;
    mState.applicationUpdated = false;
    mState.candidateCount = 0;

    mObserver.ProgressFinished();
    const QString serial = UpdateSerialNumber();
    mHost.StartFinalDiscovery(mEngine, mSerial, serial);
    Await(kFinalConnectWaitMs, [this, &serial] { return mHost.FinalConnectionMade(mEngine, mSerial, serial); });

    mObserver.ResetProgress(kUpdateProgressIdle);
    mObserver.SequenceFinished();
    if (result != kUpdateOk)
        return {UpdateEvent::EndedFailed, 0, result};
    return {UpdateEvent::Succeeded};
}
