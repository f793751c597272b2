// history: the updates the journal holds, oldest first, with those that did not finish marked.
#include "cli_commands.h"
#include "cli_context.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

#include "update_journal.h"
#include "update_state_dir.h"

namespace {

// Stands in both documents of this command, the list of updates and the error, so a change to
// either one concerns it.
const int kHistorySchemaVersion = 1;

// A record without a "finished" key counts as unfinished, because toBool() gives false for a
// missing value. Such a record is never shown with its "result" text.
QString Outcome(const QJsonObject& record)
{
    if (!record.value("finished").toBool())
        return QStringLiteral("DID NOT FINISH");
    return record.value("result").toString();
}

// Where an update that did not finish stood: the stage it last entered.
QString LastStage(const QJsonObject& record)
{
    if (record.value("finished").toBool())
        return record.value("failedStage").toString();
    // Each step names the stage it led to in "to", so the last step tells where the update stood.
    // With no steps recorded it had not left the first stage, "checking".
    const QJsonArray steps = record.value("steps").toArray();
    return steps.isEmpty() ? QStringLiteral("checking") : steps.last().toObject().value("to").toString();
}

// The journal keeps a release it could not read as an empty text.
QString ShownRelease(const QJsonObject& record, const char* key)
{
    // A missing key reads as an empty text too, so both cases give "unknown". Without this test
    // ShownText would show an empty release as "-".
    return record.value(QLatin1String(key)).toString().isEmpty() ? QStringLiteral("unknown") : ShownText(record, key);
}

// Builds one line per update: the fixed columns first, then suffixes for what the record holds.
// The columns are filled by a single arg() call, so a "%1" inside a converter's text is not taken
// for a placeholder.
void PrintRecord(const CliOutput& out, const QJsonObject& record)
{
    // Identity texts come from the converter: shown escaped, like every other command shows them.
    QString line =
            QStringLiteral("%1  %2 %3 (%4)  %5 -> %6  %7")
                    .arg(record.value("startTime").toString(), ShownText(record, "model"), ShownText(record, "serial"),
                         ShownText(record, "board"), ShownRelease(record, "releaseBefore"),
                         ShownRelease(record, "releaseTarget"), Outcome(record));
    // Holds for failed and unfinished updates alike, since an unfinished one without a "result"
    // also differs from "ok".
    if (record.value("result").toString() != QLatin1String("ok"))
        line += QStringLiteral(" at %1").arg(LastStage(record));
    // Tested by presence, not by value, so a recorded code of 0 is still shown.
    if (record.contains("code"))
        line += QStringLiteral(", code %1").arg(record.value("code").toInt());
    // Milliseconds become seconds with one decimal: 83250 is shown as "83.2 s" or "83.3 s",
    // depending on rounding.
    if (record.contains("elapsedMs"))
        line += QStringLiteral(", %1 s").arg(record.value("elapsedMs").toDouble() / 1000.0, 0, 'f', 1);
    if (!record.value("keptSettings").toString().isEmpty())
        line += QStringLiteral(", settings kept in %1").arg(record.value("keptSettings").toString());
    out.Line(line);
}

// Reports the message and, under --json, also prints an error document on stdout, so a script gets
// JSON on failure too. It returns the exit status it was given, so callers can return its result
// directly.
int Fail(const CliContext& context, CliExit exit, const QString& code, const QString& message)
{
    CliOutput::Error(message);
    if (context.out.Json()) {
        const QJsonObject document{
                {"command", "history"},
                {"schemaVersion", kHistorySchemaVersion},
                {"error", QJsonObject{{"code", code}, {"message", message}, {"exitStatus", int(exit)}}}};
        fputs(QJsonDocument(document).toJson(QJsonDocument::Indented).constData(), stdout);
    }
    return exit;
}

}  // namespace

int RunHistory(CliContext& context)
{
    if (!context.arguments.isEmpty())
        return Fail(context, kExitUsage, QStringLiteral("usage"),
                    QStringLiteral("history takes no port; name a converter by --serial SN"));
    const QString path = UpdateJournalPath();
    const QFileInfo info(path);
    // A journal that does not exist passes this test and is not an error; a directory or a file
    // without read permission in its place is.
    if (info.exists() && (!info.isFile() || !info.isReadable()))
        return Fail(context, kExitFailed, QStringLiteral("journal-unreadable"),
                    QStringLiteral("cannot read the journal %1").arg(path));
    const QStringList serials = context.Serials();
    QJsonArray updates;
    for (const QJsonObject& record : CUpdateJournal::ReadRecords(path)) {
        // An empty serial list means no filter. The comparison is exact and case-sensitive.
        if (!serials.isEmpty() && !serials.contains(record.value("serial").toString()))
            continue;
        updates.append(record);
        PrintRecord(context.out, record);
    }
    // Finding nothing is a failure only when serial numbers were asked for; without them an empty
    // history ends with kExitOk and an empty "updates" array.
    if (updates.isEmpty() && !serials.isEmpty())
        return Fail(context, kExitNothingFound, QStringLiteral("nothing-found"),
                    QStringLiteral("no update of %1 in %2").arg(serials.join(QStringLiteral(", ")), path));
    if (context.out.Json()) {
        const QJsonObject document{{"command", "history"},
                                   {"schemaVersion", kHistorySchemaVersion},
                                   {"journal", path},
                                   {"updates", updates}};
        fputs(QJsonDocument(document).toJson(QJsonDocument::Indented).constData(), stdout);
    }
    return kExitOk;
}
