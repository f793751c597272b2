// calvane-cli against the simulator program on pseudo-terminals: what a script sees.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "cli_test_support.h"

class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    // The directory with one link for each simulated converter. A converter's port is this path, a
    // slash and the link name.
    QString mPorts;
    // One simulator serves most tests, and what they write to its converters stays for the tests
    // after them. Qt Test runs the functions in the order declared, so moving one can break
    // another: identityAndRegisters gives tolk a new serial number, and exitStatus still needs the
    // old one.
    QProcess mSim;

    // Finds a converter by its full port path. One that is not in the document gives an empty
    // object, whose values are undefined, so comparisons with a text and isNull() both fail for
    // it.
    QJsonObject Converter(const CliRun& run, const QString& link) const
    {
        for (const QJsonValue& value : run.Json().value("converters").toArray())
            if (value.toObject().value("port").toString() == mPorts + "/" + link)
                return value.toObject();
        return QJsonObject();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mPorts = mDir.filePath("ports");
        // Each text describes one converter: the model, then its options. The link is named after
        // the model unless link= says otherwise, as for the second tolk. The block size of 100 is
        // what planComputesTheLineTime looks for.
        QVERIFY(StartSimulator(mSim, mPorts,
                               {"kov3g,serial=CLI00001,name=Alpha", "tolk,serial=CLI00002", "blank",
                                "kov3d,serial=CLI00003,block=100",
                                // A name that would set the terminal's title and ring its bell.
                                "tolk,link=rogue,serial=CLI00004,name=\x1b]0;X\x07\\"}));
    }
    void cleanupTestCase()
    {
        // The simulator is stopped first, because a failed check returns from the function at
        // once.
        StopProcess(mSim);
        const QString invalid = ValidateCliDocuments();
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
    }

    void listsEveryConverter()
    {
        const CliRun run = RunCli(mPorts, {"list", "--json"});
        QCOMPARE(run.status, 0);
        const QJsonObject doc = run.Json();
        QCOMPARE(doc.value("schemaVersion").toInt(), 1);
        QCOMPARE(doc.value("command").toString(), QString("list"));
        QCOMPARE(doc.value("converters").toArray().size(), 5);
        const QJsonObject kov = Converter(run, "kov3g");
        QCOMPARE(kov.value("name").toString(), QString("Alpha"));
        QCOMPARE(kov.value("serial").toString(), QString("CLI00001"));
        QCOMPARE(kov.value("type").toString(), QString("KOV-3G"));
        QCOMPARE(kov.value("release").toString(), QString("1.0"));
        QCOMPARE(kov.value("releaseCheck").toString(), QString("1.0"));
        QCOMPARE(kov.value("newest").toString(), QString("1.1"));
        // A blank module is a converter too, with nothing to check: unknown is null, always.
        QVERIFY(Converter(run, "blank").value("releaseCheck").isNull());
        QVERIFY(Converter(run, "blank").value("release").isNull());
        // Once parsed, the JSON name holds the very characters the converter reported. Only the
        // text output spells them out.
        QCOMPARE(Converter(run, "rogue").value("name").toString(), QString("\x1b]0;X\x07\\"));
    }

    // What a converter reports is shown, never obeyed, by the terminal.
    void textEscapesControlCharacters()
    {
        const CliRun run = RunCli(mPorts, {"info", "rogue"});
        QCOMPARE(run.status, 0);
        QVERIFY2(!run.out.contains('\x1b') && !run.out.contains('\x07'), run.out.constData());
        // The backslash at the end of the name is doubled, so a name that really contains the text
        // \x1b can be told from an escaped control character.
        QVERIFY2(run.out.contains("name: \\x1b]0;X\\x07\\\\\n"), run.out.constData());
    }

    // The journal holds what converters said of themselves: history shows it escaped, and a
    // release the update could not read as unknown, not as a blank.
    void historyEscapesWhatConvertersSaid()
    {
        // A state directory of its own keeps the journal of the user who runs the tests out of the
        // result.
        QTemporaryDir state;
        QVERIFY(QDir().mkpath(state.filePath("brenlo-calvane")));
        QFile journal(state.filePath("brenlo-calvane/history.jsonl"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("{\"id\":\"1\",\"event\":\"start\",\"serial\":\"\\u001b]0;T\\u0007\",\"board\":\"KOV3G-100\","
                      "\"model\":\"KOV-3G\",\"releaseBefore\":\"\",\"releaseTarget\":\"1.1\","
                      "\"startTime\":\"2026-12-21T10:00:00Z\"}\n");
        // Closing flushes the line to disk before the program under test reads it.
        journal.close();
        const CliRun run = RunCli(mPorts, {"history"}, 20000, {"XDG_STATE_HOME=" + state.path()});
        QCOMPARE(run.status, 0);
        QVERIFY2(!run.out.contains('\x1b') && !run.out.contains('\x07'), run.out.constData());
        QVERIFY2(run.out.contains("KOV-3G \\x1b]0;T\\x07 (KOV3G-100)  unknown -> 1.1  DID NOT FINISH"),
                 run.out.constData());
    }

    void selectsByModel()
    {
        const CliRun run = RunCli(mPorts, {"info", "--model", "tolk", "--json"});
        QCOMPARE(run.status, 0);
        QStringList ports;
        for (const QJsonValue& value : run.Json().value("converters").toArray())
            ports << value.toObject().value("port").toString().section('/', -1);
        // Both converters of this model are found, the one linked as rogue too, in the order of
        // their ports.
        QCOMPARE(ports, (QStringList{"rogue", "tolk"}));
        QCOMPARE(RunCli(mPorts, {"info", "--model", "Kov-3D"}).status, 0);
    }

    void versionIsTheProjects()
    {
        const CliRun run = RunCli(mPorts, {"--version"});
        QCOMPARE(run.status, 0);
        // CALVANE_VERSION must be set in the test's environment. Without it the expected text ends
        // in a space, which trimmed output never does, so the test fails.
        QCOMPARE(run.out.trimmed(), "calvane-cli " + qgetenv("CALVANE_VERSION"));
    }

    // Every failure class: its exit status, and with --json one document with its error.
    void failureDocuments_data()
    {
        // In these rows status 2 is a command line that cannot be used, 3 a port, serial number or
        // model that matches nothing, 4 a request that the run mode or the converter does not
        // allow, and 1 a file that cannot be read or written.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "no-such-command";
        QTest::newRow("unknown option") << QStringList{"list", "--frobnicate"} << 2 << "usage";
        QTest::newRow("bad run mode") << QStringList{"list", "--mode", "root"} << 2 << "usage";
        QTest::newRow("no converter named") << QStringList{"info"} << 2 << "usage";
        QTest::newRow("settings without file") << QStringList{"settings", "load", "tolk"} << 2 << "usage";
        // The last argument is the file, so this asks for two converters to be saved into one.
        QTest::newRow("save of two") << QStringList{"settings", "save", "tolk", "kov3g", "x.ini"} << 2 << "usage";
        QTest::newRow("bad register") << QStringList{"registers", "kov3g", "40=1", "--mode", "developer"} << 2
                                      << "usage";
        QTest::newRow("bad failure limit") << QStringList{"update", "--all", "--max-failures", "some"} << 2 << "usage";
        // Unlike other bad option values, this one has an error code of its own, though the status
        // is 2 as well.
        QTest::newRow("bad events descriptor") << QStringList{"list", "--events-fd", "x"} << 2 << "events-error";
        QTest::newRow("no such port") << QStringList{"info", "ttyNothing"} << 3 << "no-such-port";
        QTest::newRow("no such serial") << QStringList{"info", "--serial", "NOSUCH"} << 3 << "no-such-serial";
        QTest::newRow("no such model") << QStringList{"info", "--model", "kov9"} << 3 << "no-such-model";
        // All or none: one serial number missing, the converter of the other is left alone too.
        QTest::newRow("one of two serials missing")
                << QStringList{"settings", "revert", "--serial", "CLI00001", "--serial", "NOSUCH"} << 3
                << "no-such-serial";
        QTest::newRow("identity in user mode") << QStringList{"identity", "kov3g", "--name", "X"} << 4 << "refused";
        // Manufacturing mode is enough for identity but not for registers, which want developer
        // mode.
        QTest::newRow("registers outside developer mode")
                << QStringList{"registers", "kov3g", "--mode", "manufacturing"} << 4 << "run-mode";
        QTest::newRow("settings of a blank module") << QStringList{"settings", "revert", "blank"} << 4 << "no-settings";
        QTest::newRow("settings file missing")
                << QStringList{"settings", "load", "kov3g", "/nonexistent/none.ini"} << 1 << "file-error";
        QTest::newRow("unwritable trace") << QStringList{"list", "--trace", "/nonexistent/t"} << 1 << "trace-error";
    }
    void failureDocuments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, code);
        const CliRun run = RunCli(mPorts, arguments + QStringList{"--json"});
        // QVERIFY2 is used in place of QCOMPARE so that a failure shows what the program wrote to
        // stderr.
        QVERIFY2(run.status == status, run.err.constData());
        const QJsonObject error = run.Json().value("error").toObject();
        QCOMPARE(error.value("code").toString(), code);
        // The document repeats the exit status of the process, so a script that kept only the
        // output can still tell the failure class.
        QCOMPARE(error.value("exitStatus").toInt(), status);
        QVERIFY(!error.value("message").toString().isEmpty());
        // The message goes to stderr too, in the local 8-bit encoding, hence the conversion before
        // the search.
        QVERIFY2(run.err.contains(error.value("message").toString().toLocal8Bit()), run.err.constData());
    }

    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // A piece of text that stderr must contain: the argument at fault, or a word that leads to
        // the remedy, such as --all or --mode. Rows with QString() check the status alone.
        QTest::addColumn<QString>("stderrHas");
        // Holds only while tolk still has its first serial number, so this must run before
        // identityAndRegisters.
        QTest::newRow("by serial") << QStringList{"info", "--serial", "CLI00002"} << 0 << QString();
        QTest::newRow("no such serial") << QStringList{"info", "--serial", "NOSUCH"} << 3 << "NOSUCH";
        QTest::newRow("no such port") << QStringList{"info", "ttyNothing"} << 3 << "ttyNothing";
        QTest::newRow("no converter named") << QStringList{"info"} << 2 << "--all";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "frobnicate";
        QTest::newRow("help") << QStringList{"plan", "--help"} << 0 << QString();
        QTest::newRow("identity in user mode") << QStringList{"identity", "kov3g", "--name", "X"} << 4 << "--mode";
        QTest::newRow("registers outside developer mode")
                << QStringList{"registers", "kov3g", "--mode", "manufacturing"} << 4 << "developer";
        QTest::newRow("settings of a blank module")
                << QStringList{"settings", "revert", "blank"} << 4 << "has no settings";
        QTest::newRow("bad register") << QStringList{"registers", "kov3g", "40=1", "--mode", "developer"} << 2
                                      << "40=1";
    }
    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, stderrHas);
        const CliRun run = RunCli(mPorts, arguments);
        QVERIFY2(run.status == status, run.err.constData());
        QVERIFY2(QString::fromLocal8Bit(run.err).contains(stderrHas), run.err.constData());
    }

    void jsonIsTheOnlyOutput()
    {
        // A failing converter among others: its error on stderr, the document alone on stdout.
        const CliRun run = RunCli(mPorts, {"settings", "revert", "--all", "--json"});
        // One refusal among converters that succeeded still decides the exit status.
        QCOMPARE(run.status, 4);
        QJsonParseError error;
        // fromJson takes the whole of stdout and reports an error for text after the document, so
        // a stray line of output fails here.
        QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(Converter(run, "blank").value("result").toString(), QString("refused"));
        QCOMPARE(Converter(run, "blank").value("error").toObject().value("code").toString(), QString("no-settings"));
        QCOMPARE(Converter(run, "tolk").value("result").toString(), QString("ok"));
    }

    // Steps run on every converter at once; what each prints still comes in the ports' order.
    // With --max-failures they run in turn, and once the limit is met the rest are left alone.
    void revertOfEveryConverter_data()
    {
        QTest::addColumn<QStringList>("limit");
        QTest::addColumn<QString>("others");  // the result of every converter after the blank one
        QTest::newRow("at once") << QStringList{} << "ok";
        // The blank module comes first in port order and is refused. With a limit of one that ends
        // the run before the others start; with a limit of two its single failure never reaches
        // the limit.
        QTest::newRow("limit of one") << QStringList{"--max-failures", "1"} << "not-started";
        QTest::newRow("limit of two") << QStringList{"--max-failures", "2"} << "ok";
    }
    void revertOfEveryConverter()
    {
        QFETCH(QStringList, limit);
        QFETCH(QString, others);
        const CliRun text = RunCli(mPorts, QStringList{"settings", "revert", "--all"} + limit);
        QVERIFY(text.status != 0);
        QStringList shown;
        // Cuts a line down to its link name: the text before the first colon, of that the part
        // after the last slash, and of that the first word.
        for (const QByteArray& line : text.out.split('\n'))
            if (!line.isEmpty())
                shown << QString::fromUtf8(line).section(':', 0, 0).section('/', -1).section(' ', 0, 0);
        // The blank module's refusal is on stderr alone.
        QCOMPARE(shown, (QStringList{"kov3d", "kov3g", "rogue", "tolk"}));
        const CliRun run = RunCli(mPorts, QStringList{"settings", "revert", "--all", "--json"} + limit);
        QCOMPARE(Converter(run, "blank").value("result").toString(), QString("refused"));
        for (const char* link : {"kov3d", "kov3g", "rogue", "tolk"})
            QCOMPARE(Converter(run, link).value("result").toString(), others);
        // Refused with all the others done gives the refusal's own status, 4; converters left
        // unstarted make it 1.
        QCOMPARE(run.status, others == "ok" ? 4 : 1);
    }

    void settingsSurviveARevert()
    {
        const QString file = mDir.filePath("alpha.ini");
        // Starts from factory values, whatever earlier tests left in the converter.
        QCOMPARE(RunCli(mPorts, {"settings", "revert", "kov3g"}).status, 0);
        // A setting away from its factory value, saved, reverted and loaded back.
        {
            // The inner block matters: QSettings writes its file at the latest when it is
            // destroyed, and the program must find the value on disk.
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue("KOV-3G/_outputVideoBitDepth", 2);
        }
        QCOMPARE(RunCli(mPorts, {"settings", "load", "kov3g", file}).status, 0);
        // With the loaded file gone, the one checked next must have been written by the save, with
        // the value the converter holds.
        QFile::remove(file);
        QCOMPARE(RunCli(mPorts, {"settings", "save", "kov3g", file}).status, 0);
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("KOV-3G/_outputVideoBitDepth").toInt(), 2);
        // The saved file has the group of this model and no other.
        QCOMPARE(QSettings(file, QSettings::IniFormat).childGroups(), QStringList{"KOV-3G"});

        QCOMPARE(RunCli(mPorts, {"settings", "revert", "kov3g"}).status, 0);
        const QString reverted = mDir.filePath("reverted.ini");
        QCOMPARE(RunCli(mPorts, {"settings", "save", "kov3g", reverted}).status, 0);
        QCOMPARE(QSettings(reverted, QSettings::IniFormat).value("KOV-3G/_outputVideoBitDepth").toInt(), 0);

        QCOMPARE(RunCli(mPorts, {"settings", "load", "kov3g", file}).status, 0);
        // Writes over the file that held the reverted value, so the 2 read from it next comes from
        // the converter after the second load.
        QCOMPARE(RunCli(mPorts, {"settings", "save", "kov3g", reverted}).status, 0);
        QCOMPARE(QSettings(reverted, QSettings::IniFormat).value("KOV-3G/_outputVideoBitDepth").toInt(), 2);

        // The window's refusal, in its words.
        const CliRun missing = RunCli(mPorts, {"settings", "load", "kov3g", mDir.filePath("none.ini")});
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.contains("Cannot open file"));
    }

    // A converter that refuses the write answers the read-back with what it held: that is a
    // failure, never "settings load: done".
    void settingsTheConverterRefusedFail()
    {
        // A simulator and port directory of its own, so that the fault does not touch the
        // converters shared by the other tests.
        const QString ports = mDir.filePath("stubborn");
        QProcess sim;
        QVERIFY(StartSimulator(sim, ports, {"kov3g,fault=status:0x8b:0xfd"}));
        const QString file = mDir.filePath("stubborn.ini");
        // The temporary QSettings is destroyed at the end of this statement, which puts the value
        // on disk before the program runs.
        QSettings(file, QSettings::IniFormat).setValue("KOV-3G/_outputVideoBitDepth", 2);
        const CliRun run = RunCli(ports, {"settings", "load", "kov3g", file, "--json"});
        // Stopped before the checks, since a failing one would return and leave the simulator
        // running.
        StopProcess(sim);
        QVERIFY2(run.status == 1, run.err.constData());
        const QJsonObject error = run.Json().value("error").toObject();
        QCOMPARE(error.value("code").toString(), QString("not-taken"));
        // The message names the setting, the value the converter still holds (0) and the one that
        // was asked for (2).
        QVERIFY2(error.value("message").toString().contains("_outputVideoBitDepth 0 (not 2)"),
                 qPrintable(error.value("message").toString()));
    }

    void identityAndRegisters()
    {
        // Changes the shared tolk for the rest of the run: later tests cannot select it by
        // CLI00002 any more.
        CliRun run = RunCli(mPorts, {"identity", "tolk", "--mode", "manufacturing", "--name", "Renamed", "--serial",
                                     "CLI00009", "--json"});
        QVERIFY2(run.status == 0, run.err.constData());
        QCOMPARE(Converter(run, "tolk").value("name").toString(), QString("Renamed"));
        QCOMPARE(Converter(run, "tolk").value("serial").toString(), QString("CLI00009"));
        QCOMPARE(RunCli(mPorts, {"info", "--serial", "CLI00009"}).status, 0);

        // "3=a5" writes register 3 and "3" reads it, with the value in hex. The address is named
        // twice, yet the document has one entry for it.
        run = RunCli(mPorts, {"registers", "tolk", "3=a5", "3", "--mode", "developer", "--json"});
        QVERIFY2(run.status == 0, run.err.constData());
        // Numbers in the document, hex for people.
        QCOMPARE(Converter(run, "tolk").value("registers").toArray(),
                 (QJsonArray{QJsonObject{{"address", 3}, {"value", 0xa5}}}));
        // A separate run that only reads, so a5 must have stayed in the converter.
        run = RunCli(mPorts, {"registers", "tolk", "3", "--mode", "developer"});
        QCOMPARE(run.out.trimmed(), (mPorts + "/tolk 03 = a5").toUtf8());
    }

    // identity writes only what it was given in a form it documents: the type as the release
    // data names it, texts that read back as given; anything else writes nothing at all.
    void identityChecksBeforeWriting_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("written");  // the frame that must be on the wire; empty: no write
        // This row and the two after it must end in the same frame: 9f, a length of 4, then type
        // number 1.
        QTest::newRow("type as the simulator spells it") << QStringList{"--type", "kov3g"} << 0 << "9f 00 04 01";
        QTest::newRow("type name in mixed case") << QStringList{"--type", "Kov-3G"} << 0 << "9f 00 04 01";
        QTest::newRow("type number") << QStringList{"--type", "1"} << 0 << "9f 00 04 01";
        QTest::newRow("unknown type word") << QStringList{"--type", "kov4"} << 2 << "";
        QTest::newRow("type number beyond 9") << QStringList{"--type", "12"} << 2 << "";
        // The type is good and would be written if given alone. Nothing may go out, so every
        // option has to be checked before the first write.
        QTest::newRow("name one byte cannot hold, with a good type")
                << QStringList{"--name", QString::fromUtf8("Ωmega"), "--type", "kov3g"} << 2 << "";
        // Nine characters; the eight of the other serial numbers are accepted.
        QTest::newRow("serial too long") << QStringList{"--serial", "123456789"} << 2 << "";
        // 0b is the length, 11: three header bytes, six letters and two zero bytes. The ü travels
        // as the single Latin-1 byte fc.
        QTest::newRow("Latin-1 name") << QStringList{"--name", QString::fromUtf8("Jürgen")} << 0
                                      << "98 00 0b 4a fc 72 67 65 6e 00 00";
    }
    void identityChecksBeforeWriting()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, written);
        // Each row gets a directory named after it and a fresh converter, so a write in one row
        // cannot show up in another.
        const QString ports = mDir.filePath(QString("identity-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QProcess sim;
        QVERIFY(StartSimulator(sim, ports, {"kov3g,serial=ID000001"}));
        const QString trace = ports + ".trace";
        const CliRun run =
                RunCli(ports, QStringList{"identity", "kov3g", "--mode", "manufacturing", "--trace", trace, "--json"} +
                                      options);
        StopProcess(sim);
        QVERIFY2(run.status == status, run.err.constData());
        QFile file(trace);
        // A trace that was never created counts as an empty one, which is right for rows refused
        // before the port was used.
        const QString wire = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        if (written.isEmpty()) {
            // Each of these would be a write. None may appear, not even for the part of a request
            // that was valid.
            for (const char* write : {"H>M 98", "H>M 9a", "H>M 9c", "H>M 9f"})
                QVERIFY2(!wire.contains(write), qPrintable(wire));
            return;
        }
        QVERIFY2(wire.contains("H>M " + written), qPrintable(wire));
        // The name in the document must equal the one given, which for Jürgen means that the byte
        // fc was turned back into ü.
        if (options.contains("--name"))
            QCOMPARE(run.Json().value("converters").toArray().first().toObject().value("name").toString(),
                     options.at(options.indexOf("--name") + 1));
    }

    void planComputesTheLineTime()
    {
        const CliRun run = RunCli(mPorts, {"plan", "kov3d", "--json"});
        QVERIFY2(run.status == 0, run.err.constData());
        const QJsonObject kov3d = Converter(run, "kov3d");
        // The module's own block size, not a default.
        QCOMPARE(kov3d.value("blockSize").toInt(), 100);
        const QJsonArray parts = kov3d.value("parts").toArray();
        QCOMPARE(parts.size(), 5);  // application, two FPGA images, two tables of the first
        qint64 bytes = 0;
        for (const QJsonValue& value : parts) {
            const QJsonObject part = value.toObject();
            QVERIFY(part.value("exists").toBool() && part.value("readable").toBool() && part.value("fits").toBool());
            QCOMPARE(part.value("installed").toString(), QString("1.0"));
            // toInteger() gives 0 for a value that is not a number, so the type is checked before
            // the values are used.
            QVERIFY(part.value("size").isDouble() && part.value("lineBytes").isDouble());
            QCOMPARE(part.value("new").toString(), QString("1.1"));
            QVERIFY(part.value("write").toBool());
            const qint64 size = part.value("size").toInteger();
            QCOMPARE(size, QFileInfo(part.value("file").toString()).size());
            // Every byte once, a 5-byte header and a 4-byte answer per block, plus set-up and close.
            QVERIFY(part.value("lineBytes").toInteger() > size + (size + 99) / 100 * 9);
            bytes += part.value("lineBytes").toInteger();
        }
        QCOMPARE(kov3d.value("lineBytes").toInteger(), bytes);
        // The seconds are rounded to a tenth: 10000 bytes would take 2.8646, given as 2.9. The
        // same rounding is done here, so that the two can be compared.
        QCOMPARE(kov3d.value("lineSeconds").toDouble(), qRound(bytes * 11.0 / 38400 * 10) / 10.0);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
