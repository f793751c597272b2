// The window program on a simulated converter that stops answering, and then is pulled out,
// while the window polls its status: what the user reads on the status line, that the
// program closes cleanly, and that the converter is found and connected again once back. It runs
// the program's test twin, whose status polls come in the same order as the program's, only
// more often (the program's own periods are checked in tests/app/tst_status_silence.cpp).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "program_test_support.h"

class TestDeadPeer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;
    QString mPorts;
    ProgramLog mLog;

    bool WaitForStatus(QProcess& program, const QString& line) { return mLog.WaitFor(program, "status: " + line); }
    bool Control(const QByteArray& line)
    {
        QFile fifo(mPorts + "/.control");
        return fifo.open(QIODevice::WriteOnly) && fifo.write(line + '\n') == line.size() + 1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mPorts = mDir.filePath("ports");
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
    }

    void silentThenPulledDuringStatusPoll()
    {
        QProcess sim;
        QVERIFY(StartSimulator(sim, mPorts, {"kov3g"}));
        QProcess program;
        QVERIFY(StartWindowTwin(program, mPorts, mDir.filePath("home")));
        auto fail = [&](const char* what) {
            StopProcess(program);
            StopProcess(sim);
            return QString("%1\n%2").arg(QLatin1String(what), mLog.Seen());
        };
        if (!WaitForStatus(program, "Connected to module"))
            QFAIL(qPrintable(fail("no connection")));

        // Silent while plugged in: said so after three polls, back at the first good read.
        QVERIFY(Control("kov3g fault silent"));
        if (!WaitForStatus(program, "The converter does not answer"))
            QFAIL(qPrintable(fail("silence not shown")));
        QVERIFY(Control("kov3g fault none"));
        if (!WaitForStatus(program, "Connected to module"))
            QFAIL(qPrintable(fail("not shown back")));

        // Pulled out: the list is rebuilt without it, and with it once it is back.
        QVERIFY(Control("kov3g unplug"));
        if (!WaitForStatus(program, "No Brenlo Converter Devices found"))
            QFAIL(qPrintable(fail("removal not noticed")));
        QVERIFY(Control("kov3g plug"));
        if (!WaitForStatus(program, "Found 1 Brenlo converter devices") ||
            !WaitForStatus(program, "Connected to module"))
            QFAIL(qPrintable(fail("not found again")));

        // Closes cleanly: no worker holds the exit.
        program.terminate();
        const bool ended = program.waitForFinished(10000);
        const QString log = fail("");
        QVERIFY2(ended, qPrintable(log));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDeadPeer)
#include "tst_dead_peer.moc"
