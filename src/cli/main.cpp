// calvane-cli: the converters from a terminal or a script, on the same core as the window.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app_if.h"
#include "cli_commands.h"
#include "cli_context.h"
#include "linux_serial_link.h"
#include "run_mode.h"
#include "trace_log.h"

namespace {

bool sVerbose = false;

// The platform layer's diagnostics (a terminal that has no modem lines, say) would bury the
// command's own errors; they are shown only when asked for.
void MessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if ((type == QtDebugMsg || type == QtWarningMsg || type == QtInfoMsg) && !sVerbose)
        return;
    fputs(qPrintable(message + QLatin1Char('\n')), stderr);
}

const char* const kCommonHelp =
        "Converters are named by port (as listed: the device path or the link name), by --serial SN or by --all.\n"
        "Exit status: 0 every converter named did what was asked, 1 failed, 2 usage, 3 nothing found, 4 refused.\n"
        "CALVANE_PORT_DIR, CALVANE_SYSTEM_PORTS and CALVANE_RESOURCE_DIR work as for the window;\n"
        "CALVANE_TRACE=FILE (or --trace FILE) records every frame on the wire.";

QString GeneralHelp(const QList<CliCommand>& commands)
{
    QString text = QStringLiteral("Usage: calvane-cli COMMAND [options]\n\nCommands:\n");
    for (const CliCommand& command : commands)
        text += QStringLiteral("  %1 %2\n      %3\n").arg(command.name, command.syntax, command.summary);
    return text +
           QStringLiteral("\n'calvane-cli COMMAND --help' shows a command's options; "
                          "'calvane-cli --version' the version.\n") +
           QLatin1String(kCommonHelp) + QLatin1Char('\n');
}

void AddCommonOptions(QCommandLineParser& parser)
{
    parser.addHelpOption();
    parser.addOptions({
            {QStringLiteral("json"), QStringLiteral("Print one machine-readable document on stdout.")},
            {QStringLiteral("serial"), QStringLiteral("The converter with this serial number (repeatable)."),
             QStringLiteral("SN")},
            {QStringLiteral("all"), QStringLiteral("Every converter found.")},
            {QStringLiteral("mode"), QStringLiteral("Run mode: user (default), manufacturing or developer."),
             QStringLiteral("MODE"), QStringLiteral("user")},
            {QStringLiteral("trace"), QStringLiteral("Record every frame on the wire in FILE."),
             QStringLiteral("FILE")},
            {QStringLiteral("verbose"), QStringLiteral("Show the serial link's diagnostics on stderr.")},
    });
}

bool SetRunMode(const QString& mode)
{
    if (mode == QLatin1String("user"))
        sUserRunMode = kRunModeUser;
    else if (mode == QLatin1String("manufacturing"))
        sUserRunMode = kRunModeManufacturing;
    else if (mode == QLatin1String("developer"))
        sUserRunMode = kRunModeDeveloper;
    else
        return false;
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(MessageHandler);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("calvane-cli");

    const QList<CliCommand> commands = CliCommands();
    QStringList arguments = app.arguments();
    const QString name = arguments.value(1);
    auto command = std::find_if(commands.begin(), commands.end(), [&](const CliCommand& c) { return c.name == name; });
    if (command == commands.end()) {
        if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
            fputs("calvane-cli " CALVANE_VERSION_TEXT "\n", stdout);
            return kExitOk;
        }
        const bool help = name.isEmpty() || name == QLatin1String("--help") || name == QLatin1String("-h") ||
                          name == QLatin1String("help");
        if (!help)
            CliOutput::Error(QStringLiteral("no command %1").arg(name));
        fputs(qPrintable(GeneralHelp(commands)), help ? stdout : stderr);
        return help ? kExitOk : kExitUsage;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(command->summary + QStringLiteral("\n\n") + QLatin1String(kCommonHelp));
    AddCommonOptions(parser);
    parser.addOptions(command->options);
    parser.addPositionalArgument(command->name, QString(), command->name + QLatin1Char(' ') + command->syntax);
    arguments.removeAt(1);
    arguments[0] = QStringLiteral("calvane-cli ") + command->name;
    if (!parser.parse(arguments)) {
        CliOutput::Error(parser.errorText());
        return kExitUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        fputs(qPrintable(parser.helpText()), stdout);
        return kExitOk;
    }
    sVerbose = parser.isSet(QStringLiteral("verbose"));
    // Decided before any converter is reached: every thread reads it from here on.
    if (!SetRunMode(parser.value(QStringLiteral("mode")))) {
        CliOutput::Error(QStringLiteral("--mode is user, manufacturing or developer"));
        return kExitUsage;
    }

    std::unique_ptr<CTraceLog> trace;
    const QString tracePath = parser.isSet(QStringLiteral("trace")) ? parser.value(QStringLiteral("trace"))
                                                                    : LinuxSerialLink::TracePathFromEnvironment();
    if (!tracePath.isEmpty()) {
        trace = std::make_unique<CTraceLog>();
        if (!trace->Open(tracePath)) {
            CliOutput::Error(QStringLiteral("cannot write the trace %1: %2").arg(tracePath, trace->ErrorString()));
            return kExitFailed;
        }
    }

    CliOutput out(parser.isSet(QStringLiteral("json")));
    CliContext context{parser, out, trace.get(), parser.positionalArguments()};
    return command->run(context);
}
