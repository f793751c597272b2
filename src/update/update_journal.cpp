/*
 * Writes each update as a group of JSON lines that share an id, and puts such groups back together
 * as records. Prepare() only remembers what to say. OnTransition() then drives the writing: it
 * opens the record with the first transition out of checking, adds a line for each transition
 * after that, and closes the record at Done or Failed. EndInterrupted() closes it early instead.
 * Every line goes through Append(), and mId and mEnded decide whether a record is open. The static
 * readers need no journal object, only a path.
 */
#include "update_journal.h"

#include "update_settings_keeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QUuid>

namespace {

// One process may run updates on several threads; their lines must not interleave.
QMutex sAppendMutex;

// A journal grows by some hundred bytes an update; one far beyond that is not read whole.
const qint64 kMaxJournalBytes = 64 * 1024 * 1024;

// These words are stored in the file and compared again in ReadRecords(). If one changes, lines
// already written under the old word are no longer understood.
const char* const kEventStart = "start";
const char* const kEventStep = "step";
const char* const kEventEnd = "end";

}  // namespace

CUpdateJournal::CUpdateJournal(const QString& path)
    : mPath(path)
{}

QDateTime CUpdateJournal::Now() const
{
    return mNow.isValid() ? mNow : QDateTime::currentDateTimeUtc();
}

// The names end up in the stored lines and match those of UpdateStageName(), so a change belongs
// in both places.
QString CUpdateJournal::StageName(UpdateStage stage)
{
    switch (stage) {
    case UpdateStage::Checking:
        return QStringLiteral("checking");
    case UpdateStage::Application:
        return QStringLiteral("application");
    case UpdateStage::RebootWait:
        return QStringLiteral("reboot wait");
    case UpdateStage::Configuration:
        return QStringLiteral("configuration");
    case UpdateStage::FpgaImage:
        return QStringLiteral("FPGA image");
    case UpdateStage::LookupTable:
        return QStringLiteral("lookup table");
    case UpdateStage::SettingsWriteBack:
        return QStringLiteral("settings write-back");
    case UpdateStage::Cleanup:
        return QStringLiteral("clean-up");
    case UpdateStage::Done:
        return QStringLiteral("done");
    case UpdateStage::Failed:
        return QStringLiteral("failed");
    }
    return QString();
}

// Takes the line by value and adds the id to its own copy, so callers need not set it. Compact
// JSON contains no line breaks, which makes the one added here the end of the line.
bool CUpdateJournal::Append(QJsonObject line, QString* error)
{
    line["id"] = mId;
    QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // Held until the return, so that the look at the last byte and the write after it are one step
    // among this process's threads.
    QMutexLocker lock(&sAppendMutex);
    QDir().mkpath(QFileInfo(mPath).absolutePath());
    QFile file(mPath);
    // Reading is needed for the look at the last byte. Append mode makes the write go to the end
    // of the file wherever seek() and read() left the position.
    const bool opened = file.open(QIODevice::ReadWrite | QIODevice::Append);
    // A line cut by a power loss is ended first, or this one would be lost with it.
    if (opened && file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n")
        bytes.prepend('\n');
    // One write of a whole line to a file opened for appending: other programs' lines land
    // before or after it, never inside it.
    if (!opened || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(mPath, file.errorString());
        return false;
    }
    return true;
}

void CUpdateJournal::Prepare(const Start& start, const CUpdateSettingsKeeper* keeper)
{
    mStart = start;
    // Only the pointer is kept, and it is used when the record opens, so the keeper must live
    // until then.
    mKeeper = keeper;
    mPrepared = true;
    mId.clear();
    mEnded = false;
    mInterrupted = false;
}

bool CUpdateJournal::Begin(const Start& start, QString* error)
{
    // The id is set before the line is written. If that write fails, later step lines are still
    // tried, and ReadRecords() passes over them because no start line has their id.
    mId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    mEnded = false;
    mHasFailedStage = false;
    // mInterrupted is left as it is: a stop marked after Prepare() must still count in the end
    // line.
    mStage = UpdateStage::Checking;
    QJsonObject line{{"event", kEventStart},
                     {"serial", start.serial},
                     {"board", start.board},
                     {"model", start.model},
                     {"port", start.port},
                     {"releaseBefore", start.releaseBefore},
                     {"releaseTarget", start.releaseTarget},
                     {"keptSettings", start.keptSettings},
                     {"programVersion", start.programVersion},
                     {"startTime", Now().toString(Qt::ISODateWithMs)}};
    if (!start.keptLayout.isEmpty())
        line["keptLayout"] = start.keptLayout;
    return Append(line, error);
}

void CUpdateJournal::OnTransition(const CUpdateTransition& transition)
{
    // An id that is already set means Begin() was called directly, and no second start line is
    // written.
    if (mPrepared && mId.isEmpty() && transition.from == UpdateStage::Checking) {
        // Cleared before the code is looked at, so that a refused update does not open a record at
        // a later transition.
        mPrepared = false;
        if (transition.code != 0)
            return;
        Start start = mStart;
        if (mKeeper) {
            start.keptSettings = mKeeper->File();
            start.keptLayout = mKeeper->KeptLayout();
        }
        QString error;
        if (!Begin(start, &error))
            qWarning("The update is not recorded: %s", qPrintable(error));
    }
    // Covers a refused update, whose later transitions find no id, and transitions that arrive
    // after the end line.
    if (mId.isEmpty() || mEnded)
        return;
    mStage = transition.to;
    QJsonObject line{{"event", kEventStep},
                     {"from", StageName(transition.from)},
                     {"to", StageName(transition.to)},
                     {"elapsedMs", transition.elapsedMs}};
    if (transition.part > 0)
        line["part"] = transition.part;
    if (transition.code != 0)
        line["code"] = transition.code;
    if (!transition.reason.isEmpty())
        line["reason"] = transition.reason;
    Append(line);
    // Only the first failure is kept. If the application stage ends with a nonzero code, the move
    // to clean-up stores that stage, and the later move to Failed reports "application" rather
    // than "clean-up".
    if (transition.code != 0 && !mHasFailedStage) {
        mHasFailedStage = true;
        mFailedStage = transition.from;
    }
    if (transition.to != UpdateStage::Done && transition.to != UpdateStage::Failed)
        return;
    // The final transition writes two lines, its step line above and this one. Done gives "ok"
    // even if a stop was marked.
    QJsonObject end{{"event", kEventEnd},
                    {"result", transition.to == UpdateStage::Done ? "ok"
                               : mInterrupted                     ? "interrupted"
                                                                  : "failed"},
                    {"elapsedMs", transition.elapsedMs},
                    {"endTime", Now().toString(Qt::ISODateWithMs)}};
    if (transition.to == UpdateStage::Failed) {
        end["failedStage"] = StageName(mHasFailedStage ? mFailedStage : transition.from);
        end["code"] = transition.code;
        if (!transition.reason.isEmpty())
            end["message"] = transition.reason;
    }
    mEnded = true;
    Append(end);
}

// For a stop that comes without a final transition. It uses the stage the last transition reached,
// unless an earlier stage had already failed, and does nothing when no record is open.
void CUpdateJournal::EndInterrupted(int code, qint64 elapsedMs)
{
    const UpdateStage stage = mStage;
    if (mId.isEmpty() || mEnded)
        return;
    // Set before the write, so that a transition arriving later adds no second end.
    mEnded = true;
    Append(QJsonObject{{"event", kEventEnd},
                       {"result", "interrupted"},
                       {"failedStage", StageName(mHasFailedStage ? mFailedStage : stage)},
                       {"code", code},
                       {"elapsedMs", elapsedMs},
                       {"endTime", Now().toString(Qt::ISODateWithMs)}});
}

QList<QJsonObject> CUpdateJournal::ReadRecords(const QString& path)
{
    QFile file(path);
    QList<QJsonObject> records;
    // A journal that is absent, too large or cannot be opened gives an empty list, the same as one
    // without records.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kMaxJournalBytes || !file.open(QIODevice::ReadOnly))
        return records;
    // Maps an id to a position in the list rather than to a pointer, because the list may move its
    // records as it grows.
    QMap<QString, int> byId;
    for (const QByteArray& text : file.readAll().split('\n')) {
        // Text that cannot be parsed gives an empty object, so its id is empty and the line is
        // skipped below. That also covers the empty piece after the last line break.
        const QJsonObject line = QJsonDocument::fromJson(text).object();
        const QString id = line.value("id").toString();
        const QString event = line.value("event").toString();
        if (id.isEmpty())
            continue;
        if (event == QLatin1String(kEventStart)) {
            QJsonObject record = line;
            record.remove("event");
            record["steps"] = QJsonArray();
            record["finished"] = false;
            byId[id] = records.size();
            records << record;
            continue;
        }
        const auto found = byId.constFind(id);
        if (found == byId.constEnd())
            continue;
        QJsonObject& record = records[found.value()];
        QJsonObject rest = line;
        rest.remove("event");
        rest.remove("id");
        if (event == QLatin1String(kEventStep)) {
            // value() returns a copy of the array, so the longer one must be stored back.
            QJsonArray steps = record.value("steps").toArray();
            steps.append(rest);
            record["steps"] = steps;
        } else if (event == QLatin1String(kEventEnd)) {
            // The end line's members join those of the start line, and one with the same name
            // would replace it.
            for (auto it = rest.constBegin(); it != rest.constEnd(); ++it)
                record[it.key()] = it.value();
            record["finished"] = true;
        }
    }
    return records;
}

// Newest means the last start line in the file, whatever the time stamps say. The record may be
// unfinished, so callers should look at "finished".
QJsonObject CUpdateJournal::LastRecord(const QString& path, const QString& serial)
{
    // An empty serial number (a module without firmware, or one never given an identity) names no
    // converter: another blank unit's record, and its kept settings, must never be taken for its.
    if (serial.isEmpty())
        return QJsonObject();
    const QList<QJsonObject> records = ReadRecords(path);
    for (auto it = records.crbegin(); it != records.crend(); ++it)
        if (it->value("serial").toString() == serial)
            return *it;
    return QJsonObject();
}
