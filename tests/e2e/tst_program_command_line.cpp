/*
 * Runs the built window program once per help or version switch, with the display settings
 * removed, and checks that it ends by itself with status 0 and the expected start of standard
 * output.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "test_env.h"

// --help and --version answer before the application object: no display is needed and no
// window is opened, whatever run-mode switch comes with them.
class TestProgramCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("start");

        // The newline is part of the match, so a longer version fails: if 1.2 is expected,
        // "calvane 1.20" does not pass.
        const QString version = QStringLiteral("calvane %1\n").arg(TestEnv("CALVANE_VERSION"));
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-v") << QStringList{"-v"} << version;
        QTest::newRow("--help") << QStringList{"--help"} << QString("Usage: ");
        QTest::newRow("-h") << QStringList{"-h"} << QString("Usage: ");
        QTest::newRow("after a run mode") << QStringList{"-d", "--help"} << QString("Usage: ");
    }
    void answersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, start);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: an inherited "offscreen" would let an application object start
        // without a display and hide a late answer.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(BinDir() + "/calvane", arguments);
        QVERIFY(program.waitForStarted(5000));
        if (!program.waitForFinished(10000)) {
            // QFAIL returns from the test, so the process is ended first.
            program.kill();
            program.waitForFinished(5000);
            QFAIL("the program did not end by itself");
        }
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(QString::fromLocal8Bit(program.readAllStandardOutput()).startsWith(start), qPrintable(start));
    }
};

QTEST_GUILESS_MAIN(TestProgramCommandLine)
#include "tst_program_command_line.moc"
