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

    // The converters named by port, --serial or --all. An empty list has been reported
    // (nothing found, or a port that is not there); the exit status is then in status.
    QList<CliTarget> Targets(const QStringList& ports, int* status, bool all = false) const;
    bool All() const;
    QStringList Serials() const;
    bool Has(const QString& option) const;
    QString Value(const QString& option) const;

    // Connects to each target in turn and runs the step on it; a target that does not
    // connect is reported in the window's words and counts as failed. Returns the exit status.
    int ForEach(const QList<CliTarget>& targets, const QString& command,
                const std::function<CliExit(CliConverter&, QJsonObject&)>& step) const;
    // Both: the converters named by these ports (and --serial, --all), each in turn.
    int ForNamed(const QStringList& ports, const QString& command,
                 const std::function<CliExit(CliConverter&, QJsonObject&)>& step) const;
};

#endif
