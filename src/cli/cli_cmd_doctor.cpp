// doctor: why a converter's serial port may not be usable on this machine, and the fix.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_commands.h"
#include "cli_context.h"
#include "device_access_check.h"

namespace {

// The version of the --json document; a change of its meaning raises it.
const int kDoctorSchemaVersion = 1;
const char* const kCommand = "doctor";

// Turns one finding into its entry of the "checks" array. The five keys are present whatever the
// finding holds, so a script can read them without testing for them first.
QJsonObject FindingObject(const CAccessFinding& finding)
{
    QJsonObject object{{"check", finding.check},
                       {"status", CDeviceAccessCheck::StatusName(finding.status)},
                       {"finding", finding.finding}};
    // A default QJsonValue is null, so a finding that concerns no single device keeps its "device"
    // key with null instead of an empty string; "fix" below follows the same rule.
    object["device"] = finding.device.isEmpty() ? QJsonValue() : QJsonValue(finding.device);
    object["fix"] = finding.fix.isEmpty() ? QJsonValue() : QJsonValue(finding.fix);
    return object;
}

}  // namespace

CliCommand DoctorCommand()
{
    return {QStringLiteral("doctor"),
            QString(),
            QStringLiteral("Check why a converter's serial port may not be usable here (groups, udev rule and ACL, "
                           "brltty, ModemManager, another program holding the port, latency timer), each problem "
                           "with the command that fixes it. Exit 0 when nothing is wrong, 1 when something is."),
            {{QStringLiteral("root"),
              QStringLiteral("Look at the system below DIR instead of / (a copy of its /etc, /proc, /sys, /run, "
                             "/dev)."),
              QStringLiteral("DIR")}},
            RunDoctor};
}

int RunDoctor(CliContext& context)
{
    // The build's defaults come first and --root replaces only the root, so the other settings
    // stay as they are for this build.
    CDeviceAccessCheck::Settings settings = CDeviceAccessCheck::ForThisBuild();
    if (context.Has(QStringLiteral("root")))
        settings.root = context.Value(QStringLiteral("root"));
    // Tested after the override, so the root in use is checked whichever way it was set. A path
    // that exists but is a plain file is refused here too.
    if (!QFileInfo(settings.root).isDir())
        return context.Fail(kCommand, kExitUsage, QStringLiteral("bad-root"),
                            QStringLiteral("%1: no such directory").arg(settings.root));
    if (!context.arguments.isEmpty())
        return context.Fail(kCommand, kExitUsage, QStringLiteral("usage"),
                            QStringLiteral("doctor takes no ports: it looks at them all"));

    const CDeviceAccessCheck check(settings);
    const QList<CAccessFinding> findings = check.Run();
    // This one flag decides the "result" text, the "error" object, the closing line and the exit
    // status, which keeps them in agreement.
    const bool problem = CDeviceAccessCheck::AnyProblem(findings);
    if (context.out.Json()) {
        QJsonArray checks;
        for (const CAccessFinding& finding : findings)
            checks.append(FindingObject(finding));
        QJsonObject document{{"schemaVersion", kDoctorSchemaVersion},
                             {"command", kCommand},
                             {"devices", QJsonArray::fromStringList(check.Devices())},
                             {"checks", checks},
                             {"result", OutcomeName(problem ? kExitFailed : kExitOk)}};
        // The "error" key exists only when a problem was found; its exitStatus is the same value
        // the function returns below. The findings themselves stay in "checks" either way.
        if (problem)
            document["error"] = QJsonObject{{"code", "problems-found"},
                                            {"message", "a check found a problem: run the fix of each"},
                                            {"exitStatus", int(kExitFailed)}};
        CliOutput::Print(document);
        context.out.MarkFinished();
    } else {
        // For people, every finding gets a line, including those without a problem, and the fix
        // follows indented only where there is one.
        for (const CAccessFinding& finding : findings) {
            context.out.Line(
                    QStringLiteral("[%1] %2: %3")
                            .arg(CDeviceAccessCheck::StatusName(finding.status), finding.check, finding.finding));
            if (!finding.fix.isEmpty())
                context.out.Line(QStringLiteral("    fix: %1").arg(finding.fix));
        }
        context.out.Line(problem ? QStringLiteral("Problems found: run the fix of each.")
                                 : QStringLiteral("Nothing is wrong."));
    }
    return problem ? kExitFailed : kExitOk;
}
