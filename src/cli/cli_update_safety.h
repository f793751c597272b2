#ifndef CLI_UPDATE_SAFETY_H
#define CLI_UPDATE_SAFETY_H

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>

#include "logind_inhibitor.h"
#include "release_manifest_check.h"
#include "update_journal.h"
#include "update_settings_keeper.h"
#include "update_stage.h"

class CliConverter;
class CUpdateSequence;
struct CUpdateState;

// What guards one converter's update on the command line: the release checked and the settings
// kept before the first write (either refuses the update), the journal written as it runs, the
// machine kept awake, a signal turned into a stop where the converter can be left, and the
// settings given back at the end.
class CliUpdateSafety
{
public:
    struct Options
    {
        bool keepSettings = true;
        QString keepDir;
        bool allowUnverified = false;
        QString journalPath;
    };

    explicit CliUpdateSafety(const Options& options);

    // Before anything is written: 0, or the refusal's code with its message.
    int Prepare(CliConverter& converter, QString* message);
    // The sequence's steps, each recorded; a signal stops the run at the next block (the
    // protocol's abort, asked from the progress of the download) or at the end of the step.
    int RunSteps(CUpdateSequence& sequence, CUpdateState& state);
    // Asked from every block's progress on the run's thread.
    void PollInterrupt(CliConverter& converter);
    // After the sequence: the settings given back (on success), the journal ended, the
    // inhibitor released. Fills the report's "settings", "journal" and "interrupted". Returns
    // the final result: the sequence's, or the settings' refusal.
    int Finish(CliConverter& converter, int result, QJsonObject& report);

private:
    void Record(UpdateStage to, int part, int code, const QString& reason);

    Options mOptions;
    CReleaseManifestCheck mCheck;
    CUpdateSettingsKeeper mKeeper;
    CUpdateJournal mJournal;
    CLogindInhibitor mInhibitor;
    QElapsedTimer mClock;
    UpdateStage mStage = UpdateStage::Checking;
    bool mInterrupted = false;
    bool mAbortAsked = false;
    QString mFailure;
};

#endif
