// calvane-cli update across a fleet: every converter accounted for, whatever one of them does,
// and the events a test executive reads while it runs.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "child_process.h"
#include "cli_test_support.h"

namespace {

bool Control(const QString& ports, const QString& line)
{
    QFile fifo(ports + "/.control");
    if (!fifo.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (line + "\n").toUtf8();
    return fifo.write(bytes) == bytes.size();
}

QJsonObject Entry(const QJsonObject& document, const QString& link)
{
    for (const QJsonValue& value : document.value("converters").toArray())
        if (value.toObject().value("port").toString().section('/', -1) == link)
            return value.toObject();
    return QJsonObject();
}

QList<QJsonObject> Events(const QString& file)
{
    QFile events(file);
    QList<QJsonObject> lines;
    if (!events.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : events.readAll().split('\n'))
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

}  // namespace

// Cases with a converter that does not answer run calvane-cli's twin, whose serial links wait
// out a silent exchange and whose update clock run faster; the simulated converters reboot
// quickly, so that the twin's shorter reboot wait still leaves them time to spare.
class TestCliFleet : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

    // A sim of its own for each case: the faults and releases of one must not reach the next.
    QString StartSim(QProcess& sim, const QString& name, const QStringList& modules)
    {
        const QString ports = mDir.filePath(name);
        QStringList arguments{"--dir", ports};
        QStringList links;
        for (const QString& module : modules) {
            arguments << "--module" << module;
            links << module.section("link=", 1).section(',', 0, 0);
        }
        sim.setProcessChannelMode(QProcess::ForwardedChannels);
        EndWithTest(sim);
        sim.start(BinDir() + "/calvane-sim", arguments);
        const bool up = sim.waitForStarted(5000) && QTest::qWaitFor(
                                                            [&] {
                                                                for (const QString& link : links)
                                                                    if (!QFileInfo::exists(ports + "/" + link))
                                                                        return false;
                                                                return true;
                                                            },
                                                            10000);
        return up ? ports : QString();
    }

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }
    void cleanupTestCase()
    {
        const QString invalid = ValidateCliDocuments();
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
    }

    // One converter that has stopped answering never holds the others: each is brought to its
    // release, and the silent one, when it was asked for, is reported as such.
    void oneSilentConverterHoldsNoOther_data()
    {
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<int>("status");
        QTest::newRow("all") << QStringList{"--all"} << 1;
        QTest::newRow("the others by port") << QStringList{"c1", "c2", "c3"} << 0;
    }
    void oneSilentConverterHoldsNoOther()
    {
        QFETCH(QStringList, named);
        QFETCH(int, status);
        QProcess sim;
        const QString ports = StartSim(sim, QTest::currentDataTag(),
                                       {"kov3g,link=c1,reboot=50", "kov3d,link=c2,reboot=50", "tolk,link=c3,reboot=50",
                                        "kov3g,link=hung,fault=silent"});
        QVERIFY(!ports.isEmpty());
        const CliRun run = RunCliProgram(CliTwinPath(), ports,
                                         QStringList{"update", "--json", "--no-keep-settings"} + named, 120000);
        StopProcess(sim);
        QVERIFY2(run.status == status, run.err.constData());
        for (const char* link : {"c1", "c2", "c3"}) {
            const QJsonObject entry = Entry(run.Json(), link);
            QCOMPARE(entry.value("result").toString(), QString("ok"));
            QCOMPARE(entry.value("releaseAfter").toString(), QString("1.1"));
            QVERIFY(!entry.contains("release"));
        }
        const QJsonObject hung = Entry(run.Json(), "hung");
        QCOMPARE(hung.isEmpty(), status == 0);
        if (status != 0) {
            QCOMPARE(hung.value("result").toString(), QString("no-answer"));
            QCOMPARE(run.Json().value("error").toObject().value("code").toString(), QString("no-answer"));
            QVERIFY(run.err.contains("hung: Connection to module failed: (Unknown device)"));
        }
    }

    // A converter that cannot say its model cannot be shown to be of another one: whatever is
    // asked by model reports it, its model unknown, and fails; the others of the model asked
    // for alone are updated.
    void modelLeavesOnlyTheSilentUnknown()
    {
        QProcess sim;
        const QString ports = StartSim(
                sim, "model", {"kov3g,link=c1,reboot=50", "tolk,link=c3,reboot=50", "kov3g,link=hung,fault=silent"});
        QVERIFY(!ports.isEmpty());
        const CliRun info = RunCliProgram(CliTwinPath(), ports, {"info", "--model", "tolk", "--json"});
        QVERIFY2(info.status == 1, info.err.constData());
        QCOMPARE(info.Json().value("converters").toArray().size(), 2);
        QCOMPARE(Entry(info.Json(), "c3").value("result").toString(), QString("ok"));
        const QJsonObject hung = Entry(info.Json(), "hung");
        QCOMPARE(hung.value("result").toString(), QString("no-answer"));
        QVERIFY(hung.contains("type") && hung.value("type").isNull());
        QVERIFY(hung.value("error").toObject().value("message").toString().contains("model unknown"));
        // A name no converter can be leaves the silent one out too: there is no such converter.
        QCOMPARE(RunCliProgram(CliTwinPath(), ports, {"info", "--model", "kov9", "--json"}).status, 3);

        const CliRun update = RunCliProgram(CliTwinPath(), ports,
                                            {"update", "--model", "tolk", "--json", "--no-keep-settings"}, 120000);
        QVERIFY2(update.status == 1, update.err.constData());
        QCOMPARE(Entry(update.Json(), "c3").value("releaseAfter").toString(), QString("1.1"));
        QVERIFY(Entry(update.Json(), "c1").isEmpty());
        QCOMPARE(Entry(update.Json(), "hung").value("result").toString(), QString("no-answer"));
        const CliRun after = RunCliProgram(CliTwinPath(), ports, {"list", "--model", "kov3g", "--json"});
        StopProcess(sim);
        QCOMPARE(Entry(after.Json(), "c1").value("release").toString(), QString("1.0"));
    }

    // --max-failures: an update starts every converter at once, so the count can stop them only
    // before the first write; with a silent one among them, a limit of one starts none.
    void maxFailuresStopsTheStart_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("others");  // the result of the converters that answer
        QTest::newRow("limit reached") << "1"
                                       << "not-started";
        QTest::newRow("limit not reached") << "2"
                                           << "ok";
    }
    void maxFailuresStopsTheStart()
    {
        QFETCH(QString, limit);
        QFETCH(QString, others);
        QProcess sim;
        const QString ports =
                StartSim(sim, QString("limit-%1").arg(limit),
                         {"kov3g,link=c1,reboot=50", "tolk,link=c3,reboot=50", "kov3g,link=hung,fault=silent"});
        QVERIFY(!ports.isEmpty());
        const QString trace = mDir.filePath(QString("limit-%1.trace").arg(limit));
        const CliRun run = RunCliProgram(
                CliTwinPath(), ports,
                {"update", "--all", "--json", "--no-keep-settings", "--max-failures", limit, "--trace", trace}, 120000);
        StopProcess(sim);
        QVERIFY2(run.status == 1, run.err.constData());
        QCOMPARE(Entry(run.Json(), "hung").value("result").toString(), QString("no-answer"));
        for (const char* link : {"c1", "c3"})
            QCOMPARE(Entry(run.Json(), link).value("result").toString(), others);
        QFile wire(trace);
        QVERIFY(wire.open(QIODevice::ReadOnly));
        // The application download's set-up: written only when the converters started.
        QCOMPARE(wire.readAll().contains("H>M 86 00 05"), others == "ok");
    }

    // Converters the serial number cannot find again after the reset, and one whose new
    // application starts without its configuration header: each is brought to its release.
    void convertersTheSerialCannotFind()
    {
        QProcess sim;
        const QString ports =
                StartSim(sim, "unnamed",
                         {"kov3g,link=noserial,serial=,reboot=50", "kov3g,link=unset,serial=unset,reboot=50",
                          "tolk,link=twin1,serial=TWIN0001,reboot=50", "tolk,link=twin2,serial=TWIN0001,reboot=50",
                          "kov3d,link=layout,serial=LAY00001,newlayout=1,reboot=50"});
        QVERIFY(!ports.isEmpty());
        const CliRun run = RunCli(ports, {"update", "--all", "--json", "--keep-dir", mDir.filePath("kept")}, 120000);
        StopProcess(sim);
        QVERIFY2(run.status == 0, run.err.constData());
        for (const char* link : {"noserial", "unset", "twin1", "twin2", "layout"}) {
            const QJsonObject entry = Entry(run.Json(), link);
            QVERIFY2(entry.value("result").toString() == "ok", link);
            QCOMPARE(entry.value("releaseAfter").toString(), QString("1.1"));
            const bool byPort = QByteArray(link) != "layout";
            QCOMPARE(entry.value("foundBy").toString(), byPort ? QString("port") : QString("serial"));
            QCOMPARE(entry.value("note").toString().contains("by its port"), byPort);
        }
        const QJsonArray steps = Entry(run.Json(), "layout").value("steps").toArray();
        QVERIFY(steps.contains(QJsonValue("Configuring the module...")));
        QVERIFY(steps.contains(QJsonValue("Module configure succeeded")));
    }

    // Pulled out and gone silent end the same download the same way; the report tells which.
    void pulledAndSilentAreTold_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("recovery");
        QTest::addColumn<QString>("code");
        QTest::newRow("pulled") << "fault unplug-after 3"
                                << "plug"
                                << "unplugged";
        QTest::newRow("silent") << "fault silent"
                                << "fault none"
                                << "no-answer";
    }
    void pulledAndSilentAreTold()
    {
        QFETCH(QString, fault);
        QFETCH(QString, recovery);
        QFETCH(QString, code);
        QProcess sim;
        const QString ports = StartSim(sim, QTest::currentDataTag(), {"kov3g,link=unit,reboot=50,pace=200000"});
        QVERIFY(!ports.isEmpty());
        const QString events = mDir.filePath(QString("events-%1").arg(QTest::currentDataTag()));
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CALVANE_PORT_DIR", ports);
        cli.setProcessEnvironment(env);
        EndWithTest(cli);
        cli.start(CliTwinPath(), {"update", "unit", "--json", "--no-keep-settings", "--events-file", events});
        const auto seen = [&](const QString& step, const QString& event) {
            for (const QJsonObject& line : Events(events))
                if (line.value("step").toString() == step && line.value("event").toString() == event)
                    return true;
            return false;
        };
        QVERIFY(QTest::qWaitFor([&] { return seen("application", "progress"); }, 30000));
        QVERIFY(Control(ports, "unit " + fault));
        QVERIFY(QTest::qWaitFor([&] { return seen("application", "end"); }, 30000));
        QVERIFY(Control(ports, "unit " + recovery));
        QVERIFY(cli.waitForFinished(60000));
        StopProcess(sim);
        const QJsonObject document = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        RecordCliDocument("update", document);
        QCOMPARE(cli.exitCode(), 1);
        const QJsonObject error = Entry(document, "unit").value("error").toObject();
        QCOMPARE(error.value("code").toString(), code);
        QCOMPARE(error.value("result").toInt(), -10);
    }

    // The events of a whole update, as a test executive reads them: each step starts, advances
    // and ends in order, and the last line says how the converter ended.
    void eventsFollowTheUpdate()
    {
        QProcess sim;
        const QString ports = StartSim(sim, "events", {"tolk,link=unit,serial=EVT00001,reboot=50"});
        QVERIFY(!ports.isEmpty());
        const QString events = mDir.filePath("events.jsonl");
        const CliRun run = RunCli(ports, {"update", "unit", "--no-keep-settings", "--events-file", events}, 120000);
        StopProcess(sim);
        QVERIFY2(run.status == 0, run.err.constData());
        // Without a terminal, people get a line a step on stderr, and stdout the report.
        QVERIFY(run.err.contains("/unit: Updating CNC Application..."));
        QVERIFY2(run.out.startsWith((ports + "/unit EVT00001: 1.0 -> 1.1, ").toUtf8()), run.out.constData());

        QStringList starts;
        double fraction = 0;
        QString step;
        const QList<QJsonObject> lines = Events(events);
        QVERIFY(!lines.isEmpty());
        for (const QJsonObject& line : lines) {
            RecordCliDocument("events", line);
            QCOMPARE(line.value("converter").toString(), ports + "/unit");
            const QString event = line.value("event").toString();
            if (event == "start") {
                starts << line.value("step").toString();
                step = starts.last();
                fraction = 0;
            } else if (event == "progress") {
                QCOMPARE(line.value("step").toString(), step);
                QVERIFY(line.value("fraction").toDouble() > fraction);
                fraction = line.value("fraction").toDouble();
            }
        }
        QCOMPARE(starts, (QStringList{"connect", "application", "reboot-wait", "fpga-image", "cleanup"}));
        QCOMPARE(lines.last().value("step").toString(), QString("update"));
        QCOMPARE(lines.last().value("message").toString(), QString("ok"));
    }
};

QTEST_GUILESS_MAIN(TestCliFleet)
#include "tst_cli_fleet.moc"
