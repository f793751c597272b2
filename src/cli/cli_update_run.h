#ifndef CLI_UPDATE_RUN_H
#define CLI_UPDATE_RUN_H

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QString>

#include "cli_context.h"
#include "update_observer_if.h"

class CliConverter;
class CliUpdateSafety;
class CTraceLog;

// A failed update's code with its cause and next step in the window's words, for a report:
// {"code": -41, "cause": "...", "nextStep": "..."}.
QJsonObject UpdateFailureExplanation(int code);

// One converter's update on the calling thread, with its own engine and serial link: the
// settings kept, the shared update sequence run, the settings written back, and a report of
// what happened.
class CliUpdateRun : public CUpdateObserverIF
{
public:
    struct Options
    {
        bool keepSettings = true;
        QString keepDir;  // where the kept settings files go
        bool allowUnverified = false;  // release data without a manifest may be sent
        QString journalPath;
        bool progressLines = false;  // a line per converter as a download advances
        CTraceLog* trace = nullptr;
        QSet<QString> otherPorts;  // device paths the other converters' runs hold: never probed
    };

    CliUpdateRun(const CliTarget& target, const Options& options);

    void Run();
    QJsonObject Report() const { return mReport; }
    CliExit Outcome() const { return mOutcome; }

    // CUpdateObserverIF
    void PostStatusMessage(const QString& message) override;
    void PostUpdateMessage(const QString& message, int value) override;
    void ResetProgress(int progressMode) override;
    void PostErrorMessage(const QString& message) override;
    void DownloadProgress(float fraction) override;

private:
    void Step(const QString& message);
    // One pass of the update over the connected converter, its report entries filled; the result.
    int UpdateOnce(CliConverter& converter);
    // Resets the converter and connects to it again on its port once it runs its application.
    bool ReconnectAfterReset(CliConverter& converter);

    CliTarget mTarget;
    Options mOptions;
    QJsonObject mReport;
    QJsonArray mSteps;
    CliExit mOutcome = kExitFailed;
    QString mCurrentMessage;
    int mShownTenth = 0;
    CliUpdateSafety* mSafety = nullptr;
    CliConverter* mConverter = nullptr;
};

#endif
