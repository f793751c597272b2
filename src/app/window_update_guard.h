#ifndef WINDOW_UPDATE_GUARD_H
#define WINDOW_UPDATE_GUARD_H

#include <memory>

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include "logind_inhibitor.h"
#include "release_manifest_check.h"
#include "update_journal.h"
#include "update_sequence.h"
#include "update_settings_keeper.h"
#include "update_stage.h"

class CAssembly;
class CCmdEngine;

// What guards the window's update, on the interface thread: the release checked and the
// settings kept before the first write, the journal written at each step, the machine kept
// awake, and the settings given back at the end. The same pieces as the command line's.
class WindowUpdateGuard
{
public:
    // The preference that lets release data without a manifest be sent.
    static constexpr const char* kAllowUnverifiedKey = "allowUnverifiedRelease";

    // Before the first write: 0, or the refusal with its message (file and reason).
    int Begin(CCmdEngine& engine, const CAssembly* assembly, const QString& resourcePath, const QString& releaseBefore,
              bool allowUnverified, QString* message);
    void SetSteps(const QList<CUpdateSequence::Step>& steps) { mSteps = steps; }
    // Worker number position of the steps is about to run.
    void StepStarting(int position);
    // The step that ran last has ended; state as it left it.
    void StepEnded(const CUpdateState& state, const QString& lastMessage);
    // The chain is over: the settings given back when it succeeded, the journal ended, the
    // inhibitor released. A note for the Update tab when the settings did not go back.
    QString End(CCmdEngine& engine, int result, const QString& message);
    bool Active() const { return mActive; }

    // For the Update tab: what the journal says of this converter's last update when it did
    // not finish or failed; empty when it finished well or there is none.
    static QString UnfinishedNote(const QString& serial);

private:
    void Record(UpdateStage to, int code, const QString& reason);

    CReleaseManifestCheck mCheck;
    // Made at each update's start, where the state folder is looked up.
    std::unique_ptr<CUpdateSettingsKeeper> mKeeper;
    std::unique_ptr<CUpdateJournal> mJournal;
    CLogindInhibitor mInhibitor;
    QElapsedTimer mClock;
    QList<CUpdateSequence::Step> mSteps;
    UpdateStage mStage = UpdateStage::Checking;
    bool mActive = false;
    bool mStepFailed = false;
};

#endif
