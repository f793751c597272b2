/*
 * Holds the allowed moves of an update as one table and walks it. Begin() puts the machine in
 * Checking and starts its time. Each Fire() looks up the row for the current stage and the event,
 * records the transition, moves on and then tells the listeners. Done and Failed are reached only
 * from Cleanup and have no rows of their own, so the machine stays there until the next Begin().
 * The mutex guards stage, part and history, which other threads may read while an update runs.
 */
#include "update_machine.h"

#include <QMutexLocker>

namespace {

using S = UpdateStage;
using E = UpdateEvent;

// Every move an update makes: from a stage, on the event that ended it, to the next stage, and
// why. A failed FPGA image is not an end: its tables and the later FPGAs are still written (the
// failure rides on the transition's code), and the update fails at its clean-up.
const std::vector<CUpdateTransitionRow> kTable{
        {S::Checking, E::Checked, S::Application, "nothing stands against the release; its application is first"},
        {S::Checking, E::Refused, S::Cleanup, "refused before any write"},
        {S::Application, E::ApplicationWritten, S::RebootWait, "the new application starts only after a reset"},
        {S::Application, E::ApplicationWrittenNoType, S::Cleanup, "a module without type gets only its application"},
        {S::Application, E::StageFailed, S::Cleanup, "the application download failed"},
        {S::RebootWait, E::ConfigurationUnreadable, S::Configuration,
         "the module is back but its configuration cannot be read; its type and header are written"},
        {S::RebootWait, E::ApplicationStarted, S::Cleanup,
         "the module had no firmware and now runs the application it was given; the release of its type follows"},
        {S::RebootWait, E::NextFpgaImage, S::FpgaImage, "the module is back; an FPGA image of the release is next"},
        {S::RebootWait, E::NextLookupTable, S::LookupTable,
         "the module is back; a lookup table of the release is next"},
        {S::RebootWait, E::WrittenSettingsKept, S::SettingsWriteBack,
         "the module is back; the release is written and recorded; the kept settings go back"},
        {S::RebootWait, E::Written, S::Cleanup, "the module is back; the release is written and recorded"},
        {S::RebootWait, E::DefinitionMissing, S::Cleanup,
         "the module is back; the release names a part the module's definitions lack"},
        {S::RebootWait, E::StageFailed, S::Cleanup, "the module was not reset, or did not come back in time"},
        {S::Configuration, E::NextFpgaImage, S::FpgaImage,
         "type and configuration header written; an FPGA image of the release is next"},
        {S::Configuration, E::NextLookupTable, S::LookupTable,
         "type and configuration header written; a lookup table of the release is next"},
        {S::Configuration, E::WrittenSettingsKept, S::SettingsWriteBack,
         "type and configuration header written; the release is written and recorded; the kept settings go back"},
        {S::Configuration, E::Written, S::Cleanup,
         "type and configuration header written; the release is written and recorded"},
        {S::Configuration, E::DefinitionMissing, S::Cleanup,
         "type and configuration header written; the release names a part the module's definitions lack"},
        {S::Configuration, E::StageFailed, S::Cleanup, "the type and configuration header were not written"},
        {S::FpgaImage, E::NextFpgaImage, S::FpgaImage, "FPGA image ended; an FPGA image of the release is next"},
        {S::FpgaImage, E::NextLookupTable, S::LookupTable, "FPGA image ended; a lookup table of the release is next"},
        {S::FpgaImage, E::WrittenSettingsKept, S::SettingsWriteBack,
         "FPGA image ended; the release is written and recorded; the kept settings go back"},
        {S::FpgaImage, E::Written, S::Cleanup, "FPGA image ended; the release is written and recorded"},
        {S::FpgaImage, E::DefinitionMissing, S::Cleanup,
         "FPGA image ended; the release names a part the module's definitions lack"},
        {S::FpgaImage, E::StageFailed, S::Cleanup,
         "an FPGA image failed and nothing is left to write, or the release was not recorded"},
        {S::LookupTable, E::NextFpgaImage, S::FpgaImage, "lookup table written; an FPGA image of the release is next"},
        {S::LookupTable, E::NextLookupTable, S::LookupTable,
         "lookup table written; a lookup table of the release is next"},
        {S::LookupTable, E::WrittenSettingsKept, S::SettingsWriteBack,
         "lookup table written; the release is written and recorded; the kept settings go back"},
        {S::LookupTable, E::Written, S::Cleanup, "lookup table written; the release is written and recorded"},
        {S::LookupTable, E::DefinitionMissing, S::Cleanup,
         "lookup table written; the release names a part the module's definitions lack"},
        {S::LookupTable, E::StageFailed, S::Cleanup,
         "the lookup table download failed, or the release was not recorded"},
        {S::SettingsWriteBack, E::Written, S::Cleanup, "the kept settings are back on the module"},
        {S::SettingsWriteBack, E::StageFailed, S::Cleanup, "the kept settings could not be given back"},
        {S::Cleanup, E::Succeeded, S::Done, "the update succeeded"},
        {S::Cleanup, E::EndedFailed, S::Failed, "the update failed"},
};

}  // namespace

// Gives out the table itself, not a copy, so that the moves can be listed without firing any.
const std::vector<CUpdateTransitionRow>& UpdateTransitionTable()
{
    return kTable;
}

// Searches for the row with both this stage and this event. The table has each such pair once, so
// the order of its rows does not matter; a second row for a pair would never be reached. The
// pointer leads into the table and must not be freed.
const CUpdateTransitionRow* FindUpdateTransition(UpdateStage from, UpdateEvent event)
{
    for (const CUpdateTransitionRow& row : kTable)
        if (row.from == from && row.event == event)
            return &row;
    // Null means the event is not allowed in this stage, for example Checked while in Cleanup.
    return nullptr;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a stage is added. CUpdateJournal::StageName() holds the same words for the stored lines.
const char* UpdateStageName(UpdateStage stage)
{
    switch (stage) {
    case S::Checking:
        return "checking";
    case S::Application:
        return "application";
    case S::RebootWait:
        return "reboot wait";
    case S::Configuration:
        return "configuration";
    case S::FpgaImage:
        return "FPGA image";
    case S::LookupTable:
        return "lookup table";
    case S::SettingsWriteBack:
        return "settings write-back";
    case S::Cleanup:
        return "clean-up";
    case S::Done:
        return "done";
    case S::Failed:
        return "failed";
    }
    // Reached only by a value that is none of the enumerators; the caller gets an empty text, not
    // null.
    return "";
}

// As with the stages, a new event needs its case here as well as its rows in the table.
const char* UpdateEventName(UpdateEvent event)
{
    switch (event) {
    case E::Checked:
        return "checked";
    case E::Refused:
        return "refused";
    case E::ApplicationWritten:
        return "application written";
    case E::ApplicationWrittenNoType:
        return "application written, no type";
    case E::ConfigurationUnreadable:
        return "configuration unreadable";
    case E::ApplicationStarted:
        return "application started";
    case E::NextFpgaImage:
        return "next FPGA image";
    case E::NextLookupTable:
        return "next lookup table";
    case E::WrittenSettingsKept:
        return "written, settings kept";
    case E::Written:
        return "written";
    case E::DefinitionMissing:
        return "definition missing";
    case E::StageFailed:
        return "stage failed";
    case E::Succeeded:
        return "succeeded";
    case E::EndedFailed:
        return "ended failed";
    }
    return "";
}

// Null brings back the steady clock, so mClock can be used without a test. Choose the clock before
// Begin(): elapsed times are differences from the reading taken there, and readings of two clocks
// cannot be compared.
void CUpdateMachine::SetClock(CUpdateClockIF* clock)
{
    mClock = clock ? clock : &CUpdateClockIF::Steady();
}

// Null and a listener already in the list are ignored, so adding one twice does not make it hear
// each transition twice. The list stores plain pointers; a listener has to be removed before it is
// destroyed.
void CUpdateMachine::AddListener(CUpdateTransitionListenerIF* listener)
{
    if (listener && !mListeners.contains(listener))
        mListeners.append(listener);
}

// Removing one that was never added changes nothing. The mutex does not cover the list, so it must
// not change while Fire() is going through it, not even from within OnTransition().
void CUpdateMachine::RemoveListener(CUpdateTransitionListenerIF* listener)
{
    mListeners.removeAll(listener);
}

// Starts a new run and drops the history of the last one. Listeners are not told, since entering
// Checking is not a transition; the first they hear is the move out of it.
void CUpdateMachine::Begin()
{
    QMutexLocker lock(&mMutex);
    mStage = UpdateStage::Checking;
    mPart = 0;
    // The zero point for elapsedMs in every transition of this run.
    mBeganMs = mClock->NowMs();
    mTransitions.clear();
}

// Applies one event. On success the new stage is already in place when the listeners are called,
// in the order they were added and on the calling thread, so a slow listener holds up the update.
bool CUpdateMachine::Fire(UpdateEvent event, int part, int code, const QString& note)
{
    // Lives outside the locked block, so the listeners receive this copy and do not read the
    // shared history.
    CUpdateTransition transition;
    {
        QMutexLocker lock(&mMutex);
        const CUpdateTransitionRow* row = FindUpdateTransition(mStage, event);
        // A refused event leaves stage, part and history untouched and calls no listener.
        if (!row)
            return false;
        // Must be read before mStage is overwritten below, or from and to would be the same.
        transition.from = mStage;
        transition.to = row->to;
        transition.part = part;
        transition.code = code;
        transition.reason = QString::fromLatin1(row->reason);
        // The note follows the table's reason in brackets: with the note "port closed" a failed
        // download reads "the application download failed (port closed)".
        if (!note.isEmpty())
            transition.reason += QStringLiteral(" (%1)").arg(note);
        // Counts from Begin(), not from the previous transition: with a start at 1000 and a clock
        // now at 4500 it is 3500. A stage's own duration is the difference between two
        // transitions.
        transition.elapsedMs = mClock->NowMs() - mBeganMs;
        mStage = row->to;
        // Replaced at every move, so a part number does not outlast its stage. Two FPGA images in
        // a row stay in the same stage and differ only in this number.
        mPart = part;
        mTransitions.append(transition);
    }
    // Outside the lock: a listener may ask the machine where it stands.
    for (CUpdateTransitionListenerIF* listener : mListeners)
        listener->OnTransition(transition);
    return true;
}

// Takes the lock because the stage may be changing on the thread that runs the update. The answer
// may be out of date as soon as it is returned.
UpdateStage CUpdateMachine::Current() const
{
    QMutexLocker lock(&mMutex);
    return mStage;
}

// Locked separately from Current(), so a stage and a part read one after the other may belong to
// two different moves.
int CUpdateMachine::CurrentPart() const
{
    QMutexLocker lock(&mMutex);
    return mPart;
}

// Derived from the stage at each call instead of a flag of its own, so the two cannot disagree.
bool CUpdateMachine::Running() const
{
    return !IsFinalStage(Current());
}

// Returns the list by value, so the caller can go through it without the lock while Fire() appends
// or Begin() clears.
QList<CUpdateTransition> CUpdateMachine::Transitions() const
{
    QMutexLocker lock(&mMutex);
    return mTransitions;
}
