#ifndef WINDOW_UPDATE_GUARD_H
#define WINDOW_UPDATE_GUARD_H

#include <QString>

#include "logind_inhibitor.h"
#include "release_manifest_check.h"
#include "update_journal.h"
#include "update_settings_keeper.h"

class CAssembly;
class CCmdEngine;
class CUpdateSequence;

// What guards the window's update, the same pieces as the command line's: the release check and
// the settings keeper run by the update's checking and write-back stages, the journal told of
// every transition, and the machine kept awake while the update runs.
class WindowUpdateGuard
{
public:
    // The preference that lets release data without a manifest be sent.
    static constexpr const char* kAllowUnverifiedKey = "allowUnverifiedRelease";

    // Hooks the pieces into the window's sequence, once.
    void Attach(CUpdateSequence& sequence);
    // On the interface thread, just before the update starts.
    void Prepare(CCmdEngine& engine, const CAssembly* assembly, const QString& releaseBefore, bool allowUnverified);
    // The update has ended: the inhibitor goes. What the status line should say of a refusal
    // (empty when there was none) and what the Update tab should add (settings not written
    // back because the layout changed).
    void End(int result, QString* refusal, QString* note);

    // After an update that gave back the settings an earlier, broken update of the converter
    // had kept (not what the module held when this one began): which copy, for the Update tab;
    // empty otherwise.
    QString EarlierCopyNote() const { return mEarlierCopyNote; }

    // For the Update tab: what the journal says of this converter's last update when it did
    // not finish or failed; empty when it finished well or there is none.
    static QString UnfinishedNote(const QString& serial);

private:
    CReleaseManifestCheck mCheck;
    CUpdateSettingsKeeper mKeeper;
    CUpdateJournal mJournal;
    CLogindInhibitor mInhibitor;
    // The copy an earlier update of this converter kept and did not give back, offered to the
    // keeper for this one, and when that update began.
    QString mEarlierCopy;
    QString mEarlierStart;
    QString mEarlierCopyNote;
};

#endif
