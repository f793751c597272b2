#ifndef CLI_TEST_SUPPORT_H
#define CLI_TEST_SUPPORT_H

// Runs calvane-cli to its end on the converters of one port directory.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "private_state.h"
#include "program_test_support.h"

struct CliRun
{
    int status = -1;  // -1: did not end in time
    QByteArray out;
    QByteArray err;
    QJsonObject Json() const { return QJsonDocument::fromJson(out).object(); }
};

inline CliRun RunCli(const QString& ports, const QStringList& arguments, int timeoutMs = 60000,
                     const QStringList& environment = {})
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
    cli.start(BinDir() + "/calvane-cli", arguments);
    CliRun run;
    if (!cli.waitForFinished(timeoutMs)) {
        StopProcess(cli);
        return run;
    }
    run.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

#endif
