// The window killed outright (SIGKILL) in the middle of an FPGA image, on calvane-sim's
// pseudo-terminals: the next start of calvane tells on its Update tab that the last update did
// not finish, when and at which step, and one Update brings the converter to its release with
// the settings the killed update kept (its new application came up on factory settings).
//
// The window that is killed and the one that repairs are this program started again with
// --press-update: the program's own window on the simulator's ports, whose Update button is
// clicked once the converter is connected. The shipped program has no way to be driven from
// outside, and gets none for this test.
#include <csignal>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "child_process.h"
#include "cli_test_support.h"
#include "kov3g_bit_depth.h"
#include "cmd_engine.h"
#include "program_test_support.h"
#include "sim_program.h"
#include "update_test_support.h"

namespace {

const char* const kPressUpdate = "--press-update";
// The converter holds the update inside the FPGA image (answering not-done-yet, the exchange
// alive) until the kill has landed; the rest runs at full speed.
const char* const kHold = "at fpga:200 busy";
const int kPollMs = 100;
// What a failure shows of a long output: its end.
const int kShownChars = 400;

// The program's window with the update question answered yes.
class ConfirmingWindow : public MainWindow
{
protected:
    bool AskUpdateConfirmation(const QString&) override { return true; }
};

// The window side: connect, press Update once, and end with the update: 0 when it succeeded.
int PressUpdateOnce(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("Brenlo Calvane");
    ConfirmingWindow window;
    window.show();
    bool pressed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pressed) {
            pressed = !window.IsDiscovering() && window.GetEngine()->IsConnected() && PressUpdate(&window);
            return;
        }
        if (!ChainRunning(window) && !window.IsDiscovering())
            app.exit(window.GetUpdateSequence()->LastResult() == 0 ? 0 : 1);
    });
    poll.start(kPollMs);
    return app.exec();
}

QString JournalText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("no journal at ") + path;
}

}  // namespace

class TestWindowKilled : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

    void StartWindow(QProcess& window, const QString& ports, const QString& home)
    {
        window.setProcessEnvironment(WindowProgramEnvironment(ports, home));
        EndWithTest(window);
        window.start(QCoreApplication::applicationFilePath(), {kPressUpdate});
    }

private slots:
    void initTestCase()
    {
        if (!QFileInfo(BinDir() + "/calvane-sim").isExecutable() || !QFileInfo(BinDir() + "/calvane").isExecutable())
            QSKIP("the simulator program or the program is not built");
        QVERIFY(mDir.isValid());
    }

    void killedInTheFpgaImageAndRepaired()
    {
        const QString ports = mDir.filePath("ports");
        const QString home = mDir.filePath("home");
        const QString journal = home + "/.local/state/brenlo-calvane/history.jsonl";
        const QStringList env{"XDG_STATE_HOME=" + home + "/.local/state"};
        SimProgram sim;
        QVERIFY(sim.Start(ports, "kov3g,serial=WK000001,reboot=300,applayout=factory", mDir.filePath("sim.log")));
        QVERIFY(SetKov3gBitDepth(ports, "kov3g", mDir.path(), 2, env));
        QVERIFY(sim.Control(QByteArray("fault ") + kHold));

        QProcess killed;
        StartWindow(killed, ports, home);
        QVERIFY(killed.waitForStarted(5000));
        QVERIFY2(sim.Reached(kHold, 60000), qPrintable(sim.Answers() + killed.readAllStandardError()));
        QVERIFY2(QTest::qWaitFor(
                         [&] {
                             QFile file(journal);
                             return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"to\":\"FPGA image\"");
                         },
                         5000),
                 qPrintable(JournalText(journal)));
        const qint64 pid = killed.processId();
        QVERIFY2(killed.state() == QProcess::Running && pid > 0, killed.readAllStandardError().constData());
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        QVERIFY(killed.waitForFinished(5000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        QVERIFY(sim.Control("fault none"));

        // The next start tells of it on the Update tab.
        QProcess program;
        QVERIFY(StartProgram(program, ports, home));
        const QRegularExpression note("update: (The last update of this converter, begun on \\S+, did not finish: it "
                                      "stopped at step FPGA image\\. Update repairs it\\.)\n");
        QString seen;
        QRegularExpressionMatch told;
        QVERIFY2(QTest::qWaitFor(
                         [&] {
                             seen += QString::fromLocal8Bit(program.readAllStandardError());
                             told = note.match(seen);
                             return told.hasMatch();
                         },
                         20000),
                 qPrintable(seen.right(kShownChars) + JournalText(journal).right(kShownChars)));
        qInfo().noquote() << "the Update tab after the restart:" << told.captured(1);
        StopProcess(program);

        // One Update repairs it, with the settings the killed update kept.
        QProcess repairing;
        StartWindow(repairing, ports, home);
        QVERIFY(repairing.waitForFinished(90000));
        const QByteArray shown = repairing.readAllStandardError();
        QVERIFY2(repairing.exitStatus() == QProcess::NormalExit && repairing.exitCode() == 0, shown.constData());
        QVERIFY2(shown.contains("update: Update Succeeded\n"), shown.constData());
        QVERIFY2(shown.contains("update note: The settings kept by the update begun on "), shown.constData());
        const CliRun info = RunCli(ports, {"info", "kov3g", "--json"}, 20000, env);
        const QJsonObject converter = info.Json().value("converters").toArray().at(0).toObject();
        QCOMPARE(converter.value("release").toString(), QString("1.1"));
        QCOMPARE(Kov3gBitDepth(ports, "kov3g", mDir.path(), env), 2);
        sim.Stop();
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kPressUpdate) == 0)
        return PressUpdateOnce(argc, argv);
    QApplication app(argc, argv);
    TestWindowKilled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_killed.moc"
