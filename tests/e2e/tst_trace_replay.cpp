// A session recorded with --trace or CALVANE_TRACE is played back by calvane-sim --replay: the
// second run sends and receives exactly what the first did.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "cli_test_support.h"

namespace {

// The frames and notes of a trace, without their time stamps.
QStringList Frames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        lines << line.section(' ', 2);
    return lines;
}

// The same frames port by port: the converters of one command are reached at the same time, so
// only the order on each port is the program's to keep.
QStringList ByPort(QStringList frames)
{
    std::stable_sort(frames.begin(), frames.end(),
                     [](const QString& a, const QString& b) { return a.section(' ', 0, 0) < b.section(' ', 0, 0); });
    return frames;
}

// How long the recorded converter was away after its reset, and the replayed one is.
const char* const kRebootMs = "50";

bool StartReplay(QProcess& sim, const QString& ports, const QString& trace, const QStringList& links)
{
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    sim.start(BinDir() + "/calvane-sim", {"--dir", ports, "--replay", trace, "--reboot", kRebootMs});
    return sim.waitForStarted(5000) && QTest::qWaitFor(
                                               [&] {
                                                   for (const QString& link : links)
                                                       if (!QFileInfo::exists(ports + "/" + link))
                                                           return false;
                                                   return true;
                                               },
                                               10000);
}

}  // namespace

class TestTraceReplay : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }

    void cliRunReplaysByteForByte_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("modules");
        QTest::newRow("settings") << QStringList{"settings", "revert", "--all"}
                                  << QStringList{"kov3g,serial=TRC00001", "tolk,serial=TRC00002"};
        // The reset and the search for the rebooted module by its serial number included.
        QTest::newRow("update") << QStringList{"update", "kov3g", "--no-keep-settings"}
                                << QStringList{QString("kov3g,serial=TRC00003,reboot=") + kRebootMs};
    }
    void cliRunReplaysByteForByte()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, modules);
        const QString ports = mDir.filePath("ports");
        const QString first = mDir.filePath("first.trace");
        const QString second = mDir.filePath("second.trace");
        QFile::remove(first);
        QFile::remove(second);
        QStringList links;
        for (const QString& module : modules)
            links << module.section(',', 0, 0);
        {
            QProcess sim;
            QVERIFY(StartSimulator(sim, ports, modules));
            const CliRun run = RunCli(ports, arguments + QStringList{"--trace", first});
            StopProcess(sim);
            QVERIFY2(run.status == 0, run.err.constData());
        }
        const QStringList recorded = Frames(first);
        QVERIFY(recorded.contains("kov3g H>M 80 00 03"));
        QVERIFY(recorded.contains("kov3g -- closed"));

        QProcess replay;
        QVERIFY(StartReplay(replay, ports, first, links));
        const CliRun run = RunCli(ports, arguments, 60000, {"CALVANE_TRACE=" + second});
        replay.terminate();
        QVERIFY(replay.waitForFinished(5000));
        const QString summary = QString::fromLocal8Bit(replay.readAllStandardError());
        QVERIFY2(run.status == 0, run.err.constData());
        QVERIFY2(replay.exitCode() == 0, qPrintable(summary));
        QVERIFY2(summary.contains(QRegularExpression("kov3g: (\\d+) of \\1 exchanges played")), qPrintable(summary));
        QCOMPARE(ByPort(Frames(second)), ByPort(recorded));
    }

    void replayTellsWhatDiffered()
    {
        const QString ports = mDir.filePath("ports2");
        const QString trace = mDir.filePath("other.trace");
        QFile file(trace);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2026-12-21 04:20:50.309 kov3g H>M 81 00 03\n"
                   "2026-12-21 04:20:50.309 kov3g M>H c1 00 09 00 01 02 03 04 05\n");
        file.close();
        QProcess replay;
        QVERIFY(StartReplay(replay, ports, trace, {"kov3g"}));
        // The program asks for the protocol version first: not what was recorded.
        const CliRun run = RunCli(ports, {"info", "kov3g"});
        replay.terminate();
        QVERIFY(replay.waitForFinished(5000));
        QCOMPARE(run.status, 1);
        QCOMPARE(replay.exitCode(), 3);
        QVERIFY(replay.readAllStandardError().contains("expected 81 00 03, the host sent 80 00 03"));
    }

    void windowRecordsWithTheEnvironment()
    {
        const QString ports = mDir.filePath("ports3");
        const QString trace = mDir.filePath("window.trace");
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
        QProcess sim;
        QVERIFY(StartSimulator(sim, ports, {"tolk"}));
        QProcess program;
        // The window program takes its environment from ours.
        qputenv("CALVANE_TRACE", QFile::encodeName(trace));
        const bool started = StartProgram(program, ports, mDir.filePath("home"));
        qunsetenv("CALVANE_TRACE");
        QVERIFY(started);
        ProgramLog log;
        const bool connected = log.WaitFor(program, "status: Connected to module");
        StopProcess(program);
        StopProcess(sim);
        QVERIFY2(connected, qPrintable(log.Seen()));
        const QStringList frames = Frames(trace);
        QVERIFY(frames.contains("tolk -- open"));
        QVERIFY(frames.contains("tolk H>M 80 00 03"));
        QVERIFY(frames.contains("tolk M>H c0 00 05 00 01"));
    }
};

QTEST_GUILESS_MAIN(TestTraceReplay)
#include "tst_trace_replay.moc"
