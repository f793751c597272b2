#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "program_test_support.h"

// The real program beside the simulator program: a converter pulled out and put back through
// the control channel rebuilds the device list by itself. The test never touches the program, so
// each list it waits for, in order, can only come from the port directory's notices.
class TestUpdateE2e : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QString mPorts;
    ProgramLog mLog;

    bool Control(const QString& line)
    {
        QFile fifo(mPorts + "/.control");
        if (!fifo.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bytes = (line + "\n").toUtf8();
        return fifo.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mPorts = mDir.filePath("ports");
        QVERIFY(QDir().mkpath(mDir.filePath("home/.config")));
        QVERIFY(QFileInfo(BinDir() + "/calvane").isExecutable());
        QVERIFY(QFileInfo(BinDir() + "/calvane-sim").isExecutable());
    }

    void pulledOutAndPutBack()
    {
        QProcess sim;
        QVERIFY(StartSimulator(sim, mPorts, {"kov3g,name=Alpha,serial=E2EU0001", "tolk,name=Beta"}));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(mPorts + "/.control"); }, 10000));

        QProcess program;
        QVERIFY(StartProgram(program, mPorts, mDir.filePath("home")));

        bool ok = mLog.WaitFor(program, "status: Found 2 Brenlo converter devices") &&
                  mLog.WaitFor(program, "status: Connected to module");
        // Pulled out: the list shrinks to the other converter and the program connects to it.
        ok = ok && Control("kov3g unplug") && mLog.WaitFor(program, "status: Found 1 Brenlo converter devices") &&
             mLog.WaitFor(program, "status: Connected to module");
        // Put back: both again.
        ok = ok && Control("kov3g plug") && mLog.WaitFor(program, "status: Found 2 Brenlo converter devices") &&
             mLog.WaitFor(program, "status: Connected to module");

        StopProcess(program);
        StopProcess(sim);
        QVERIFY2(ok, qPrintable(mLog.Seen()));
    }
};

QTEST_GUILESS_MAIN(TestUpdateE2e)
#include "tst_update_e2e.moc"
