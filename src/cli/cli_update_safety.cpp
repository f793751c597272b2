#include "cli_update_safety.h"

#include <QCoreApplication>

#include "cli_converter.h"
#include "cli_interrupt.h"
#include "cli_output.h"
#include "module_type.h"
#include "update_safety_codes.h"
#include "update_sequence.h"
#include "update_state.h"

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

CliUpdateSafety::CliUpdateSafety(const Options& options)
    : mOptions(options),
      mKeeper(options.keepDir, options.keepSettings),
      mJournal(options.journalPath)
{
    mCheck.SetAllowUnverified(options.allowUnverified);
}

int CliUpdateSafety::Prepare(CliConverter& converter, QString* message)
{
    mClock.start();
    const CAssembly* assembly = converter.SelectedAssembly();
    if (assembly) {
        const int refused = mCheck.CheckRelease(*assembly, converter.ResourcePath(), message);
        if (refused != 0)
            return refused;
    }
    const CModuleType& module = converter.Engine().GetModuleType();
    const QJsonObject last = CUpdateJournal::LastRecord(mOptions.journalPath, module.mSerialNumber);
    if (!last.isEmpty() && last.value("result").toString() != QLatin1String("ok"))
        mKeeper.SetEarlierCopy(last.value("keptSettings").toString(), last.value("keptLayout").toString());
    const int notKept = mKeeper.KeepBeforeWrite(converter.Engine(), message);
    if (notKept != 0)
        return notKept;

    const QJsonObject identity = converter.Identity();
    CUpdateJournal::Start start{module.mSerialNumber,
                                module.mBoardAssemblyNumber,
                                converter.TypeName(),
                                converter.PortPath(),
                                identity.value("releaseCheck").toString(),
                                assembly ? assembly->GetReleaseVersion().GetVersionStr() : QString(),
                                mKeeper.File(),
                                mKeeper.KeptLayout(),
                                QStringLiteral(CALVANE_VERSION_TEXT)};
    QString error;
    if (!mJournal.Begin(start, &error))
        CliOutput::Error(QStringLiteral("%1: the update is not recorded: %2").arg(converter.PortPath(), error));
    if (!mInhibitor.Acquire(QStringLiteral("calvane-cli"),
                            QStringLiteral("Updating the firmware of converter %1 on %2")
                                    .arg(module.mSerialNumber, converter.PortPath()),
                            &error))
        qInfo("calvane-cli: sleep is not inhibited during the update: %s", qPrintable(error));
    return 0;
}

void CliUpdateSafety::Record(UpdateStage to, int part, int code, const QString& reason)
{
    CUpdateTransition transition;
    transition.from = mStage;
    transition.to = to;
    transition.part = part;
    transition.code = code;
    transition.reason = reason;
    transition.elapsedMs = mClock.elapsed();
    mJournal.OnTransition(transition);
    mStage = to;
}

void CliUpdateSafety::PollInterrupt(CliConverter& converter)
{
    if (mAbortAsked || cli_interrupt::Signal() == 0)
        return;
    mAbortAsked = true;
    converter.Engine().GetProtocol().RequestAbort();
}

int CliUpdateSafety::RunSteps(CUpdateSequence& sequence, CUpdateState& state)
{
    if (sequence.CheckCanStart() != kUpdateOk)
        return state.error;
    state.failed = false;
    if (!sequence.Arm())
        return state.error;
    for (CUpdateSequence::Step step : sequence.Start()) {
        const bool cleanup = step == CUpdateSequence::kStepCleanup;
        if (cli_interrupt::Signal() != 0 && !cleanup && !mInterrupted) {
            // Steps not begun are left; the clean-up still runs, so that the module is found
            // again and the report says where it stands. The journal names the stage the
            // update had reached.
            mInterrupted = true;
            if (!state.failed) {
                state.error = kUpdateInterrupted;
                state.failed = true;
            }
            Record(UpdateStage::Cleanup, 0, kUpdateInterrupted,
                   QStringLiteral("interrupted by %1").arg(QLatin1String(cli_interrupt::SignalName())));
        }
        if (mInterrupted && !cleanup)
            continue;
        if (mStage != UpdateStage::Cleanup || !cleanup)
            Record(StageOf(step), 0, 0, QString());
        sequence.RunStep(step);
        if (!cleanup && state.failed && mFailure.isEmpty()) {
            mFailure = sequence.LastMessage();
            if (cli_interrupt::Signal() != 0)
                mInterrupted = true;
            Record(UpdateStage::Cleanup, 0, state.error,
                   mInterrupted ? QStringLiteral("interrupted by %1").arg(QLatin1String(cli_interrupt::SignalName()))
                                : QStringLiteral("step failed"));
        }
    }
    if (mInterrupted && sequence.LastResult() == kUpdateOk)
        return kUpdateInterrupted;
    return sequence.LastResult();
}

int CliUpdateSafety::Finish(CliConverter& converter, int result, QJsonObject& report)
{
    int final = result;
    QJsonObject settings;
    if (mKeeper.HasKeptSettings()) {
        settings = QJsonObject{{"kept", true}, {"file", mKeeper.File()}, {"restored", false}};
        if (result == 0 && converter.Engine().IsConnected()) {
            Record(UpdateStage::SettingsWriteBack, 0, 0, QString());
            QString why;
            if (mKeeper.RestoreAfterUpdate(converter.Engine(), &why) == 0) {
                settings["restored"] = true;
            } else {
                settings["reason"] = why;
                // A new layout is the release's doing and is reported; a module that does not
                // give the settings back has failed.
                if (!mKeeper.LayoutChanged())
                    final = kUpdateSettingsNotRestored;
            }
        }
        report["settings"] = settings;
    }
    if (mInterrupted) {
        report["interrupted"] = QString::fromLatin1(cli_interrupt::SignalName());
        mJournal.EndInterrupted(mStage, final == 0 ? kUpdateInterrupted : final, mClock.elapsed());
    } else if (final == 0) {
        Record(UpdateStage::Done, 0, 0, QString());
    } else {
        Record(UpdateStage::Failed, 0, final, report.value("error").toString(mFailure));
    }
    report["journal"] = mJournal.Id();
    mInhibitor.Release();
    return final;
}
