// The window's update guarded as the command line's is: checked and kept before it writes,
// recorded as it runs, the settings given back after it.
#include "mainwindow.h"

#include <QLabel>
#include <QSettings>

#include "assembly.h"
#include "cmd_engine.h"
#include "module_type.h"

void MainWindow::BeginUpdateGuard()
{
    const QSettings preferences(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                                QCoreApplication::applicationName());
    const bool allowUnverified = preferences.value(WindowUpdateGuard::kAllowUnverifiedKey, false).toBool();
    const CVersion installed = mAssemblies->ValidateReleaseVersion(mEngine->GetModuleType());
    mUpdateGuard.Prepare(*mEngine, mUpdateSequence->SelectedAssembly(),
                         installed.IsNone() ? tr("Unknown") : installed.GetVersionStr(), allowUnverified);
}

QString MainWindow::EndUpdateGuard()
{
    QString refusal;
    QString note;
    mUpdateGuard.End(mUpdateSequence->LastResult(), &refusal, &note);
    if (!note.isEmpty())
        PostUpdateProgressMessage(note, 0);
    // Shown under the final message, which stays as it is.
    const QString restored = mUpdateGuard.EarlierCopyNote();
    if (QLabel* label = CurrentUpdateMessageLabel(); label && !restored.isEmpty()) {
        ShowUpdateFailureExplanation(label, label->text());
        qInfo().noquote() << "update note:" << restored;
    }
    return refusal;
}

QString MainWindow::UnfinishedUpdateNote(const QString& serial) const
{
    return WindowUpdateGuard::UnfinishedNote(serial);
}
