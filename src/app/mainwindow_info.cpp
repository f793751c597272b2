#include "mainwindow.h"

#include <QThread>

#include <QLabel>
#include <QLineEdit>

#include "assembly.h"
#include "cmd_engine.h"
#include "config_blocks.h"
#include "identity_text.h"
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
        for (QLineEdit* edit : {type, name, assembly, serialNumber}) {
            SetTextIfDifferent(edit, QString());
            edit->setModified(false);
            edit->setPlaceholderText(QString());
        }
        return;
    }
    const CModuleType& module = mEngine->GetModuleType();
    ShowIdentityText(name, module.mModuleName);
    SetTextIfDifferent(type, CModuleType::GetModuleTypeIDName(module.mModuleTypeID));
    ShowIdentityText(assembly, module.mBoardAssemblyNumber);
    ShowIdentityText(serialNumber, module.mSerialNumber);
}

void MainWindow::ShowIdentityText(QLineEdit* edit, const QString& text)
{
    // What the user typed or recalled and has not set yet stays: a refresh after another row's
    // Set must not put the module's values (erased ones above all) back under it.
    if (edit->isModified())
        return;
    // An erased field reads as characters U+00FF; it is shown empty and said to be erased.
    const bool erased = IsErasedIdentityText(text);
    SetTextIfDifferent(edit, erased ? QString() : text);
    edit->setPlaceholderText(erased ? tr("erased") : QString());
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
    const QString serial = IsErasedIdentityText(module.mSerialNumber) ? tr("erased") : module.mSerialNumber;
    SetTextIfDifferent(label, QString("Version: %1  Sn: %2").arg(version, serial));
}

bool MainWindow::SetIdentityText(QLineEdit* edit, IdentityField field, QString& remembered,
                                 int (CCmdEngine::*write)(QString), const char* failure)
{
    const QString text = edit->text();
    const CModuleType* module = mEngine && mEngine->IsConnected() ? &mEngine->GetModuleType() : nullptr;
    const QString current = !module                                  ? QString()
                            : field == IdentityField::kSerialNumber  ? module->mSerialNumber
                            : field == IdentityField::kBoardAssembly ? module->mBoardAssemblyNumber
                                                                     : module->mModuleName;
    // An erased field is shown empty; Set on it untouched writes nothing and keeps what is
    // remembered.
    if (text.isEmpty() && !edit->isModified() && IsErasedIdentityText(current)) {
        PostAppStatusMessage(
                tr("%1 not written: the field is erased and nothing was entered.").arg(IdentityFieldName(field)));
        return false;
    }
    const QString problem = IdentityTextProblem(text, field);
    if (!problem.isEmpty()) {
        PostAppStatusMessage(problem);
        return false;
    }
    remembered = text;
    edit->setModified(false);
    if (CanSendToModule()) {
        const int result = (mEngine->*write)(text);
        if (result != CCmdEngine::kResultOk)
            PostAppStatusMessage(QCoreApplication::translate("MainWindow", failure).arg(result));
    }
    return true;
}

void MainWindow::SetInfoModuleName(QLineEdit* edit)
{
    if (SetIdentityText(edit, IdentityField::kModuleName, mDeviceNamePref, &CCmdEngine::SetModuleName,
                        QT_TR_NOOP("Set Module Name failed with error %1"))) {
        QComboBox* list = mUi.mGlobalDeviceComboBox;
        const int entry = list->currentIndex();
        if (entry >= 0)
            list->setItemText(entry, QString("Port:%1 (%2)").arg(list->itemData(entry).toInt()).arg(mDeviceNamePref));
    }
    UpdateUi();
}

void MainWindow::SetInfoAssemblyId(QLineEdit* edit)
{
    SetIdentityText(edit, IdentityField::kBoardAssembly, mDeviceAssemblyPref, &CCmdEngine::SetBoardAssemblyID,
                    QT_TR_NOOP("Set Assembly ID failed with error %1"));
    UpdateUi();
}

void MainWindow::SetInfoSn(QLineEdit* edit)
{
    if (SetIdentityText(edit, IdentityField::kSerialNumber, mDeviceSerialNumberPref, &CCmdEngine::SetSerialID,
                        QT_TR_NOOP("Set Serial ID failed with error %1"))) {
        // The list follows the converter by this number from now on.
        QComboBox* list = mUi.mGlobalDeviceComboBox;
        const int entry = list->currentIndex();
        if (entry >= 0) {
            list->setItemData(entry, mDeviceSerialNumberPref, kSerialRole);
            if (list->itemData(entry).toInt() == mChosenPort)
                mChosenSerial = mDeviceSerialNumberPref;
        }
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
        PostAppStatusMessage(tr("Invalid value for module type ID (%1)").arg(mDeviceTypePref));
    } else if (CanSendToModule()) {
        if (GetSelectedAssembly()) {
            const int result = mEngine->SetModuleType(typeId, GetSelectedAssembly()->GetReleaseVersion());
            if (result != CCmdEngine::kResultOk)
                PostAppStatusMessage(tr("Set Module Type ID command failed with error %1").arg(result));
        } else {
            PostAppStatusMessage(tr("No release assembly is available for the selected module type."));
        }
    }
    // The module answers under its new type only after a fresh connection.
    DiscoverModules();
}
