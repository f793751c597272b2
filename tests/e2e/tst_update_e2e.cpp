#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "test_env.h"

// The real program beside the simulator program: a converter pulled out and put back through
// the control channel rebuilds the device list by itself, without "&Refresh".
class TestUpdateE2e : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QString mPorts;
    QString mSeen;
    int mCursor = 0;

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
    // A line of the program's log after everything waited for so far.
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
    bool Control(const QString& line)
    {
        QFile fifo(mPorts + "/.control");
        if (!fifo.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bytes = (line + "\n").toUtf8();
        return fifo.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mPorts = mDir.filePath("ports");
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
        QVERIFY(QFileInfo(BinDir() + "/calvane").isExecutable());
        QVERIFY(QFileInfo(BinDir() + "/calvane-sim").isExecutable());
    }

    void pulledOutAndPutBack()
    {
        QProcess sim;
        sim.setProcessChannelMode(QProcess::ForwardedChannels);
        sim.start(BinDir() + "/calvane-sim",
                  {"--dir", mPorts, "--module", "kov3g,name=Alpha,serial=E2EU0001", "--module", "tolk,name=Beta"});
        QVERIFY(sim.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor(
            [&] { return QFileInfo::exists(mPorts + "/kov3g") && QFileInfo::exists(mPorts + "/tolk")
                         && QFileInfo::exists(mPorts + "/.control"); },
            10000));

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

        bool ok = WaitFor(program, "status: Found 2 Brenlo converter devices")
                  && WaitFor(program, "status: Connected to module");
        // Pulled out: the list shrinks to the other converter and the program connects to it.
        ok = ok && Control("kov3g unplug") && WaitFor(program, "status: Found 1 Brenlo converter devices")
             && WaitFor(program, "status: Connected to module");
        // Put back: both again.
        ok = ok && Control("kov3g plug") && WaitFor(program, "status: Found 2 Brenlo converter devices")
             && WaitFor(program, "status: Connected to module");
        const bool refreshed = mSeen.contains("Refresh");

        Stop(program);
        Stop(sim);
        QVERIFY2(ok, qPrintable(mSeen));
        QVERIFY(!refreshed);
    }
};

QTEST_GUILESS_MAIN(TestUpdateE2e)
#include "tst_update_e2e.moc"
