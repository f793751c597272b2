// A test that dies while it runs the simulator must not hold the suite: ctest waits for the
// test's output pipe, and the simulator shares it.
#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "program_test_support.h"

namespace {

const char kDieVariable[] = "CALVANE_DIE_HOLDING_SIM";
// The inner test's own limit; the suite must come back long before it.
const int kInnerTimeoutSeconds = 120;
const int kReturnWithinMs = 30000;

// The inner test: starts the simulator the way the suite's tests do, leaves its pid, dies.
int DieHoldingSimulator(int argc, char** argv, const QString& dir)
{
    QCoreApplication app(argc, argv);
    QProcess sim;
    if (!StartSimulator(sim, dir + "/ports", {"kov3g"}))
        return 2;
    QFile pid(dir + "/sim.pid");
    if (!pid.open(QIODevice::WriteOnly) || pid.write(QByteArray::number(sim.processId())) <= 0)
        return 3;
    pid.close();
    ::raise(SIGKILL);
    return 4;
}

bool ProcessGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A zombie no longer holds any descriptor.
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

}  // namespace

class TestSuiteGuard : public QObject
{
    Q_OBJECT

private slots:
    void killedTestReturnsToCtest();
};

void TestSuiteGuard::killedTestReturnsToCtest()
{
    const QString ctest = TestEnv("CALVANE_CTEST");
    if (ctest.isEmpty() || !QFileInfo(BinDir() + "/calvane-sim").isExecutable())
        QSKIP("needs ctest and the simulator program");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile script(dir.filePath("CTestTestfile.cmake"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("add_test(dies \"%1\")\n"
                                "set_tests_properties(dies PROPERTIES TIMEOUT %2 ENVIRONMENT "
                                "\"%3=%4;CALVANE_BIN_DIR=%5\")\n")
                         .arg(QCoreApplication::applicationFilePath())
                         .arg(kInnerTimeoutSeconds)
                         .arg(QLatin1String(kDieVariable), dir.path(), BinDir())
                         .toLocal8Bit());
    script.close();

    QProcess run;
    EndWithTest(run);
    run.setWorkingDirectory(dir.path());
    QElapsedTimer clock;
    clock.start();
    run.start(ctest, {"--output-on-failure"});
    QVERIFY(run.waitForStarted(5000));
    const bool returned = run.waitForFinished(kReturnWithinMs);
    const QByteArray output = run.readAll();
    if (!returned) {
        run.kill();
        run.waitForFinished(5000);
    }
    QVERIFY2(returned, output.constData());
    QVERIFY2(run.exitCode() != 0, output.constData());  // the inner test failed, as it should
    QVERIFY2(!output.contains("Timeout"), output.constData());
    qInfo("ctest returned %lld ms after the start of a test that died holding the simulator",
          static_cast<long long>(clock.elapsed()));

    QFile pid(dir.filePath("sim.pid"));
    QVERIFY2(pid.open(QIODevice::ReadOnly), "the inner test did not start the simulator");
    const qint64 simPid = pid.readAll().toLongLong();
    QVERIFY(simPid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(simPid), 5000);
}

int main(int argc, char** argv)
{
    const QString dir = QString::fromLocal8Bit(qgetenv(kDieVariable));
    if (!dir.isEmpty())
        return DieHoldingSimulator(argc, argv, dir);
    QCoreApplication app(argc, argv);
    TestSuiteGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_suite_guard.moc"
