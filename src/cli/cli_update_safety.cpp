/*
 * Carries one converter's update through its stages with the guards hooked in. The calls go
 * Prepare, Run, Finish, with PollInterrupt coming in between, from inside a running stage. The
 * sequence is handed pointers to members of this object, so the object has to outlive the
 * sequence's use of them. Run leaves mInterrupted for Finish, which turns it into report and
 * journal entries.
 */
#include "cli_update_safety.h"

#include "cli_converter.h"
#include "cli_interrupt.h"
#include "cli_output.h"
#include "module_type.h"
#include "update_safety_codes.h"
#include "update_sequence.h"
#include "update_state.h"

CliUpdateSafety::CliUpdateSafety(const Options& options)
    : mOptions(options),
      mKeeper(options.keepDir, options.keepSettings),
      mJournal(options.journalPath)
{
    mCheck.SetAllowUnverified(options.allowUnverified);
}

void CliUpdateSafety::Prepare(CliConverter& converter, CUpdateSequence& sequence)
{
    mClock.start();
    sequence.SetReleaseCheck(&mCheck);
    sequence.SetSettingsKeeper(&mKeeper);
    sequence.AddTransitionListener(&mJournal);

    const CModuleType& module = converter.Engine().GetModuleType();
    // The copy an unfinished or failed update kept is the user's; the module may now hold
    // factory values, or none.
    const QJsonObject last = CUpdateJournal::LastRecord(mOptions.journalPath, module.mSerialNumber);
    // A record without a result reads as an empty string, which also differs from "ok", so an
    // unfinished update counts here like a failed one.
    if (!last.isEmpty() && last.value("result").toString() != QLatin1String("ok"))
        mKeeper.SetEarlierCopy(last.value("keptSettings").toString(), last.value("keptLayout").toString());
    const CAssembly* assembly = converter.SelectedAssembly();
    mKeeper.SetTargetDefinition(assembly ? assembly->GetModuleTypeFilename() : QString());
    mJournal.Prepare({module.mSerialNumber, module.mBoardAssemblyNumber, converter.TypeName(), converter.PortPath(),
                      converter.Identity().value("releaseCheck").toString(),
                      assembly ? assembly->GetReleaseVersion().GetVersionStr() : QString(), QString(), QString(),
                      QStringLiteral(CALVANE_VERSION_TEXT)},
                     &mKeeper);
    // Failing to keep the machine awake is logged and the update goes on.
    QString error;
    if (!mInhibitor.Acquire(QStringLiteral("calvane-cli"),
                            QStringLiteral("Updating the firmware of converter %1 on %2")
                                    .arg(module.mSerialNumber, converter.PortPath()),
                            &error))
        qInfo("calvane-cli: sleep is not inhibited during the update: %s", qPrintable(error));
}

// Progress arrives block after block, so mAbortAsked lets the first call after a signal through
// and turns the later ones away: one mark, one abort request.
void CliUpdateSafety::PollInterrupt(CliConverter& converter)
{
    if (mAbortAsked || cli_interrupt::Signal() == 0)
        return;
    mAbortAsked = true;
    mJournal.MarkInterrupted();
    converter.Engine().GetProtocol().RequestAbort();
}

int CliUpdateSafety::Run(CUpdateSequence& sequence, CUpdateState& state)
{
    if (sequence.CheckCanStart() != kUpdateOk)
        return state.error;
    state.failed = false;
    if (!sequence.Arm())
        return state.error;
    sequence.Start();
    while (!IsFinalStage(sequence.CurrentStage())) {
        // Between stages nothing is half written: a stop here leaves the converter with what
        // the finished stages gave it. The clean-up of an update that failed is let run, as it
        // only finds the module again.
        if (cli_interrupt::Signal() != 0 && sequence.CurrentStage() != UpdateStage::Cleanup) {
            mInterrupted = true;
            mJournal.MarkInterrupted();
            return kUpdateInterrupted;
        }
        sequence.RunStage();
    }
    // A signal during the last stage or the clean-up ends the loop normally. It is noted here for
    // the report, while the result stays the sequence's own.
    if (cli_interrupt::Signal() != 0)
        mInterrupted = true;
    return sequence.LastResult();
}

QString CliUpdateSafety::Finish(int result, QJsonObject& report)
{
    if (mKeeper.HasKeptSettings()) {
        QJsonObject settings{{"kept", true}, {"file", mKeeper.File()}, {"restored", mKeeper.Restored()}};
        if (!mKeeper.Restored() && !mKeeper.Reason().isEmpty())
            settings["reason"] = mKeeper.Reason();
        report["settings"] = settings;
    }
    if (mInterrupted) {
        report["interrupted"] = QString::fromLatin1(cli_interrupt::SignalName());
        // A result of 0 is recorded as kUpdateInterrupted, so a stopped update does not end as a
        // success; a failure such as -41 keeps its code.
        if (mJournal.IsOpen())
            mJournal.EndInterrupted(result == 0 ? int(kUpdateInterrupted) : result, mClock.elapsed());
    }
    report["journal"] = mJournal.Id();
    // Released ahead of the returns below, so a refused update lets the machine sleep again too.
    mInhibitor.Release();
    if (result == kUpdateReleaseRefused)
        return mCheck.LastRefusal();
    if (result == kUpdateSettingsNotKept)
        return mKeeper.Reason();
    return QString();
}
