#include "cli_context.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "cli_converter.h"
#include "cli_events.h"
#include "converter_usb_ids.h"
#include "discovery.h"
#include "linux_serial_link.h"

namespace {

QString ModelKey(const QString& name)
{
    return name.toLower().remove(QLatin1Char('-')).remove(QLatin1Char(' '));
}

}  // namespace

bool ModelMatches(const QString& wanted, const QString& typeName)
{
    return ModelKey(wanted) == ModelKey(typeName);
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
    if (out.Json())
        CliOutput::Print(CliOutput::ErrorDocument(command, status));
    out.MarkFinished();
    return status;
}

QList<CliTarget> CliContext::Targets(const QStringList& ports, int* status, bool all, bool connectProbes) const
{
    const QStringList serials = Serials();
    // A model alone selects among every converter found.
    all = all || All() || (!Models().isEmpty() && ports.isEmpty() && serials.isEmpty());
    QList<CliTarget> targets;
    CliConverter probe(trace);
    const QStringList paths = probe.PortPaths();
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
    if (all && serials.isEmpty() && connectProbes) {
        for (int port = 0; port < paths.size(); ++port)
            if (std::none_of(targets.begin(), targets.end(), [&](const CliTarget& t) { return t.port == port; }))
                targets << CliTarget{port, paths[port], QString(), QString(), false, true};
    } else if (all || !serials.isEmpty()) {
        const std::vector<CPortProbe> probes = ProbePorts(probe.Serial(), false);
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

int CliContext::ForEach(const QList<CliTarget>& targets, const QString& command,
                        const std::function<CliExit(CliConverter&, QJsonObject&)>& step) const
{
    // Every converter at once, as the window's discovery probes: a silent one costs its time-out
    // once, not once for each converter after it.
    std::vector<std::unique_ptr<CliConverter>> converters(size_t(targets.size()));
    std::vector<std::atomic<int>> probeResults(size_t(targets.size()));
    std::vector<std::thread> threads;
    CTraceLog* const traceLog = trace;
    for (int i = 0; i < targets.size(); ++i) {
        const CliTarget target = targets[i];
        if (target.noAnswer)
            continue;
        CliEvents::Emit(target.path, QStringLiteral("connect"), QStringLiteral("start"), -1, QString());
        std::unique_ptr<CliConverter>* slot = &converters[size_t(i)];
        // Each converter is made on its own thread too: reading the release data is no
        // small part of a connection.
        std::atomic<int>* probed = &probeResults[size_t(i)];
        threads.emplace_back([slot, target, traceLog, probed] {
            // A port still to be probed is probed first on a bare link: a silent one then costs
            // its time-out and nothing else, not the reading of the release data besides.
            if (target.probe) {
                LinuxSerialLink link(traceLog);
                link.Serial().QuerySerialPorts();
                const CPortProbe probe = ProbePort(link.Serial(), target.port, false);
                if (!probe.converter) {
                    probed->store(probe.openError ? CCmdEngine::kResultNotConnected : CCmdEngine::kResultUnknownDevice);
                    return;
                }
            }
            *slot = std::make_unique<CliConverter>(traceLog);
            (*slot)->PortPaths();
            (*slot)->Connect(target.port, target.serial);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const QStringList models = Models();
    bool anyOfModel = models.isEmpty();
    bool anyFound = false;
    for (int i = 0; i < targets.size(); ++i) {
        const CliTarget& target = targets[i];
        CliConverter* converter = converters[size_t(i)].get();
        QJsonObject entry{{"port", target.path}};
        const bool answered = converter && converter->ConnectResult() != CCmdEngine::kResultUnknownDevice &&
                              converter->ConnectResult() != CCmdEngine::kResultNotConnected;
        // A probe that found no converter: a port that did not open (its refusal is the
        // discovery's to report), or another device, silent or speaking something else.
        if (target.probe && !converter &&
            (probeResults[size_t(i)] == CCmdEngine::kResultNotConnected || !IsConverterPort(target.path)))
            continue;
        anyFound = true;
        if (answered && !models.isEmpty() && std::none_of(models.begin(), models.end(), [&](const QString& model) {
                return ModelMatches(model, converter->TypeName());
            }))
            continue;
        anyOfModel = true;
        CliExit outcome = kExitFailed;
        QString result;
        if (!answered) {
            const QString message = QCoreApplication::translate("MainWindow", "Connection to module failed: (") +
                                    CCmdEngine::GetResultString(CCmdEngine::kResultUnknownDevice) + ")";
            const bool opened = !converter || converter->ConnectResult() == CCmdEngine::kResultUnknownDevice;
            const QString shown = opened ? message : converter->ConnectMessage();
            CliOutput::Error(QStringLiteral("%1: %2").arg(target.path, shown));
            entry["error"] =
                    CliOutput::EntryError(opened ? QStringLiteral("no-answer") : QStringLiteral("cannot-open"), shown);
            result = opened ? QStringLiteral("no-answer") : QString();
        } else if (!converter->IsConnected()) {
            CliOutput::Error(QStringLiteral("%1: %2").arg(target.path, converter->ConnectMessage()));
            entry["error"] = CliOutput::EntryError(QStringLiteral("connection-failed"), converter->ConnectMessage());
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
        out.Add(entry, outcome, result);
    }
    if (!anyFound)
        return Fail(command, kExitNothingFound, QStringLiteral("nothing-found"),
                    QStringLiteral("No Brenlo Converter Devices found"));
    if (!anyOfModel)
        return Fail(command, kExitNothingFound, QStringLiteral("no-such-model"),
                    QStringLiteral("no converter of the model %1").arg(models.join(QStringLiteral(", "))));
    return out.Finish(command);
}

int CliContext::ForNamed(const QStringList& ports, const QString& command,
                         const std::function<CliExit(CliConverter&, QJsonObject&)>& step) const
{
    int status = kExitOk;
    const QList<CliTarget> targets = Targets(ports, &status, false, true);
    if (targets.isEmpty())
        return Fail(command, CliExit(status), QString(), QString());
    return ForEach(targets, command, step);
}
