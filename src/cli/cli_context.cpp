#include "cli_context.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <cerrno>

#include <algorithm>

#include "cli_converter.h"
#include "discovery.h"
#include "port_refusal.h"

namespace {

// Every port the search could not open, on stderr whatever the options, and for the document.
void ReportRefusedPorts(CliOutput& out, const std::vector<CPortProbe>& refused, const QStringList& paths)
{
    QJsonArray ports;
    for (const CPortProbe& probe : refused) {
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

}  // namespace

bool CliContext::All() const
{
    return parser.isSet(QStringLiteral("all"));
}

QStringList CliContext::Serials() const
{
    return serialNamesConverter ? parser.values(QStringLiteral("serial")) : QStringList();
}

bool CliContext::Has(const QString& option) const
{
    return parser.isSet(option);
}

QString CliContext::Value(const QString& option) const
{
    return parser.value(option);
}

QList<CliTarget> CliContext::Targets(const QStringList& ports, int* status, bool all) const
{
    all = all || All();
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
            CliOutput::Error(QStringLiteral("%1: no such port").arg(name));
            *status = kExitNothingFound;
            return {};
        }
        targets << CliTarget{port, paths[port], QString()};
    }
    const QStringList serials = Serials();
    if (all || !serials.isEmpty()) {
        std::vector<CPortProbe> refused;
        const QList<CDiscoveredModule> found = DiscoverConverters(probe.Engine(), probe.Serial(), nullptr, &refused);
        ReportRefusedPorts(out, refused, paths);
        for (const QString& serial : serials) {
            auto it = std::find_if(found.begin(), found.end(),
                                   [&](const CDiscoveredModule& m) { return m.serialRead && m.serial == serial; });
            if (it == found.end()) {
                CliOutput::Error(QStringLiteral("no converter with the serial number %1").arg(serial));
                *status = kExitNothingFound;
                return {};
            }
            targets << CliTarget{it->port, paths.value(it->port), serial};
        }
        if (all)
            for (const CDiscoveredModule& m : found)
                if (std::none_of(targets.begin(), targets.end(), [&](const CliTarget& t) { return t.port == m.port; }))
                    targets << CliTarget{m.port, paths.value(m.port), QString()};
    }
    if (targets.isEmpty()) {
        CliOutput::Error(ports.isEmpty() && serials.isEmpty() && !all
                                 ? QStringLiteral("name a converter: PORT, --serial SN or --all")
                                 : QStringLiteral("No Brenlo Converter Devices found"));
        *status = ports.isEmpty() && serials.isEmpty() && !all ? kExitUsage : kExitNothingFound;
    }
    return targets;
}

int CliContext::ForEach(const QList<CliTarget>& targets, const QString& command,
                        const std::function<CliExit(CliConverter&, QJsonObject&)>& step) const
{
    for (const CliTarget& target : targets) {
        CliConverter converter(trace);
        converter.PortPaths();
        QJsonObject entry{{"port", target.path}};
        CliExit outcome = kExitFailed;
        if (!converter.Connect(target.port, target.serial) || !converter.IsConnected()) {
            CliOutput::Error(QStringLiteral("%1: %2").arg(target.path, converter.ConnectMessage()));
            entry["error"] = converter.ConnectMessage();
        } else {
            entry = converter.Identity();
            outcome = step(converter, entry);
        }
        out.Add(entry, outcome);
    }
    return out.Finish(command);
}

int CliContext::ForNamed(const QStringList& ports, const QString& command,
                         const std::function<CliExit(CliConverter&, QJsonObject&)>& step) const
{
    int status = kExitOk;
    const QList<CliTarget> targets = Targets(ports, &status);
    if (targets.isEmpty())
        return status;
    return ForEach(targets, command, step);
}
