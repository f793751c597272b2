#include "window_update_guard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>

#include "assembly.h"
#include "cmd_engine.h"
#include "module_type.h"
#include "update_safety_codes.h"
#include "update_state_dir.h"

namespace {

UpdateStage StageOf(CUpdateSequence::Step step)
{
    switch (step) {
    case CUpdateSequence::kStepApplication:
        return UpdateStage::Application;
    case CUpdateSequence::kStepReconnect:
        return UpdateStage::RebootWait;
    case CUpdateSequence::kStepConfigHeader:
        return UpdateStage::Configuration;
    case CUpdateSequence::kStepFirmware:
        return UpdateStage::FpgaImage;
    case CUpdateSequence::kStepCleanup:
        return UpdateStage::Cleanup;
    }
    return UpdateStage::Cleanup;
}

}  // namespace

int WindowUpdateGuard::Begin(CCmdEngine& engine, const CAssembly* assembly, const QString& resourcePath,
                             const QString& releaseBefore, bool allowUnverified, QString* message)
{
    mActive = false;
    mStepFailed = false;
    mStage = UpdateStage::Checking;
    mClock.start();
    mCheck.SetAllowUnverified(allowUnverified);
    if (assembly) {
        const int refused = mCheck.CheckRelease(*assembly, resourcePath, message);
        if (refused != 0)
            return refused;
    }
    const CModuleType& module = engine.GetModuleType();
    const QString journalPath = UpdateJournalPath();
    mKeeper = std::make_unique<CUpdateSettingsKeeper>(UpdateStateDir(), true);
    const QJsonObject last = CUpdateJournal::LastRecord(journalPath, module.mSerialNumber);
    if (!last.isEmpty() && last.value("result").toString() != QLatin1String("ok"))
        mKeeper->SetEarlierCopy(last.value("keptSettings").toString(), last.value("keptLayout").toString());
    const int notKept = mKeeper->KeepBeforeWrite(engine, message);
    if (notKept != 0)
        return notKept;

    mJournal = std::make_unique<CUpdateJournal>(journalPath);
    CUpdateJournal::Start start{module.mSerialNumber,
                                module.mBoardAssemblyNumber,
                                CModuleType::GetModuleTypeIDName(module.mModuleTypeID),
                                QString(),
                                releaseBefore,
                                assembly ? assembly->GetReleaseVersion().GetVersionStr() : QString(),
                                mKeeper->File(),
                                mKeeper->KeptLayout(),
                                QStringLiteral(CALVANE_VERSION_TEXT)};
    QString error;
    if (!mJournal->Begin(start, &error))
        qWarning("The update is not recorded: %s", qPrintable(error));
    if (!mInhibitor.Acquire(QStringLiteral("Brenlo Calvane"),
                            QCoreApplication::translate("WindowUpdateGuard", "Updating the firmware of converter %1")
                                    .arg(module.mSerialNumber),
                            &error))
        qInfo("Sleep is not inhibited during the update: %s", qPrintable(error));
    mActive = true;
    return 0;
}

void WindowUpdateGuard::Record(UpdateStage to, int code, const QString& reason)
{
    if (!mJournal)
        return;
    CUpdateTransition transition;
    transition.from = mStage;
    transition.to = to;
    transition.code = code;
    transition.reason = reason;
    transition.elapsedMs = mClock.elapsed();
    mJournal->OnTransition(transition);
    mStage = to;
}

void WindowUpdateGuard::StepStarting(int position)
{
    if (mActive && position >= 0 && position < mSteps.size())
        Record(StageOf(mSteps.at(position)), 0, QString());
}

void WindowUpdateGuard::StepEnded(const CUpdateState& state, const QString& lastMessage)
{
    // The clean-up clears the failure it reports; the failing step is the one recorded.
    if (!mActive || mStepFailed || mStage == UpdateStage::Cleanup || !state.failed)
        return;
    mStepFailed = true;
    Record(UpdateStage::Cleanup, state.error, lastMessage);
}

QString WindowUpdateGuard::End(CCmdEngine& engine, int result, const QString& message)
{
    if (!mActive)
        return QString();
    mActive = false;
    QString note;
    int final = result;
    if (result == 0 && mKeeper && mKeeper->HasKeptSettings() && engine.IsConnected()) {
        Record(UpdateStage::SettingsWriteBack, 0, QString());
        QString why;
        if (mKeeper->RestoreAfterUpdate(engine, &why) != 0) {
            note = QCoreApplication::translate("WindowUpdateGuard", "Settings not written back: %1").arg(why);
            if (!mKeeper->LayoutChanged())
                final = kUpdateSettingsNotRestored;
        }
    }
    if (final == 0)
        Record(UpdateStage::Done, 0, QString());
    else
        Record(UpdateStage::Failed, final, note.isEmpty() ? message : note);
    mInhibitor.Release();
    return note;
}

QString WindowUpdateGuard::UnfinishedNote(const QString& serial)
{
    if (serial.isEmpty())
        return QString();
    const QJsonObject last = CUpdateJournal::LastRecord(UpdateJournalPath(), serial);
    if (last.isEmpty() || last.value("result").toString() == QLatin1String("ok"))
        return QString();
    const QJsonArray steps = last.value("steps").toArray();
    const QString stage = last.value("finished").toBool() ? last.value("failedStage").toString()
                          : steps.isEmpty()               ? QStringLiteral("checking")
                                                          : steps.last().toObject().value("to").toString();
    const QDateTime when = QDateTime::fromString(
            last.value(last.value("finished").toBool() ? "endTime" : "startTime").toString(), Qt::ISODateWithMs);
    if (last.value("finished").toBool())
        return QCoreApplication::translate("WindowUpdateGuard",
                                           "The last update of this converter failed on %1 at step %2. Update "
                                           "repairs it.")
                .arg(when.toLocalTime().toString(Qt::ISODate), stage);
    return QCoreApplication::translate("WindowUpdateGuard",
                                       "The last update of this converter, begun on %1, did not finish: it stopped "
                                       "at step %2. Update repairs it.")
            .arg(when.toLocalTime().toString(Qt::ISODate), stage);
}
