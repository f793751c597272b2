#ifndef UPDATE_MACHINE_H
#define UPDATE_MACHINE_H

#include <vector>

#include <QList>
#include <QMutex>

#include "update_clock.h"
#include "update_stage.h"

// What ended a stage, and with it what the update needs next. The sequence names the event once
// a stage's work is done; the table below says where it leads.
enum class UpdateEvent
{
    // Checking: nothing stands against writing the release; or a hook refused it.
    Checked,
    Refused,
    // The stage's work is done and the module carries the type of a full update; or it has no
    // type, and gets only its application.
    ApplicationWritten,
    ApplicationWrittenNoType,
    // The module is back after its reset, but its configuration cannot be read.
    ConfigurationUnreadable,
    // A module that had no firmware runs its first application after the reset and can say
    // what it is; the release of its type is an update of its own.
    ApplicationStarted,
    // The next part of the release to write.
    NextFpgaImage,
    NextLookupTable,
    // Every part is written and the release recorded; kept settings are to go back, or none.
    WrittenSettingsKept,
    Written,
    // The release names an FPGA, or the definitions a lookup table, that the module's
    // definitions lack (kUpdateNoFPGADefinition, kUpdateNoLUTDefinition).
    DefinitionMissing,
    // The stage failed and nothing more is written.
    StageFailed,
    // Clean-up: how the update ended.
    Succeeded,
    EndedFailed
};

// One row of the update's transition table.
struct CUpdateTransitionRow
{
    UpdateStage from;
    UpdateEvent event;
    UpdateStage to;
    const char* reason;
};

// Every transition an update can make, the one list the machine walks.
const std::vector<CUpdateTransitionRow>& UpdateTransitionTable();
// The row for a stage and an event; null when the table has none.
const CUpdateTransitionRow* FindUpdateTransition(UpdateStage from, UpdateEvent event);
// Names for the log, the journal and the tests ("reboot wait", "lookup table").
const char* UpdateStageName(UpdateStage stage);
const char* UpdateEventName(UpdateEvent event);
inline bool IsFinalStage(UpdateStage stage)
{
    return stage == UpdateStage::Done || stage == UpdateStage::Failed;
}

// The update's position in the table: the stage it is in, how each move was made and why, and
// the listeners told of every move. The stage is read from other threads (the window asks which
// stage comes next), so it is kept under a lock; moves are made by the thread that runs the
// update.
class CUpdateMachine
{
public:
    void SetClock(CUpdateClockIF* clock);
    CUpdateClockIF& Clock() const { return *mClock; }
    void AddListener(CUpdateTransitionListenerIF* listener);
    void RemoveListener(CUpdateTransitionListenerIF* listener);

    // A new update enters Checking; the record of the last one is dropped.
    void Begin();
    // Leaves the current stage on event; part is the counter of the FPGA image or lookup table
    // entered, code the result that ended the stage (0 when none), note what the row's reason
    // leaves out. False, and the stage unchanged, when the table has no such move.
    bool Fire(UpdateEvent event, int part = 0, int code = 0, const QString& note = QString());

    UpdateStage Current() const;
    int CurrentPart() const;
    bool Running() const;
    QList<CUpdateTransition> Transitions() const;

private:
    CUpdateClockIF* mClock = &CUpdateClockIF::Steady();
    QList<CUpdateTransitionListenerIF*> mListeners;
    mutable QMutex mMutex;
    UpdateStage mStage = UpdateStage::Done;
    int mPart = 0;
    qint64 mBeganMs = 0;
    QList<CUpdateTransition> mTransitions;
};

#endif
