#include "mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

#include "cmd_engine.h"
#include "config_block_if.h"
#include "module_type.h"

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

    QFile file(fileName);
    if (!file.open(QFile::WriteOnly | QFile::Text | QFile::Truncate)) {
        ShowFileWarning(tr("Cannot open file %1:\n%2.").arg(fileName, file.errorString()));
        return false;
    }

    QSettings settings(fileName, QSettings::IniFormat);
    if (mEngine && mEngine->IsConnected() && mConfigBlock) {
        settings.beginGroup(typeName);
        mConfigBlock->Save(settings);
        settings.endGroup();
    }
    // Opening the file says nothing about writing it: a full disk or a read-only directory
    // shows only here, and must not pass for a saved file.
    settings.sync();
    const QSettings::Status status = settings.status();
    file.close();
    if (status != QSettings::NoError) {
        ShowFileWarning(tr("Cannot open file %1:\n%2.")
                                .arg(fileName, status == QSettings::AccessError
                                                       ? tr("The settings could not be written")
                                                       : tr("The settings could not be formatted")));
        return false;
    }
    return true;
}

void MainWindow::Open()
{
    const QString fileName = AskOpenFileName();
    if (fileName.isEmpty())
        return;

    const QString typeName = ModuleTypeName();
    QFile file(fileName);
    if (!file.open(QFile::ReadOnly | QFile::Text)) {
        ShowFileWarning(tr("Cannot open file %1:\n%2.").arg(fileName, file.errorString()));
        return;
    }

    QSettings settings(fileName, QSettings::IniFormat);
    if (CanSendToModule() && mConfigBlock) {
        // Loading starts from the factory defaults; a file that is no settings file of this
        // model would write those over the user's settings without a word.
        const QString refusal = SettingsFileRefusal(settings, typeName);
        if (!refusal.isEmpty()) {
            ShowFileWarning(tr("Cannot open file %1:\n%2.").arg(fileName, refusal));
            return;
        }
        settings.beginGroup(typeName);
        mConfigBlock->Load(settings);
        settings.endGroup();
        mEngine->Flush(mConfigBlock->GetFPGAID(), mConfigBlock->GetBlockID());
        UpdateUi();
    }
}

QString MainWindow::SettingsFileRefusal(const QSettings& settings, const QString& typeName) const
{
    if (settings.status() != QSettings::NoError)
        return tr("The file is not a device settings file");
    if (!settings.childGroups().contains(typeName))
        return tr("The file holds no settings of a %1 module").arg(typeName);
    return QString();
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
