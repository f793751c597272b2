#ifndef PROGRAM_TEST_SUPPORT_H
#define PROGRAM_TEST_SUPPORT_H

// Shared by the tests that drive the built programs: the simulator on pseudo-terminals in a
// port directory, the window program pointed at that directory, and reading the program's log.

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

#include "child_process.h"
#include "test_env.h"

// Asks a program to end, and kills it when it does not.
inline void StopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Starts the simulator with one converter per module description and waits for their links;
// each link is named after its model, the description's first field.
inline bool StartSimulator(QProcess& sim, const QString& ports, const QStringList& modules)
{
    QStringList arguments{"--dir", ports};
    for (const QString& module : modules)
        arguments << "--module" << module;
    sim.setProcessChannelMode(QProcess::ForwardedChannels);
    EndWithTest(sim);
    sim.start(BinDir() + "/calvane-sim", arguments);
    if (!sim.waitForStarted(5000))
        return false;
    return QTest::qWaitFor(
            [&] {
                for (const QString& module : modules)
                    if (!QFileInfo::exists(ports + "/" + module.section(',', 0, 0)))
                        return false;
                return true;
            },
            10000);
}

// The environment of a window program offscreen on the converters in ports only, with its
// preferences and state in home.
inline QProcessEnvironment WindowProgramEnvironment(const QString& ports, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CALVANE_SYSTEM_PORTS", "0");
    env.insert("CALVANE_PORT_DIR", ports);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_STATE_HOME", home + "/.local/state");
    return env;
}

// Starts a window program in user mode in the environment above, ended with the test.
inline bool StartWindowProgram(QProcess& program, const QProcessEnvironment& env, const QString& executable)
{
    program.setProcessEnvironment(env);
    EndWithTest(program);
    program.start(executable, {"-u"});
    return program.waitForStarted(5000);
}

// Starts the window program in user mode on the converters in ports only, with its preferences
// in home (which must hold a .config directory). An installed program, given as executable,
// finds its release data from its own location.
inline bool StartProgram(QProcess& program, const QString& ports, const QString& home,
                         const QString& executable = QString())
{
    QProcessEnvironment env = WindowProgramEnvironment(ports, home);
    if (!executable.isEmpty())
        env.remove("CALVANE_RESOURCE_DIR");
    return StartWindowProgram(program, env, executable.isEmpty() ? BinDir() + "/calvane" : executable);
}

// calvane-twin (tests/support/twin): the window program with its timers' periods shortened, for a
// test that would otherwise wait out its status polls. Beside the test programs.
inline QString WindowTwinPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/calvane-twin");
}

inline bool StartWindowTwin(QProcess& program, const QString& ports, const QString& home)
{
    return StartWindowProgram(program, WindowProgramEnvironment(ports, home), WindowTwinPath());
}

// The program's standard error as read so far. Each wait looks only after the line the last
// one found, so that a sequence of waits checks the order of the lines too.
class ProgramLog
{
public:
    bool WaitFor(QProcess& program, const QString& line, int timeoutMs = 20000)
    {
        const QString wanted = line + "\n";
        return QTest::qWaitFor(
                [&] {
                    mSeen += QString::fromLocal8Bit(program.readAllStandardError());
                    const int at = mSeen.indexOf(wanted, mCursor);
                    if (at < 0)
                        return false;
                    mCursor = at + wanted.size();
                    return true;
                },
                timeoutMs);
    }
    const QString& Seen() const { return mSeen; }

private:
    QString mSeen;
    int mCursor = 0;
};

#endif
