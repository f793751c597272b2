#include "cli_update_run.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

#include "cli_converter.h"
#include "cli_kept_settings.h"
#include "serial_lookup_host.h"
#include "update_failure_text.h"
#include "update_sequence.h"
#include "update_state.h"

QJsonObject UpdateFailureExplanation(int code)
{
    return QJsonObject{{"code", code},
                       {"cause", CUpdateFailureText::Cause(code)},
                       {"nextStep", CUpdateFailureText::NextStep(code)}};
}

namespace {

const int kProgressSteps = 10;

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
    const QString serial = before.value("serial").toString();
    mReport = before;
    mReport["releaseBefore"] = before.value("releaseCheck");

    CliKeptSettings kept;
    if (mOptions.keepSettings)
        kept.Keep(converter, QDir(mOptions.keepDir).filePath(QStringLiteral("%1 settings.ini").arg(serial)));

    CUpdateState state;
    CSerialLookupHost host;
    // By path, not index: a rebooting converter's link is away for a while and the indices of
    // the ports after it move.
    const QSet<QString> others = mOptions.otherPorts;
    host.SetPortFilter([&converter, others](int port) { return !others.contains(converter.ListedPort(port)); });
    CUpdateSequence sequence(converter.Engine(), converter.Serial(), state, *this, host);
    converter.SetTypeChangeHook([&] { sequence.SelectRelease(converter.UpdateAssemblies()); });
    sequence.SelectRelease(converter.UpdateAssemblies());
    const int result = sequence.Run();
    converter.SetTypeChangeHook(nullptr);

    mReport["steps"] = mSteps;
    mReport["code"] = result;
    const bool connected = converter.Engine().IsConnected();
    mReport["releaseAfter"] = connected ? converter.Identity().value("releaseCheck") : QJsonValue();
    // Settings go back only onto a finished update; after a failure the kept file is there
    // to load by hand once the converter has been brought up.
    bool settingsOk = true;
    if (mOptions.keepSettings && kept.IsKept()) {
        if (result == 0 && connected)
            settingsOk = kept.Restore(converter, mReport);
        else
            mReport["settings"] = QJsonObject{{"kept", true}, {"file", kept.File()}, {"restored", false}};
    }
    mReport["seconds"] = qRound(clock.elapsed() / 100.0) / 10.0;
    mOutcome = result == 0 && settingsOk ? kExitOk : kExitFailed;
    const QJsonObject settings = mReport.value("settings").toObject();
    if (result != 0) {
        mReport["error"] = mSteps.isEmpty() ? QString::number(result) : mSteps.last().toString();
        CliOutput::Error(QStringLiteral("%1: %2").arg(mTarget.path, mReport["error"].toString()));
        mReport["explanation"] = UpdateFailureExplanation(result);
        CliOutput::Error(QStringLiteral("%1: %2").arg(mTarget.path, CUpdateFailureText::Text(result)));
    } else if (settings.contains("reason")) {
        CliOutput::Error(QStringLiteral("%1: settings not written back: %2")
                                 .arg(mTarget.path, settings.value("reason").toString()));
    }
}
