/*
 * Prepares the helpers around a firmware update and turns its outcome into text for the user.
 * Attach links them to the sequence, then each update is bracketed by Prepare and End. Prepare
 * looks in the journal for an earlier update of the same module that did not end well and offers
 * its kept settings to the keeper; End compares what was restored with that copy. UnfinishedNote
 * needs no instance, as it reads the journal alone.
 */
#include "window_update_guard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>

#include "assembly.h"
#include "cmd_engine.h"
#include "module_type.h"
#include "update_safety_codes.h"
#include "update_sequence.h"
#include "update_state_dir.h"

// The sequence is handed pointers to this object's own members, so the guard must outlive the
// sequence's use of them.
void WindowUpdateGuard::Attach(CUpdateSequence& sequence)
{
    sequence.SetReleaseCheck(&mCheck);
    sequence.SetSettingsKeeper(&mKeeper);
    sequence.AddTransitionListener(&mJournal);
}

void WindowUpdateGuard::Prepare(CCmdEngine& engine, const CAssembly* assembly, const QString& releaseBefore,
                                bool allowUnverified)
{
    mCheck.SetAllowUnverified(allowUnverified);
    const CModuleType& module = engine.GetModuleType();
    const QString journalPath = UpdateJournalPath();
    mKeeper.SetKeepDir(UpdateStateDir(), true);
    // A module without firmware names no serial number: the journal gives it no earlier record.
    const QJsonObject last = CUpdateJournal::LastRecord(journalPath, module.mSerialNumber);
    // The guard serves one update after another, so what the previous one left is cleared before
    // the new record is judged.
    mEarlierCopy.clear();
    mEarlierStart.clear();
    mEarlierCopyNote.clear();
    // A record without a "result" reads as an empty string, so an update that broke off counts as
    // not ok, just like one that failed.
    if (!last.isEmpty() && last.value("result").toString() != QLatin1String("ok")) {
        mEarlierCopy = last.value("keptSettings").toString();
        mEarlierStart = last.value("startTime").toString();
        mKeeper.SetEarlierCopy(mEarlierCopy, last.value("keptLayout").toString());
    }
    // Without an assembly the keeper gets an empty definition name, and the journal below an empty
    // target release.
    mKeeper.SetTargetDefinition(assembly ? assembly->GetModuleTypeFilename() : QString());
    mJournal.SetPath(journalPath);
    mJournal.Prepare({module.mSerialNumber, module.mBoardAssemblyNumber,
                      CModuleType::GetModuleTypeIDName(module.mModuleTypeID), QString(), releaseBefore,
                      assembly ? assembly->GetReleaseVersion().GetVersionStr() : QString(), QString(), QString(),
                      QStringLiteral(CALVANE_VERSION_TEXT)},
                     &mKeeper);
    // Failing to keep the machine awake is only logged; the update goes on.
    QString error;
    if (!mInhibitor.Acquire(QStringLiteral("Brenlo Calvane"),
                            QCoreApplication::translate("WindowUpdateGuard", "Updating the firmware of converter %1")
                                    .arg(module.mSerialNumber),
                            &error))
        qInfo("Sleep is not inhibited during the update: %s", qPrintable(error));
}

// Both pointers must be valid: they are cleared on every call, so an old text cannot survive a
// result that sets neither.
void WindowUpdateGuard::End(int result, QString* refusal, QString* note)
{
    mInhibitor.Release();
    refusal->clear();
    note->clear();
    if (result == kUpdateReleaseRefused)
        *refusal = mCheck.LastRefusal();
    else if (result == kUpdateSettingsNotKept)
        *refusal = mKeeper.Reason();
    // Result 0 is a successful update, so this is a note beside the success and not a refusal.
    if (result == 0 && mKeeper.LayoutChanged())
        *note = QCoreApplication::translate("WindowUpdateGuard", "Settings not written back: %1").arg(mKeeper.Reason());
    mEarlierCopyNote.clear();
    // What the module held had been lost with the update that broke; the user must know which
    // settings it runs on now.
    if (result == 0 && mKeeper.Restored() && !mEarlierCopy.isEmpty() && mKeeper.File() == mEarlierCopy)
        mEarlierCopyNote = QCoreApplication::translate("WindowUpdateGuard",
                                                       "The settings kept by the update begun on %1, which did "
                                                       "not end well, are back: %2")
                                   .arg(QDateTime::fromString(mEarlierStart, Qt::ISODateWithMs)
                                                .toLocalTime()
                                                .toString(Qt::ISODate),
                                        mEarlierCopy);
}

QString WindowUpdateGuard::UnfinishedNote(const QString& serial)
{
    const QJsonObject last = CUpdateJournal::LastRecord(UpdateJournalPath(), serial);
    if (last.isEmpty() || last.value("result").toString() == QLatin1String("ok"))
        return QString();
    // The stage comes from one of three places: a finished record names its failedStage, an
    // unfinished one without steps was still "checking", and otherwise the last step's "to" is the
    // stage it had entered. Steps ending in a "to" of "X" therefore report X.
    const QJsonArray steps = last.value("steps").toArray();
    const QString stage = last.value("finished").toBool() ? last.value("failedStage").toString()
                          : steps.isEmpty()               ? QStringLiteral("checking")
                                                          : steps.last().toObject().value("to").toString();
    // A finished record is dated by its end, an unfinished one by its start, matching the "failed
    // on" and "begun on" wording below.
    const QDateTime when = QDateTime::fromString(
            last.value(last.value("finished").toBool() ? "endTime" : "startTime").toString(), Qt::ISODateWithMs);
    if (last.value("finished").toBool())
        return QCoreApplication::translate("WindowUpdateGuard",
                                           "The last update of this converter failed on %1 at step %2. Update "
                                           "repairs it.")
                .arg(when.toLocalTime().toString(Qt::ISODate), stage);
    return QCoreApplication::translate("WindowUpdateGuard",
                                       "The last update of this converter, begun on %1, did not finish: it stopped "
                                       "at step %2. Update repairs it.")
            .arg(when.toLocalTime().toString(Qt::ISODate), stage);
}
