#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "program_test_support.h"

// The real program on simulated converters behind pseudo-terminals: it finds them, connects to
// the first, and follows converters leaving and arriving in the port directory.
class TestProgramConnects : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;
    QString mPorts;
    ProgramLog mLog;

    // Waits for a status line that comes after everything seen so far.
    bool WaitForStatus(QProcess& program, const QString& line) { return mLog.WaitFor(program, "status: " + line); }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mPorts = mDir.filePath("ports");
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
        QVERIFY(QFile::exists(BinDir() + "/calvane"));
        QVERIFY(QFile::exists(BinDir() + "/calvane-sim"));
    }

    void discoversConnectsAndFollowsPlugging()
    {
        QProcess sim;
        QVERIFY(StartSimulator(sim, mPorts, {"kov3g,name=Alpha,serial=E2E00001", "tolk,name=Beta"}));

        QProcess program;
        QVERIFY(StartProgram(program, mPorts, mDir.filePath("home")));

        const bool found = WaitForStatus(program, "Found 2 Brenlo converter devices");
        const bool connected = found && WaitForStatus(program, "Connected to module");
        if (!connected) {
            StopProcess(program);
            StopProcess(sim);
        }
        QVERIFY2(found, qPrintable(mLog.Seen()));
        QVERIFY2(connected, qPrintable(mLog.Seen()));

        // The converters leave: the links vanish and the program looks again.
        StopProcess(sim);
        const bool gone = WaitForStatus(program, "No Brenlo Converter Devices found");
        QProcess again;
        const bool back = gone && StartSimulator(again, mPorts, {"kov3d,name=Gamma"});
        const bool reconnected = back && WaitForStatus(program, "Connected to module");
        StopProcess(program);
        StopProcess(again);
        QVERIFY2(gone, qPrintable(mLog.Seen()));
        QVERIFY(back);
        QVERIFY2(reconnected, qPrintable(mLog.Seen()));
        QVERIFY2(mLog.Seen().contains("status: Found 1 Brenlo converter devices"), qPrintable(mLog.Seen()));
    }
};

QTEST_GUILESS_MAIN(TestProgramConnects)
#include "tst_program_connects.moc"
