// update: every converter named, each on a thread of its own through the shared update
// sequence, its settings kept over the update, and a report at the end.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"
#include "cli_interrupt.h"
#include "cli_start_gate.h"
#include "cli_update_run.h"
#include "update_state_dir.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <memory>
#include <thread>

void PrintUpdateReport(const CliOutput& out, const QJsonObject& report)
{
    QString line = QStringLiteral("%1 %2: %3 -> %4, %5 s, %6")
                           .arg(report.value("port").toString(), ShownText(report, "serial"),
                                ShownText(report, "releaseBefore"), ShownText(report, "releaseAfter"))
                           .arg(report.value("seconds").toDouble())
                           .arg(report.value("result").toString());
    const QJsonObject error = report.value("error").toObject();
    if (!error.isEmpty())
        line += QStringLiteral(" (%1: %2)")
                        .arg(error.value("code").toString(), EscapeControls(error.value("message").toString()));
    const QJsonObject settings = report.value("settings").toObject();
    if (settings.value("restored").toBool())
        line += QStringLiteral(", settings kept");
    else if (settings.contains("reason"))
        line += QStringLiteral(", settings not written back (%1)").arg(settings.value("reason").toString());
    out.Line(line);
    if (report.contains("note"))
        out.Line(QStringLiteral("    ") + report.value("note").toString());
    for (const QJsonValue& step : report.value("steps").toArray())
        out.Detail(QStringLiteral("    ") + EscapeControls(step.toString()));
}

namespace {

// A serial number two converters of the run share cannot tell them apart after their resets.
QSet<QString> SharedSerials(const QList<CliTarget>& targets)
{
    QSet<QString> seen, shared;
    for (const CliTarget& target : targets) {
        if (target.foundSerial.isEmpty())
            continue;
        if (seen.contains(target.foundSerial))
            shared.insert(target.foundSerial);
        seen.insert(target.foundSerial);
    }
    return shared;
}

}  // namespace

// Runs every target's update at once and adds each report to the output, in the targets' order;
// false when --model left every converter out.
bool RunUpdates(CliContext& context, const QList<CliTarget>& targets, const CliUpdateRun::Options& options)
{
    const QSet<QString> shared = SharedSerials(targets);
    CliStartGate gate(targets.size(), context.MaxFailures());
    // The line is per converter: each gets its own thread, engine and serial link, and one's
    // failure or silence never reaches another. Standard threads, joined: the join orders each
    // run before its report is read in a way a race detector sees, which a wait on a QThread
    // is not.
    std::vector<std::unique_ptr<CliUpdateRun>> runs;
    std::vector<std::thread> threads;
    for (const CliTarget& target : targets) {
        CliUpdateRun::Options own = options;
        own.sharedSerial = shared.contains(target.foundSerial);
        own.gate = &gate;
        for (const CliTarget& other : targets)
            if (other.port != target.port)
                own.otherPorts.insert(other.path);
        runs.push_back(std::make_unique<CliUpdateRun>(target, own));
        CliUpdateRun* run = runs.back().get();
        threads.emplace_back([run] { run->Run(); });
    }
    for (std::thread& thread : threads)
        thread.join();
    bool any = false;
    for (const auto& run : runs) {
        if (run->Skipped())
            continue;
        any = true;
        QJsonObject report = run->Report();
        context.out.Add(report, run->Outcome(), run->Result());
        report["result"] = run->Result().isEmpty() ? OutcomeName(run->Outcome()) : run->Result();
        PrintUpdateReport(context.out, report);
    }
    return any;
}

bool UpdateOptions(const CliContext& context, CliUpdateRun::Options* options)
{
    options->keepSettings = !context.Has("no-keep-settings");
    // The kept settings go to the state folder, unless told otherwise.
    options->keepDir = context.Has("keep-dir") ? context.Value("keep-dir") : UpdateStateDir();
    options->allowUnverified = context.Has("allow-unverified-release");
    options->journalPath = UpdateJournalPath();
    options->trace = context.trace;
    options->models = context.Models();
    // A folder that cannot be made refuses each converter's update before its first write
    // (the keeper's refusal), rather than the whole command.
    return true;
}

int RunUpdate(CliContext& context)
{
    const QString command = QStringLiteral("update");
    int status = kExitOk;
    const QList<CliTarget> targets = context.Targets(context.arguments, &status);
    if (targets.isEmpty())
        return context.Fail(command, CliExit(status), QString(), QString());
    if (context.Has("dry-run"))
        return context.ForEach(targets, command, [&](CliConverter& converter, QJsonObject& entry) {
            return PlanConverter(context, converter, entry);
        });

    CliUpdateRun::Options options;
    if (!UpdateOptions(context, &options))
        return context.Fail(command, kExitFailed, QStringLiteral("keep-dir"),
                            QStringLiteral("cannot make %1").arg(options.keepDir));
    const QString reportPath = context.Value("report");

    cli_interrupt::Install();
    if (!RunUpdates(context, targets, options))
        return context.Fail(
                command, kExitNothingFound, QStringLiteral("no-such-model"),
                QStringLiteral("no converter of the model %1").arg(context.Models().join(QStringLiteral(", "))));
    // The report is written whatever comes now; a further signal ends the program at once.
    if (!reportPath.isEmpty()) {
        QFile report(reportPath);
        const QByteArray text = QJsonDocument(context.out.Document(command)).toJson();
        if (!report.open(QIODevice::WriteOnly | QIODevice::Truncate) || report.write(text) != text.size()) {
            CliOutput::Error(QStringLiteral("cannot write the report %1: %2").arg(reportPath, report.errorString()),
                             QStringLiteral("report-error"));
            context.out.Raise(kExitFailed);
        }
    }
    const int finished = context.out.Finish(command);
    if (cli_interrupt::Signal() == 0)
        return finished;
    // A signal in the last step lets it run to its end; the status still says the program was
    // interrupted, so the operator reads here that the converters are nonetheless on release.
    if (finished == kExitOk)
        fputs(qPrintable(QStringLiteral("calvane-cli: %1 came in the last step, which ran to its end: every "
                                        "update finished\n")
                                 .arg(QString::fromLatin1(cli_interrupt::SignalName()))),
              stderr);
    return cli_interrupt::ExitStatus();
}
