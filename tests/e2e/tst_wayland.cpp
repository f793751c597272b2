// The window program under a Wayland compositor: Debian's weston without a screen (its headless
// backend, drawing with pixman), the program on Qt's Wayland platform, a simulated converter;
// the program connects, and the compositor takes a screenshot of what it shows. It runs the
// program's test twin, whose status refreshes come more often, so that the two the screenshot
// waits for take a fraction of the program's two seconds.

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "program_test_support.h"

namespace {

const char kSocket[] = "calvane-test";
const int kCompositorStartMs = 10000;
// The twin's status period (a second in the program), and time for the compositor to show a frame.
const int kTwinStatusPeriodMs = 1000 / CALVANE_TWIN_CLOCK_SPEEDUP;
const int kFrameShownMs = 200;

}  // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;
    QProcess mWeston;
    QString mRuntime;

    QProcessEnvironment WaylandEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", mRuntime);
        env.insert("WAYLAND_DISPLAY", kSocket);
        env.remove("DISPLAY");
        return env;
    }

private slots:
    void initTestCase()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("the compositor's and Qt's Wayland client libraries are not built for the sanitizers");
#endif
        const QString weston = QStandardPaths::findExecutable("weston");
        if (weston.isEmpty())
            QSKIP("weston is not installed (tools/install-deps.sh installs it)");
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so"))
            QSKIP("Qt's Wayland platform (qt6-wayland) is not installed");
        QVERIFY(mDir.isValid());
        mRuntime = mDir.filePath("runtime");
        QVERIFY(QDir().mkpath(mRuntime));
        QFile::setPermissions(mRuntime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));

        // --debug lets a client take screenshots; the desktop shell places windows as a desktop does.
        mWeston.setProcessEnvironment(WaylandEnvironment());
        mWeston.setProcessChannelMode(QProcess::MergedChannels);
        EndWithTest(mWeston);
        mWeston.start(weston, {"--backend=headless-backend.so", "--use-pixman", "--width=1280", "--height=800",
                               QStringLiteral("--socket=%1").arg(kSocket), "--debug", "--shell=desktop-shell.so",
                               "--idle-time=0"});
        const bool up =
                mWeston.waitForStarted(5000) &&
                QTest::qWaitFor([&] { return QFileInfo::exists(mRuntime + "/" + kSocket); }, kCompositorStartMs);
        if (!up) {
            const QString log = QString::fromLocal8Bit(mWeston.readAll());
            StopProcess(mWeston);
            QSKIP(qPrintable("weston could not start here: " + log.right(400)));
        }
    }

    void cleanupTestCase()
    {
        StopProcess(mWeston);
    }

    void connectsAndIsShown()
    {
        const QString ports = mDir.filePath("ports");
        QProcess sim;
        QVERIFY(StartSimulator(sim, ports, {"kov3d"}));

        QProcess program;
        QProcessEnvironment env = WaylandEnvironment();
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.insert("CALVANE_SYSTEM_PORTS", "0");
        env.insert("CALVANE_PORT_DIR", ports);
        env.insert("HOME", mDir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", mDir.filePath("home/.config"));
        program.setProcessEnvironment(env);
        EndWithTest(program);
        program.start(WindowTwinPath(), {"-u"});
        QVERIFY(program.waitForStarted(5000));
        ProgramLog log;
        const bool connected = log.WaitFor(program, "status: Connected to module");

        // The compositor's own screenshot client writes wayland-screenshot-<time>.png here.
        QProcess shooter;
        shooter.setProcessEnvironment(WaylandEnvironment());
        shooter.setWorkingDirectory(mDir.path());
        EndWithTest(shooter);
        const QString client = QStandardPaths::findExecutable("weston-screenshooter");
        if (connected && !client.isEmpty()) {
            QTest::qWait(2 * kTwinStatusPeriodMs + kFrameShownMs);  // two status refreshes drawn
            shooter.start(client, {});
            shooter.waitForFinished(10000);
        }
        StopProcess(program);
        StopProcess(sim);
        QVERIFY2(connected, qPrintable(log.Seen()));
        QVERIFY2(!log.Seen().contains("Could not load the Qt platform plugin"), qPrintable(log.Seen()));

        if (client.isEmpty())
            QSKIP("weston-screenshooter is not installed; the program connected under Wayland");
        const QStringList shots = QDir(mDir.path()).entryList({"wayland-screenshot-*.png"});
        QCOMPARE(shots.size(), 1);
        // A PNG of the compositor's whole output: its header gives width and height.
        QFile shot(mDir.filePath(shots.first()));
        QVERIFY(shot.open(QIODevice::ReadOnly));
        const QByteArray png = shot.readAll();
        QVERIFY(png.startsWith("\x89PNG"));
        const auto word = [&](int at) {
            return (uchar(png[at]) << 24) | (uchar(png[at + 1]) << 16) | (uchar(png[at + 2]) << 8) | uchar(png[at + 3]);
        };
        QCOMPARE(word(16), 1280);
        QCOMPARE(word(20), 800);
        const QString kept = qEnvironmentVariable("CALVANE_WAYLAND_SCREENSHOT");
        if (!kept.isEmpty()) {
            QFile::remove(kept);
            QFile::copy(mDir.filePath(shots.first()), kept);
        }
    }
};

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
