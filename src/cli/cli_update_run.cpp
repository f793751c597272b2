/*
 * Takes one converter from connection to final report. Run connects, passes the start gate and
 * calls UpdateOnce, a second time when the module had no running firmware and came back with a
 * known type; Finish then turns the result number into an outcome, an error entry and a closing
 * event. While a sequence runs it calls back into this object, and its messages and fractions
 * become logged steps and events. The report and step list span both passes, whereas the safety
 * and converter pointers are set only around the running sequence.
 */
#include "cli_update_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include "cli_converter.h"
#include "cli_events.h"
#include "cli_start_gate.h"
#include "cli_update_safety.h"
#include "module_type.h"
#include "serial_lookup_host.h"
#include "update_codes.h"
#include "update_failure_text.h"
#include "update_safety_codes.h"
#include "update_sequence.h"
#include "update_state.h"

QJsonObject UpdateFailureExplanation(int code)
{
    return QJsonObject{{"code", code},
                       {"cause", CUpdateFailureText::Cause(code)},
                       {"nextStep", CUpdateFailureText::NextStep(code, CUpdateFailureText::Audience::CommandLine)}};
}

namespace {

// A download reports every block; an event a percent is plenty for a reader.
const int kPercent = 100;
// How long a module given its application is awaited after its reset, and how often its port
// is looked at.
const qint64 kRebootWaitMs = 15000;
const unsigned long kRebootLookMs = 200;

}  // namespace

CliUpdateRun::CliUpdateRun(const CliTarget& target, const Options& options)
    : mTarget(target),
      mOptions(options)
{}

void CliUpdateRun::Step(const QString& message)
{
    // Logged whether or not it begins a step: Finish reads the first message to tell if writing
    // began and the last one as the failure text.
    mSteps.append(message);
    const QString step = CliEvents::StepOf(message);
    // A new step closes the one before it: with A current, a message that begins B emits end for
    // A, then start for B. One that names A again goes out as a plain message, and before the
    // first step messages are filed under "check".
    if (!step.isEmpty() && step != mStep) {
        if (!mStep.isEmpty())
            CliEvents::Emit(mTarget.path, mStep, QStringLiteral("end"), -1, QString());
        mStep = step;
        CliEvents::Emit(mTarget.path, mStep, QStringLiteral("start"), -1, message);
        return;
    }
    CliEvents::Emit(mTarget.path, mStep.isEmpty() ? QStringLiteral("check") : mStep, QStringLiteral("message"), -1,
                    message);
}

// Keeps the cause found at the first message containing "FAILED", so a port that goes or returns
// later does not change it. Finish uses it only for time-outs and communication failures.
void CliUpdateRun::NoteFailureCause(const QString& message)
{
    // Pulled out and silent both end a download with a time-out; what tells them apart is
    // whether the port is still there at that moment. A remote port has no node to look at.
    if (!mFailureCause.isEmpty() || !message.contains(QLatin1String("FAILED")))
        return;
    if (mTarget.path.startsWith(QLatin1String("rfc2217://")))
        mFailureCause = QStringLiteral("no-answer");
    else
        mFailureCause = QFileInfo::exists(mTarget.path) ? QStringLiteral("no-answer") : QStringLiteral("unplugged");
}

void CliUpdateRun::PostStatusMessage(const QString& message)
{
    Step(message);
}

void CliUpdateRun::PostUpdateMessage(const QString& message, int)
{
    NoteFailureCause(message);
    // Kept because DownloadProgress receives only a number; its events repeat this text.
    mCurrentMessage = message;
    Step(message);
}

void CliUpdateRun::ResetProgress(int)
{
    // Without the reset, a download that follows one that reached 100 percent would report no
    // progress.
    mShownPercent = 0;  // the start of a download says nothing
}

void CliUpdateRun::PostErrorMessage(const QString& message)
{
    Step(message);
}

void CliUpdateRun::DownloadProgress(float fraction)
{
    // Every block passes here on the run's thread: where a signal can stop the download.
    if (mSafety && mConverter)
        mSafety->PollInterrupt(*mConverter);
    // Truncated, so blocks within one percent share an event: 0.256 gives 25 and is sent, 0.259
    // gives 25 again and is dropped, 0.265 gives 26 and is sent.
    const int percent = int(fraction * kPercent);
    if (percent <= mShownPercent || mStep.isEmpty())
        return;
    mShownPercent = percent;
    CliEvents::Emit(mTarget.path, mStep, QStringLiteral("progress"), fraction, mCurrentMessage);
}

void CliUpdateRun::NotReached(const CliConverter& converter, qint64 elapsedMs)
{
    // Listed, but not reached: the converter is reported, never left out.
    const bool silent = mTarget.noAnswer || converter.ConnectResult() == CCmdEngine::kResultUnknownDevice;
    // A target marked noAnswer was never connected to, so the text is built from the
    // unknown-device code instead of being taken from the converter.
    QString message = silent ? QCoreApplication::translate("MainWindow", "Connection to module failed: (") +
                                       CCmdEngine::GetResultString(CCmdEngine::kResultUnknownDevice) + ")"
                             : converter.ConnectMessage();
    // A converter that cannot say its model may be one of those asked for: it is reported.
    if (silent) {
        // An explicit null keeps the "type" key in the entry while saying that the model is
        // unknown.
        mReport["type"] = QJsonValue();
        if (!mOptions.models.isEmpty())
            message += ModelUnknownNote(mOptions.models);
    }
    CliOutput::Error(QStringLiteral("%1: %2").arg(mTarget.path, message));
    const QString code = silent ? QStringLiteral("no-answer")
                         : converter.ConnectResult() == CCmdEngine::kResultNotConnected
                                 ? QStringLiteral("cannot-open")
                                 : QStringLiteral("connection-failed");
    mReport["error"] = CliOutput::EntryError(code, message);
    mResult = silent ? QStringLiteral("no-answer") : QString();
    // Whole tenths of a second: 1234 ms gives 12.34, rounded to 12, reported as 1.2.
    mReport["seconds"] = qRound(elapsedMs / 100.0) / 10.0;
    // Both steps are ended, so a reader waiting for the end of "update" gets one even though no
    // update began.
    CliEvents::Emit(mTarget.path, QStringLiteral("connect"), QStringLiteral("end"), -1, message);
    CliEvents::Emit(mTarget.path, QStringLiteral("update"), QStringLiteral("end"), -1,
                    mResult.isEmpty() ? QStringLiteral("failed") : mResult);
}

void CliUpdateRun::NotStarted(qint64 elapsedMs)
{
    // The gate can be dereferenced here: Run sets mayStart to false only when there is one.
    const QString message =
            QStringLiteral("not started: the limit of %1 failed converters was reached (--max-failures)")
                    .arg(mOptions.gate->MaxFailures());
    CliOutput::Error(QStringLiteral("%1: %2").arg(mTarget.path, message));
    mReport["error"] = CliOutput::EntryError(QStringLiteral("not-started"), message);
    mResult = QStringLiteral("not-started");
    mReport["seconds"] = qRound(elapsedMs / 100.0) / 10.0;
    CliEvents::Emit(mTarget.path, QStringLiteral("update"), QStringLiteral("end"), -1, mResult);
}

void CliUpdateRun::Run()
{
    QElapsedTimer clock;
    clock.start();
    mReport = QJsonObject{{"port", mTarget.path}};
    CliEvents::Emit(mTarget.path, QStringLiteral("connect"), QStringLiteral("start"), -1, QString());
    CliConverter converter(mOptions.trace);
    converter.PortPaths();
    // Claimed before it is opened: no other converter's reconnect search may probe it meanwhile.
    CSerialLookupHost host;
    // The lambda refers to converter, which is declared before host and so outlives it.
    host.SetHomePort(mTarget.path, [&converter](int port) { return converter.ListedPort(port); });
    const bool reached =
            !mTarget.noAnswer && converter.Connect(mTarget.port, mTarget.serial) && converter.IsConnected();
    // A converter that was reached is judged by its real model. One that was not is skipped only
    // if the models asked for rule it out, and otherwise counts as a failure. A skipped one still
    // arrives at the gate, but not as failed.
    mSkipped = reached ? !ModelsMatch(mOptions.models, converter.TypeName()) : !ModelsCouldMatch(mOptions.models);
    // Every run comes to the gate, whatever became of it, or the others would wait for it.
    const bool mayStart = mOptions.gate ? mOptions.gate->Pass(!reached && !mSkipped) : true;
    if (!reached && !mSkipped) {
        NotReached(converter, clock.elapsed());
        return;
    }
    if (mSkipped) {
        CliEvents::Emit(mTarget.path, QStringLiteral("connect"), QStringLiteral("end"), -1,
                        QStringLiteral("of another model"));
        return;
    }
    CliEvents::Emit(mTarget.path, QStringLiteral("connect"), QStringLiteral("end"), -1, converter.ConnectMessage());
    // Read before the first write, as the report needs the release the module had, and UpdateOnce
    // uses this serial number to settle how the module is found again.
    const QJsonObject before = converter.Identity();
    const QString serial = before.value("serial").toString();
    for (const char* key : {"name", "serial", "type", "board"})
        mReport[QLatin1String(key)] = before.value(QLatin1String(key));
    mReport["releaseBefore"] = before.value("releaseCheck");
    // With a limit of 1, a single unreachable converter makes the count 1, which is not below 1,
    // so the converters that were reached end here with nothing written.
    if (!mayStart) {
        NotStarted(clock.elapsed());
        return;
    }

    // Taken before UpdateOnce, because the update itself can change the state that decides on a
    // second pass.
    const bool withoutFirmware = converter.Engine().GetModuleType().mModuleState != CModuleType::kModuleStateRunning;
    int result = UpdateOnce(converter, host, serial);
    // A module without firmware (an application download cut short) gets an application
    // first, which runs only after a reset; then it knows its type again, and the same command
    // brings it the rest of its release.
    if (result == 0 && withoutFirmware && ReconnectAfterReset(converter) &&
        converter.Engine().GetModuleType().mModuleTypeID != kModuleTypeUnknown) {
        // The identity is read again because the new application may report what the module could
        // not say without firmware; these values replace the first ones in the report.
        const QJsonObject now = converter.Identity();
        for (const char* key : {"name", "serial", "type", "board"})
            mReport[QLatin1String(key)] = now.value(QLatin1String(key));
        mReport["passes"] = 2;
        // The second result replaces the first, and with it the report's code and releaseAfter,
        // while the steps go on in the same list.
        result = UpdateOnce(converter, host, now.value("serial").toString());
    }
    const bool settingsOk = result != kUpdateSettingsNotRestored;
    mReport["seconds"] = qRound(clock.elapsed() / 100.0) / 10.0;
    Finish(result, settingsOk);
}

void CliUpdateRun::Finish(int result, bool settingsOk)
{
    mOutcome = result == 0 && settingsOk ? kExitOk : kExitFailed;
    // Judged by the very first message: unless it begins the application step, a failure counts as
    // a refusal with nothing written.
    const bool started =
            !mSteps.isEmpty() && CliEvents::StepOf(mSteps.first().toString()) == QLatin1String("application");
    if (result != 0) {
        // The most specific text wins: the refusal, then the signal, then the last step logged,
        // with the bare number only when no step was logged.
        const QString message =
                !mRefusal.isEmpty() ? mRefusal
                : mReport.contains("interrupted")
                        ? QStringLiteral("interrupted by %1").arg(mReport.value("interrupted").toString())
                : mSteps.isEmpty() ? QStringLiteral("Update Failed: Error=%1").arg(result)
                                   : mSteps.last().toString();
        QString code = QStringLiteral("update-failed");
        // The order of these tests matters. An interruption is tested before started, so a signal
        // caught before the first step is reported as interrupted and failed, not as refused. The
        // port's cause comes last and narrows only time-outs and communication failures: a
        // time-out with the port's node gone becomes "unplugged", while other numbers keep
        // "update-failed".
        if (!mRefusal.isEmpty()) {
            // Nothing was written: the converter is as it was.
            mOutcome = kExitRefused;
            code = result == kUpdateReleaseRefused ? QStringLiteral("release-refused")
                                                   : QStringLiteral("settings-not-kept");
        } else if (mReport.contains("interrupted")) {
            code = QStringLiteral("interrupted");
        } else if (!started) {
            // Refused before anything was written: no release for its board, nothing to write.
            mOutcome = kExitRefused;
            code = result == kUpdateNoRelease ? QStringLiteral("no-release") : QStringLiteral("cannot-start");
        } else if (result == kUpdateModuleNotBack) {
            code = QStringLiteral("not-back");
        } else if (!mFailureCause.isEmpty() &&
                   (result == CCmdEngine::kResultTimeout || result == CCmdEngine::kResultCommFailure)) {
            code = mFailureCause;
        }
        QJsonObject error = CliOutput::EntryError(code, message);
        error["result"] = result;
        mReport["error"] = error;
        mReport["explanation"] = UpdateFailureExplanation(result);
        CliOutput::Error(QStringLiteral("%1: %2").arg(
                mTarget.path, CUpdateFailureText::Text(result, CUpdateFailureText::Audience::CommandLine)));
        // Printed after the explanation and with the code, so this pair replaces it as the last
        // error CliOutput keeps.
        CliOutput::Error(QStringLiteral("%1: %2").arg(mTarget.path, message), code);
    } else if (!settingsOk || mReport.value("settings").toObject().contains("reason")) {
        // A reason alone does not fail the update: when CliKeptSettings::Restore finds the block
        // changed it gives a reason but returns true, so the line is shown while the outcome stays
        // ok.
        const QString reason = mReport.value("settings").toObject().value("reason").toString();
        CliOutput::Error(QStringLiteral("%1: settings not written back: %2").arg(mTarget.path, reason));
        if (!settingsOk)
            mReport["error"] = CliOutput::EntryError(QStringLiteral("settings-not-restored"), reason);
    }
    CliEvents::Emit(mTarget.path, QStringLiteral("update"), QStringLiteral("end"), -1,
                    mOutcome == kExitOk ? QStringLiteral("ok")
                                        : mReport.value("error").toObject().value("code").toString());
}

int CliUpdateRun::UpdateOnce(CliConverter& converter, CSerialLookupHost& host, const QString& serial)
{
    CliUpdateSafety::Options guard;
    guard.keepSettings = mOptions.keepSettings;
    guard.keepDir = mOptions.keepDir;
    guard.allowUnverified = mOptions.allowUnverified;
    guard.journalPath = mOptions.journalPath;
    CliUpdateSafety safety(guard);

    CUpdateState state;
    // By path, not index: a rebooting converter's link is away for a while and the indices of
    // the ports after it move.
    const QSet<QString> others = mOptions.otherPorts;
    // The set is captured by value, but converter by reference; host outlives this call, so the
    // filter relies on converter living longer still, as it does in Run.
    host.SetPortFilter([&converter, others](int port) { return !others.contains(converter.ListedPort(port)); });
    host.SetMatchByPort(mOptions.sharedSerial);
    const bool byPort = host.MatchesByPort(serial);
    mReport["foundBy"] = byPort ? QStringLiteral("port") : QStringLiteral("serial");
    // There are two ways to get here, a serial number shared with another converter or one that is
    // empty or unset, and the note says which, since a match by port fails if the converter is
    // moved to another one.
    if (byPort) {
        const QString why = mOptions.sharedSerial ? QStringLiteral("another converter has the same serial number")
                                                  : QStringLiteral("its serial number is empty or unset");
        mReport["note"] = QStringLiteral("found again after its reset by its port: %1").arg(why);
        CliEvents::Emit(mTarget.path, QStringLiteral("check"), QStringLiteral("message"), -1,
                        mReport["note"].toString());
    }
    CUpdateSequence sequence(converter.Engine(), converter.Serial(), state, *this, host);
    // The hook holds a reference to the local sequence, so it must be cleared before this function
    // returns. Through it the release is selected again when the module's type changes during the
    // update.
    converter.SetTypeChangeHook([&] { sequence.SelectRelease(converter.UpdateAssemblies()); });
    sequence.SelectRelease(converter.UpdateAssemblies());
    safety.Prepare(converter, sequence);
    // Set only around Run, since DownloadProgress polls for a signal through these pointers and
    // safety is gone once this function returns.
    mSafety = &safety;
    mConverter = &converter;
    const int result = safety.Run(sequence, state);
    mSafety = nullptr;
    mConverter = nullptr;
    converter.SetTypeChangeHook(nullptr);
    // Step closes a step only when the next one begins, so the last one has to be closed here.
    if (!mStep.isEmpty())
        CliEvents::Emit(mTarget.path, mStep, QStringLiteral("end"), -1, QString());

    mReport["steps"] = mSteps;
    mReport["code"] = result;
    const bool connected = converter.Engine().IsConnected();
    mReport["releaseAfter"] = connected ? converter.Identity().value("releaseCheck") : QJsonValue();
    // A text returned here means the update was refused; Finish puts it before all other causes.
    mRefusal = safety.Finish(result, mReport);
    return result;
}

bool CliUpdateRun::ReconnectAfterReset(CliConverter& converter)
{
    Step(QStringLiteral("Starting the new application..."));
    // The port is let go after the reset, so that it can be opened afresh once the module is back.
    converter.Engine().ResetModule();
    converter.Disconnect();
    QElapsedTimer waited;
    waited.start();
    // At most 75 looks (15000 / 200), fewer as connecting takes time too; an attempt begun just
    // before the limit may end after it.
    while (waited.elapsed() < kRebootWaitMs) {
        QThread::msleep(kRebootLookMs);
        // Listed again on each look, because the index of a path can change while devices come and
        // go; a missing path gives -1 and the wait goes on.
        const int port = converter.PortPaths().indexOf(mTarget.path);
        if (port >= 0 && converter.Connect(port) && converter.IsConnected() &&
            converter.Engine().GetModuleType().mModuleState == CModuleType::kModuleStateRunning)
            return true;
    }
    // Run then leaves out the second pass and keeps the result of the first.
    return false;
}
