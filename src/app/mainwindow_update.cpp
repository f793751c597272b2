#include "mainwindow.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include "assembly.h"
#include "cmd_engine.h"
#include "module_type.h"
#include "release_path.h"

namespace {

const int kUpdateTimerPeriodMs = 500;

// Minutes a whole update of each model may take, for the question before it.
int UpdateDurationMinutes(ModuleTypeID type)
{
    switch (type) {
    case kModuleTypeKov3G:
        return 7;
    case kModuleTypeTolk:
        return 3;
    case kModuleTypeKov3D:
        return 12;
    default:
        return 1;
    }
}

}  // namespace

void MainWindow::InitUpdateChain()
{
    const QList<UpdateWorker*> workers{&mUpdateCNCAppThread, &mReconnectThread, &mSetConfigHeaderThread,
                                       &mUpdateFPGAThread, &mUpdateCleanupThread};
    for (UpdateWorker* worker : workers) {
        worker->SetMainWindow(this);
        connect(worker, &UpdateWorker::PostAppStatusMessage, this, &MainWindow::PostAppStatusMessage);
        connect(worker, &UpdateWorker::PostUpdateProgressMessage, this, &MainWindow::PostUpdateProgressMessage);
        connect(worker, &UpdateWorker::ResetUpdateProgress, this, &MainWindow::ResetUpdateProgress);
        connect(worker, &QThread::finished, this, &MainWindow::PostThreadDone);
    }
    connect(&mUpdateCleanupThread, &UpdateCleanupThread::StopUpdateTimer, this, &MainWindow::StopUpdateTimer);
    connect(&mUpdateCleanupThread, &UpdateCleanupThread::StartStatusTimer, this, &MainWindow::StartStatusTimer);
    connect(mUpdateTimer, &QTimer::timeout, this, &MainWindow::UpdateTimer);
}

void MainWindow::AbortUpdateChain()
{
    // A worker may be waiting on the interface thread (Disconnect, DiscoverModules); events are
    // let through while it winds down so that it can finish, and nothing further is started.
    mClosing = true;
    for (UpdateWorker* worker :
         {static_cast<UpdateWorker*>(&mUpdateCNCAppThread), static_cast<UpdateWorker*>(&mReconnectThread),
          static_cast<UpdateWorker*>(&mSetConfigHeaderThread), static_cast<UpdateWorker*>(&mUpdateFPGAThread),
          static_cast<UpdateWorker*>(&mUpdateCleanupThread)}) {
        worker->requestInterruption();
        while (!worker->wait(20))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    mUpdate.chain.clear();
}

bool MainWindow::AskUpdateConfirmation(const QString& text)
{
    return QMessageBox::question(this, tr("QMessageBox::question()"), text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

QString MainWindow::ImagePath(const QString& relativePath) const
{
    // Empty for a name that leaves the release data: opening it then fails like a missing file.
    return release_path::Resolve(GetAppIF().GetResourcePath(), relativePath);
}

void MainWindow::UpdatePushButtonChanged(QLineEdit* currentVersion, QLineEdit* newVersion)
{
    if (mUpdate.inProgress || !mUpdate.chain.isEmpty() || !mEngine)
        return;
    if (!mEngine->IsConnected()) {
        mUpdate.error = CCmdEngine::kResultNotConnected;
        PostAppStatusMessage(tr("Not Connected"));
        mUpdate.failed = true;
        return;
    }
    if (!mSelectedAssembly) {
        PostAppStatusMessage(tr("A Release Version must be selected!"));
        mUpdate.error = -40;
        mUpdate.failed = true;
        return;
    }

    mUpdate.failed = false;
    unsigned int count = 0;
    GetNumberOfCandidates(&count);
    mUpdate.candidateCount = count;

    const bool versionsDiffer =
            (currentVersion ? currentVersion->text() : QString()) != (newVersion ? newVersion->text() : QString());
    const int minutes = UpdateDurationMinutes(mEngine->GetModuleType().mModuleTypeID);

    if (!GetAppIF().IsManufacturingMode()) {
        const QString text =
                (count > 0 || versionsDiffer)
                        ? tr("<p>Are you sure you want to update Converter firmware?<p>This may take up to %1 "
                             "minutes to complete. Do not unplug Converter during this operation.")
                                  .arg(minutes)
                        : tr("<p>Your converter appears to be up to date. Update anyway?<p>This may take up to "
                             "%1 minutes to complete. Do not unplug Converter during this operation.")
                                  .arg(minutes);
        if (!AskUpdateConfirmation(text))
            return;
    }

    mUpdate.force = true;
    GetNumberOfCandidates(&count);
    mUpdate.candidateCount = count;
    if (count == 0 || mUpdate.inProgress) {
        // Nothing starts, so nothing would clear force; left set it would change the question
        // asked before the next update.
        mUpdate.force = false;
        mUpdate.failed = true;
        return;
    }

    mUi.mGlobalDeviceComboBox->setEnabled(false);
    QString serial;
    mEngine->GetSerialID(serial);
    SetUpdateSerialNumber(serial);
    mUpdate.inProgress = true;
    mUpdateTimer->start(kUpdateTimerPeriodMs);
    if (mStatusTimer)
        mStatusTimer->stop();
    mUpdate.chainPosition = 0;

    mUpdate.chain.clear();
    if (mEngine->GetModuleType().mModuleTypeID == kModuleTypeUnknown) {
        mUpdate.chain << &mUpdateCNCAppThread << &mUpdateCleanupThread;
        mUpdate.manufacturingStep = 1;
    } else {
        mUpdate.chain << &mUpdateCNCAppThread << &mReconnectThread << &mSetConfigHeaderThread << &mUpdateFPGAThread
                      << &mUpdateCleanupThread;
        mUpdate.manufacturingStep = 3;
    }
    mUpdate.chain.first()->start(QThread::InheritPriority);
}

int MainWindow::GetNumberOfCandidates(unsigned int* count)
{
    *count = 0;
    if (!mEngine || !mEngine->IsConnected())
        return CCmdEngine::kResultNotConnected;
    if (!mSelectedAssembly) {
        SetErrorMessage(tr("A Release Version must be selected!"));
        return -40;
    }

    const CModuleType& module = mEngine->GetModuleType();
    const bool force = mUpdate.force;
    unsigned int found = module.mModuleState == 0 ? 1 : 0;
    if (!(module.mCNCApp.mVersion == mSelectedAssembly->GetCNCAppVersion()) || force)
        ++found;

    int result = 0;
    std::vector<unsigned char> fpgaIds;
    mSelectedAssembly->GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        const CFPGAInfo* fpga = module.GetFPGAInfo(fpgaId);
        if (!fpga) {
            ++found;
            result = -42;
            continue;
        }
        const bool due = !(fpga->mFirmware.mRevision == mSelectedAssembly->GetFPGAVersion(fpgaId)) || force;
        if (due)
            ++found;
        std::vector<unsigned char> tableIds;
        fpga->GetLUTIDList(tableIds);
        for (unsigned char tableId : tableIds) {
            const CLookupTableData* table = fpga->GetLUT(tableId);
            if (!table) {
                SetErrorMessage(QString("The definition for LUT id=%1 does not exist; Udpate failed.").arg(tableId));
                return -43;
            }
            if (due || !(table->mRevision == mSelectedAssembly->GetLUTVersion(fpgaId, tableId)))
                ++found;
        }
        result = 0;
    }
    *count = found;
    return result;
}

void MainWindow::PostThreadDone()
{
    ++mUpdate.chainPosition;
    if (!mClosing && mUpdate.chainPosition < mUpdate.chain.size()) {
        mUpdate.chain.at(mUpdate.chainPosition)->start(QThread::InheritPriority);
        return;
    }
    mUpdate.chain.clear();
    if (mClosing)
        return;
    mUi.mGlobalDeviceComboBox->setEnabled(true);
    UpdateUi();
    // Notices that came while the link was in use were held back; one pass answers them all.
    if (mPendingDiscoveryCount > 0 && !mDiscoverThread.isRunning())
        DiscoverModules();
}

bool MainWindow::ClaimReconnectedModule()
{
    if (!mEngine || !mEngine->IsConnected() || ConnectedSerialNumber() != UpdateSerialNumber())
        return false;
    mUpdate.awaitingReconnect = false;
    return true;
}

void MainWindow::UpdateTimer()
{
    if (mUpdate.progressMode == 0 || !mEngine)
        return;
    if (ConnectedSerialNumber() != UpdateSerialNumber())
        return;
    const int value = GetProgressValue();
    if (mUpdate.progressMode == 2 && mEngine->IsConnected())
        mUpdate.progressTarget = static_cast<int>(static_cast<float>(GetProgressMaxValue()) * mEngine->GetProgress());
    if (value < mUpdate.progressTarget)
        PostProgressValue(mUpdate.progressTarget);
}
