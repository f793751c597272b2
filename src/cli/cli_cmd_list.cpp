// list and info: what is attached, and all a converter reports about itself.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"

#include <QJsonArray>

#include "cli_repair.h"
#include "update_state_dir.h"

namespace {

// What a person reads: a value the module does not report is "unknown", one it reports empty
// "-", and a text it reports is shown with its control characters escaped.
QString Text(const QJsonObject& entry, const char* key)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("unknown");
    // Going through QVariant lets numbers and booleans show as text, such as true as "true";
    // QJsonValue::toString() would give an empty text for them, which would then appear as "-".
    const QString text = value.toVariant().toString();
    return text.isEmpty() ? QStringLiteral("-") : EscapeControls(text);
}

// Prints the keys in the order listed here, not in the object's own order. A key the entry lacks
// is skipped, while one that is present but null is printed as "unknown".
void PrintDetails(const CliOutput& out, const QJsonObject& entry)
{
    for (const char* key : {"port", "name", "serial", "type", "board", "release", "releaseCheck", "newest",
                            "moduleState", "safeBoot", "application", "configValid", "connection"})
        if (entry.contains(QLatin1String(key)))
            out.Line(QStringLiteral("%1: %2").arg(QLatin1String(key), Text(entry, key)));
    // A missing "fpgas" or "tables" gives an empty array, so these loops then print nothing.
    for (const QJsonValue& fpga : entry.value("fpgas").toArray()) {
        const QJsonObject f = fpga.toObject();
        out.Line(QStringLiteral("fpga %1 (%2): %3").arg(Text(f, "id"), Text(f, "name"), Text(f, "revision")));
        for (const QJsonValue& table : f.value("tables").toArray()) {
            const QJsonObject t = table.toObject();
            out.Line(QStringLiteral("  lookup table %1 (%2): %3")
                             .arg(Text(t, "id"), Text(t, "name"), Text(t, "revision")));
        }
    }
    // The blank line separates one converter from the next when several are shown.
    out.Line(QString());
}

}  // namespace

// Gives the other commands, such as history and plan, the same wording and escaping as the
// file-local Text().
QString ShownText(const QJsonObject& entry, const char* key)
{
    return Text(entry, key);
}

int RunList(CliContext& context)
{
    int status = kExitOk;
    // Targets() reports through status why the list came back empty, and that becomes the exit
    // status of the command.
    const QList<CliTarget> targets = context.Targets(QStringList(), &status, true, true);
    if (targets.isEmpty())
        return context.Fail(QStringLiteral("list"), CliExit(status), QString(), QString());
    // Read once before the converters are visited, so all of them are judged against the same
    // state of the journal.
    const CliLastUpdates lastUpdates = CliReadLastUpdates(UpdateJournalPath());
    return context.ForEach(targets, QStringLiteral("list"), [&](CliConverter& converter, QJsonObject& entry) {
        // A converter an interrupted update left broken is marked; one update repairs it.
        const QString repair = CliRepairReason(converter, lastUpdates);
        // The "repair" key is present only for a converter that needs it, so its presence alone is
        // the mark.
        if (!repair.isEmpty())
            entry["repair"] = repair;
        context.out.Line(QStringLiteral("%1  %2  %3  %4  release %5 (check: %6), newest %7%8")
                                 .arg(Text(entry, "port"), Text(entry, "name"), Text(entry, "serial"),
                                      Text(entry, "type"), Text(entry, "release"), Text(entry, "releaseCheck"),
                                      Text(entry, "newest"),
                                      repair.isEmpty() ? QString()
                                                       : QStringLiteral("  NEEDS REPAIR (%1): update it").arg(repair)));
        // Needing repair does not make list fail; the mark is in the line and the entry, not in
        // the exit status.
        return kExitOk;
    });
}

int RunInfo(CliContext& context)
{
    return context.ForNamed(context.arguments, QStringLiteral("info"),
                            [&](CliConverter& converter, QJsonObject& entry) {
                                // The assignment replaces the whole entry, so anything to be added
                                // must come after it. Printing follows it because PrintDetails
                                // reads from the entry.
                                entry = converter.Details();
                                PrintDetails(context.out, entry);
                                return kExitOk;
                            });
}
