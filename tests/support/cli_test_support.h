#ifndef CLI_TEST_SUPPORT_H
#define CLI_TEST_SUPPORT_H

// Runs calvane-cli to its end on the converters of one port directory, and keeps every JSON
// document it printed so that the test can check them all against the committed schemas.

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include "private_state.h"
#include "program_test_support.h"

struct CliRun
{
    int status = -1;  // -1: did not end in time
    QByteArray out;
    QByteArray err;
    QJsonObject Json() const { return QJsonDocument::fromJson(out).object(); }
};

// Every document the runs of this test printed, each with the schema it must meet.
inline QList<QJsonObject>& CliDocuments()
{
    static QList<QJsonObject> documents;
    return documents;
}

inline void RecordCliDocument(const QString& schema, const QJsonValue& document)
{
    CliDocuments().append(QJsonObject{{"schema", schema}, {"document", document}});
}

// The schema a run's output must meet: its command's, or the error document's when no command ran.
inline QString CliSchemaOf(const QStringList& arguments, const QJsonObject& document)
{
    const QString command = document.value("command").toString(arguments.value(0));
    static const QStringList kCommands{"list",      "info",   "plan",  "settings", "identity",
                                       "registers", "update", "watch", "history",  "doctor"};
    return kCommands.contains(command) ? command : QStringLiteral("error");
}

// calvane-cli built from the same objects with an update clock twenty times as fast (three under
// the sanitizers): for cases that would otherwise wait out the update's 15 s limits in real time.
inline QString CliTwinPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/calvane-cli-twin");
}

inline CliRun RunCliProgram(const QString& program, const QString& ports, const QStringList& arguments,
                            int timeoutMs = 60000, const QStringList& environment = {});

inline CliRun RunCli(const QString& ports, const QStringList& arguments, int timeoutMs = 60000,
                     const QStringList& environment = {})
{
    return RunCliProgram(BinDir() + "/calvane-cli", ports, arguments, timeoutMs, environment);
}

inline CliRun RunCliProgram(const QString& program, const QString& ports, const QStringList& arguments, int timeoutMs,
                            const QStringList& environment)
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CALVANE_SYSTEM_PORTS", "0");
    env.insert("CALVANE_PORT_DIR", ports);
    env.remove("CALVANE_TRACE");
    env.insert("XDG_STATE_HOME", PrivateStateHome());
    for (const QString& setting : environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    cli.setProcessEnvironment(env);
    cli.start(program, arguments);
    CliRun run;
    if (!cli.waitForFinished(timeoutMs)) {
        StopProcess(cli);
        return run;
    }
    run.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    // watch prints a document a line; every other command one document.
    if (arguments.contains("--json"))
        for (const QByteArray& line : arguments.value(0) == "watch" ? run.out.split('\n') : QList<QByteArray>{run.out})
            if (!line.trimmed().isEmpty())
                RecordCliDocument(CliSchemaOf(arguments, QJsonDocument::fromJson(line).object()),
                                  QJsonDocument::fromJson(line).object());
    return run;
}

// Checks every recorded document against docs/schema with Debian's python3-jsonschema; an empty
// text when all are valid, else what the validator said.
inline QString ValidateCliDocuments()
{
    if (CliDocuments().isEmpty())
        return QString();
    QTemporaryFile records;
    if (!records.open())
        return QStringLiteral("cannot write the documents");
    for (const QJsonObject& record : CliDocuments())
        records.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
    records.flush();
    const QString source = qEnvironmentVariable("CALVANE_SOURCE_DIR");
    QProcess validator;
    validator.start("python3",
                    {source + "/tests/support/validate_json.py", source + "/docs/schema", records.fileName()});
    if (!validator.waitForFinished(120000))
        return QStringLiteral("the validator did not end");
    const QString said = QString::fromUtf8(validator.readAllStandardOutput() + validator.readAllStandardError());
    return validator.exitCode() == 0 && validator.exitStatus() == QProcess::NormalExit ? QString() : said;
}

#endif
