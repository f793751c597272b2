// watch update|plan: a station that waits for converters, updates (or plans) each one plugged
// in, reports it and waits for the next, until it is interrupted.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"
#include "cli_events.h"
#include "cli_update_run.h"

#include <QJsonDocument>

#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <thread>

#include "discovery.h"
#include "linux_serial_link.h"
#include "update_clock.h"

namespace {

// How often the port list is looked at: a new udev node and a new link in the port directory
// both show there. On the update's clock, like the update's own looks for a module, so that
// the tests' twin of this program looks as much more often.
const qint64 kLookIntervalMs = 250;

std::atomic<bool> sInterrupted{false};

void Interrupt(int)
{
    sInterrupted = true;
}

// One unit plugged in: its job runs on a thread of its own; the report is read once it is done.
struct Unit
{
    CliTarget target;
    std::thread thread;
    std::atomic<bool> done{false};
    QJsonObject entry;
    CliExit outcome = kExitFailed;
    QString result;  // when more than the outcome says
    bool converter = true;  // false: the port held no converter, nothing to report
};

void PlanUnit(CliContext& context, Unit& unit)
{
    CliConverter converter(context.trace);
    converter.PortPaths();
    unit.entry = QJsonObject{{"port", unit.target.path}};
    if (!converter.Connect(unit.target.port) || !converter.IsConnected()) {
        unit.entry["error"] = CliOutput::EntryError(QStringLiteral("connection-failed"), converter.ConnectMessage());
        return;
    }
    // A unit of another model than asked for is left alone, and not a unit of this watch.
    if (!ModelsMatch(context.Models(), converter.TypeName())) {
        unit.converter = false;
        return;
    }
    unit.entry = converter.Identity();
    unit.outcome = PlanConverter(context, converter, unit.entry);
}

void RunUnit(CliContext& context, bool update, const CliUpdateRun::Options& options, Unit* unit)
{
    LinuxSerialLink link(context.trace);
    link.Serial().QuerySerialPorts();
    const CPortProbe probe = ProbePort(link.Serial(), unit->target.port, false);
    if (!probe.converter && !IsConverterPort(unit->target.path)) {
        unit->converter = false;
    } else if (!probe.converter) {
        unit->target.noAnswer = true;
        // Silent, so its model is unknown; one that no converter can be is not awaited.
        unit->converter = ModelsCouldMatch(context.Models());
    }
    if (unit->converter && update) {
        CliUpdateRun run(unit->target, options);
        run.Run();
        unit->converter = !run.Skipped();
        unit->entry = run.Report();
        unit->outcome = run.Outcome();
        unit->result = run.Result();
    } else if (unit->converter && unit->target.noAnswer) {
        QString message = QStringLiteral("the converter does not answer");
        if (!context.Models().isEmpty())
            message += ModelUnknownNote(context.Models());
        unit->entry = QJsonObject{{"port", unit->target.path},
                                  {"type", QJsonValue()},
                                  {"error", CliOutput::EntryError(QStringLiteral("no-answer"), message)}};
        unit->result = QStringLiteral("no-answer");
    } else if (unit->converter) {
        PlanUnit(context, *unit);
    }
    unit->done = true;
}

void Report(CliContext& context, const QString& mode, Unit& unit)
{
    unit.entry["result"] = unit.result.isEmpty() ? OutcomeName(unit.outcome) : unit.result;
    if (context.out.Json()) {
        QJsonObject document{{"schemaVersion", kJsonSchemaVersion},
                             {"command", QStringLiteral("watch")},
                             {"mode", mode},
                             {"converters", QJsonArray{unit.entry}},
                             {"result", OutcomeName(unit.outcome)}};
        if (unit.outcome != kExitOk) {
            QJsonObject error = unit.entry.value("error").toObject();
            error.remove("result");
            error["exitStatus"] = int(unit.outcome);
            document["error"] = error;
        }
        fputs(QJsonDocument(document).toJson(QJsonDocument::Compact).constData(), stdout);
        fputs("\n", stdout);
        fflush(stdout);
    } else if (mode == QLatin1String("update")) {
        PrintUpdateReport(context.out, unit.entry);
    } else {
        context.out.Line(QStringLiteral("%1: %2").arg(unit.target.path, unit.entry.value("result").toString()));
    }
}

void PrintSummary(CliContext& context, const QString& mode, int units, int failures, bool stopped)
{
    const QString summary =
            QStringLiteral("%1 units, %2 failed%3")
                    .arg(units)
                    .arg(failures)
                    .arg(stopped ? QStringLiteral(", stopped after %1 failures").arg(failures) : QString());
    if (context.out.Json()) {
        QJsonObject document{{"schemaVersion", kJsonSchemaVersion},
                             {"command", QStringLiteral("watch")},
                             {"mode", mode},
                             {"summary", QJsonObject{{"units", units}, {"failed", failures}}},
                             {"converters", QJsonArray()},
                             {"result", OutcomeName(context.out.Outcome())}};
        if (context.out.Outcome() != kExitOk)
            document["error"] = QJsonObject{{"code", QStringLiteral("unit-failed")},
                                            {"message", summary},
                                            {"exitStatus", int(context.out.Outcome())}};
        fputs(QJsonDocument(document).toJson(QJsonDocument::Compact).constData(), stdout);
        fputs("\n", stdout);
        fflush(stdout);
    } else {
        context.out.Line(summary);
    }
}

}  // namespace

int RunWatch(CliContext& context)
{
    const QString mode = context.arguments.value(0);
    if ((mode != QLatin1String("update") && mode != QLatin1String("plan")) || context.arguments.size() != 1)
        return context.Fail(QStringLiteral("watch"), kExitUsage, QStringLiteral("usage"),
                            QStringLiteral("watch update, or watch plan"));
    const int maxFailures = context.MaxFailures();
    CliUpdateRun::Options options;
    if (!UpdateOptions(context, &options))
        return context.Fail(QStringLiteral("watch"), kExitFailed, QStringLiteral("keep-dir"),
                            QStringLiteral("cannot make %1").arg(options.keepDir));
    std::signal(SIGINT, Interrupt);
    std::signal(SIGTERM, Interrupt);

    // A converter already plugged in when the watch begins is the first unit.
    LinuxSerialIF ports;
    QSet<QString> present;
    std::map<QString, std::unique_ptr<Unit>> running;
    int units = 0;
    int failures = 0;
    bool stopping = false;
    CliEvents::Emit(QString(), QStringLiteral("watch"), QStringLiteral("start"), -1,
                    QStringLiteral("waiting for converters"));
    while (!running.empty() || !stopping) {
        stopping = stopping || sInterrupted || (maxFailures > 0 && failures >= maxFailures);
        for (auto it = running.begin(); it != running.end();) {
            Unit& unit = *it->second;
            if (!unit.done) {
                ++it;
                continue;
            }
            unit.thread.join();
            if (unit.converter) {
                ++units;
                failures += unit.outcome != kExitOk || !unit.result.isEmpty();
                context.out.Raise(unit.result.isEmpty() ? unit.outcome : kExitFailed);
                Report(context, mode, unit);
            }
            it = running.erase(it);
        }
        ports.QuerySerialPorts();
        const QStringList paths = ports.PortPaths();
        for (int port = 0; port < paths.size() && !stopping; ++port) {
            const QString& path = paths[port];
            // A unit's own reset takes its port away and back: that is still the same unit.
            if (present.contains(path) || running.count(path))
                continue;
            auto unit = std::make_unique<Unit>();
            unit->target = CliTarget{port, path, QString(), QString(), false, true};
            Unit* raw = unit.get();
            unit->thread = std::thread([&context, update = mode == QLatin1String("update"), options, raw] {
                RunUnit(context, update, options, raw);
            });
            running[path] = std::move(unit);
        }
        // A unit pulled out after its job is gone from the list; plugged in again, it is new.
        QSet<QString> now(paths.begin(), paths.end());
        for (const auto& unit : running)
            now.insert(unit.first);
        present = now;
        CUpdateClockIF::Steady().SleepMs(kLookIntervalMs);
    }
    CliEvents::Emit(QString(), QStringLiteral("watch"), QStringLiteral("end"), -1,
                    QStringLiteral("%1 units, %2 failed").arg(units).arg(failures));
    PrintSummary(context, mode, units, failures, maxFailures > 0 && failures >= maxFailures);
    context.out.MarkFinished();
    return context.out.Outcome();
}
