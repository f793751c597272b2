#ifndef CLI_UPDATE_RUN_H
#define CLI_UPDATE_RUN_H

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include "cli_context.h"
#include "update_observer_if.h"

class CliConverter;
class CliStartGate;
class CliUpdateSafety;
class CSerialLookupHost;
class CTraceLog;

// A failed update's code with its cause and next step in the window's words, for a report:
// {"code": -41, "cause": "...", "nextStep": "..."}.
QJsonObject UpdateFailureExplanation(int code);

// One converter's update on the calling thread, with its own engine and serial link: the
// settings kept, the shared update sequence run, the settings written back, and a report of
// what happened. The report always says how the converter ended, also when it never answered
// or the update could not start.
class CliUpdateRun : public CUpdateObserverIF
{
public:
    struct Options
    {
        bool keepSettings = true;
        QString keepDir;  // where the kept settings files go
        bool allowUnverified = false;  // release data without a manifest may be sent
        QString journalPath;
        CTraceLog* trace = nullptr;
        QSet<QString> otherPorts;  // device paths the other converters' runs hold: never probed
        // Another converter of the run carries the same serial number: found again by its port.
        bool sharedSerial = false;
        QStringList models;  // --model: a converter of another model is left alone
        CliStartGate* gate = nullptr;  // where the run's converters meet before their first write
    };

    CliUpdateRun(const CliTarget& target, const Options& options);

    void Run();
    QJsonObject Report() const { return mReport; }
    CliExit Outcome() const { return mOutcome; }
    // The entry's result when it is more than the outcome says: no-answer, or empty.
    QString Result() const { return mResult; }
    // Of another model than asked for: left alone and not reported.
    bool Skipped() const { return mSkipped; }

    // CUpdateObserverIF
    void PostStatusMessage(const QString& message) override;
    void PostUpdateMessage(const QString& message, int value) override;
    void ResetProgress(int progressMode) override;
    void PostErrorMessage(const QString& message) override;
    void DownloadProgress(float fraction) override;

private:
    void Step(const QString& message);
    void NoteFailureCause(const QString& message);
    // One pass of the update over the connected converter, its report entries filled; the result.
    int UpdateOnce(CliConverter& converter, CSerialLookupHost& host, const QString& serial);
    // Resets the converter and connects to it again on its port once it runs its application.
    bool ReconnectAfterReset(CliConverter& converter);
    void Finish(int result, bool settingsOk);
    // Listed, but not reached: the converter is reported, never left out.
    void NotReached(const CliConverter& converter, qint64 elapsedMs);
    // Reached, but not started: enough converters of the run had failed (--max-failures).
    void NotStarted(qint64 elapsedMs);

    CliTarget mTarget;
    Options mOptions;
    QJsonObject mReport;
    QJsonArray mSteps;
    CliExit mOutcome = kExitFailed;
    QString mResult;
    bool mSkipped = false;
    QString mStep;  // the step running, by its machine name
    QString mCurrentMessage;
    // Why a step failed, seen when it failed: the port gone (pulled out) or still there.
    QString mFailureCause;
    int mShownPercent = 0;
    CliUpdateSafety* mSafety = nullptr;
    CliConverter* mConverter = nullptr;
    // Why the update was refused before any write (release check, settings not kept).
    QString mRefusal;
};

// Runs every target's update at once, each on a thread of its own, and adds each report to
// the output in the targets' order; false when --model left every converter out.
bool RunUpdates(CliContext& context, const QList<CliTarget>& targets, const CliUpdateRun::Options& options);

// The options of update (and watch update) from the command line; false when the folder for
// the kept settings cannot be made.
bool UpdateOptions(const CliContext& context, CliUpdateRun::Options* options);
// One converter's report, for people.
void PrintUpdateReport(const CliOutput& out, const QJsonObject& report);

#endif
