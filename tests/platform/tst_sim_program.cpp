// The simulator program on real pseudo-terminals, driven with plain POSIX calls.
#include "child_process.h"
#include "test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Qt's fromHex turns two digits into one byte, so X("800003") is the three bytes 80 00 03. In the
// frames below, the second and third bytes hold the whole frame's length, high byte first: c0 00
// 05 00 01 is five bytes long.
QByteArray X(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// A host end of one simulated port: raw mode, one command and its whole answer.
class Line
{
public:
    // O_NOCTTY keeps the simulated port from becoming the test's controlling terminal. A failed
    // open leaves mFd at -1, so callers check Ok() before Ask.
    explicit Line(const QString& path)
    {
        mFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
        termios t;
        if (mFd >= 0 && tcgetattr(mFd, &t) == 0) {
            // Frames are binary: a terminal in its default mode would hold input back until a
            // newline, echo answers and translate some bytes.
            cfmakeraw(&t);
            tcsetattr(mFd, TCSANOW, &t);
        }
    }
    ~Line()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    bool Ok() const { return mFd >= 0; }

    // Sends one command and collects bytes until answerSize is reached or the time is up. A short
    // or empty result means a failed write, a failed read or a timeout, and the caller's
    // comparison shows which bytes did arrive. Input is not flushed first, so bytes left over from
    // an earlier answer would lead the next one.
    QByteArray Ask(const QByteArray& command, int answerSize, int timeoutMs = 2000)
    {
        if (::write(mFd, command.constData(), size_t(command.size())) != command.size())
            return QByteArray();
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < answerSize && clock.elapsed() < timeoutMs) {
            // Waiting in 50 ms slices lets the loop look at the clock again while the port stays
            // silent.
            pollfd p = {mFd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN))
                continue;
            char buf[512];
            // The read may take more than answerSize bytes, so an answer that is too long fails
            // the comparison as well.
            const ssize_t n = ::read(mFd, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, int(n));
        }
        return got;
    }

private:
    int mFd = -1;
};

// True means only that the whole line was written, not that the simulator has acted on it, so
// callers repeat their question until the answer changes. With O_NONBLOCK, opening a FIFO that has
// no reader fails at once instead of hanging the test.
bool WriteControl(const QString& dir, const QByteArray& line)
{
    const int fd = ::open(QFile::encodeName(QDir(dir).filePath(QStringLiteral(".control"))).constData(),
                          O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    ::close(fd);
    return ok;
}

}  // namespace

// The slots run in the order declared and share one simulator. terminateRemovesTheLinks ends it,
// so cases that need its ports must come before, and helpAndBadArguments relies on the links being
// gone by then.
class TestSimProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void linksAnswerAndTrace();
    void controlChannelChangesTheScenario();
    void resetComesBackUnderTheSameLink();
    void killedHostReleasesExclusiveUse();
    void terminateRemovesTheLinks();
    void helpAndBadArguments();

private:
    QString Program() const { return BinDir() + QStringLiteral("/calvane-sim"); }
    QString Link(const QString& name) const { return QDir(mDir.path()).filePath(name); }

    QTemporaryDir mDir;
    // Declared after mDir and so destroyed before it: the process ends before its directory is
    // deleted.
    QProcess mSim;
};

void TestSimProgram::initTestCase()
{
    QVERIFY(mDir.isValid());
    if (!QFileInfo(Program()).isExecutable())
        QSKIP("the simulator program is not built");
    mSim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithTest(mSim);
    // Two modules of one kind show the naming rule: the second gets the link kov3g-2, while
    // link=studio replaces the default name. Only the first has reboot=300, which the reset case
    // uses.
    mSim.start(Program(), {QStringLiteral("--dir"), mDir.path(), QStringLiteral("--module"),
                           QStringLiteral("kov3g,reboot=300"), QStringLiteral("--module"), QStringLiteral("kov3g"),
                           QStringLiteral("--module"), QStringLiteral("tolk,link=studio"), QStringLiteral("--trace"),
                           mDir.filePath(QStringLiteral("trace.log"))});
    QVERIFY2(mSim.waitForStarted(5000), qPrintable(mSim.errorString()));
    for (const char* name : {"kov3g", "kov3g-2", "studio"})
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Link(QLatin1String(name))).isSymLink(), 10000);
    // Checked once without waiting, so the control entry must exist by the time the last link
    // does.
    QVERIFY(QFileInfo::exists(Link(QStringLiteral(".control"))));
}

void TestSimProgram::cleanupTestCase()
{
    if (mSim.state() != QProcess::NotRunning) {
        mSim.kill();
        mSim.waitForFinished(2000);
    }
}

void TestSimProgram::linksAnswerAndTrace()
{
    Line second(Link(QStringLiteral("kov3g-2")));
    QVERIFY(second.Ok());
    QCOMPARE(second.Ask(X("800003"), 5).toHex(' '), X("c000050001").toHex(' '));
    QCOMPARE(second.Ask(X("9b0003"), 12), X("db000c00") + QByteArray("3G000002"));
    // A broken frame costs one 0xFF answer, not the line.
    QCOMPARE(second.Ask(X("800009"), 4).toHex(' '), X("ff0004ff").toHex(' '));
    // The broken frame announced nine bytes and carried three. A simulator still waiting for the
    // other six would swallow this command instead of answering it.
    QCOMPARE(second.Ask(X("830003"), 5).toHex(' '), X("c300050001").toHex(' '));

    QFile trace(mDir.filePath(QStringLiteral("trace.log")));
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(trace.readAll());
    // The trace is read once, without retries, so its lines must be in the file by the time the
    // answer has reached the host.
    QVERIFY2(text.contains(QStringLiteral("kov3g-2 H>M 9b 00 03")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("kov3g-2 M>H c3 00 05 00 01")), qPrintable(text));
}

void TestSimProgram::controlChannelChangesTheScenario()
{
    Line tolk(Link(QStringLiteral("studio")));
    QVERIFY(tolk.Ok());
    const QByteArray peek15 = X("9e000a01000000000f01");
    QCOMPARE(tolk.Ask(peek15, 6).toHex(' '), X("de00060001"
                                               "80")
                                                     .toHex(' '));
    QVERIFY(WriteControl(mDir.path(), "studio scenario input=none\n"));
    // The control line and the port are separate channels, so the first tries may still see the
    // old last byte, 80. Each retry sends the command again.
    QTRY_COMPARE(tolk.Ask(peek15, 6).toHex(' '), X("de00060001"
                                                   "00")
                                                         .toHex(' '));

    QVERIFY(WriteControl(mDir.path(), "studio fault status 0x83 0xFB\n"));
    QTRY_COMPARE(tolk.Ask(X("830003"), 4).toHex(' '), X("c30004fb").toHex(' '));
    QVERIFY(WriteControl(mDir.path(), "* fault none\n"));
    // The star addresses the modules together, this one included. While the fault lasts, its
    // four-byte answer makes Ask wait out its full 2000 ms for the fifth byte.
    QTRY_COMPARE(tolk.Ask(X("830003"), 5).toHex(' '), X("c300050002").toHex(' '));
}

void TestSimProgram::resetComesBackUnderTheSameLink()
{
    const QString link = Link(QStringLiteral("kov3g"));
    {
        Line line(link);
        QVERIFY(line.Ok());
        QCOMPARE(line.Ask(X("a00003"), 4).toHex(' '), X("e0000400").toHex(' '));
        // The link must be seen to vanish first; otherwise the wait below could be met by the old
        // link, before the reset.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(link).isSymLink(), 5000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 5000);
    // The old descriptor belongs to the terminal that went away, so the host opens the link
    // afresh.
    Line again(link);
    QVERIFY(again.Ok());
    QCOMPARE(again.Ask(X("810003"), 9).toHex(' '), X("c1000900"
                                                     "0100"
                                                     "0100"
                                                     "01")
                                                           .toHex(' '));
}

void TestSimProgram::killedHostReleasesExclusiveUse()
{
    // A host that dies holding the port cannot release it; a converter's device is released
    // with its last user all the same, or no unprivileged host could open it again.
    const QByteArray link = QFile::encodeName(Link(QStringLiteral("kov3g-2")));
    // The path was encoded before the fork, so the child needs only open, ioctl and _exit, and
    // _exit skips the parent's Qt cleanup.
    const pid_t host = ::fork();
    QVERIFY(host >= 0);
    if (host == 0) {
        const int fd = ::open(link.constData(), O_RDWR | O_NOCTTY);
        ::_exit(fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0 ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(host, &status, 0), host);
    QVERIFY(WIFEXITED(status));
    // Zero proves the child really set the exclusive flag; without that the check below would pass
    // with nothing released.
    QCOMPARE(WEXITSTATUS(status), 0);

    // Root opens an exclusive terminal anyway; the flag itself says whether it was released.
    auto released = [&link] {
        const int fd = ::open(link.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // Starting at -1 keeps an unfilled value from passing for a cleared flag.
        int exclusive = -1;
        const bool ok = fd >= 0 && ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive == 0;
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    QTRY_VERIFY(released());
}

void TestSimProgram::terminateRemovesTheLinks()
{
    mSim.terminate();
    QVERIFY(mSim.waitForFinished(5000));
    // SIGTERM left to its default action would count as a crash exit, so this requires the
    // simulator to catch the signal and leave by itself.
    QCOMPARE(mSim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(mSim.exitCode(), 0);
    // Hidden is needed to list .control, and System to list links to devices, dangling links and
    // FIFOs; without them leftovers would go unnoticed.
    QVERIFY(QDir(mDir.path())
                    .entryList({QStringLiteral("kov3g*"), QStringLiteral("studio"), QStringLiteral(".control")},
                               QDir::AllEntries | QDir::System | QDir::Hidden)
                    .isEmpty());
}

void TestSimProgram::helpAndBadArguments()
{
    QProcess help;
    EndWithTest(help);
    help.start(Program(), {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitCode(), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char* word : {".control", "scenario", "unplug-after", "--baud", "state=PATH", "nyd=N", "--reboot MS"})
        QVERIFY2(text.contains(QLatin1String(word)), word);

    // A replay's reboot delay set for modules that are not replayed would be silently ignored.
    const QStringList module{QStringLiteral("--dir"), mDir.path(), QStringLiteral("--module")};
    for (const QStringList& arguments :
         {module + QStringList{QStringLiteral("kov3g,block=0")},
          module + QStringList{QStringLiteral("kov3g"), QStringLiteral("--reboot"), QStringLiteral("50")}}) {
        QProcess bad;
        EndWithTest(bad);
        bad.start(Program(), arguments);
        QVERIFY(bad.waitForFinished(5000));
        QVERIFY2(bad.exitCode() == 2, qPrintable(arguments.join(' ')));
        // Bad arguments must be refused before a link is made.
        QVERIFY(!QFileInfo(Link(QStringLiteral("kov3g"))).isSymLink());
    }
}

QTEST_GUILESS_MAIN(TestSimProgram)
#include "tst_sim_program.moc"
