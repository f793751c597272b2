// plan: what an update would write and how long it would take, writing nothing.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"

#include <QCoreApplication>
#include <QJsonArray>

#include "release_manifest_check.h"
#include "update_plan.h"

namespace {

QString PartName(const CUpdatePlan::Part& part)
{
    switch (part.kind) {
    case CUpdatePlan::kApplication:
        return QStringLiteral("application");
    case CUpdatePlan::kFPGA:
        return QStringLiteral("FPGA %1 image").arg(part.fpgaId);
    default:
        return QStringLiteral("FPGA %1 lookup table %2").arg(part.fpgaId).arg(part.tableId);
    }
}

QString PartKind(const CUpdatePlan::Part& part)
{
    switch (part.kind) {
    case CUpdatePlan::kApplication:
        return QStringLiteral("application");
    case CUpdatePlan::kFPGA:
        return QStringLiteral("fpga-image");
    default:
        return QStringLiteral("lookup-table");
    }
}

QJsonObject PartEntry(const CUpdatePlan::Part& part)
{
    QJsonObject entry{{"part", PartKind(part)},
                      {"installed", VersionValue(part.installed)},
                      {"new", VersionValue(part.target)},
                      {"changed", part.changed},
                      {"write", part.write},
                      {"file", part.file},
                      {"exists", part.size >= 0},
                      {"size", part.size >= 0 ? QJsonValue(part.size) : QJsonValue()},
                      {"readable", part.readable},
                      {"fits", part.fits},
                      {"lineBytes", part.lineBytes}};
    if (part.kind != CUpdatePlan::kApplication)
        entry["fpga"] = part.fpgaId;
    if (part.kind == CUpdatePlan::kLookupTable)
        entry["table"] = part.tableId;
    return entry;
}

QString ShownVersion(const CVersion& version)
{
    return version.IsNone() ? QStringLiteral("unknown") : version.GetVersionStr();
}

QString FileState(const CUpdatePlan::Part& part)
{
    if (part.size < 0)
        return QStringLiteral("MISSING");
    if (!part.readable)
        return QStringLiteral("NOT READABLE");
    if (!part.fits)
        return QStringLiteral("%1 bytes, CANNOT BE SENT").arg(part.size);
    return QStringLiteral("%1 bytes").arg(part.size);
}

}  // namespace

// Shared with update --dry-run.
CliExit PlanConverter(CliContext& context, CliConverter& converter, QJsonObject& entry)
{
    CUpdatePlan plan;
    const int result = plan.Build(converter.Engine().GetModuleType(), converter.SelectedAssembly(),
                                  converter.ResourcePath(), converter.Engine().GetProtocol().LastBlockSize());
    const CliOutput& out = context.out;
    out.Line(QStringLiteral("%1 (%2, %3): release %4 -> %5")
                     .arg(converter.PortPath(), converter.TypeName(), ShownText(entry, "serial"),
                          ShownText(entry, "releaseCheck"), ShownText(entry, "newest")));
    QJsonArray parts;
    for (const CUpdatePlan::Part& part : plan.Parts()) {
        parts.append(PartEntry(part));
        out.Line(QStringLiteral("  %1: %2 -> %3%4, %5 %6, %7")
                         .arg(PartName(part), ShownVersion(part.installed), ShownVersion(part.target),
                              part.changed ? QString() : QStringLiteral(" (same)"),
                              part.write ? QStringLiteral("written") : QStringLiteral("kept"), part.file)
                         .arg(FileState(part)));
    }
    entry["parts"] = parts;
    entry["baud"] = CUpdatePlan::kLineBaud;
    entry["blockSize"] = plan.BlockSize() > 0 ? QJsonValue(plan.BlockSize()) : QJsonValue();
    entry["lineBytes"] = plan.LineBytes();
    entry["lineSeconds"] = plan.BlockSize() > 0 ? QJsonValue(qRound(plan.LineSeconds() * 10) / 10.0) : QJsonValue();
    if (plan.BlockSize() > 0)
        out.Line(QStringLiteral("  on the line: %1 bytes at %2 baud 8O1 in blocks of %3: %4 s")
                         .arg(plan.LineBytes())
                         .arg(CUpdatePlan::kLineBaud)
                         .arg(plan.BlockSize())
                         .arg(plan.LineSeconds(), 0, 'f', 1));
    else
        out.Line(QStringLiteral("  on the line: unknown, the module has announced no block size"));

    QString refusal;
    QString code;
    if (result == CUpdatePlan::kUpdateNoRelease) {
        refusal = QCoreApplication::translate("MainWindow", "A Release Version must be selected!");
        code = QStringLiteral("no-release");
    } else if (result == CUpdatePlan::kUpdateNoFPGADefinition) {
        refusal = QStringLiteral("Update Failed: Error=%1").arg(result);
        code = QStringLiteral("no-fpga-definition");
    }
    // The update's own check, so that the plan never promises what the update refuses.
    if (refusal.isEmpty() && converter.SelectedAssembly()) {
        CReleaseManifestCheck check;
        check.SetAllowUnverified(context.Has("allow-unverified-release"));
        if (check.CheckRelease(*converter.SelectedAssembly(), converter.ResourcePath(), &refusal) != 0)
            code = QStringLiteral("release-refused");
    }
    if (refusal.isEmpty() && !plan.FilesOk()) {
        refusal = QStringLiteral("a release file is missing, unreadable or cannot be sent");
        code = QStringLiteral("release-files");
    }
    if (refusal.isEmpty())
        return kExitOk;
    CliOutput::Error(QStringLiteral("%1: %2").arg(converter.PortPath(), refusal), code);
    entry["error"] = CliOutput::EntryError(code, refusal);
    return kExitRefused;
}

int RunPlan(CliContext& context)
{
    return context.ForNamed(
            context.arguments, QStringLiteral("plan"),
            [&](CliConverter& converter, QJsonObject& entry) { return PlanConverter(context, converter, entry); });
}
