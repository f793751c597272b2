// calvane-sim: simulated converters on pseudo-terminals, for the tests and the demo.
#include "sim_control.h"
#include "sim_module.h"
#include "sim_pty.h"
#include "sim_registers.h"
#include "sim_replay.h"
#include "sim_trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>
#include <unistd.h>

namespace {

// Read end, then write end. It is global because a signal handler gets no context of its own; both
// ends stay -1 until InstallSignalHandlers makes the pipe.
int sSignalPipe[2] = {-1, -1};
// The host did not send what was recorded, or not all of it.
const int kReplayMismatchStatus = 3;

void OnSignal(int)
{
    // The value means nothing: the arrival of a byte is what wakes the event loop and makes it
    // quit.
    const char c = 1;
    // Nothing but write() is safe here; the event loop does the rest.
    if (::write(sSignalPipe[1], &c, 1) < 0) {
    }
}

// The fixed text ends with the control channel's heading, and the command lists are appended from
// SimModule and SimRegisters, so the order of the pieces matters. ParseArguments prints it to
// stdout for --help and to stderr for a wrong command line.
QString Usage()
{
    return QStringLiteral("Usage: calvane-sim --dir DIR --module MODEL[,key=value...] [--module ...]\n"
                          "                   [--trace FILE] [--baud BAUD] [--turnaround MS]\n"
                          "       calvane-sim --dir DIR --replay TRACE [--reboot MS]\n"
                          "\n"
                          "Simulated Brenlo converters for Calvane. Each module gets a pseudo-terminal and a link\n"
                          "DIR/<link> to it (point CALVANE_PORT_DIR at DIR). The links go on exit (SIGINT, SIGTERM).\n"
                          "\n"
                          "Options:\n"
                          "  --dir DIR          port directory (made if missing)\n"
                          "  --module SPEC      one module; MODEL is kov3g, kov3d, tolk or blank\n"
                          "  --trace FILE       every frame both directions with a time stamp, in hex\n"
                          "  --replay TRACE     play a recorded trace's module side back, one link per port in it;\n"
                          "                     on exit a summary, and status 3 unless the host sent exactly the\n"
                          "                     recorded bytes\n"
                          "  --reboot MS        with --replay: time a replayed module is away after a reset\n"
                          "                     (default 1500)\n"
                          "  --baud BAUD        pace both directions at 11 bits a byte (e.g. 38400); default unpaced\n"
                          "  --turnaround MS    pause before every answer when paced\n"
                          "  --help             this text\n"
                          "  --version          the version of Calvane this simulator belongs to\n"
                          "\n"
                          "Module keys (MODEL,key=value,...):\n"
                          "  link=NAME          link name; default the model, numbered when repeated (kov3g, kov3g-2)\n"
                          "  name=TEXT serial=TEXT board=TEXT   identity (8, 8, 9 bytes; 'unset': all 0xFF)\n"
                          "  type=N             module type id (1 KOV-3G, 2 TOLK, 3 KOV-3D, 255 none)\n"
                          "  release=X.Y safeboot=X.Y app=X.Y   versions; fpga=X.Y lut=X.Y  every image revision\n"
                          "  modstate=N         module state (1: application running)\n"
                          "  protocol=N         protocol version answered (default 1)\n"
                          "  block=N            transfer block size (default 256)\n"
                          "  nyd=N              not-done-yet answers before a download starts (default 0)\n"
                          "  reboot=MS          time away after a reset (default 1500)\n"
                          "  pace=BAUD[/MS]     pacing of this module alone\n"
                          "  newlayout=1        a new application starts without a configuration header\n"
                          "  state=PATH         keep the module's storage in this file across restarts; when the\n"
                          "                     file exists it wins over the identity keys\n"
                          "  fault=WORDS        a fault from the start, words joined by ':' (fault=status:0x87:0xFA,\n"
                          "                     fault=at:fpga:3:unplug)\n"
                          "  applayout=KEEP     how a new application finds the configuration when it first runs:\n"
                          "                     keep (default), factory (its layout differs: factory settings) or\n"
                          "                     none (no configuration header until one is written)\n"
                          "  scenario keys      (below) the initial signal scenario, e.g. input=none\n"
                          "\n"
                          "Factory modules start on release 1.0 with every firmware at 1.0; blank ones have no\n"
                          "identity, no type and no application. A download's version comes from the image header;\n"
                          "a new application runs after the next reset (or unplug and plug).\n"
                          "\n"
                          "A download cut short (plug pulled, power cut, reset, abort or another command before its\n"
                          "end) costs what it costs a converter: the flash was erased when it began. An application\n"
                          "cut short leaves none; after the next reset the module answers as one without firmware\n"
                          "(module state 0) and keeps its identity and storage. An FPGA image or lookup table cut\n"
                          "short leaves that part's revision unset (0xFF 0xFF).\n"
                          "\n"
                          "Failure statuses of the module: 0xFC out of sequence, 0xFD bad argument (unknown block,\n"
                          "out of range), 0xF9 transfer closed early, 0xFA image refused; 0xFF answers a command\n"
                          "it does not know or a frame whose length cannot be right.\n"
                          "\n"
                          "Control channel: the FIFO DIR/.control takes lines '<link> <command>' ('*' for all):\n") +
           SimModule::ControlHelp() + QStringLiteral("\n") + SimRegisters::Help() +
           QStringLiteral("\nExample:  echo 'kov3g scenario input=720p50 led=red' > DIR/.control\n");
}

// What the command line asked for. An empty path means the option was not given; after a
// successful parse exactly one of specs and replayPath is filled.
struct SimOptions
{
    QString dir, tracePath, replayPath;
    QStringList specs;
    int baud = 0, turnaround = 0;
    int replayRebootMs = -1;  // -1: the replay's default
};

// Exit status when the command line is wrong.
const int kExitUsage = 2;
// Exit status when the port directory, the trace, a terminal or the control channel cannot be made.
const int kExitSetup = 1;
// ParseArguments: the program goes on.
const int kRun = -1;

// Fills the options; returns kRun, or the status to exit with (0 after --help or --version).
int ParseArguments(const QStringList& args, SimOptions* options)
{
    // Starts at 1 to pass over the program's name. value() moves i on as well, so an option's
    // value is not taken for the next option.
    for (int i = 1; i < args.size(); ++i) {
        // Bound before value() moves i, so the messages below name the option and not its value.
        const QString& a = args[i];
        // Takes the argument after the option. A missing one ends the program on the spot, since a
        // lambda returning a QString has no way to hand back a status; no port or FIFO has been
        // made yet.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                fprintf(stderr, "calvane-sim: %s needs a value\n", qPrintable(a));
                exit(kExitUsage);
            }
            return args[++i];
        };
        // Stays true for options without a number; toInt clears it when the text is not a whole
        // number that fits an int.
        bool ok = true;
        // Help and version return at once, so the arguments after them are not looked at and --dir
        // is not required.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            fputs(qPrintable(Usage()), stdout);
            return 0;
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            printf("calvane-sim %s\n", CALVANE_VERSION_TEXT);
            return 0;
        } else if (a == QLatin1String("--dir")) {
            options->dir = value();
        } else if (a == QLatin1String("--module")) {
            options->specs << value();
        } else if (a == QLatin1String("--trace")) {
            options->tracePath = value();
        } else if (a == QLatin1String("--replay")) {
            options->replayPath = value();
        } else if (a == QLatin1String("--reboot")) {
            options->replayRebootMs = value().toInt(&ok);
            // Checked here and not with the other numbers below, because -1 in this field stands
            // for an option not given: an explicit --reboot -1 has to be refused while it can
            // still be told apart. 0 is accepted.
            ok = ok && options->replayRebootMs >= 0;
        } else if (a == QLatin1String("--baud")) {
            options->baud = value().toInt(&ok);
        } else if (a == QLatin1String("--turnaround")) {
            options->turnaround = value().toInt(&ok);
        } else {
            fprintf(stderr, "calvane-sim: unknown argument %s\n%s", qPrintable(a), qPrintable(Usage()));
            return kExitUsage;
        }
        // baud and turnaround start at 0, so this test passes for as long as neither has been
        // given a negative value.
        if (!ok || options->baud < 0 || options->turnaround < 0) {
            fprintf(stderr, "calvane-sim: bad number for %s\n", qPrintable(a));
            return kExitUsage;
        }
    }
    // The two isEmpty results are equal when both --module and --replay were given or neither was,
    // and both cases are refused. With one --module and no --replay they are false and true, and
    // the program goes on.
    if (options->dir.isEmpty() || options->specs.isEmpty() == options->replayPath.isEmpty()) {
        fputs(qPrintable(Usage()), stderr);
        return kExitUsage;
    }
    // Tested after the loop so that --reboot may stand before or after --replay.
    if (options->replayRebootMs >= 0 && options->replayPath.isEmpty()) {
        fputs("calvane-sim: --reboot is for --replay; a module takes reboot=MS\n", stderr);
        return kExitUsage;
    }
    return kRun;
}

using Modules = std::vector<std::unique_ptr<SimModule>>;
using Ports = std::vector<std::unique_ptr<SimPtyPort>>;

// One module and one port per --module; links default to the model, numbered when repeated.
bool BuildModules(const SimOptions& options, SimTrace* trace, Modules* modules, Ports* ports)
{
    // A model not seen before starts at 0 in the map, so its first module is instance 1.
    QMap<QString, int> perModel;
    QStringList links;
    for (const QString& spec : options.specs) {
        const QString model = spec.section(QLatin1Char(','), 0, 0).trimmed().toLower();
        // Modules with a link of their own are counted too: "kov3g,link=a" followed by a plain
        // "kov3g" gives the links a and kov3g-2.
        const int instance = ++perModel[model];
        auto module = std::make_unique<SimModule>(spec, instance);
        if (!module->IsValid()) {
            fprintf(stderr, "calvane-sim: --module %s: %s\n", qPrintable(spec), qPrintable(module->ErrorString()));
            return false;
        }
        QString link = module->Link();
        if (link.isEmpty())
            link = instance == 1 ? model : QStringLiteral("%1-%2").arg(model).arg(instance);
        // A link name identifies one port, both as an entry in the port directory and as a target
        // in RouteControl, so a repeat is refused before any port is opened. An explicit
        // link=kov3g-2 can clash with a numbered default.
        if (links.contains(link)) {
            fprintf(stderr, "calvane-sim: two modules on the link %s\n", qPrintable(link));
            return false;
        }
        links << link;
        // The port is given the module itself, not its unique_ptr. Moving the pointer into the
        // list below leaves the SimModule at the same address, so the reference stays good when
        // the vector grows. Without --trace the port gets a null trace.
        auto port = std::make_unique<SimPtyPort>(*module, options.dir, link, trace->IsOpen() ? trace : nullptr);
        port->SetPacing(options.baud, options.turnaround);
        modules->push_back(std::move(module));
        ports->push_back(std::move(port));
    }
    return true;
}

// A recorded session's module side, one port per link of the trace.
bool BuildReplay(const SimOptions& options, SimTrace* trace, SimReplay* replay, Ports* ports)
{
    QString error;
    // Load has to come first: the links and peers used below are those of the loaded trace.
    if (!replay->Load(options.replayPath, &error)) {
        fprintf(stderr, "calvane-sim: %s\n", qPrintable(error));
        return false;
    }
    for (const QString& link : replay->Ports()) {
        // -1 leaves the peer's own default in place, while 0 is a real setting. It is applied
        // before the port is made.
        if (options.replayRebootMs >= 0)
            replay->Peer(link).SetRebootDelayMs(options.replayRebootMs);
        ports->push_back(
                std::make_unique<SimPtyPort>(replay->Peer(link), options.dir, link, trace->IsOpen() ? trace : nullptr));
        ports->back()->SetPacing(options.baud, options.turnaround);
    }
    return true;
}

// SIGINT, SIGTERM and SIGHUP end the event loop, so that the links are removed on the way out.
std::unique_ptr<QSocketNotifier> InstallSignalHandlers(QCoreApplication* app)
{
    // The pipe is made before the handlers are installed, so OnSignal cannot run while the write
    // end is still -1.
    if (::pipe(sSignalPipe) != 0) {
        perror("calvane-sim: pipe");
        return nullptr;
    }
    auto notifier = std::make_unique<QSocketNotifier>(sSignalPipe[0], QSocketNotifier::Read);
    // Runs in the event loop, where Qt calls are allowed, unlike in the handler. One byte is
    // enough to quit; further signals leave their bytes in the pipe.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, app, [] {
        char c;
        if (::read(sSignalPipe[0], &c, 1) >= 0)
            QCoreApplication::quit();
    });
    // Zeroed, so sa_flags is 0 and the handler stays installed after its first signal.
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // Writing to a pipe whose reader has gone then fails with EPIPE instead of killing the
    // process, which would skip the removal of the links.
    signal(SIGPIPE, SIG_IGN);
    return notifier;
}

// A control line for one link, or for every link with '*'.
bool RouteControl(const Ports& ports, const QString& target, const QString& words, QString* error)
{
    // any records that some link matched, ok that no matching link refused.
    bool any = false, ok = true;
    for (const auto& p : ports)
        if (target == QLatin1String("*") || p->Link() == target) {
            any = true;
            // Control stands left of the && so that it runs even after an earlier refusal. With
            // '*' and three ports of which the second refuses, the third still gets the command
            // and the result is false.
            ok = p->Control(words, error) && ok;
        }
    // Written only when nothing matched, so that a refusing port's own message is kept.
    if (!any && error)
        *error = QStringLiteral("no module on the link %1").arg(target);
    return any && ok;
}

// Stops at the first port that fails. Those opened before it are cleaned up when main returns and
// its port list is destroyed.
bool OpenPorts(const Ports& ports)
{
    QString error;
    for (const auto& p : ports) {
        if (!p->Open(&error)) {
            fprintf(stderr, "calvane-sim: %s\n", qPrintable(error));
            return false;
        }
        printf("calvane-sim: %s on %s\n", qPrintable(p->Link()), qPrintable(p->LinkPath()));
    }
    // stdout is fully buffered when it goes to a pipe or a file; without the flush a script
    // waiting for these lines would see nothing while the event loop runs.
    fflush(stdout);
    return true;
}

}  // namespace

// Checks the command line, builds trace, modules and ports, then brings up signals, control
// channel and terminals before it enters the event loop. Each failure returns early, and the
// destructors of the locals undo what was already set up, in reverse order of declaration.
int main(int argc, char** argv)
{
    // Comes first because the socket notifiers and the event loop need the application object.
    QCoreApplication app(argc, argv);
    SimOptions options;
    const int parsed = ParseArguments(app.arguments(), &options);
    if (parsed != kRun)
        return parsed;
    // mkpath also succeeds when the directory is already there.
    if (!QDir().mkpath(options.dir)) {
        fprintf(stderr, "calvane-sim: cannot make %s\n", qPrintable(options.dir));
        return kExitSetup;
    }

    // Stays closed without --trace, which is how the two builders know to pass no trace to the
    // ports.
    SimTrace trace;
    if (!options.tracePath.isEmpty() && !trace.Open(options.tracePath)) {
        fprintf(stderr, "calvane-sim: cannot write %s\n", qPrintable(options.tracePath));
        return kExitSetup;
    }

    // Declared before the ports that play them, so that they outlive the ports.
    Modules modules;
    SimReplay replay;
    Ports ports;
    // With --replay there are no specs, so this does nothing and returns true; the ports then come
    // from BuildReplay alone.
    if (!BuildModules(options, &trace, &modules, &ports))
        return kExitUsage;
    if (!options.replayPath.isEmpty() && !BuildReplay(options, &trace, &replay, &ports))
        return kExitUsage;
    // Installed before the first link is made: a signal during the set-up waits as a byte in the
    // pipe and ends the event loop as soon as it starts, so the links are still removed.
    const std::unique_ptr<QSocketNotifier> signalNotifier = InstallSignalHandlers(&app);
    if (!signalNotifier)
        return kExitSetup;

    // The handler holds ports by reference. control is declared after ports and so destroyed
    // before it, which keeps that reference good for as long as lines can arrive.
    SimControl control(QDir(options.dir).filePath(QStringLiteral(".control")),
                       [&ports](const QString& target, const QString& words, QString* error) {
                           return RouteControl(ports, target, words, error);
                       });
    QString error;
    // Opened before the ports, so that whoever sees a link appear can already write to the FIFO;
    // the lines wait there until the event loop runs.
    if (!control.Open(&error)) {
        fprintf(stderr, "calvane-sim: %s\n", qPrintable(error));
        return kExitSetup;
    }
    if (!OpenPorts(ports))
        return kExitSetup;

    const int rc = app.exec();
    ports.clear();  // removes the links
    if (!options.replayPath.isEmpty()) {
        for (const QString& line : replay.Summary())
            fprintf(stderr, "calvane-sim: replay: %s\n", qPrintable(line));
        // A mismatch overrides the event loop's own status, so a test can tell from the exit
        // status alone that the host strayed from the recording.
        return replay.Succeeded() ? rc : kReplayMismatchStatus;
    }
    return rc;
}
