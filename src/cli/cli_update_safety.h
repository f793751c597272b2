#ifndef CLI_UPDATE_SAFETY_H
#define CLI_UPDATE_SAFETY_H

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>

#include "logind_inhibitor.h"
#include "release_manifest_check.h"
#include "update_journal.h"
#include "update_settings_keeper.h"

class CliConverter;
class CUpdateSequence;
struct CUpdateState;

// What guards one converter's update on the command line: the release check and the settings
// keeper the update's checking and write-back stages run, the journal told of every transition,
// the machine kept awake, and a signal turned into a stop where the converter can be left.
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

    // Hooks the pieces into the sequence and gets the record and the inhibitor ready.
    void Prepare(CliConverter& converter, CUpdateSequence& sequence);
    // The update, stage by stage; a signal stops it at the next block (the protocol's abort,
    // asked from the download's progress) or before the next stage. The update's result, or
    // kUpdateInterrupted when it was stopped between stages.
    int Run(CUpdateSequence& sequence, CUpdateState& state);
    // Asked from every block's progress on the run's thread.
    void PollInterrupt(CliConverter& converter);
    // After the update: the report's "settings" and "interrupted", the record ended if the stop
    // left it open, the inhibitor released. The refusal's text when the update was refused
    // before any write, else empty.
    QString Finish(int result, QJsonObject& report);

private:
    Options mOptions;
    CReleaseManifestCheck mCheck;
    CUpdateSettingsKeeper mKeeper;
    CUpdateJournal mJournal;
    CLogindInhibitor mInhibitor;
    QElapsedTimer mClock;
    bool mInterrupted = false;
    bool mAbortAsked = false;
};

#endif
