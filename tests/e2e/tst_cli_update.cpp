// calvane-cli update against the simulator program: many converters at once, each on its own
// thread, their settings kept over the update.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "cli_test_support.h"
#include "kov3g_bit_depth.h"

namespace {

// Matches the whole port path, so ".../ports/kov3g" does not pick up ".../ports/kov3g-2". With no
// match the empty object makes later lookups give empty strings and false, so a comparison with an
// expected value fails instead of crashing.
QJsonObject Entry(const CliRun& run, const QString& port)
{
    for (const QJsonValue& value : run.Json().value("converters").toArray())
        if (value.toObject().value("port").toString() == port)
            return value.toObject();
    return QJsonObject();
}

// Sends one newline-terminated command to the simulator that serves this port directory. The file
// closes on return, so the line has been handed over before the caller goes on. False means that
// the control file did not open or took fewer bytes than the line has.
bool Control(const QString& ports, const QString& line)
{
    QFile fifo(ports + "/.control");
    if (!fifo.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (line + "\n").toUtf8();
    return fifo.write(bytes) == bytes.size();
}

}  // namespace

// Qt Test runs the slots in the order declared, and the first three tests share one simulator.
// What one test leaves in a converter is what the next one finds: the second test updates units
// that the first has already brought to 1.1.
class TestCliUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QString mPorts;
    QProcess mSim;

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mPorts = mDir.filePath("ports");
        // Two converters of one type are told apart by link name: the second appears as "kov3g-2",
        // and the tests address it by that name.
        QVERIFY(StartSimulator(mSim, mPorts,
                               {"kov3g,serial=UPD00001,reboot=50", "kov3g,serial=UPD00002,link=kov3g-2,reboot=50",
                                "tolk,serial=UPD00003,reboot=50", "kov3d,serial=UPD00004,reboot=50"}));
    }
    void cleanupTestCase()
    {
        // The simulator goes first, because a failed check returns at once and would skip a stop
        // placed after it.
        StopProcess(mSim);
        const QString invalid = ValidateCliDocuments();
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
    }

    void everyConverterUpdatesAndKeepsItsSettings()
    {
        // The two units get different depths, 2 and 1, so settings written back to the wrong one
        // of two like converters would show.
        QVERIFY(SetKov3gBitDepth(mPorts, "kov3g", mDir.path(), 2));
        QVERIFY(SetKov3gBitDepth(mPorts, "kov3g-2", mDir.path(), 1));
        const QString kept = mDir.filePath("kept");
        QVERIFY(QDir().mkpath(kept));
        const CliRun run = RunCli(
                mPorts, {"update", "--all", "--json", "--report", kept + "/report.json", "--keep-dir", kept}, 120000);
        QVERIFY2(run.status == 0, run.err.constData());
        QFile report(kept + "/report.json");
        QVERIFY(report.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(report.readAll()).object(), run.Json());
        const QJsonArray converters = run.Json().value("converters").toArray();
        // Without this count an empty list would pass, since the loop below would check nothing.
        QCOMPARE(converters.size(), 4);
        for (const QJsonValue& value : converters) {
            const QJsonObject entry = value.toObject();
            QCOMPARE(entry.value("result").toString(), QString("ok"));
            QCOMPARE(entry.value("releaseBefore").toString(), QString("1.0"));
            QCOMPARE(entry.value("releaseAfter").toString(), QString("1.1"));
            QCOMPARE(entry.value("steps").toArray().last().toString(), QString("Update Succeeded"));
            QVERIFY(entry.value("seconds").toDouble() > 0);
            const QJsonObject settings = entry.value("settings").toObject();
            QVERIFY(settings.value("restored").toBool());
            QVERIFY(QFileInfo::exists(settings.value("file").toString()));
        }
        // The file name starts with the serial number, which ties the kept copy to this unit and
        // not to its twin.
        const QString first = Entry(run, mPorts + "/kov3g").value("settings").toObject().value("file").toString();
        QVERIFY2(QFileInfo(first).fileName().startsWith("UPD00001_"), qPrintable(first));
        QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(kept).absoluteFilePath());
        // The depth is checked twice: in the kept file, and then as read from the converter after
        // the update.
        QCOMPARE(QSettings(first, QSettings::IniFormat).value(kKov3gBitDepthKey).toInt(), 2);
        QCOMPARE(Kov3gBitDepth(mPorts, "kov3g", mDir.path()), 2);
        QCOMPARE(Kov3gBitDepth(mPorts, "kov3g-2", mDir.path()), 1);
    }

    void oneConvertersFailureStaysWithIt()
    {
        // The second Kov-3G refuses its FPGA image; the others are brought through regardless.
        QVERIFY(Control(mPorts, "kov3g-2 fault status 0x87 0xFA"));
        const CliRun run = RunCli(mPorts, {"update", "--all", "--json", "--no-keep-settings"}, 120000);
        // Cleared before the checks, since a failing one leaves the test and the fault would stay
        // on for the tests after it.
        QVERIFY(Control(mPorts, "kov3g-2 fault none"));
        QCOMPARE(run.status, 1);
        const QJsonObject failed = Entry(run, mPorts + "/kov3g-2");
        QCOMPARE(failed.value("result").toString(), QString("failed"));
        QCOMPARE(failed.value("error").toObject().value("message").toString(), QString("Update Failed: Error=-19"));
        QCOMPARE(failed.value("error").toObject().value("code").toString(), QString("update-failed"));
        QVERIFY(run.err.contains("kov3g-2: Update Failed: Error=-19"));
        // The cause and the next step in words, on stderr and in the report.
        QVERIFY2(run.err.contains("kov3g-2: The converter reported a failure (status 0xFA) while an FPGA image was "
                                  "written. Leave the converter plugged in"),
                 run.err.constData());
        const QJsonObject explanation = failed.value("explanation").toObject();
        QCOMPARE(explanation.value("code").toInt(), -19);
        QVERIFY(explanation.value("cause").toString().contains("status 0xFA"));
        QVERIFY(!explanation.value("nextStep").toString().isEmpty());
        for (const char* link : {"kov3g", "tolk", "kov3d"})
            QCOMPARE(Entry(run, mPorts + "/" + QLatin1String(link)).value("result").toString(), QString("ok"));
        // A missing entry would pass this too; the loop above has already shown that this one
        // exists with result "ok".
        QVERIFY(!Entry(run, mPorts + "/kov3g").contains("settings"));
    }

    void dryRunIsThePlan()
    {
        const CliRun plan = RunCli(mPorts, {"plan", "--all", "--json"});
        const CliRun dry = RunCli(mPorts, {"update", "--all", "--dry-run", "--json"});
        QCOMPARE(plan.status, 0);
        QCOMPARE(dry.status, 0);
        QCOMPARE(dry.Json().value("converters"), plan.Json().value("converters"));
    }

    void aChangedBlockIsNotWrittenBack()
    {
        // A release whose configuration block sits elsewhere in the module's storage: the kept
        // bytes would mean something else there.
        QTemporaryDir resources;
        // The trailing "/." copies the contents of the folder, so "types" lies directly under the
        // temporary directory. The edits below touch only this copy.
        QVERIFY(QProcess::execute("cp", {"-r", ResourceDir() + "/.", resources.path()}) == 0);
        const QString definition = resources.filePath("types/kov3g/kov3g_1_1.xml");
        QFile file(definition);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        file.close();
        // Replacing text that is not there changes nothing and reports nothing, so the test makes
        // sure of the match first.
        QVERIFY(xml.contains("start=\"0x0000\" length=\"4\""));
        // The block keeps its length and moves from bytes 0-3 to bytes 4-7, so old and new places
        // do not overlap.
        xml.replace("start=\"0x0000\" length=\"4\"", "start=\"0x0004\" length=\"4\"");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        file.close();

        // A simulator of its own gives this test a converter that the earlier tests have not
        // updated.
        const QString ports = mDir.filePath("moved");
        QProcess sim;
        QVERIFY(StartSimulator(sim, ports, {"kov3g,serial=UPD00009,reboot=50"}));
        // A release changed by hand has no manifest that fits it: it is sent only when asked.
        const QStringList environment{"CALVANE_RESOURCE_DIR=" + resources.path()};
        const QStringList update{"update", "kov3g", "--json", "--keep-dir", mDir.filePath("kept2")};
        const CliRun refused = RunCli(ports, update, 120000, environment);
        QCOMPARE(refused.status, 4);
        QVERIFY(refused.err.contains("types/kov3g/kov3g_1_1.xml: it differs from the file the release shipped"));
        // Without its manifest the folder is one made by hand, which the user may allow.
        QVERIFY(QFile::remove(resources.filePath("types/kov3g/SHA256SUMS")));
        // Same arguments as the refused run plus the flag; the manifest is gone as well.
        const CliRun run = RunCli(ports, update + QStringList{"--allow-unverified-release"}, 120000, environment);
        StopProcess(sim);
        QVERIFY2(run.status == 0, run.err.constData());
        const QJsonObject settings = Entry(run, ports + "/kov3g").value("settings").toObject();
        // The update still ends with status 0: the settings were saved to a file but not written
        // back, and both the report and stderr say so.
        QVERIFY(settings.value("kept").toBool());
        QVERIFY(!settings.value("restored").toBool());
        QVERIFY(settings.value("reason").toString().contains("changed"));
        QVERIFY(run.err.contains("settings not written back"));
    }
};

QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cli_update.moc"
