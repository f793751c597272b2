#ifndef CLI_CONTEXT_H
#define CLI_CONTEXT_H

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "cli_output.h"

class CliConverter;
class CTraceLog;
class QCommandLineParser;

// A converter named on the command line, as found in the port list.
struct CliTarget
{
    int port = -1;
    QString path;
    QString serial;  // the serial number it was named by, else empty
    QString foundSerial;  // the serial number the discovery read, else empty
    // A converter's port that did not answer the discovery: reported, never connected again.
    bool noAnswer = false;
    // Not probed yet: the connection is the probe, and a port that proves to hold no converter
    // is left out.
    bool probe = false;
};

// What every command gets: the parsed command line, the output, the trace (or none).
struct CliContext
{
    QCommandLineParser& parser;
    CliOutput& out;
    CTraceLog* trace = nullptr;
    QStringList arguments;  // positional, after the command's name
    // False for a command whose --serial is a value to write rather than a converter's name.
    bool serialNamesConverter = true;
    // The serial numbers that select among the probed ports (set by Targets): a port whose
    // converter has none of them, or that is silent, is left out.
    mutable QStringList selectingSerials = {};

    // The converters named by port, --serial, --model or --all. An empty list has been
    // reported (nothing found, or a port that is not there); the exit status is then in status.
    // With connectProbes, --all leaves the probing to ForEach's connections, which run at once:
    // a converter is connected as soon as it has answered, not once the slowest port has.
    QList<CliTarget> Targets(const QStringList& ports, int* status, bool all = false, bool connectProbes = false) const;
    bool All() const;
    QStringList Serials() const;
    QStringList Models() const;
    bool Has(const QString& option) const;
    // --max-failures N of a command that acts on several converters; 0 without a limit.
    int MaxFailures() const;
    QString Value(const QString& option) const;

    // Connects to every target at once and runs the step on each as soon as it is connected (in
    // turn with --max-failures, which then reports the rest as not started); a target that
    // does not connect is reported in the window's words and counts as failed, one that does
    // not answer as no-answer, its model unknown. Converters of another model than --model
    // asks for are left out. The step may run on any thread. Returns the exit status.
    int ForEach(const QList<CliTarget>& targets, const QString& command,
                const std::function<CliExit(CliConverter&, QJsonObject&)>& step) const;
    // Both: the converters named by these ports (and --serial, --model, --all).
    int ForNamed(const QStringList& ports, const QString& command,
                 const std::function<CliExit(CliConverter&, QJsonObject&)>& step) const;
    // Ends the command with a failure before any converter was reached.
    int Fail(const QString& command, CliExit status, const QString& code, const QString& message) const;
};

// Whether a model name given on the command line (any case, dashes optional: kov3g, Kov-3G)
// names this module type.
bool ModelMatches(const QString& wanted, const QString& typeName);
// Whether a module of this type is among the models asked for (every one when none is).
bool ModelsMatch(const QStringList& wanted, const QString& typeName);
// Whether any model asked for is one a converter can be (a silent converter may be of it).
bool ModelsCouldMatch(const QStringList& wanted);
// Said of a converter that does not answer when --model selects: it cannot say its model, so it
// cannot be shown to be of another one.
QString ModelUnknownNote(const QStringList& models);
// A port that only converters sit on: the port directory's links, and the machine's USB
// serial devices when the build knows the converters' ids. A silent one is a converter that
// does not answer; a silent port of any other kind is just not a converter.
bool IsConverterPort(const QString& path);

#endif
