#include "cli_context.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "cli_converter.h"
#include "cli_events.h"
#include "converter_usb_ids.h"
#include "discovery.h"
#include "module_type.h"
#include "linux_serial_link.h"
#include "port_refusal.h"

namespace {

// Every port the search could not open, on stderr whatever the options, and for the document.
void ReportRefusedPorts(CliOutput& out, const std::vector<CPortProbe>& probes, const QStringList& paths)
{
    QJsonArray ports;
    for (const CPortProbe& probe : probes) {
        const QString reason = PortRefusalReason(probe.openError);
        if (reason.isEmpty())
            continue;
        const QString path = paths.value(probe.port);
        const QString shown = PortRefusalReason(probe.openError, probe.holder);
        CliOutput::Error(
                probe.openError == EACCES || probe.openError == EPERM
                        ? QStringLiteral("%1: %2 (calvane-cli doctor tells why and how to fix it)").arg(path, shown)
                        : QStringLiteral("%1: %2").arg(path, shown));
        ports.append(QJsonObject{{"port", path},
                                 {"reason", reason},
                                 {"holder", probe.holder.isEmpty() ? QJsonValue() : QJsonValue(probe.holder)}});
    }
    out.SetRefusedPorts(ports);
}

QString ModelKey(const QString& name)
{
    return name.toLower().remove(QLatin1Char('-')).remove(QLatin1Char(' '));
}

// What one target came to: its entry, or nothing to show (a port that holds no converter, a
// converter of another model than asked for), and what it printed.
struct UnitReport
{
    bool shown = false;
    bool found = false;  // a converter, or a converter's port that did not answer
    QJsonObject entry;
    CliExit outcome = kExitFailed;
    QString result;  // when more than the outcome says
    CliHeldOutput output;
};

using CliStep = std::function<CliExit(CliConverter&, QJsonObject&)>;

// A probe result of a port whose converter has none of the serial numbers asked for.
const int kNotSelected = 1;

// Every converter at once, as the window's discovery probes: a silent one costs its time-out
// once, not once for each converter after it. A target that is no converter is left null, with
// the reason in its probe result. Each then runs done(i) on its own thread, when given.
void ConnectAll(const QList<CliTarget>& targets, const QStringList& serials, CTraceLog* traceLog,
                std::vector<std::unique_ptr<CliConverter>>* converters, std::vector<std::atomic<int>>* probeResults,
                std::vector<CPortProbe>* refusals, const std::function<void(int)>& done)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < targets.size(); ++i) {
        const CliTarget target = targets[i];
        if (target.noAnswer) {
            if (done)
                done(i);
            continue;
        }
        CliEvents::Emit(target.path, QStringLiteral("connect"), QStringLiteral("start"), -1, QString());
        std::unique_ptr<CliConverter>* slot = &(*converters)[size_t(i)];
        std::atomic<int>* probed = &(*probeResults)[size_t(i)];
        CPortProbe* refusal = &(*refusals)[size_t(i)];
        // Each converter is made on its own thread too: reading the release data is no small
        // part of a connection.
        threads.emplace_back([slot, target, &serials, traceLog, probed, refusal, &done, i] {
            QString expected = target.serial;
            // A port still to be probed is probed first on a bare link: a silent one then costs
            // its time-out and nothing else, not the reading of the release data besides.
            if (target.probe) {
                LinuxSerialLink link(traceLog);
                link.Serial().QuerySerialPorts();
                const CPortProbe probe = ProbePort(link.Serial(), target.port, false);
                if (probe.openError != 0)
                    *refusal = probe;
                if (!probe.converter) {
                    probed->store(probe.openError ? CCmdEngine::kResultNotConnected : CCmdEngine::kResultUnknownDevice);
                    if (done)
                        done(i);
                    return;
                }
                if (!serials.isEmpty()) {
                    if (!probe.serialRead || !serials.contains(probe.serial)) {
                        probed->store(kNotSelected);
                        if (done)
                            done(i);
                        return;
                    }
                    // The converter that was probed, not another put on its port since.
                    expected = probe.serial;
                }
            }
            *slot = std::make_unique<CliConverter>(traceLog);
            (*slot)->PortPaths();
            (*slot)->Connect(target.port, expected);
            if (done)
                done(i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

// One target's entry, as the command's step left it; start false reports a converter that was
// reached but not acted on (--max-failures). Selecting by serial number, a probed port that
// did not answer is left out: the converters asked for are known by the serial numbers they said.
void Conclude(const CliOutput& out, const CliTarget& target, CliConverter* converter, int probeResult, bool selecting,
              const QStringList& models, bool start, int maxFailures, const CliStep& step, UnitReport* unit)
{
    // A probe that found no converter: a port that did not open (its refusal is the
    // discovery's to report), or another device, silent or speaking something else.
    if (target.probe && !converter &&
        (probeResult == CCmdEngine::kResultNotConnected || probeResult == kNotSelected || selecting ||
         !IsConverterPort(target.path)))
        return;
    unit->found = true;
    const bool answered = converter && converter->ConnectResult() != CCmdEngine::kResultUnknownDevice &&
                          converter->ConnectResult() != CCmdEngine::kResultNotConnected;
    if (answered ? !ModelsMatch(models, converter->TypeName()) : !ModelsCouldMatch(models))
        return;
    unit->shown = true;
    QJsonObject& entry = unit->entry;
    entry = QJsonObject{{"port", target.path}};
    CliExit outcome = kExitFailed;
    QString result;
    if (!answered) {
        const QString message = QCoreApplication::translate("MainWindow", "Connection to module failed: (") +
                                CCmdEngine::GetResultString(CCmdEngine::kResultUnknownDevice) + ")";
        const bool opened = !converter || converter->ConnectResult() == CCmdEngine::kResultUnknownDevice;
        QString shown = opened ? message : converter->ConnectMessage();
        // A converter that cannot say its model cannot be shown to be of another one: it stays
        // on the station unaccounted for, so it is reported, with its model unknown.
        if (!models.isEmpty())
            shown += ModelUnknownNote(models);
        CliOutput::Error(QStringLiteral("%1: %2").arg(target.path, shown));
        entry["type"] = QJsonValue();
        entry["error"] =
                CliOutput::EntryError(opened ? QStringLiteral("no-answer") : QStringLiteral("cannot-open"), shown);
        result = opened ? QStringLiteral("no-answer") : QString();
    } else if (!converter->IsConnected()) {
        CliOutput::Error(QStringLiteral("%1: %2").arg(target.path, converter->ConnectMessage()));
        entry["error"] = CliOutput::EntryError(QStringLiteral("connection-failed"), converter->ConnectMessage());
    } else if (!start) {
        entry = converter->Identity();
        const QString message =
                QStringLiteral("not started: the limit of %1 failed converters was reached (--max-failures)")
                        .arg(maxFailures);
        entry["error"] = CliOutput::EntryError(QStringLiteral("not-started"), message);
        result = QStringLiteral("not-started");
    } else {
        entry = converter->Identity();
        outcome = step(*converter, entry);
    }
    if (entry.contains("error") && outcome == kExitFailed)
        out.Line(QStringLiteral("%1  %2: %3")
                         .arg(target.path, result.isEmpty() ? OutcomeName(outcome) : result,
                              entry.value("error").toObject().value("message").toString()));
    CliEvents::Emit(target.path, QStringLiteral("connect"), QStringLiteral("end"), -1,
                    result.isEmpty() ? OutcomeName(outcome) : result);
    unit->outcome = outcome;
    unit->result = result;
}

// The ports the connections' own probes could not open, as the discovery reports them.
void ReportProbeRefusals(CliOutput& out, const QList<CliTarget>& targets, const std::vector<CPortProbe>& refusals)
{
    QStringList paths;
    for (const CliTarget& target : targets) {
        while (paths.size() <= target.port)
            paths.append(QString());
        paths[target.port] = target.path;
    }
    std::vector<CPortProbe> refused;
    for (const CPortProbe& refusal : refusals)
        if (refusal.openError != 0)
            refused.push_back(refusal);
    if (!refused.empty())
        ReportRefusedPorts(out, refused, paths);
}

}  // namespace

bool ModelMatches(const QString& wanted, const QString& typeName)
{
    return ModelKey(wanted) == ModelKey(typeName);
}

bool ModelsMatch(const QStringList& wanted, const QString& typeName)
{
    return wanted.isEmpty() || std::any_of(wanted.begin(), wanted.end(),
                                           [&](const QString& model) { return ModelMatches(model, typeName); });
}

bool ModelsCouldMatch(const QStringList& wanted)
{
    if (wanted.isEmpty())
        return true;
    for (int id = kModuleTypeUnknown; id <= kModuleTypeKov3D; ++id)
        if (ModelsMatch(wanted, CModuleType::GetModuleTypeIDName(id)))
            return true;
    return false;
}

QString ModelUnknownNote(const QStringList& models)
{
    return QStringLiteral(" - model unknown: it may be of the model asked for (%1)")
            .arg(models.join(QStringLiteral(", ")));
}

bool IsConverterPort(const QString& path)
{
    const QString portDir = qEnvironmentVariable("CALVANE_PORT_DIR");
    if (!portDir.isEmpty() && QFileInfo(path).absolutePath() == QDir(portDir).absolutePath())
        return true;
    if (path.startsWith(QLatin1String("rfc2217://")))
        return true;
    return !QStringLiteral(CALVANE_USB_VENDOR_ID).trimmed().isEmpty();
}

bool CliContext::All() const
{
    return parser.isSet(QStringLiteral("all"));
}

QStringList CliContext::Serials() const
{
    return serialNamesConverter ? parser.values(QStringLiteral("serial")) : QStringList();
}

QStringList CliContext::Models() const
{
    return parser.values(QStringLiteral("model"));
}

bool CliContext::Has(const QString& option) const
{
    return parser.isSet(option);
}

QString CliContext::Value(const QString& option) const
{
    return parser.value(option);
}

int CliContext::Fail(const QString& command, CliExit status, const QString& code, const QString& message) const
{
    if (!message.isEmpty())
        CliOutput::Error(message, code);
    out.Raise(status);
    if (out.Json()) {
        QJsonObject document = CliOutput::ErrorDocument(command, status);
        if (!out.RefusedPorts().isEmpty())
            document["refusedPorts"] = out.RefusedPorts();
        CliOutput::Print(document);
    }
    out.MarkFinished();
    return status;
}

QList<CliTarget> CliContext::Targets(const QStringList& ports, int* status, bool all, bool connectProbes) const
{
    const QStringList serials = Serials();
    // A model alone selects among every converter found.
    all = all || All() || (!Models().isEmpty() && ports.isEmpty() && serials.isEmpty());
    QList<CliTarget> targets;
    // A bare link: the port list needs no engine, and reading the release data for one would
    // hold up every converter's connection.
    LinuxSerialLink probe(trace);
    probe.Serial().QuerySerialPorts();
    const QStringList paths = probe.Device().PortPaths();
    for (const QString& name : ports) {
        // As listed (the device path), or the link or device name alone.
        int port = paths.indexOf(name);
        for (int i = 0; port < 0 && i < paths.size(); ++i)
            if (QFileInfo(paths[i]).fileName() == name)
                port = i;
        if (port < 0) {
            CliOutput::Error(QStringLiteral("%1: no such port").arg(name), QStringLiteral("no-such-port"));
            *status = kExitNothingFound;
            return {};
        }
        targets << CliTarget{port, paths[port], QString(), QString(), false, false};
    }
    // Selected by serial number, every port is probed and connected at once as well, and the
    // serial number the probe reads decides: a discovery first and the connections after it
    // would cost a read time-out and then a connection.
    if ((all || !serials.isEmpty()) && connectProbes) {
        if (!all)
            selectingSerials = serials;
        for (int port = 0; port < paths.size(); ++port)
            if (std::none_of(targets.begin(), targets.end(), [&](const CliTarget& t) { return t.port == port; }))
                targets << CliTarget{port, paths[port], QString(), QString(), false, true};
    } else if (all || !serials.isEmpty()) {
        const std::vector<CPortProbe> probes = ProbePorts(probe.Serial(), false);
        ReportRefusedPorts(out, probes, paths);
        for (const QString& serial : serials) {
            auto it = std::find_if(probes.begin(), probes.end(), [&](const CPortProbe& p) {
                return p.converter && p.serialRead && p.serial == serial;
            });
            if (it == probes.end()) {
                CliOutput::Error(QStringLiteral("no converter with the serial number %1").arg(serial),
                                 QStringLiteral("no-such-serial"));
                *status = kExitNothingFound;
                return {};
            }
            targets << CliTarget{it->port, paths.value(it->port), serial, serial, false, false};
        }
        if (all)
            for (const CPortProbe& p : probes) {
                const QString path = paths.value(p.port);
                const bool silent = !p.converter && p.openError == 0 && IsConverterPort(path);
                if ((p.converter || silent) &&
                    std::none_of(targets.begin(), targets.end(), [&](const CliTarget& t) { return t.port == p.port; }))
                    targets << CliTarget{p.port, path, QString(), p.serialRead ? p.serial : QString(), silent, false};
            }
    }
    if (targets.isEmpty()) {
        const bool named = !ports.isEmpty() || !serials.isEmpty() || all;
        CliOutput::Error(named ? QStringLiteral("No Brenlo Converter Devices found")
                               : QStringLiteral("name a converter: PORT, --serial SN, --model NAME or --all"),
                         named ? QStringLiteral("nothing-found") : QStringLiteral("usage"));
        *status = named ? kExitNothingFound : kExitUsage;
    }
    return targets;
}

int CliContext::MaxFailures() const
{
    // Only the commands that act on several converters know the option.
    return parser.optionNames().contains(QStringLiteral("max-failures"))
                   ? parser.value(QStringLiteral("max-failures")).toInt()
                   : 0;
}

int CliContext::ForEach(const QList<CliTarget>& targets, const QString& command, const CliStep& step) const
{
    std::vector<std::unique_ptr<CliConverter>> converters(size_t(targets.size()));
    std::vector<std::atomic<int>> probeResults(size_t(targets.size()));
    // The probes' refusals, each thread its own element.
    std::vector<CPortProbe> refusals(size_t(targets.size()));
    std::vector<UnitReport> units(size_t(targets.size()));
    const QStringList models = Models();
    const int maxFailures = MaxFailures();
    // Each converter's step runs on its own thread once it is connected, so that a station's
    // settings are written all at once; what it prints is held and comes out in the targets'
    // order. The steps run one after another, once every port has been probed, when a limit
    // on failures needs an order to count them in, and when serial numbers select: a command
    // over several converters runs on all of them or, when one is missing, on none.
    const QStringList serials = selectingSerials;
    const bool selecting = !serials.isEmpty();
    std::function<void(int)> concludeOnThread;
    if (maxFailures == 0 && !selecting)
        concludeOnThread = [&](int i) {
            UnitReport& unit = units[size_t(i)];
            CliOutput::HoldOnThisThread(&unit.output);
            Conclude(out, targets[i], converters[size_t(i)].get(), probeResults[size_t(i)], false, models, true, 0,
                     step, &unit);
            CliOutput::HoldOnThisThread(nullptr);
        };
    ConnectAll(targets, serials, trace, &converters, &probeResults, &refusals, concludeOnThread);
    ReportProbeRefusals(out, targets, refusals);

    for (const QString& serial : serials)
        if (std::none_of(converters.begin(), converters.end(), [&](const std::unique_ptr<CliConverter>& converter) {
                return converter && converter->Engine().GetModuleType().mSerialNumber == serial;
            }))
            return Fail(command, kExitNothingFound, QStringLiteral("no-such-serial"),
                        QStringLiteral("no converter with the serial number %1").arg(serial));
    bool anyOfModel = models.isEmpty();
    bool anyFound = false;
    int failures = 0;
    for (int i = 0; i < targets.size(); ++i) {
        UnitReport& unit = units[size_t(i)];
        if (!concludeOnThread)
            Conclude(out, targets[i], converters[size_t(i)].get(), probeResults[size_t(i)], selecting, models,
                     maxFailures == 0 || failures < maxFailures, maxFailures, step, &unit);
        CliOutput::Release(unit.output);
        anyFound = anyFound || unit.found;
        if (!unit.shown)
            continue;
        anyOfModel = true;
        failures += unit.outcome != kExitOk;
        out.Add(unit.entry, unit.outcome, unit.result);
    }
    if (!anyFound)
        return Fail(command, kExitNothingFound, QStringLiteral("nothing-found"),
                    QStringLiteral("No Brenlo Converter Devices found"));
    if (!anyOfModel)
        return Fail(command, kExitNothingFound, QStringLiteral("no-such-model"),
                    QStringLiteral("no converter of the model %1").arg(models.join(QStringLiteral(", "))));
    return out.Finish(command);
}

int CliContext::ForNamed(const QStringList& ports, const QString& command, const CliStep& step) const
{
    int status = kExitOk;
    const QList<CliTarget> targets = Targets(ports, &status, false, true);
    if (targets.isEmpty())
        return Fail(command, CliExit(status), QString(), QString());
    return ForEach(targets, command, step);
}
