// The fault table: for each step of an update, the plug pulled (what the step was writing is
// lost), the module gone silent, or a power cut it comes back from, on calvane-sim with
// calvane-cli. What the user is told, that list marks the converter, and that one further update
// brings it to its release with its settings. Release data that is not as shipped refuses before
// any write.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "cli_test_support.h"
#include "kov3g_bit_depth.h"
#include "sim_program.h"

namespace {

QJsonObject First(const CliRun& run)
{
    return run.Json().value("converters").toArray().at(0).toObject();
}

}  // namespace

class TestFaultTable : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

private slots:
    // The simulator cuts the update where the module is asked to do the step's work (a data
    // block of a download, the header or settings write, its restart), so no row races a
    // running update. The failing run is calvane-cli's twin, whose update clock is fast: a
    // converter that never comes back costs no 15 s wait, and a silent one a quarter of each
    // read time-out. Everything after it is calvane-cli.
    void faultInStep_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QByteArray>("fault");  // armed in the simulator before the update
        QTest::addColumn<QByteArray>("recovery");
        QTest::addColumn<QString>("told");  // what the first run's error says

        const QString kov = QStringLiteral("kov3g,serial=FT000001,reboot=100");
        // Its new application finds no configuration header: the update writes one.
        const QString noHeader = kov + QStringLiteral(",applayout=none");
        const QByteArray plug("plug");
        const QByteArray heard("fault none");
        const QString failed("Update Failed: Error=");
        QTest::newRow("application, plug pulled") << kov << QByteArray("at application:40 unplug") << plug << failed;
        QTest::newRow("application, silent") << kov << QByteArray("at application:40 silent") << heard << failed;
        QTest::newRow("reboot wait, plug pulled")
                << kov << QByteArray("at restart unplug") << plug << "Update Failed: Error=-41";
        QTest::newRow("reboot wait, silent")
                << kov << QByteArray("at restart silent") << heard << "Update Failed: Error=-41";
        QTest::newRow("configuration header, plug pulled")
                << noHeader << QByteArray("at header unplug") << plug << failed;
        QTest::newRow("configuration header, silent") << noHeader << QByteArray("at header silent") << heard << failed;
        QTest::newRow("FPGA image, plug pulled") << kov << QByteArray("at fpga:200 unplug") << plug << failed;
        QTest::newRow("FPGA image, silent") << kov << QByteArray("at fpga:200 silent") << heard << failed;
        QTest::newRow("lookup table, plug pulled") << kov << QByteArray("at table:200 unplug") << plug << failed;
        QTest::newRow("lookup table, silent") << kov << QByteArray("at table:200 silent") << heard << failed;
        // The power goes and comes back by itself: the module restarts after its reboot delay
        // with what it had stored, the part being written lost.
        const QByteArray none("fault none");
        QTest::newRow("application, power cut") << kov << QByteArray("at application:40 powercut") << none << failed;
        QTest::newRow("configuration header, power cut")
                << noHeader << QByteArray("at header powercut") << none << failed;
        QTest::newRow("FPGA image, power cut") << kov << QByteArray("at fpga:200 powercut") << none << failed;
        QTest::newRow("lookup table, power cut") << kov << QByteArray("at table:200 powercut") << none << failed;
        // The firmware is all written: what failed is giving the settings back.
        const QString notRestored("Update Failed: Error=-53");
        QTest::newRow("settings write-back, plug pulled")
                << kov << QByteArray("at config unplug") << plug << notRestored;
        QTest::newRow("settings write-back, silent") << kov << QByteArray("at config silent") << heard << notRestored;
        QTest::newRow("settings write-back, power cut")
                << kov << QByteArray("at config powercut") << none << notRestored;
    }
    void faultInStep()
    {
        QFETCH(QString, module);
        QFETCH(QByteArray, fault);
        QFETCH(QByteArray, recovery);
        QFETCH(QString, told);

        QTemporaryDir run;
        const QString ports = run.filePath("ports");
        const QString state = run.filePath("state");
        const QStringList env{"XDG_STATE_HOME=" + state};
        SimProgram sim;
        QVERIFY(sim.Start(ports, module, run.filePath("sim.log")));
        QVERIFY(SetKov3gBitDepth(ports, "kov3g", mDir.path(), 2, env));
        QVERIFY(sim.Control("fault " + fault));

        const CliRun failing = RunCliProgram(CliTwinPath(), ports, {"update", "kov3g", "--json"}, 120000, env);
        QVERIFY2(sim.Reached(fault, 0), qPrintable(sim.Answers()));
        QVERIFY(sim.Control(recovery));
        QCOMPARE(failing.status, 1);
        QVERIFY2(failing.err.contains(told.toUtf8()), failing.err.constData());
        // The last two lines: the failure in the window's words, then the step's own message.
        const QList<QByteArray> lines = failing.err.trimmed().split('\n');
        qInfo().noquote() << "told:" << lines.mid(qMax(0, int(lines.size()) - 2)).join(" | ");

        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(ports + "/kov3g"); }, 10000));
        const CliRun list = RunCli(ports, {"list", "--json"}, 20000, env);
        const QString repair = First(list).value("repair").toString();
        QVERIFY2(!repair.isEmpty(), list.out.constData());
        qInfo().noquote() << "list marks it:" << repair;
        // Cut at its header, the module names no FPGA image or table: the mark says what it lacks.
        if (module.contains("applayout=none"))
            QVERIFY2(repair.startsWith("configuration data missing") && !repair.contains("FPGA"), qPrintable(repair));

        const CliRun update = RunCli(ports, {"update", "kov3g", "--json"}, 120000, env);
        QVERIFY2(update.status == 0, update.err.constData());
        QCOMPARE(First(update).value("releaseAfter").toString(), QString("1.1"));
        QCOMPARE(Kov3gBitDepth(ports, "kov3g", mDir.path(), env), 2);
        QVERIFY(!First(RunCli(ports, {"list", "--json"}, 20000, env)).contains("repair"));
        sim.Stop();
    }

    // Release data not as the release shipped it: refused before anything is written, by plan
    // and update alike, with the file and the reason; the converter is as it was.
    void releaseFileNotAsShipped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "remove"
                                 << "it is missing";
        QTest::newRow("changed") << "change"
                                 << "it differs from the file the release shipped";
    }
    void releaseFileNotAsShipped()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        QTemporaryDir run;
        const QString data = run.filePath("data");
        QVERIFY(QProcess::execute("cp", {"-r", ResourceDir(), data}) == 0);
        const QString file = "types/kov3g/images/kov3g_fpga0_lut0_1_1.bin";
        QFile table(data + "/" + file);
        if (how == "remove") {
            QVERIFY(table.remove());
        } else {
            QVERIFY(table.open(QIODevice::ReadWrite) && table.seek(2000) && table.write("\x01", 1) == 1);
            table.close();
        }
        const QString ports = run.filePath("ports");
        const QStringList env{"XDG_STATE_HOME=" + run.filePath("state"), "CALVANE_RESOURCE_DIR=" + data};
        SimProgram sim;
        QVERIFY(sim.Start(ports, "kov3g,serial=FT000002,reboot=50", run.filePath("sim.log")));

        const QString told = QString("Release file %1: %2").arg(file, reason);
        const CliRun plan = RunCli(ports, {"plan", "kov3g", "--json"}, 20000, env);
        QCOMPARE(plan.status, 4);
        QVERIFY2(plan.err.contains(told.toUtf8()), plan.err.constData());
        const CliRun update = RunCli(ports, {"update", "kov3g", "--json"}, 60000, env);
        QCOMPARE(update.status, 4);
        QVERIFY2(update.err.contains(told.toUtf8()), update.err.constData());
        QCOMPARE(First(update).value("error").toObject().value("message").toString(), told);
        const QJsonObject info = First(RunCli(ports, {"info", "kov3g", "--json"}, 20000, env));
        QCOMPARE(info.value("application").toString(), QString("1.0"));
        QCOMPARE(info.value("release").toString(), QString("1.0"));

        // With the release data as shipped again, one update does it.
        const CliRun again =
                RunCli(ports, {"update", "kov3g", "--json"}, 60000, {"XDG_STATE_HOME=" + run.filePath("state")});
        QVERIFY2(again.status == 0, again.err.constData());
        QCOMPARE(First(again).value("releaseAfter").toString(), QString("1.1"));
        sim.Stop();
    }

    // The settings cannot be kept: refused before any write, unless they are not to be kept.
    void keptCopyCannotBeWritten()
    {
        QTemporaryDir run;
        const QString ports = run.filePath("ports");
        SimProgram sim;
        QVERIFY(sim.Start(ports, "kov3g,serial=FT000003,reboot=50", run.filePath("sim.log")));
        const QString blocker = run.filePath("blocker");
        QFile(blocker).open(QIODevice::WriteOnly);
        const QStringList env{"XDG_STATE_HOME=" + run.filePath("state")};
        const CliRun refused =
                RunCli(ports, {"update", "kov3g", "--json", "--keep-dir", blocker + "/kept"}, 60000, env);
        QCOMPARE(refused.status, 4);
        QVERIFY2(refused.err.contains("The settings cannot be kept"), refused.err.constData());
        QCOMPARE(First(RunCli(ports, {"info", "kov3g", "--json"}, 20000, env)).value("application").toString(),
                 QString("1.0"));
        const CliRun unkept =
                RunCli(ports, {"update", "kov3g", "--json", "--keep-dir", blocker + "/kept", "--no-keep-settings"},
                       60000, env);
        QVERIFY2(unkept.status == 0, unkept.err.constData());
        QVERIFY(!First(unkept).contains("settings"));
        sim.Stop();
    }
};

QTEST_GUILESS_MAIN(TestFaultTable)
#include "tst_fault_table.moc"
