#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "test_env.h"

// The real program on simulated converters behind pseudo-terminals: it finds them, connects to
// the first, and follows converters leaving and arriving in the port directory.
class TestProgramConnects : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;
    QString mPorts;
    QString mStatusSeen;   // the program's standard error so far
    int mCursor = 0;       // end of the last status line waited for

    bool StartSimulator(QProcess& sim, const QStringList& modules)
    {
        QStringList arguments{"--dir", mPorts};
        for (const QString& module : modules)
            arguments << "--module" << module;
        sim.setProcessChannelMode(QProcess::ForwardedChannels);
        sim.start(BinDir() + "/calvane-sim", arguments);
        if (!sim.waitForStarted(5000))
            return false;
        // Each module's link is named after its model.
        return QTest::qWaitFor(
            [&] {
                for (const QString& module : modules)
                    if (!QFileInfo::exists(mPorts + "/" + module.section(',', 0, 0)))
                        return false;
                return true;
            },
            10000);
    }
    static void Stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits for a status line that comes after everything seen so far.
    bool WaitForStatus(QProcess& program, const QString& line, int timeoutMs = 20000)
    {
        const QString wanted = "status: " + line + "\n";
        return QTest::qWaitFor(
            [&] {
                mStatusSeen += QString::fromLocal8Bit(program.readAllStandardError());
                const int at = mStatusSeen.indexOf(wanted, mCursor);
                if (at < 0)
                    return false;
                mCursor = at + wanted.size();
                return true;
            },
            timeoutMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mPorts = mDir.filePath("ports");
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
        QVERIFY(QFile::exists(BinDir() + "/calvane"));
        QVERIFY(QFile::exists(BinDir() + "/calvane-sim"));
    }

    void discoversConnectsAndFollowsPlugging()
    {
        QProcess sim;
        QVERIFY(StartSimulator(sim, {"kov3g,name=Alpha,serial=E2E00001", "tolk,name=Beta"}));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("CALVANE_SYSTEM_PORTS", "0");
        env.insert("CALVANE_PORT_DIR", mPorts);
        env.insert("HOME", mDir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", mDir.filePath("home/.config"));
        program.setProcessEnvironment(env);
        program.start(BinDir() + "/calvane", {"-u"});
        QVERIFY(program.waitForStarted(5000));

        const bool found = WaitForStatus(program, "Found 2 Brenlo converter devices");
        const bool connected = found && WaitForStatus(program, "Connected to module");
        if (!connected) {
            Stop(program);
            Stop(sim);
        }
        QVERIFY2(found, qPrintable(mStatusSeen));
        QVERIFY2(connected, qPrintable(mStatusSeen));

        // The converters leave: the links vanish and the program looks again.
        Stop(sim);
        const bool gone = WaitForStatus(program, "No Brenlo Converter Devices found");
        QProcess again;
        const bool back = gone && StartSimulator(again, {"kov3d,name=Gamma"});
        const bool reconnected = back && WaitForStatus(program, "Connected to module");
        Stop(program);
        Stop(again);
        QVERIFY2(gone, qPrintable(mStatusSeen));
        QVERIFY(back);
        QVERIFY2(reconnected, qPrintable(mStatusSeen));
        QVERIFY2(mStatusSeen.contains("status: Found 1 Brenlo converter devices"), qPrintable(mStatusSeen));
    }
};

QTEST_GUILESS_MAIN(TestProgramConnects)
#include "tst_program_connects.moc"
