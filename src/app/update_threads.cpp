#include "update_threads.h"

#include <fstream>

#include <QFile>
#include <QFileInfo>

#include "assembly.h"
#include "cmd_engine.h"
#include "mainwindow.h"
#include "module_type.h"

namespace {

// Largest safe-boot or application image the download can announce.
const qint64 kMaxProgramImageSize = 0xFFFF;
const int kReconnectWaitSeconds = 15;
const int kFinalConnectWaitSeconds = 15;

// An image must be there, readable and not empty before anything is announced to the module:
// an empty or missing file would otherwise be sent as a zero-length download and reported as
// a success. Returns the size, or 0 when the file cannot be used.
qint64 CheckedImageSize(const QString& path, qint64 maximum)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return 0;
    const qint64 size = info.size();
    if (size <= 0 || (maximum > 0 && size > maximum))
        return 0;
    return size;
}

// Opens the image as the downloads read it; false leaves nothing sent.
bool OpenImage(const QString& path, qint64 maximum, std::ifstream& stream, unsigned int& size)
{
    const qint64 checked = CheckedImageSize(path, maximum);
    if (checked == 0)
        return false;
    stream.open(QFile::encodeName(path).constData(), std::ios::in | std::ios::binary);
    if (!stream.is_open())
        return false;
    size = static_cast<unsigned int>(checked);
    return true;
}

}  // namespace

void UpdateCNCAppThread::run()
{
    UpdateState& state = mWindow->GetUpdateState();
    CCmdEngine& engine = *mWindow->GetEngine();
    const CAssembly* assembly = mWindow->GetSelectedAssembly();

    // The bar must not pick up the end of an earlier download before this one has begun.
    engine.SetProgress(0.0f);
    emit ResetUpdateProgress(2);
    state.applicationUpdated = false;

    const QString path = mWindow->ImagePath(assembly ? assembly->GetCNCAppFilename() : QString());
    std::ifstream image;
    unsigned int size = 0;
    int result = CCmdEngine::kResultFileReadError;
    const bool opened = assembly && OpenImage(path, kMaxProgramImageSize, image, size);
    emit PostUpdateProgressMessage(tr("Updating CNC Application..."), 0);
    if (opened) {
        result = engine.CNCAppFirmwareUpdate(image, size);
        image.close();
    }

    if (result != CCmdEngine::kResultOk) {
        emit PostUpdateProgressMessage(tr("Update of CNC Application FAILED!"), 0);
        state.error = result;
        state.failed = true;
    } else {
        emit PostUpdateProgressMessage(tr("Update of CNC Application succeeded!"), 0);
        state.applicationUpdated = true;
    }
}

void ReconnectThread::run()
{
    UpdateState& state = mWindow->GetUpdateState();
    CCmdEngine& engine = *mWindow->GetEngine();
    if (state.failed || !state.applicationUpdated)
        return;

    emit ResetUpdateProgress(2);
    if (state.busy) {
        emit PostUpdateProgressMessage(tr("Connection in progress - Module reconnect FAILED!!"), 0);
        state.failed = true;
        return;
    }
    state.busy = true;
    emit PostUpdateProgressMessage(tr("Reconnecting..."), 0);

    const int reset = engine.ResetModule();
    mWindow->Disconnect();
    if (reset != CCmdEngine::kResultOk) {
        state.error = reset;
        emit PostUpdateProgressMessage(tr("Module update FAILED!"), 0);
        state.failed = true;
        state.busy = false;
        return;
    }

    // Only now may the notice of the module's return start a discovery: that pass is what
    // finds it again, and the window reconnects to the entry carrying its serial number. The
    // window decides on its own thread whether the module is back, so that no further pass can
    // start between that answer and the downloads that follow.
    state.awaitingReconnect = true;
    const bool back = WaitSeconds(kReconnectWaitSeconds, [this] {
        bool claimed = false;
        QMetaObject::invokeMethod(
                mWindow, [this, &claimed] { claimed = mWindow->ClaimReconnectedModule(); },
                Qt::BlockingQueuedConnection);
        return claimed;
    });
    state.awaitingReconnect = false;

    // Connected is not enough: a converter other than the one being updated must never receive
    // this release's images.
    state.failed = !back;
    if (state.failed) {
        state.error = 0;
        emit PostUpdateProgressMessage(tr("Rebooting the module..."), 0);
    }
    state.busy = false;
    if (!state.failed) {
        emit PostUpdateProgressMessage(tr("Connected to the module."), 0);
        state.error = 0;
    }
}

void SetConfigHeaderThread::run()
{
    UpdateState& state = mWindow->GetUpdateState();
    CCmdEngine& engine = *mWindow->GetEngine();
    if (state.failed || engine.IsConfigValid())
        return;

    emit PostUpdateProgressMessage(tr("Configuring the module..."), 0);
    if (!state.busy) {
        state.busy = true;
        const CAssembly* assembly = mWindow->GetSelectedAssembly();
        const int result = engine.SetModuleType(mWindow->GetSelectedModuleType(),
                                                assembly ? assembly->GetReleaseVersion() : CVersion::_nullVersion);
        state.busy = false;
        if (result != CCmdEngine::kResultOk) {
            emit PostUpdateProgressMessage(tr("Module configure FAILED!"), 0);
            state.failed = true;
            return;
        }
    }
    emit PostUpdateProgressMessage(tr("Module configure succeeded"), 0);
}

void UpdateFPGAThread::run()
{
    UpdateState& state = mWindow->GetUpdateState();
    CCmdEngine& engine = *mWindow->GetEngine();
    const CAssembly* assembly = mWindow->GetSelectedAssembly();
    if (state.failed || !assembly)
        return;

    int fpgaCounter = 0;
    int tableCounter = 0;
    std::vector<unsigned char> fpgaIds;
    assembly->GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        CFPGAInfo* fpga = engine.GetModuleType().GetFPGAInfo(fpgaId);
        if (!fpga) {
            state.error = -42;
            state.failed = true;
            return;
        }
        const bool due = !(fpga->mFirmware.mRevision == assembly->GetFPGAVersion(fpgaId)) || state.force;
        if (due) {
            ++fpgaCounter;
            engine.SetProgress(0.0f);
            emit ResetUpdateProgress(2);
            std::ifstream image;
            unsigned int size = 0;
            const bool opened = OpenImage(mWindow->ImagePath(assembly->GetFPGAFilename(fpgaId)), 0, image, size);
            emit PostUpdateProgressMessage(QString("Updating FPGA %1...").arg(fpgaCounter), fpgaCounter);
            int result = CCmdEngine::kResultFileReadError;
            if (opened) {
                result = engine.FPGAFirmwareUpdate(fpgaId, image, size);
                image.close();
            }
            if (result != CCmdEngine::kResultOk) {
                emit PostUpdateProgressMessage(QString("Update of FPGA %1 FAILED!").arg(fpgaCounter), 0);
                state.error = result;
                state.failed = true;
            } else {
                emit PostAppStatusMessage(QString("Update of FPGA %1!").arg(fpgaCounter));
            }
        }

        std::vector<unsigned char> tableIds;
        fpga->GetLUTIDList(tableIds);
        for (unsigned char tableId : tableIds) {
            CLookupTableData* table = fpga->GetLUT(tableId);
            if (!table) {
                state.error = -43;
                state.failed = true;
                return;
            }
            const CVersion wanted = assembly->GetLUTVersion(fpgaId, tableId);
            if (!due && table->mRevision == wanted)
                continue;
            ++tableCounter;
            engine.SetProgress(0.0f);
            emit ResetUpdateProgress(2);
            std::ifstream image;
            unsigned int size = 0;
            const bool opened =
                    OpenImage(mWindow->ImagePath(assembly->GetLUTFilename(fpgaId, tableId)), 0, image, size);
            emit PostUpdateProgressMessage(QString("Updating Lookup Table %1...").arg(tableCounter), tableCounter);
            int result = CCmdEngine::kResultFileReadError;
            if (opened) {
                result = engine.LookupTableUpdate(fpgaId, tableId, image, size);
                image.close();
            }
            if (result != CCmdEngine::kResultOk) {
                emit PostUpdateProgressMessage(QString("Update of Lookup Table %1 FAILED!").arg(tableCounter), 0);
                state.error = result;
                state.failed = true;
                return;
            }
            table->mRevision = wanted;
            emit PostAppStatusMessage(QString("Update of Lookup Table %1 succeeded!").arg(tableCounter));
        }
    }

    // The module now carries the whole release; its release field must say so, or it keeps
    // naming the old release, loads that release's definitions on the next connection and shows
    // its installed release as unknown after an update that succeeded.
    if (!state.failed) {
        const CVersion release = assembly->GetReleaseVersion();
        const int result = engine.SetReleaseVersion(release.major, release.minor);
        if (result != CCmdEngine::kResultOk) {
            state.error = result;
            state.failed = true;
        }
    }
}

void UpdateCleanupThread::run()
{
    UpdateState& state = mWindow->GetUpdateState();
    CCmdEngine& engine = *mWindow->GetEngine();

    QString message;
    if (state.failed)
        message = QString("Update Failed: Error=%1").arg(state.error.load());
    else if (mWindow->GetAppIF().IsManufacturingMode() && state.manufacturingStep == 1)
        message = tr("Manufacturing - Power Cycle");
    else if (mWindow->GetAppIF().IsManufacturingMode() && state.manufacturingStep == 3)
        message = tr("Manufacturing - Update Complete");
    else
        message = tr("Update Succeeded");
    emit PostUpdateProgressMessage(message, 0);

    state.inProgress = false;
    state.failed = false;
    state.force = false;
    state.applicationUpdated = false;
    state.candidateCount = 0;

    emit StopUpdateTimer();
    mWindow->DiscoverModules();
    WaitSeconds(kFinalConnectWaitSeconds, [&] { return engine.IsConnected(); });

    emit ResetUpdateProgress(0);
    emit StartStatusTimer();
}
