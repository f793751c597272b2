/*
 * Saves the converter's settings to a file, loads them back and restores the factory settings.
 * CSettingsFile does the file work on mConfigBlock, and Flush sends that block to the converter.
 * Open and Revert share one course: change the block, flush it, refresh the window with UpdateUi
 * and report the outcome. The dialogs sit in small methods of their own, and the status messages
 * name the converter through ConnectedConverterName.
 */
#include "mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "cmd_engine.h"
#include "config_block_if.h"
#include "identity_text.h"
#include "module_type.h"
#include "settings_file.h"

QString MainWindow::ModuleTypeName() const
{
    // Without an engine the name is that of the unknown module type, so callers need no check of
    // their own.
    return CModuleType::GetModuleTypeIDName(mEngine ? mEngine->GetModuleType().mModuleTypeID : kModuleTypeUnknown);
}

QString MainWindow::AskSaveFileName(const QString& proposedPath)
{
    // A cancelled dialog returns an empty string, which Save takes as the sign to stop;
    // AskOpenFileName and Open work the same way.
    return QFileDialog::getSaveFileName(this, tr("Save Device Settings to File"), proposedPath);
}

QString MainWindow::AskOpenFileName()
{
    return QFileDialog::getOpenFileName(this, tr("Select Setup File"));
}

void MainWindow::ShowFileWarning(const QString& text)
{
    // The text names a file, and a file name is never markup.
    QMessageBox box(QMessageBox::Warning, tr("Brenlo Calvane"), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool MainWindow::AskRevertConfirmation(const QString& text)
{
    QMessageBox box(QMessageBox::Question, tr("Revert to Factory Settings"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setTextFormat(Qt::PlainText);
    // Cancel is the default, so pressing Enter by habit does not start the revert.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

QString MainWindow::ConnectedConverterName() const
{
    if (!mEngine || !mEngine->IsConnected())
        return ModuleTypeName();
    const CModuleType& module = mEngine->GetModuleType();
    // An empty name and one the engine reports as unset both become "untitled", so the message
    // does not show empty quotes.
    const QString name = module.mModuleName.isEmpty() || CCmdEngine::IsNameUnset(module.mModuleName)
                                 ? tr("untitled")
                                 : module.mModuleName;
    const QString serial = IsErasedIdentityText(module.mSerialNumber) ? tr("erased") : module.mSerialNumber;
    // arg with several strings replaces all the markers in one pass, so a "%1" inside a module
    // name is left as it stands.
    return tr("%1 \"%2\" (serial number %3)").arg(ModuleTypeName(), name, serial);
}

// True means a file was written, even one without settings because no converter was connected.
// Cancelling or a failed write gives false.
bool MainWindow::Save()
{
    const QString typeName = ModuleTypeName();
    const QString proposed = QString("%1/%2 Setup").arg(QDir::homePath(), typeName);
    const QString fileName = AskSaveFileName(proposed);
    if (fileName.isEmpty())
        return false;

    // Decides both whether the block is handed to CSettingsFile and which message follows, so the
    // two agree.
    const bool connected = mEngine && mEngine->IsConnected();
    QString error;
    if (!CSettingsFile::Save(fileName, typeName, connected ? mConfigBlock : nullptr, &error)) {
        ShowFileWarning(error);
        return false;
    }
    PostAppStatusMessage(connected ? tr("Settings of %1 saved to %2").arg(ConnectedConverterName(), fileName)
                                   : tr("No converter connected: an empty settings file saved to %1").arg(fileName));
    return true;
}

void MainWindow::Open()
{
    const QString fileName = AskOpenFileName();
    if (fileName.isEmpty())
        return;

    // Worked out after the dialog has closed, since the converter may have come or gone while it
    // was open. Without one, Load gets no block to fill and the file is only read.
    const bool canSend = CanSendToModule() && mConfigBlock;
    QString error;
    if (!CSettingsFile::Load(fileName, ModuleTypeName(), canSend ? mConfigBlock : nullptr, &error)) {
        ShowFileWarning(error);
        return;
    }
    if (!canSend) {
        PostAppStatusMessage(tr("Settings file %1 read; no converter to write it to").arg(fileName));
        return;
    }
    // Taken before Flush and UpdateUi, so the message names the converter the settings were meant
    // for even if the refresh changes the connection state.
    const QString converter = ConnectedConverterName();
    // Flush answers true (non-zero) when the module took the block.
    const bool written = mEngine->Flush(mConfigBlock->GetFPGAID(), mConfigBlock->GetBlockID()) != 0;
    UpdateUi();
    PostAppStatusMessage(written ? tr("Settings from %1 written to %2").arg(fileName, converter)
                                 : tr("Settings from %1 not written: %2 did not take them").arg(fileName, converter));
}

// Returns true on every path, including a declined question and a failed write, so the result does
// not tell whether anything was reverted.
bool MainWindow::Revert()
{
    if (!CanSendToModule() || !mConfigBlock)
        return true;
    const QString converter = ConnectedConverterName();
    if (!AskRevertConfirmation(
                tr("Put the factory settings back into %1? Its present settings are lost unless they were saved.")
                        .arg(converter)))
        return true;
    // This changes only the block held here; the converter gets the factory settings with the
    // Flush that follows.
    mConfigBlock->ClearToFactoryDefaults();
    const bool written = mEngine->Flush(mConfigBlock->GetFPGAID(), mConfigBlock->GetBlockID()) != 0;
    UpdateUi();
    PostAppStatusMessage(written ? tr("Factory settings written to %1").arg(converter)
                                 : tr("Factory settings not written: %1 did not take them").arg(converter));
    return true;
}
