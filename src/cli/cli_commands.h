#ifndef CLI_COMMANDS_H
#define CLI_COMMANDS_H

#include <QCommandLineOption>
#include <QList>
#include <QJsonObject>
#include <QString>

#include "cli_output.h"

class CliConverter;
struct CliContext;

// One command of calvane-cli: its name, how it is called, its own options and what it does.
struct CliCommand
{
    QString name;
    QString syntax;  // positional arguments, for --help
    QString summary;
    QList<QCommandLineOption> options;
    int (*run)(CliContext& context);
};

QList<CliCommand> CliCommands();

int RunList(CliContext& context);
int RunInfo(CliContext& context);
int RunSettings(CliContext& context);
int RunIdentity(CliContext& context);
int RunRegisters(CliContext& context);
int RunPlan(CliContext& context);
int RunUpdate(CliContext& context);
int RunDoctor(CliContext& context);
CliCommand DoctorCommand();
int RunHistory(CliContext& context);
int RunWatch(CliContext& context);

// A value of an entry as a person reads it: "unknown", "-" for empty, control characters
// escaped.
QString ShownText(const QJsonObject& entry, const char* key);

// The plan of one connected converter, printed and put into its entry; refused when the update
// could not run (no release, a missing definition or file).
CliExit PlanConverter(CliContext& context, CliConverter& converter, QJsonObject& entry);

#endif
