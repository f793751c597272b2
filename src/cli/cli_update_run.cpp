#include "cli_update_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

#include "cli_converter.h"
#include "module_type.h"
#include "cli_update_safety.h"
#include "serial_lookup_host.h"
#include "update_failure_text.h"
#include "update_sequence.h"
#include "update_safety_codes.h"
#include "update_state.h"

QJsonObject UpdateFailureExplanation(int code)
{
    return QJsonObject{{"code", code},
                       {"cause", CUpdateFailureText::Cause(code)},
                       {"nextStep", CUpdateFailureText::NextStep(code)}};
}

namespace {

const int kProgressSteps = 10;
// How long a module given its application is awaited after its reset, and how often its port
// is looked at.
const qint64 kRebootWaitMs = 15000;
const unsigned long kRebootLookMs = 200;

QMutex sPrintMutex;

}  // namespace

CliUpdateRun::CliUpdateRun(const CliTarget& target, const Options& options)
    : mTarget(target),
      mOptions(options)
{}

void CliUpdateRun::Step(const QString& message)
{
    mSteps.append(message);
    if (!mOptions.progressLines)
        return;
    QMutexLocker lock(&sPrintMutex);
    fprintf(stdout, "%s: %s\n", qPrintable(mTarget.path), qPrintable(message));
    fflush(stdout);
}

void CliUpdateRun::PostStatusMessage(const QString& message)
{
    Step(message);
}

void CliUpdateRun::PostUpdateMessage(const QString& message, int)
{
    mCurrentMessage = message;
    Step(message);
}

void CliUpdateRun::ResetProgress(int)
{
    mShownTenth = 0;  // the start of a download says nothing
    mCurrentMessage.clear();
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
    if (!mOptions.progressLines || mCurrentMessage.isEmpty())
        return;
    const int tenth = int(fraction * kProgressSteps);
    if (tenth <= mShownTenth)
        return;
    mShownTenth = tenth;
    QMutexLocker lock(&sPrintMutex);
    fprintf(stdout, "%s: %s %d%%\n", qPrintable(mTarget.path), qPrintable(mCurrentMessage), tenth * kProgressSteps);
    fflush(stdout);
}

void CliUpdateRun::Run()
{
    QElapsedTimer clock;
    clock.start();
    CliConverter converter(mOptions.trace);
    converter.PortPaths();
    mReport = QJsonObject{{"port", mTarget.path}};
    if (!converter.Connect(mTarget.port, mTarget.serial) || !converter.IsConnected()) {
        CliOutput::Error(QStringLiteral("%1: %2").arg(mTarget.path, converter.ConnectMessage()));
        mReport["error"] = converter.ConnectMessage();
        return;
    }
    const QJsonObject before = converter.Identity();
    mReport = before;
    mReport["releaseBefore"] = before.value("releaseCheck");

    const bool withoutFirmware = converter.Engine().GetModuleType().mModuleState != CModuleType::kModuleStateRunning;
    int result = UpdateOnce(converter);
    // A module without firmware (an application download cut short) gets an application
    // first, which runs only after a reset; then it knows its type again, and the same command
    // brings it the rest of its release.
    if (result == 0 && withoutFirmware && ReconnectAfterReset(converter) &&
        converter.Engine().GetModuleType().mModuleTypeID != kModuleTypeUnknown) {
        const QJsonObject now = converter.Identity();
        for (const char* key : {"name", "serial", "type", "board", "release", "newest"})
            mReport[QLatin1String(key)] = now.value(QLatin1String(key));
        mReport["passes"] = 2;
        result = UpdateOnce(converter);
    }
    mReport["seconds"] = qRound(clock.elapsed() / 100.0) / 10.0;
    // Refused before any write: the converter is as it was.
    mOutcome = result == 0                                                           ? kExitOk
               : result == kUpdateReleaseRefused || result == kUpdateSettingsNotKept ? kExitRefused
                                                                                     : kExitFailed;
    if (mReport.contains("interrupted"))
        mReport["error"] = QStringLiteral("interrupted by %1").arg(mReport.value("interrupted").toString());
    const QJsonObject settings = mReport.value("settings").toObject();
    if (result != 0) {
        CliOutput::Error(QStringLiteral("%1: %2").arg(mTarget.path, mReport["error"].toString()));
        mReport["explanation"] = UpdateFailureExplanation(result);
        CliOutput::Error(QStringLiteral("%1: %2").arg(mTarget.path, CUpdateFailureText::Text(result)));
    } else if (settings.contains("reason")) {
        CliOutput::Error(QStringLiteral("%1: settings not written back: %2")
                                 .arg(mTarget.path, settings.value("reason").toString()));
    }
}

int CliUpdateRun::UpdateOnce(CliConverter& converter)
{
    CliUpdateSafety::Options guard;
    guard.keepSettings = mOptions.keepSettings;
    guard.keepDir = mOptions.keepDir;
    guard.allowUnverified = mOptions.allowUnverified;
    guard.journalPath = mOptions.journalPath;
    CliUpdateSafety safety(guard);

    CUpdateState state;
    CSerialLookupHost host;
    // By path, not index: a rebooting converter's link is away for a while and the indices of
    // the ports after it move.
    const QSet<QString> others = mOptions.otherPorts;
    host.SetPortFilter([&converter, others](int port) { return !others.contains(converter.ListedPort(port)); });
    CUpdateSequence sequence(converter.Engine(), converter.Serial(), state, *this, host);
    converter.SetTypeChangeHook([&] { sequence.SelectRelease(converter.UpdateAssemblies()); });
    sequence.SelectRelease(converter.UpdateAssemblies());
    safety.Prepare(converter, sequence);
    mSafety = &safety;
    mConverter = &converter;
    const int result = safety.Run(sequence, state);
    mSafety = nullptr;
    mConverter = nullptr;
    converter.SetTypeChangeHook(nullptr);

    mReport["steps"] = mSteps;
    mReport["code"] = result;
    const bool connected = converter.Engine().IsConnected();
    mReport["releaseAfter"] = connected ? converter.Identity().value("releaseCheck") : QJsonValue();
    const QString refusal = safety.Finish(result, mReport);
    mReport.remove("error");
    if (result != 0)
        mReport["error"] = !refusal.isEmpty() ? refusal
                           : mSteps.isEmpty() ? QString::number(result)
                                              : mSteps.last().toString();
    return result;
}

bool CliUpdateRun::ReconnectAfterReset(CliConverter& converter)
{
    Step(QStringLiteral("Starting the new application..."));
    converter.Engine().ResetModule();
    converter.Disconnect();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kRebootWaitMs) {
        QThread::msleep(kRebootLookMs);
        const int port = converter.PortPaths().indexOf(mTarget.path);
        if (port >= 0 && converter.Connect(port) && converter.IsConnected() &&
            converter.Engine().GetModuleType().mModuleState == CModuleType::kModuleStateRunning)
            return true;
    }
    return false;
}
