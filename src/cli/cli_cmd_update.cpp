// update: every converter named, each on a thread of its own through the shared update
// sequence, its settings kept over the update, and a report at the end.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"
#include "cli_interrupt.h"
#include "cli_update_run.h"
#include "update_state_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// The steps were shown as they happened when progress lines were.
void PrintReport(const CliOutput& out, const QJsonObject& report, bool withSteps)
{
    QString line = QStringLiteral("%1 %2: %3 -> %4, %5 s, %6")
                           .arg(report.value("port").toString(), report.value("serial").toString(),
                                report.value("releaseBefore").toString(QStringLiteral("?")),
                                report.value("releaseAfter").toString(QStringLiteral("?")))
                           .arg(report.value("seconds").toDouble())
                           .arg(report.value("result").toString());
    const QJsonObject settings = report.value("settings").toObject();
    if (settings.value("restored").toBool())
        line += QStringLiteral(", settings kept");
    else if (settings.contains("reason"))
        line += QStringLiteral(", settings not written back (%1)").arg(settings.value("reason").toString());
    out.Line(line);
    if (!withSteps)
        return;
    for (const QJsonValue& step : report.value("steps").toArray())
        out.Line(QStringLiteral("    ") + step.toString());
}

}  // namespace

int RunUpdate(CliContext& context)
{
    int status = kExitOk;
    const QList<CliTarget> targets = context.Targets(context.arguments, &status);
    if (targets.isEmpty())
        return status;
    if (context.Has("dry-run"))
        return context.ForEach(targets, QStringLiteral("update"), [&](CliConverter& converter, QJsonObject& entry) {
            return PlanConverter(context, converter, entry);
        });

    CliUpdateRun::Options options;
    options.keepSettings = !context.Has("no-keep-settings");
    const QString reportPath = context.Value("report");
    options.keepDir = context.Has("keep-dir") ? context.Value("keep-dir") : UpdateStateDir();
    options.allowUnverified = context.Has("allow-unverified-release");
    options.journalPath = UpdateJournalPath();
    options.progressLines = !context.out.Json() && ::isatty(STDOUT_FILENO);
    options.trace = context.trace;
    // A folder that cannot be made refuses each converter's update before its first write.
    cli_interrupt::Install();

    // The line is per converter: each gets its own thread, engine and serial link, and one's
    // failure never reaches another. Standard threads, joined: the join orders each run before
    // its report is read in a way a race detector sees, which a wait on a QThread is not.
    std::vector<std::unique_ptr<CliUpdateRun>> runs;
    std::vector<std::thread> threads;
    for (const CliTarget& target : targets) {
        CliUpdateRun::Options own = options;
        for (const CliTarget& other : targets)
            if (other.port != target.port)
                own.otherPorts.insert(other.path);
        runs.push_back(std::make_unique<CliUpdateRun>(target, own));
        CliUpdateRun* run = runs.back().get();
        threads.emplace_back([run] { run->Run(); });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The report is written whatever comes now; a further signal ends the program at once.
    for (const auto& run : runs) {
        context.out.Add(run->Report(), run->Outcome());
        QJsonObject shown = run->Report();
        shown["result"] = OutcomeName(run->Outcome());
        PrintReport(context.out, shown, !options.progressLines);
    }
    if (!reportPath.isEmpty()) {
        QFile report(reportPath);
        const QByteArray text = QJsonDocument(context.out.Document(QStringLiteral("update"))).toJson();
        if (!report.open(QIODevice::WriteOnly | QIODevice::Truncate) || report.write(text) != text.size()) {
            CliOutput::Error(QStringLiteral("cannot write the report %1: %2").arg(reportPath, report.errorString()));
            context.out.Raise(kExitFailed);
        }
    }
    const int finished = context.out.Finish(QStringLiteral("update"));
    return cli_interrupt::Signal() != 0 ? cli_interrupt::ExitStatus() : finished;
}
