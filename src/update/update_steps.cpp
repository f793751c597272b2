// The steps of the update chain, in the order they run.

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
const unsigned long kReconnectWaitMs = 15000;
const unsigned long kFinalConnectWaitMs = 15000;

// Modes of the manufacturing workflow that the final message names.

}  // namespace

template <typename Done>
bool CUpdateSequence::Await(unsigned long waitMs, Done done)
{
    return AwaitUntil(waitMs, mHost.LookIntervalMs(), done);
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
    const int result = Download(relativePath, 0, QString(texts.updating).arg(counter), counter, write);
    if (result != CCmdEngine::kResultOk) {
        mObserver.PostUpdateMessage(QString(texts.failed).arg(counter), 0);
        Fail(result);
        return false;
    }
    mObserver.PostStatusMessage(QString(texts.succeeded).arg(counter));
    return true;
}

void CUpdateSequence::UpdateApplication()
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
    } else {
        mObserver.PostUpdateMessage(
                QCoreApplication::translate("UpdateCNCAppThread", "Update of CNC Application succeeded!"), 0);
        mState.applicationUpdated = true;
    }
}

void CUpdateSequence::Reconnect()
{
    if (mState.failed || !mState.applicationUpdated)
        return;

    // The engine still holds the application download's last fraction; the bar must not show
    // it again once the module is back.
    mEngine.SetProgress(0.0f);
    mObserver.ResetProgress(kUpdateProgressFollowDownload);
    if (mState.busy) {
        mObserver.PostUpdateMessage(
                QCoreApplication::translate("ReconnectThread", "Connection in progress - Module reconnect FAILED!!"),
                0);
        Fail(kUpdateConnectionBusy);
        return;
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
        return;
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
    if (!mState.failed) {
        mObserver.PostUpdateMessage(QCoreApplication::translate("ReconnectThread", "Connected to the module."), 0);
        mState.error = 0;
    }
}

void CUpdateSequence::ConfigureHeader()
{
    if (mState.failed || mEngine.IsConfigValid())
        return;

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
            return;
        }
    }
    mObserver.PostUpdateMessage(QCoreApplication::translate("SetConfigHeaderThread", "Module configure succeeded"), 0);
}

void CUpdateSequence::UpdateFirmware()
{
    static const PartTexts kFpgaTexts{"Updating FPGA %1...", "Update of FPGA %1 FAILED!", "Update of FPGA %1!"};
    static const PartTexts kTableTexts{"Updating Lookup Table %1...", "Update of Lookup Table %1 FAILED!",
                                       "Update of Lookup Table %1 succeeded!"};
    const CAssembly* assembly = SelectedAssembly();
    if (mState.failed || !assembly)
        return;

    int fpgaCounter = 0;
    int tableCounter = 0;
    std::vector<unsigned char> fpgaIds;
    assembly->GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        CFPGAInfo* fpga = mEngine.GetModuleType().GetFPGAInfo(fpgaId);
        if (!fpga) {
            Fail(kUpdateNoFPGADefinition);
            return;
        }
        // A failed FPGA image does not stop the run: its tables and the later FPGAs are still
        // written, and the final message reports the failure.
        const bool due = !(fpga->mFirmware.mRevision == assembly->GetFPGAVersion(fpgaId)) || mState.force;
        if (due)
            DownloadPart(kFpgaTexts, ++fpgaCounter, assembly->GetFPGAFilename(fpgaId),
                         [this, fpgaId](std::istream& image, unsigned int size) {
                             return mEngine.FPGAFirmwareUpdate(fpgaId, image, size);
                         });

        std::vector<unsigned char> tableIds;
        fpga->GetLUTIDList(tableIds);
        for (unsigned char tableId : tableIds) {
            CLookupTableData* table = fpga->GetLUT(tableId);
            if (!table) {
                Fail(kUpdateNoLUTDefinition);
                return;
            }
            const CVersion wanted = assembly->GetLUTVersion(fpgaId, tableId);
            if (!due && table->mRevision == wanted)
                continue;
            if (!DownloadPart(kTableTexts, ++tableCounter, assembly->GetLUTFilename(fpgaId, tableId),
                              [this, fpgaId, tableId](std::istream& image, unsigned int size) {
                                  return mEngine.LookupTableUpdate(fpgaId, tableId, image, size);
                              }))
                return;
            table->mRevision = wanted;
        }
    }

    // The module now carries the whole release; its release field must say so, or it keeps
    // naming the old release, loads that release's definitions on the next connection and shows
    // its installed release as unknown after an update that succeeded.
    if (!mState.failed) {
        const CVersion release = assembly->GetReleaseVersion();
        const int result = mEngine.SetReleaseVersion(release.major, release.minor);
        if (result != CCmdEngine::kResultOk)
            Fail(result);
    }
}

void CUpdateSequence::Cleanup()
{
    const bool manufacturing = mEngine.GetAppIF().IsManufacturingMode();
    QString message;
    if (mState.failed)
        message = QString("Update Failed: Error=%1").arg(mState.error.load());
    else if (manufacturing && mState.manufacturingStep == kManufacturingPowerCycle)
        message = QCoreApplication::translate("UpdateCleanupThread", "Manufacturing - Power Cycle");
    else if (manufacturing && mState.manufacturingStep == kManufacturingComplete)
        message = QCoreApplication::translate("UpdateCleanupThread", "Manufacturing - Update Complete");
    else
        message = QCoreApplication::translate("UpdateCleanupThread", "Update Succeeded");
    mLastResult = mState.failed ? mState.error.load() : kUpdateOk;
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
}
