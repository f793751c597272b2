#ifndef UPDATE_JOURNAL_H
#define UPDATE_JOURNAL_H

#include <atomic>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "update_stage.h"

// The journal of updates, history.jsonl in the state folder: one JSON object a line, appended
// and never rewritten, so that a host killed at any moment leaves every line it had written
// whole and no other program's lines touched. One update is one record made of its lines: a
// "start" line before the first write, a "step" line at each transition, and an "end" line.
// A record without its end line is an update that did not finish.
class CUpdateJournal : public CUpdateTransitionListenerIF
{
public:
    struct Start
    {
        QString serial;
        QString board;
        QString model;
        QString port;
        QString releaseBefore;
        QString releaseTarget;
        QString keptSettings;  // the kept copy, empty when none
        QString keptLayout;
        QString programVersion;
    };

    explicit CUpdateJournal(const QString& path = QString());
    void SetPath(const QString& path) { mPath = path; }

    // What the start line of the next update will say; the line itself is appended when the
    // update leaves its checking stage for its first write, with the kept copy the keeper made
    // there (keeper may be null). An update refused in checking wrote nothing and leaves no
    // record.
    void Prepare(const Start& start, const class CUpdateSettingsKeeper* keeper);

    // Appends the start line; false with the reason when the journal cannot be written (the
    // update may go on: the journal tells of it, it does not guard it).
    bool Begin(const Start& start, QString* error = nullptr);
    // A step line; at Done or Failed the end line with the result.
    void OnTransition(const CUpdateTransition& transition) override;
    // Ends the record as interrupted (a signal) in the stage it had reached.
    void EndInterrupted(int code, qint64 elapsedMs);
    // The update is being stopped on purpose: its end line says "interrupted", not "failed".
    void MarkInterrupted() { mInterrupted = true; }
    // Whether a record is open (begun and not ended).
    bool IsOpen() const { return !mId.isEmpty() && !mEnded; }
    QString Id() const { return mId; }

    // ---- reading ----
    // Every record, oldest first: the start line's members, "steps" (the step lines) and, once
    // ended, the end line's members with "finished": true. Lines that are not whole JSON objects
    // (a line cut by a power loss) are skipped.
    static QList<QJsonObject> ReadRecords(const QString& path);
    // The newest record of the converter with this serial number; empty when there is none or
    // when the serial number is empty.
    static QJsonObject LastRecord(const QString& path, const QString& serial);
    static QString StageName(UpdateStage stage);

    // For tests: the time stamps written (else the clock's).
    void SetNow(const QDateTime& now) { mNow = now; }

private:
    bool Append(QJsonObject line, QString* error = nullptr);
    QDateTime Now() const;

    QString mPath;
    QString mId;
    bool mPrepared = false;
    std::atomic<bool> mInterrupted{false};
    Start mStart;
    const class CUpdateSettingsKeeper* mKeeper = nullptr;
    UpdateStage mStage = UpdateStage::Checking;
    bool mEnded = false;
    // The stage first left with a failure: the failing step, whatever the stages after it.
    bool mHasFailedStage = false;
    UpdateStage mFailedStage = UpdateStage::Checking;
    QDateTime mNow;
};

#endif
