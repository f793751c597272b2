#include "mainwindow.h"

#include <QThread>

#include <QLabel>
#include <QLineEdit>

#include "assembly.h"
#include "cmd_engine.h"
#include "config_blocks.h"
#include "module_type.h"
#include "module_type_text.h"
#include "run_mode.h"

namespace {

void SetTextIfDifferent(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void SetTextIfDifferent(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

}  // namespace

void MainWindow::ChangeModuleType()
{
    // The engine reports its initial type while it is being constructed.
    if (!mEngine)
        return;

    // The update's configure step changes the module type on its own thread. The block, the
    // release catalogue and the chosen assembly are read by every refresh, so they are replaced
    // on the interface thread only; the worker waits, which keeps the order of its steps.
    if (QThread::currentThread() != thread()) {
        RunOnInterfaceThread([this] { ChangeModuleType(); });
        return;
    }

    if (mConfigBlock) {
        // The module type keeps a pointer to the block; it must let go before the block goes.
        mEngine->RemoveConfigBlock(*mConfigBlock);
        delete mConfigBlock;
        mConfigBlock = nullptr;
    }

    mConfigBlock = NewConfigBlock(*mEngine, mEngine->GetModuleType().mModuleTypeID);
    if (mConfigBlock)
        mEngine->AddConfigBlock(*mConfigBlock);

    ChangeReleaseAssembly();
}

void MainWindow::ChangeReleaseAssembly()
{
    mUpdateSequence->SelectRelease(*mAssemblies);
}

void MainWindow::UpdateInfoPane(QLineEdit* type, QLineEdit* name, QLineEdit* assembly, QLineEdit* serialNumber)
{
    if (!mEngine || !mEngine->IsConnected()) {
        SetTextIfDifferent(type, QString());
        SetTextIfDifferent(name, QString());
        SetTextIfDifferent(assembly, QString());
        SetTextIfDifferent(serialNumber, QString());
        return;
    }
    const CModuleType& module = mEngine->GetModuleType();
    SetTextIfDifferent(name, module.mModuleName);
    SetTextIfDifferent(type, CModuleType::GetModuleTypeIDName(module.mModuleTypeID));
    SetTextIfDifferent(assembly, module.mBoardAssemblyNumber);
    SetTextIfDifferent(serialNumber, module.mSerialNumber);
}

void MainWindow::UpdateUpdatePane(QLineEdit* installed, QLineEdit* desired)
{
    SetTextIfDifferent(desired, GetSelectedAssembly() ? GetSelectedAssembly()->GetReleaseVersion().GetVersionStr()
                                                      : tr("Unknown"));
    if (!mEngine || !mEngine->IsConnected()) {
        SetTextIfDifferent(installed, QString());
        return;
    }

    const CModuleType& module = mEngine->GetModuleType();
    const CVersion release = mAssemblies->ValidateReleaseVersion(module);
    SetTextIfDifferent(installed, release.IsNone() ? tr("Unknown") : release.GetVersionStr());

    if (sUserRunMode < kRunModeManufacturing)
        return;

    const bool applicationKnown = !module.mCNCApp.mVersion.IsNone();
    const bool nameUnset = CCmdEngine::IsNameUnset(module.mModuleName);
    const int step = mUpdate.manufacturingStep;
    if (applicationKnown) {
        if (step == kManufacturingSetInfo) {
            if (!nameUnset)
                PostUpdateProgressMessage(tr("Manufacturing - FPGA Update"), 0);
        } else if (step == kManufacturingFirstUpdate || step == kManufacturingPowerCycle) {
            if (nameUnset) {
                PostUpdateProgressMessage(tr("Manufacturing - Set Info"), 0);
                mUpdate.manufacturingStep = kManufacturingSetInfo;
            }
        }
    } else if (step == kManufacturingPowerCycle) {
        PostUpdateProgressMessage(tr("Manufacturing - Power Cycle"), 0);
    } else {
        PostUpdateProgressMessage(tr("Manufacturing - First Birthday Update"), 0);
        mUpdate.manufacturingStep = kManufacturingFirstUpdate;
    }
}

void MainWindow::UpdateImageSummaryString(QLabel* label)
{
    if (!mEngine || !mEngine->IsConnected()) {
        SetTextIfDifferent(label, tr("Unknown Device"));
        return;
    }
    const CModuleType& module = mEngine->GetModuleType();
    const CVersion release = mAssemblies->ValidateReleaseVersion(module);
    const QString version = release.IsNone() ? tr("Unknown") : release.GetVersionStr();
    SetTextIfDifferent(label, QString("Version: %1  Sn: %2").arg(version, module.mSerialNumber));
}

void MainWindow::SetInfoModuleName(QLineEdit* edit)
{
    mDeviceNamePref = edit->text();
    if (CanSendToModule()) {
        const int result = mEngine->SetModuleName(mDeviceNamePref);
        if (result != CCmdEngine::kResultOk)
            PostAppStatusMessage(QString("Set Module Name failed with error %1").arg(result));
    }
    QComboBox* list = mUi.mGlobalDeviceComboBox;
    const int entry = list->currentIndex();
    if (entry >= 0)
        list->setItemText(entry, QString("Port:%1 (%2)").arg(list->itemData(entry).toInt()).arg(mDeviceNamePref));
    UpdateUi();
}

void MainWindow::SetInfoAssemblyId(QLineEdit* edit)
{
    mDeviceAssemblyPref = edit->text();
    if (CanSendToModule()) {
        const int result = mEngine->SetBoardAssemblyID(mDeviceAssemblyPref);
        if (result != CCmdEngine::kResultOk)
            PostAppStatusMessage(QString("Set Assembly ID failed with error %1").arg(result));
    }
    UpdateUi();
}

void MainWindow::SetInfoSn(QLineEdit* edit)
{
    mDeviceSerialNumberPref = edit->text();
    if (CanSendToModule()) {
        const int result = mEngine->SetSerialID(mDeviceSerialNumberPref);
        if (result != CCmdEngine::kResultOk)
            PostAppStatusMessage(QString("Set Serial ID failed with error %1").arg(result));
    }
    UpdateUi();
}

int MainWindow::ModuleTypeIdFromText(const QString& text)
{
    return ::ModuleTypeIdFromText(text);
}

void MainWindow::SetInfoModuleType(QLineEdit* edit)
{
    mDeviceTypePref = edit->text();
    const int typeId = ModuleTypeIdFromText(mDeviceTypePref);
    if (typeId < 0 || typeId > kMaxModuleTypeId) {
        PostAppStatusMessage(QString("Invalid value for module type ID (%1)").arg(mDeviceTypePref));
    } else if (CanSendToModule()) {
        if (GetSelectedAssembly()) {
            const int result = mEngine->SetModuleType(typeId, GetSelectedAssembly()->GetReleaseVersion());
            if (result != CCmdEngine::kResultOk)
                PostAppStatusMessage(QString("Set Module Type ID command failed with error %1").arg(result));
        } else {
            PostAppStatusMessage(tr("No release assembly is available for the selected module type."));
        }
    }
    // The module answers under its new type only after a fresh connection.
    DiscoverModules();
}
