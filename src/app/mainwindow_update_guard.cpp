// The window's update guarded as the command line's is: checked and kept before it writes,
// recorded as it runs, the settings given back after it.
#include "mainwindow.h"

#include <QSettings>

#include "assembly.h"
#include "cmd_engine.h"
#include "app_if.h"
#include "module_type.h"

bool MainWindow::BeginUpdateGuard()
{
    const QSettings preferences(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                                QCoreApplication::applicationName());
    const bool allowUnverified = preferences.value(WindowUpdateGuard::kAllowUnverifiedKey, false).toBool();
    const CVersion installed = mAssemblies->ValidateReleaseVersion(mEngine->GetModuleType());
    QString refusal;
    if (mUpdateGuard.Begin(*mEngine, mUpdateSequence->SelectedAssembly(), mEngine->GetAppIF().GetResourcePath(),
                           installed.IsNone() ? tr("Unknown") : installed.GetVersionStr(), allowUnverified,
                           &refusal) == 0)
        return true;
    // Nothing has been sent: the converter is as it was, and the tab and the status line say why.
    PostUpdateProgressMessage(refusal, 0);
    PostAppStatusMessage(refusal);
    mUpdate.failed = true;
    return false;
}

void MainWindow::EndUpdateGuard()
{
    const QString note = mUpdateGuard.End(*mEngine, mUpdateSequence->LastResult(), mUpdateSequence->LastMessage());
    if (!note.isEmpty())
        PostUpdateProgressMessage(note, 0);
}

QString MainWindow::UnfinishedUpdateNote(const QString& serial) const
{
    return WindowUpdateGuard::UnfinishedNote(serial);
}
