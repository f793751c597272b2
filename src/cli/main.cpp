// calvane-cli: the converters from a terminal or a script, on the same core as the window.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app_if.h"
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_events.h"
#include "linux_serial_link.h"
#include "run_mode.h"
#include "trace_log.h"

namespace {

// Set once in main after the command line is parsed. Until then it is false, so diagnostics from
// start-up are dropped even when --verbose is given.
bool sVerbose = false;

// The platform layer's diagnostics (a terminal that has no modem lines, say) would bury the
// command's own errors; they are shown only when asked for.
void MessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Critical and fatal messages are not in this list and reach stderr without --verbose.
    if ((type == QtDebugMsg || type == QtWarningMsg || type == QtInfoMsg) && !sVerbose)
        return;
    fputs(qPrintable(message + QLatin1Char('\n')), stderr);
}

const char* const kCommonHelp =
        "Converters are named by port (as listed: the device path or the link name), by --serial SN, by\n"
        "--model NAME or by --all.\n"
        "Exit status: 0 every converter named did what was asked, 1 failed (or did not answer), 2 usage,\n"
        "3 nothing found, 4 refused.\n"
        "Environment: CALVANE_PORT_DIR, CALVANE_SYSTEM_PORTS, CALVANE_PROBE_ALL and CALVANE_RESOURCE_DIR work\n"
        "as for the window; CALVANE_REMOTE_PORTS lists ports served over the network (rfc2217://HOST:PORT);\n"
        "CALVANE_TRACE=FILE (or --trace FILE) records every frame on the wire.";

// The three texts of a command go into one arg() call, which fills the places in a single pass; a
// percent sign followed by a digit inside a syntax or summary is therefore not taken for a place.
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

// These options are added for every command, ahead of the command's own. An option with a value
// name takes an argument and one without is a plain switch. The mode has a default, so reading it
// without --mode gives "user" and passes SetRunMode.
void AddCommonOptions(QCommandLineParser& parser)
{
    parser.addHelpOption();
    parser.addOptions({
            {QStringLiteral("json"), QStringLiteral("Print one machine-readable document on stdout.")},
            {QStringLiteral("serial"), QStringLiteral("The converter with this serial number (repeatable)."),
             QStringLiteral("SN")},
            {QStringLiteral("model"),
             QStringLiteral("The converters of this model: kov3g, kov3d, tolk or unknown, any case (repeatable)."),
             QStringLiteral("NAME")},
            {QStringLiteral("all"), QStringLiteral("Every converter found.")},
            {QStringLiteral("mode"), QStringLiteral("Run mode: user (default), manufacturing or developer."),
             QStringLiteral("MODE"), QStringLiteral("user")},
            {QStringLiteral("quiet"), QStringLiteral("No progress and no steps: only errors and the result.")},
            {QStringLiteral("events"),
             QStringLiteral("One JSON object a line on stderr as steps start, progress and end.")},
            {QStringLiteral("events-file"), QStringLiteral("The events to FILE (appended) instead of stderr."),
             QStringLiteral("FILE")},
            {QStringLiteral("events-fd"), QStringLiteral("The events to the open file descriptor FD."),
             QStringLiteral("FD")},
            {QStringLiteral("trace"), QStringLiteral("Record every frame on the wire in FILE."),
             QStringLiteral("FILE")},
            {QStringLiteral("verbose"), QStringLiteral("Show the serial link's diagnostics on stderr.")},
    });
}

// The names are matched exactly, so "User" is refused. On an unknown name sUserRunMode keeps the
// value it had and the caller reports the usage error.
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

// A failure before the command could run: on stderr, and with --json as the document.
int EarlyFailure(bool json, const QString& command, CliExit status, const QString& code, const QString& message)
{
    // The message goes to stderr in both forms, which leaves stdout to the document alone. The
    // status is handed back so that main can report and return in one statement.
    CliOutput::Error(message, code);
    if (json)
        CliOutput::Print(CliOutput::ErrorDocument(command, status));
    return status;
}

// When several of the options are given, events-file wins over events-fd, and either wins over
// events. Without any of them Open is still called, with kNone, so main takes the same path with
// and without events.
bool OpenEvents(const QCommandLineParser& parser, QString* error)
{
    if (parser.isSet(QStringLiteral("events-file")))
        return CliEvents::Open(CliEvents::kFile, parser.value(QStringLiteral("events-file")), error);
    if (parser.isSet(QStringLiteral("events-fd"))) {
        bool ok = false;
        const int fd = parser.value(QStringLiteral("events-fd")).toInt(&ok);
        // Text such as "abc" fails the conversion and "-1" converts but is below zero; both end
        // here with the error text set, before anything is opened.
        if (!ok || fd < 0) {
            *error = QStringLiteral("--events-fd takes a file descriptor number");
            return false;
        }
        return CliEvents::Open(CliEvents::kFile, QString::number(fd), error);
    }
    return CliEvents::Open(parser.isSet(QStringLiteral("events")) ? CliEvents::kStderr : CliEvents::kNone, QString(),
                           error);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Installed before the application object is made, so that messages from its construction pass
    // the filter too.
    qInstallMessageHandler(MessageHandler);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("calvane-cli");
    QCoreApplication::setApplicationVersion(QStringLiteral(CALVANE_VERSION_TEXT));

    // The iterator found below points into this list, so the list has to stay unchanged until the
    // command has run.
    const QList<CliCommand> commands = CliCommands();
    QStringList arguments = app.arguments();
    // Known before the command line is understood, so that even a usage error is a document.
    const bool json = arguments.contains(QStringLiteral("--json"));
    // The command has to be the first argument. value(1) gives an empty string when there is none,
    // which is answered with the general help and status 0 rather than an error.
    const QString name = arguments.value(1);
    auto command = std::find_if(commands.begin(), commands.end(), [&](const CliCommand& c) { return c.name == name; });
    if (command == commands.end()) {
        if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
            fputs("calvane-cli " CALVANE_VERSION_TEXT "\n", stdout);
            return kExitOk;
        }
        const bool help = name.isEmpty() || name == QLatin1String("--help") || name == QLatin1String("-h") ||
                          name == QLatin1String("help");
        if (help) {
            fputs(qPrintable(GeneralHelp(commands)), stdout);
            return kExitOk;
        }
        // The help is left out with --json, where the caller reads a document; the error line on
        // stderr is written either way.
        if (!json)
            fputs(qPrintable(GeneralHelp(commands)), stderr);
        // No command was recognised, so the document is given an empty command name.
        return EarlyFailure(json, QString(), kExitUsage, QStringLiteral("no-such-command"),
                            QStringLiteral("no command %1").arg(name));
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(command->summary + QStringLiteral("\n\n") + QLatin1String(kCommonHelp));
    AddCommonOptions(parser);
    parser.addOptions(command->options);
    parser.addPositionalArgument(command->name, QString(), command->name + QLatin1Char(' ') + command->syntax);
    // The command name is taken out before parsing, or it would be the first positional argument
    // and be read as a port. For "calvane-cli update --all" the parser sees "calvane-cli update"
    // as the program name, which it skips, and then "--all".
    arguments.removeAt(1);
    arguments[0] = QStringLiteral("calvane-cli ") + command->name;
    // parse() reports an error to the caller where process() would print it and exit, so a usage
    // error can still become a document. In return --help has to be handled by hand below.
    if (!parser.parse(arguments))
        return EarlyFailure(json, command->name, kExitUsage, QStringLiteral("usage"), parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        fputs(qPrintable(parser.helpText()), stdout);
        return kExitOk;
    }
    sVerbose = parser.isSet(QStringLiteral("verbose"));
    // optionNames() lists the options found on the command line, so this is passed over when the
    // option was not given or the command does not have it. The number is checked here to turn a
    // bad one away before the command starts; 0 is accepted.
    if (parser.optionNames().contains(QStringLiteral("max-failures"))) {
        bool number = false;
        const int limit = parser.value(QStringLiteral("max-failures")).toInt(&number);
        if (!number || limit < 0)
            return EarlyFailure(json, command->name, kExitUsage, QStringLiteral("usage"),
                                QStringLiteral("--max-failures takes a number of failures"));
    }
    // Decided before any converter is reached: every thread reads it from here on.
    if (!SetRunMode(parser.value(QStringLiteral("mode"))))
        return EarlyFailure(json, command->name, kExitUsage, QStringLiteral("usage"),
                            QStringLiteral("--mode is user, manufacturing or developer"));

    // Owned here until main returns. The context gets a plain pointer, null when nothing is
    // traced, which must not be used after that.
    std::unique_ptr<CTraceLog> trace;
    // The option wins over the environment, and an empty path from either means no trace. A trace
    // that was asked for but cannot be opened stops the program before the command runs.
    const QString tracePath = parser.isSet(QStringLiteral("trace")) ? parser.value(QStringLiteral("trace"))
                                                                    : LinuxSerialLink::TracePathFromEnvironment();
    if (!tracePath.isEmpty()) {
        trace = std::make_unique<CTraceLog>();
        if (!trace->Open(tracePath))
            return EarlyFailure(json, command->name, kExitFailed, QStringLiteral("trace-error"),
                                QStringLiteral("cannot write the trace %1: %2").arg(tracePath, trace->ErrorString()));
    }
    QString eventsError;
    if (!OpenEvents(parser, &eventsError))
        return EarlyFailure(json, command->name, kExitUsage, QStringLiteral("events-error"),
                            QStringLiteral("cannot write the events: %1").arg(eventsError));
    // Quiet reaches both outputs: the printed one through CliOutput and the event stream through
    // SetProgress.
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    CliEvents::SetProgress(!quiet);

    CliOutput out(json, quiet);
    CliContext context{parser, out, trace.get(), parser.positionalArguments()};
    const int status = command->run(context);
    // The events are closed after the command has returned, as it may write them up to its end.
    CliEvents::Close();
    // A command that ended before it printed anything (a refusal in the run mode, a usage error
    // of its own) still owes a script its document.
    if (json && !out.Finished() && status != kExitOk)
        CliOutput::Print(CliOutput::ErrorDocument(command->name, CliExit(status)));
    return status;
}
