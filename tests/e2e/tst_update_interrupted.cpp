// calvane-cli update stopped from outside: a signal or the host killed in a given step. What
// the user is told, what the journal holds, and that one further update brings the converter to
// its release with its settings.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "cli_test_support.h"
#include "kov3g_bit_depth.h"
#include "sim_program.h"

namespace {}  // namespace

class TestUpdateInterrupted : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

    QStringList Environment(const QString& state) const { return {"XDG_STATE_HOME=" + state}; }

    // The signal is still waiting to be taken by the process (its shared pending set).
    static bool SignalPending(qint64 pid, int signal)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("ShdPnd:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
        return false;
    }

private slots:
    // The simulator holds the update at the step's point (it answers not-done-yet there, as a
    // module busy with its flash, so the host's exchange never times out) and says so: the
    // signal lands inside the step every time, and the hold is lifted once it has.
    void stoppedAndRepaired_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QByteArray>("hold");  // where the simulator holds the update
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<int>("status");  // -1: killed
        QTest::addColumn<QString>("result");  // of the journal's record; empty: not finished
        QTest::addColumn<QString>("stopped");  // the stage the record names

        // Back 50 ms after a reset. A row whose held reset is let go with nobody waiting for it
        // watches the converter leave, and a gap that short could pass between two looks.
        const QString kov = QStringLiteral("kov3g,serial=INT00001,reboot=50");
        const QString kovAway = QStringLiteral("kov3g,serial=INT00001,reboot=200");
        QTest::newRow("SIGINT in the application download")
                << kov << QByteArray("at application:40 busy") << SIGINT << false << 130 << "interrupted"
                << "application";
        QTest::newRow("SIGTERM in the FPGA image download")
                << kov << QByteArray("at fpga:200 busy") << SIGTERM << false << 143 << "interrupted"
                << "FPGA image";
        // Held at its reset, the first step of the reboot wait.
        QTest::newRow("SIGHUP in the reboot wait") << kov << QByteArray("at reset busy") << SIGHUP << false << 129
                                                   << "interrupted"
                                                   // The wait ends as it would; the next stage is
                                                   // entered, never run.
                                                   << "FPGA image";
        // The first signal waits for the reboot to end; the second does not: the record is left
        // unfinished, as after a kill.
        QTest::newRow("SIGINT twice ends at once")
                << kovAway << QByteArray("at reset busy") << SIGINT << true << 130 << ""
                << "";
        QTest::newRow("SIGKILL in the FPGA image download")
                << kov << QByteArray("at fpga:200 busy") << SIGKILL << false << -1 << ""
                << "FPGA image";
        // The new application starts on factory settings: only the copy the broken update kept
        // can bring the user's settings back.
        QTest::newRow("SIGKILL in the application download")
                << kov << QByteArray("at application:40 busy") << SIGKILL << false << -1 << ""
                << "application";
        QTest::newRow("SIGINT in the reboot wait")
                << kov << QByteArray("at reset busy") << SIGINT << false << 130 << "interrupted"
                << "FPGA image";
        // Killed with its reset unanswered: the converter restarts only once the hold is let go.
        QTest::newRow("SIGKILL in the reboot wait")
                << kovAway << QByteArray("at reset busy") << SIGKILL << false << -1 << ""
                << "reboot wait";
        // Its new application finds no configuration header: the update writes one.
        const QString noHeader = kov + QStringLiteral(",applayout=none");
        QTest::newRow("SIGINT in the configuration header")
                << noHeader << QByteArray("at header busy") << SIGINT << false << 130 << "interrupted"
                << "FPGA image";
        QTest::newRow("SIGKILL in the configuration header")
                << noHeader << QByteArray("at header busy") << SIGKILL << false << -1 << ""
                << "configuration";
        QTest::newRow("SIGINT in the FPGA image download")
                << kov << QByteArray("at fpga:200 busy") << SIGINT << false << 130 << "interrupted"
                << "FPGA image";
        QTest::newRow("SIGINT in the lookup table download")
                << kov << QByteArray("at table:200 busy") << SIGINT << false << 130 << "interrupted"
                << "lookup table";
        QTest::newRow("SIGKILL in the lookup table download")
                << kov << QByteArray("at table:200 busy") << SIGKILL << false << -1 << ""
                << "lookup table";
        // Taken in the last step the signal stops nothing: the step ends, the clean-up runs, the
        // converter is on its release with its settings, and only the exit status and the report
        // tell of the signal.
        QTest::newRow("SIGINT in the settings write-back")
                << kov << QByteArray("at config busy") << SIGINT << false << 130 << "ok"
                << "";
        QTest::newRow("SIGKILL in the settings write-back")
                << kov << QByteArray("at config busy") << SIGKILL << false << -1 << ""
                << "settings write-back";
        QTest::newRow("SIGKILL after a layout change") << kov + QStringLiteral(",applayout=factory")
                                                       << QByteArray("at fpga:200 busy") << SIGKILL << false << -1 << ""
                                                       << "FPGA image";
    }
    void stoppedAndRepaired()
    {
        QFETCH(QString, module);
        QFETCH(QByteArray, hold);
        QFETCH(int, signal);
        QFETCH(bool, twice);
        QFETCH(int, status);
        QFETCH(QString, result);
        QFETCH(QString, stopped);
#if defined(__SANITIZE_THREAD__)
        // The race detector takes a signal from the kernel itself and hands it to the program's
        // handler only at the receiving thread's next call it watches; a second SIGINT that
        // arrives meanwhile merges with the first, so the program never sees two.
        if (twice)
            QSKIP("under ThreadSanitizer two signals in a row can reach the program as one");
#endif

        QTemporaryDir run;
        const QString ports = run.filePath("ports");
        const QString state = run.filePath("state");
        SimProgram sim;
        QVERIFY(sim.Start(ports, module, run.filePath("sim.log")));
        QVERIFY(SetKov3gBitDepth(ports, "kov3g", mDir.path(), 2, Environment(state)));
        QVERIFY(sim.Control("fault " + hold));

        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CALVANE_SYSTEM_PORTS", "0");
        env.insert("CALVANE_PORT_DIR", ports);
        env.insert("XDG_STATE_HOME", state);
        env.remove("CALVANE_TRACE");
        cli.setProcessEnvironment(env);
        EndWithTest(cli);
        cli.start(BinDir() + "/calvane-cli", {"update", "kov3g", "--json", "--report", run.filePath("report.json")});
        QVERIFY(cli.waitForStarted(5000));
        QVERIFY2(sim.Reached(hold), qPrintable(sim.Answers()));
        // Never kill(0): a process that has already ended has no id, and 0 is our own group.
        const qint64 pid = cli.processId();
        QVERIFY(pid > 0 && cli.state() == QProcess::Running);
        ::kill(pid, signal);
        if (twice) {
            QVERIFY(QTest::qWaitFor([&] { return !SignalPending(pid, signal); }, 5000));
            QTest::qWait(100);
            QVERIFY(cli.state() == QProcess::Running);
            ::kill(pid, signal);
        }
        // The hold is let go once the program has taken the signal: what it does next is what a
        // signal inside the step makes it do.
        if (signal != SIGKILL)
            QVERIFY(QTest::qWaitFor([&] { return !SignalPending(pid, signal); }, 5000));
        QVERIFY(sim.Control("fault none"));
        // A second signal may have ended it while the test waited.
        QVERIFY(cli.state() == QProcess::NotRunning || cli.waitForFinished(60000));
        // Let go with nobody waiting for it, a held reset restarts the converter only now: it
        // is away for its reboot delay before it can be repaired.
        if (result.isEmpty() && hold.contains("reset"))
            QVERIFY2(QTest::qWaitFor([&] { return !QFileInfo::exists(ports + "/kov3g"); }, 5000),
                     qPrintable(sim.Answers()));
        const QByteArray out = cli.readAllStandardOutput();
        const QByteArray err = cli.readAllStandardError();
        qInfo().noquote() << "told:" << err.trimmed().split('\n').last();
        if (status < 0) {
            QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(cli.exitCode(), status);
        }
        if (!result.isEmpty()) {
            // Stopped where the converter can be left: the report says so, on stdout and in its file.
            const QJsonObject entry =
                    QJsonDocument::fromJson(out).object().value("converters").toArray().at(0).toObject();
            QCOMPARE(entry.value("interrupted").toString(), QString(signal == SIGINT    ? "SIGINT"
                                                                    : signal == SIGTERM ? "SIGTERM"
                                                                                        : "SIGHUP"));
            QVERIFY2(err.contains(result == "ok" ? ": ok\n" : "interrupted by"), err.constData());
            if (result == "ok")
                QVERIFY2(err.contains("SIGINT came in the last step, which ran to its end: every update finished"),
                         err.constData());
            QFile report(run.filePath("report.json"));
            QVERIFY(report.open(QIODevice::ReadOnly));
            QCOMPARE(QJsonDocument::fromJson(report.readAll()).object(), QJsonDocument::fromJson(out).object());
        }

        // What the journal holds now, as history shows it.
        const CliRun history = RunCli(ports, {"history", "--serial", "INT00001", "--json"}, 20000, Environment(state));
        QCOMPARE(history.status, 0);
        QCOMPARE(history.Json().value("schemaVersion").toInt(), 1);
        const QJsonObject record = history.Json().value("updates").toArray().last().toObject();
        qInfo().noquote() << "journal after the stop:" << QJsonDocument(record).toJson(QJsonDocument::Compact);
        QCOMPARE(record.value("finished").toBool(), !result.isEmpty());
        if (signal == SIGKILL)
            QCOMPARE(record.value("steps").toArray().last().toObject().value("to").toString(), stopped);
        if (result.isEmpty()) {
            const CliRun text = RunCli(ports, {"history"}, 20000, Environment(state));
            QVERIFY2(text.out.contains("DID NOT FINISH at "), text.out.constData());
        } else {
            QCOMPARE(record.value("result").toString(), result);
            QCOMPARE(record.value("failedStage").toString(), stopped);
        }
        QVERIFY(QFileInfo::exists(record.value("keptSettings").toString()));

        // One further update repairs it, once the converter is back from a reboot the stop
        // may have left it in.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(ports + "/kov3g"); }, 10000));
        // Only an update that ended as it would leaves nothing for list to mark.
        const QString mark = RunCli(ports, {"list", "--json"}, 20000, Environment(state))
                                     .Json()
                                     .value("converters")
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value("repair")
                                     .toString();
        qInfo().noquote() << "list marks it:" << mark;
        QCOMPARE(mark.isEmpty(), result == "ok");
        const CliRun repair = RunCli(ports, {"update", "kov3g", "--json"}, 120000, Environment(state));
        QVERIFY2(repair.status == 0, repair.err.constData());
        const QJsonObject repaired = repair.Json().value("converters").toArray().at(0).toObject();
        QCOMPARE(repaired.value("releaseAfter").toString(), QString("1.1"));
        QVERIFY(repaired.value("settings").toObject().value("restored").toBool());
        QCOMPARE(Kov3gBitDepth(ports, "kov3g", mDir.path(), Environment(state)), 2);
        const CliRun after = RunCli(ports, {"history", "--serial", "INT00001", "--json"}, 20000, Environment(state));
        QCOMPARE(after.Json().value("updates").toArray().last().toObject().value("result").toString(), QString("ok"));
        sim.Stop();
    }
};

QTEST_GUILESS_MAIN(TestUpdateInterrupted)
#include "tst_update_interrupted.moc"
