// plan: what an update would write and how long it would take, writing nothing.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>

#include <mutex>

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

// Every file of a release, as it stands on disk, in one key: converters of one model and board
// share their release, and its files are checked once for all of them until one changes (a
// watch runs for hours).
QString ReleaseKey(const CAssembly& assembly, const QString& resourcePath, bool allowUnverified)
{
    QStringList files{assembly.GetModuleTypeFilename(), assembly.GetCNCAppFilename()};
    std::vector<unsigned char> fpgaIds;
    assembly.GetFPGAIDList(fpgaIds);
    std::map<unsigned char, std::map<unsigned char, QString>> tables;
    assembly.GetListsOfLUTFilenames(tables);
    for (unsigned char fpgaId : fpgaIds) {
        files << assembly.GetFPGAFilename(fpgaId);
        for (const auto& table : tables[fpgaId])
            files << table.second;
    }
    QStringList key;
    for (const QString& file : files) {
        const QFileInfo info(resourcePath + QLatin1Char('/') + file);
        key << file << QString::number(info.size()) << QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    key << resourcePath << (allowUnverified ? QStringLiteral("unverified") : QStringLiteral("verified"));
    return key.join(QLatin1Char('\n'));
}

// The update's release check, its verdict kept for the command: hashing every file of the
// release again for each converter made a plan of a full station cost more than its slowest
// port. Watch plans units on threads of their own, hence the lock.
int CheckReleaseOnce(const CAssembly& assembly, const QString& resourcePath, bool allowUnverified, QString* refusal)
{
    static std::mutex lock;
    static QHash<QString, QPair<int, QString>> verdicts;
    const QString key = ReleaseKey(assembly, resourcePath, allowUnverified);
    // Held through the check: the converters of one model answer together, and each would
    // otherwise hash the same release while the first is still at it.
    const std::lock_guard<std::mutex> guard(lock);
    const auto known = verdicts.constFind(key);
    if (known != verdicts.constEnd()) {
        *refusal = known->second;
        return known->first;
    }
    CReleaseManifestCheck check;
    check.SetAllowUnverified(allowUnverified);
    const int result = check.CheckRelease(assembly, resourcePath, refusal);
    verdicts.insert(key, qMakePair(result, *refusal));
    return result;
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
        if (CheckReleaseOnce(*converter.SelectedAssembly(), converter.ResourcePath(),
                             context.Has("allow-unverified-release"), &refusal) != 0)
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
