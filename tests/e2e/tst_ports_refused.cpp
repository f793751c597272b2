// A port the user may not open, or one another program holds, is named on the status line
// when nothing else was found. Root opens every device and ignores exclusive use, so as root
// the program runs as the unprivileged user "nobody".
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "other_user.h"
#include "program_test_support.h"

namespace {

const uid_t kNobody = 65534;

}  // namespace

class TestPortsRefused : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedPortIsExplained_data();
    void refusedPortIsExplained();

private:
    QTemporaryDir mDir;
    // The program as the other user runs it; empty: the build's own.
    QString mProgram;
};

void TestPortsRefused::initTestCase()
{
    QVERIFY(mDir.isValid());
    // The unprivileged program must reach its preferences and the port links.
    ::chmod(QFile::encodeName(mDir.path()).constData(), 0777);
    QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
    ::chmod(QFile::encodeName(mDir.filePath("home")).constData(), 0777);
    ::chmod(QFile::encodeName(mDir.filePath("home/.config")).constData(), 0777);
    if (!IsRoot())
        return;
    // The program and its release data run from a copy beside the port links.
    if (const QString why = WhyOthersCannotReach(mDir.path()); !why.isEmpty())
        QSKIP(qPrintable(why));
    mProgram = InstallForOthers("calvane", mDir.path());
    QVERIFY(!mProgram.isEmpty());
}

void TestPortsRefused::refusedPortIsExplained_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("reason");
    QTest::newRow("permission denied") << false << "permission denied";
    QTest::newRow("held by another program") << true << "in use by another program";
}

void TestPortsRefused::refusedPortIsExplained()
{
    QFETCH(bool, held);
    QFETCH(QString, reason);

    const QString ports = mDir.filePath(QTest::currentDataTag()).replace(' ', '-');
    QVERIFY(QDir().mkpath(ports));
    ::chmod(QFile::encodeName(ports).constData(), 0777);
    QProcess sim;
    QVERIFY(StartSimulator(sim, ports, {"kov3g"}));
    const QByteArray device = QFile::encodeName(QFileInfo(ports + "/kov3g").symLinkTarget());

    int holder = -1;
    if (held) {
        // Open to the program's user, but claimed by this process.
        ::chmod(device.constData(), 0666);
        holder = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(holder >= 0);
        QCOMPARE(::ioctl(holder, TIOCEXCL), 0);
    } else if (!IsRoot()) {
        ::chmod(device.constData(), 0);
    }  // as root the terminal stays root's own (mode 0620), which "nobody" may not open

    QProcess program;
    if (IsRoot())
        program.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(127);
        });
    QVERIFY(StartProgram(program, ports, mDir.filePath("home"), mProgram));
    ProgramLog log;
    const bool explained =
            log.WaitFor(program, "status: No Brenlo Converter Devices found (1 serial device could not be "
                                 "opened: " +
                                         reason +
                                         " - Help > Check Device Access..., calvane-cli doctor, "
                                         "/usr/share/doc/brenlo-calvane/README.md)");
    StopProcess(program);
    if (holder >= 0)
        ::close(holder);
    StopProcess(sim);
    QVERIFY2(explained, qPrintable(log.Seen()));
    // The log names the port as the list has it, and the system's reason.
    QVERIFY2(log.Seen().contains("Could not open " + ports + "/kov3g - "), qPrintable(log.Seen()));
}

QTEST_GUILESS_MAIN(TestPortsRefused)
#include "tst_ports_refused.moc"
