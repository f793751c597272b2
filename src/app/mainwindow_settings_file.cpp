#include "mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "cmd_engine.h"
#include "config_block_if.h"
#include "module_type.h"
#include "settings_file.h"

QString MainWindow::ModuleTypeName() const
{
    return CModuleType::GetModuleTypeIDName(mEngine ? mEngine->GetModuleType().mModuleTypeID : kModuleTypeUnknown);
}

QString MainWindow::AskSaveFileName(const QString& proposedPath)
{
    return QFileDialog::getSaveFileName(this, tr("Save Device Settings to File"), proposedPath);
}

QString MainWindow::AskOpenFileName()
{
    return QFileDialog::getOpenFileName(this, tr("Select Setup File"));
}

void MainWindow::ShowFileWarning(const QString& text)
{
    QMessageBox::warning(this, tr("Brenlo Calvane"), text, QMessageBox::Ok);
}

bool MainWindow::Save()
{
    const QString typeName = ModuleTypeName();
    const QString proposed = QString("%1/%2 Setup").arg(QDir::homePath(), typeName);
    const QString fileName = AskSaveFileName(proposed);
    if (fileName.isEmpty())
        return false;

    const bool connected = mEngine && mEngine->IsConnected();
    QString error;
    if (!CSettingsFile::Save(fileName, typeName, connected ? mConfigBlock : nullptr, &error)) {
        ShowFileWarning(error);
        return false;
    }
    return true;
}

void MainWindow::Open()
{
    const QString fileName = AskOpenFileName();
    if (fileName.isEmpty())
        return;

    const bool canSend = CanSendToModule() && mConfigBlock;
    QString error;
    if (!CSettingsFile::Load(fileName, ModuleTypeName(), canSend ? mConfigBlock : nullptr, &error)) {
        ShowFileWarning(error);
        return;
    }
    if (canSend) {
        mEngine->Flush(mConfigBlock->GetFPGAID(), mConfigBlock->GetBlockID());
        UpdateUi();
    }
}

bool MainWindow::Revert()
{
    if (!CanSendToModule())
        return true;
    if (mConfigBlock) {
        mConfigBlock->ClearToFactoryDefaults();
        mEngine->Flush(mConfigBlock->GetFPGAID(), mConfigBlock->GetBlockID());
        UpdateUi();
    }
    return true;
}
