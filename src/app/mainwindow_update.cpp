#include "mainwindow.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "cmd_engine.h"
#include "module_type.h"

void MainWindow::InitUpdateChain()
{
    mUpdateWorker.SetSequence(mUpdateSequence);
    // One Update repairs a converter whose application download was cut short.
    mUpdateSequence->SetStartFirstApplication(true);
    mUpdateGuard.Attach(*mUpdateSequence);
    connect(&mUpdateWorker, &QThread::finished, this, &MainWindow::PostThreadDone);
    connect(&mUpdateSignals, &UpdateSignals::PostAppStatusMessage, this, &MainWindow::PostAppStatusMessage);
    connect(&mUpdateSignals, &UpdateSignals::PostUpdateProgressMessage, this, &MainWindow::PostUpdateProgressMessage);
    connect(&mUpdateSignals, &UpdateSignals::ResetUpdateProgress, this, &MainWindow::ResetUpdateProgress);
    connect(&mUpdateSignals, &UpdateSignals::PostError, this, &MainWindow::SetErrorMessage);
    connect(&mUpdateSignals, &UpdateSignals::StopUpdateTimer, this, &MainWindow::StopUpdateTimer);
    connect(&mUpdateSignals, &UpdateSignals::StartStatusTimer, this, &MainWindow::StartStatusTimer);
    connect(mUpdateTimer, &QTimer::timeout, this, &MainWindow::UpdateTimer);
}

void MainWindow::AbortUpdateChain()
{
    // The worker may be waiting on the interface thread (Disconnect, DiscoverModules); events
    // are let through while it winds down so that it can finish, and nothing further is started.
    mClosing = true;
    mUpdateWorker.requestInterruption();
    while (!mUpdateWorker.wait(20))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    mUpdateWorker.Ended().Take();
    mUpdate.chainRunning = false;
}

bool MainWindow::WorkerRunning() const
{
    return mDiscoverThread.isRunning() || mUpdateWorker.isRunning();
}

bool MainWindow::AskUpdateConfirmation(const QString& text)
{
    return QMessageBox::question(this, tr("QMessageBox::question()"), text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

QString MainWindow::ImagePath(const QString& relativePath) const
{
    return mUpdateSequence->ImagePath(relativePath);
}

void MainWindow::UpdatePushButtonChanged(QLineEdit* currentVersion, QLineEdit* newVersion)
{
    if (mUpdate.inProgress || mUpdate.chainRunning || !mEngine)
        return;
    if (mUpdateSequence->CheckCanStart() != kUpdateOk)
        return;

    mUpdate.failed = false;
    unsigned int count = 0;
    GetNumberOfCandidates(&count);
    mUpdate.candidateCount = count;

    const bool versionsDiffer =
            (currentVersion ? currentVersion->text() : QString()) != (newVersion ? newVersion->text() : QString());
    if (!GetAppIF().IsManufacturingMode() &&
        !AskUpdateConfirmation(mUpdateSequence->ConfirmationQuestion(count > 0 || versionsDiffer)))
        return;
    if (!mUpdateSequence->Arm())
        return;
    StartUpdateChain();
}

void MainWindow::StartUpdateChain()
{
    mUi.mGlobalDeviceComboBox->setEnabled(false);
    BeginUpdateGuard();
    mUpdateSequence->Start();
    SetUpdateControlsEnabled(false);
    mUpdateTimer->start(mIntervals.updateTimerPeriodMs);
    if (mStatusTimer)
        mStatusTimer->stop();
    mUpdate.chainRunning = true;
    mUpdateWorker.start(QThread::InheritPriority);
}

int MainWindow::GetNumberOfCandidates(unsigned int* count)
{
    *count = 0;
    if (!mEngine)
        return CCmdEngine::kResultNotConnected;
    return mUpdateSequence->CountCandidates(count);
}

void MainWindow::PostThreadDone()
{
    // finished() comes from the worker just before its thread ends; it must have ended before
    // it can be started again for the next stage.
    mUpdateWorker.wait();
    mUpdateWorker.Ended().Take();
    if (!mClosing && mUpdateSequence->Machine().Running()) {
        mUpdateWorker.start(QThread::InheritPriority);
        return;
    }
    if (!mClosing && GoOnWithRelease())
        return;
    mUpdate.chainRunning = false;
    if (mClosing)
        return;
    mUi.mGlobalDeviceComboBox->setEnabled(true);
    SetUpdateControlsEnabled(true);
    const QString refusal = EndUpdateGuard();
    UpdateUi();
    // The bar ends full beside a success and empty beside a failure.
    PostProgressValue(mUpdateSequence->LastResult() == kUpdateOk ? GetProgressMaxValue() : 0);
    // The pane that showed the failure may be gone with its converter; the status line keeps it
    // until the user acts. A refusal before any write names its file and reason there.
    if (mUpdateSequence->LastResult() != kUpdateOk) {
        PostAppStatusMessage(refusal.isEmpty() ? mUpdateSequence->LastMessage() : refusal);
        mHoldUpdateFailure = true;
    }
    // Notices that came while the link was in use were held back; one pass answers them all.
    if (mPendingDiscoveryCount > 0 && !mDiscoverThread.isRunning())
        DiscoverModules();
}

bool MainWindow::GoOnWithRelease()
{
    if (mUpdateSequence->LastResult() != kUpdateOk || !mUpdateSequence->StartedFirstApplication() || !mEngine ||
        !mEngine->IsConnected())
        return false;
    const CModuleType& module = mEngine->GetModuleType();
    if (module.mModuleState != CModuleType::kModuleStateRunning || module.mModuleTypeID == kModuleTypeUnknown)
        return false;
    // The application's own record is complete; the release gets one of its own under the
    // identity the module names now, which also finds the settings an earlier update kept.
    EndUpdateGuard();
    if (mUpdateSequence->CheckCanStart() != kUpdateOk)
        return false;
    mUpdate.failed = false;
    if (!mUpdateSequence->Arm())
        return false;
    StartUpdateChain();
    return true;
}

void MainWindow::SetUpdateControlsEnabled(bool enabled)
{
    for (const PaneTabs& t : BuiltPaneTabs()) {
        for (QPushButton* button : {t.update, t.setName, t.setType, t.setAssembly, t.setSerialNumber, t.recallName,
                                    t.recallType, t.recallAssembly, t.recallSerialNumber})
            button->setEnabled(enabled);
    }
    // The boxes come back with the refresh at the end of the chain, as the module's
    // configuration allows.
    if (!enabled) {
        for (QComboBox* box : KovComboBoxes() + Kov3dComboBoxes() + TolkComboBoxes())
            box->setEnabled(false);
    }
    mOpenAct->setEnabled(enabled);
    mRevertAct->setEnabled(enabled);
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
    if (mUpdate.progressMode == kUpdateProgressIdle || !mEngine)
        return;
    if (ConnectedSerialNumber() != UpdateSerialNumber())
        return;
    const int value = GetProgressValue();
    if (mUpdate.progressMode == kUpdateProgressFollowDownload && mEngine->IsConnected())
        mUpdate.progressTarget = static_cast<int>(static_cast<float>(GetProgressMaxValue()) * mEngine->GetProgress());
    if (value < mUpdate.progressTarget)
        PostProgressValue(mUpdate.progressTarget);
}
