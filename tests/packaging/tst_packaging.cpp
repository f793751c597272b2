/*
 * Checks the packaging by running real tools on it: the two validators on generated files, CMake
 * in script mode on the udev rule template, and CMake's install step on the build folder. These go
 * through Run, which reduces a tool's fate to one exit code and its merged output. A validator
 * that is not installed skips its test. The install test goes furthest: it starts the installed
 * program against a simulator and waits for the connection to show in its log. Whatever the tests
 * write goes to temporary folders.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "program_test_support.h"

// What a desktop and a package manager see: the menu entry and metadata as their validators
// judge them, the udev rule generated from the USB ids, and an install into a fresh prefix that
// runs from where it was put.
class TestPackaging : public QObject
{
    Q_OBJECT

private:
    static QString Generated(const QString& name) { return TestEnv("CALVANE_PACKAGING_DIR") + "/" + name; }
    static QString AppId() { return TestEnv("CALVANE_APP_ID"); }

    // Runs a tool to its end; its exit code, with standard output and error together in output.
    static int Run(const QString& program, const QStringList& arguments, QString& output,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(env);
        // Merged, so that warnings are seen by the callers whichever stream the tool prints them
        // to.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // False after two minutes, but also when the tool could not be started. Both give -1,
        // which no caller takes for success, and leave output as it was.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        output = QString::fromLocal8Bit(process.readAll());
        // The exit code means something only after a normal exit; a crash is reported as -1 as
        // well.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Searches PATH; an empty result means not found, which the validator tests turn into a skip.
    static QString FindTool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

private slots:
    // Warnings count: a desktop may ignore an entry over one.
    void desktopEntryValidates()
    {
        const QString validator = FindTool("desktop-file-validate");
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (Debian: desktop-file-utils)");
        QString output;
        QCOMPARE(Run(validator, {Generated(AppId() + ".desktop")}, output), 0);
        // The exit code alone would let warnings through, so the validator must also print
        // nothing.
        QVERIFY2(output.trimmed().isEmpty(), qPrintable(output));
    }

    void metainfoValidates()
    {
        const QString validator = FindTool("appstreamcli");
        if (validator.isEmpty())
            QSKIP("appstreamcli is not installed (Debian: appstream)");
        QString output;
        QCOMPARE(Run(validator, {"validate", "--no-net", Generated(AppId() + ".metainfo.xml")}, output), 0);
        // W: and E: mark the warnings and errors in the report. They are searched for separately
        // because the exit code need not reflect a warning.
        QVERIFY2(!output.contains("W:") && !output.contains("E:"), qPrintable(output));
        QVERIFY2(output.contains("Validation was successful"), qPrintable(output));
    }

    void udevRuleFromIds_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("match");  // empty: no rule at all

        QTest::newRow("vendor and product")
                << "1a2b"
                << "00c3" << true << "ATTRS{idVendor}==\"1a2b\", ATTRS{idProduct}==\"00c3\"";
        // The prefix goes and the letters become lower case, while leading zeros stay: 0X00C3 must
        // come out as 00c3.
        QTest::newRow("0x and upper case as udev prints them")
                << "0x1A2B"
                << "0X00C3" << true << "ATTRS{idVendor}==\"1a2b\", ATTRS{idProduct}==\"00c3\"";
        // The expected text runs from the vendor match straight into TAG, which proves that no
        // product match, not even an empty one, stands between them.
        QTest::newRow("vendor only: every product of it") << "1a2b"
                                                          << "" << true << "ATTRS{idVendor}==\"1a2b\", TAG";
        // Having no ids is accepted: the script must succeed and still write no file. The rows
        // below also expect no file, but a failing script.
        QTest::newRow("no ids: no rule") << ""
                                         << "" << true << "";
        QTest::newRow("five digits") << "1a2b3"
                                     << "" << false << "";
        QTest::newRow("a quote would change the rule") << "1a\"b"
                                                       << "" << false << "";
        QTest::newRow("product without vendor") << ""
                                                << "00c3" << false << "";
    }
    void udevRuleFromIds()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, product);
        QFETCH(bool, accepted);
        QFETCH(QString, match);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString rule = dir.filePath("70-brenlo-calvane.rules");
        const QString packaging = TestEnv("CALVANE_SOURCE_DIR") + "/packaging";
        QString output;
        // CMake needs the -D definitions before -P to pass them to the script. No shell is
        // involved, so the quote in the vendor 1a"b reaches the script unchanged.
        const int code = Run(TestEnv("CALVANE_CMAKE"),
                             {"-DVENDOR=" + vendor, "-DPRODUCT=" + product,
                              "-DTEMPLATE=" + packaging + "/70-brenlo-calvane.rules.in", "-DOUTPUT=" + rule, "-P",
                              packaging + "/udev-rule.cmake"},
                             output);
        QCOMPARE(code == 0, accepted);
        if (match.isEmpty()) {
            // A refused id must not leave a partly written rule behind either.
            QVERIFY(!QFile::exists(rule));
            return;
        }
        QFile file(rule);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The ids must follow the tty match directly, in the same rule, so that the keys checked
        // next apply to these devices only.
        QVERIFY2(text.contains("SUBSYSTEM==\"tty\", " + match), qPrintable(text));
        for (const char* key :
             {"TAG+=\"uaccess\"", "GROUP=\"dialout\"", "MODE=\"0660\"", "ENV{ID_MM_DEVICE_IGNORE}=\"1\""})
            QVERIFY2(text.contains(QString::fromLatin1(key)), key);
        // uaccess only acts on rules read before 73-seat-late.rules.
        QVERIFY(QFileInfo(rule).fileName() < QString("73-seat-late.rules"));
    }

    // Installed into an empty prefix, the program finds its release data beside itself and
    // connects to a simulated converter; the simulator is not part of that install.
    void installRunsFromItsPrefix()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString prefix = dir.filePath("prefix");
        QString output;
        // Installs from the existing build folder, so the project must have been built before this
        // test runs.
        QCOMPARE(Run(TestEnv("CALVANE_CMAKE"), {"--install", TestEnv("CALVANE_BUILD_DIR"), "--prefix", prefix}, output),
                 0);
        const QString id = AppId();
        for (const QString& path :
             {QString("bin/calvane"), QString("share/brenlo-calvane/types/kov3g/assembly.xml"),
              "share/applications/" + id + ".desktop", "share/metainfo/" + id + ".metainfo.xml",
              "share/icons/hicolor/scalable/apps/" + id + ".svg", QString("share/man/man1/calvane.1"),
              QString("share/man/man1/calvane-cli.1"), QString("share/doc/brenlo-calvane/README.md"),
              QString("share/doc/brenlo-calvane/docs/images/kov3g-input.png")})
            QVERIFY2(QFile::exists(prefix + "/" + path), qPrintable(path));
        QVERIFY(!QFile::exists(prefix + "/bin/calvane-sim"));

        const QString ports = dir.filePath("ports");
        const QString home = dir.filePath("home");
        // The program gets a home of its own, so the settings of whoever runs the tests play no
        // part.
        QVERIFY(QDir().mkpath(home + "/.config"));
        QProcess sim;
        QVERIFY(StartSimulator(sim, ports, {"kov3g"}));
        QProcess program;
        // Starts the copy under the prefix, not the one in the build folder; otherwise the test
        // would say nothing about the install.
        QVERIFY(StartProgram(program, ports, home, prefix + "/bin/calvane"));
        ProgramLog log;
        // Kept in a variable and verified only after both processes are stopped, because a failing
        // QVERIFY returns from the test at once.
        const bool connected = log.WaitFor(program, "status: Connected to module");
        StopProcess(program);
        StopProcess(sim);
        QVERIFY2(connected, qPrintable(log.Seen()));
    }
};

QTEST_GUILESS_MAIN(TestPackaging)
#include "tst_packaging.moc"
