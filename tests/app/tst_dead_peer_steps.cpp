// The converter pulled out or gone silent at each step of the window's work that other tests
// leave out, on the simulator program's pseudo-terminal: what the user reads, that the window
// ends its work and closes cleanly, and that once the converter is back a new discovery finds
// it and a new update brings it to its release. The interface thread's longest block is
// printed beside its bound; here the serial links wait out a silent exchange faster than
// shipped, and calvane-measure-dead-peer measures the block at the shipped time-out.
#include <QFileInfo>

#include "dead_peer_rig.h"
#include "test_serial_speed.h"

class TestDeadPeerSteps : public QObject
{
    Q_OBJECT

    TestSerialSpeedScope mSerialSpeed;

private slots:
    void initTestCase()
    {
        if (!QFileInfo(BinDir() + "/calvane-sim").isExecutable())
            QSKIP("the simulator program is not built");
        EchoLog::Install();
    }

    void faultAtStep_data()
    {
        QTest::addColumn<int>("row");
        const QList<DeadPeerRow> rows = DeadPeerRows();
        for (int i = 0; i < rows.size(); ++i)
            if (!rows.at(i).elsewhere && !rows.at(i).measuredOnly)
                QTest::newRow(qPrintable(rows.at(i).c.name)) << i;
    }
    void faultAtStep()
    {
        QFETCH(int, row);
        DeadPeerRun run(DeadPeerRows().at(row).c, true);
        const bool done = run.Run();
        qInfo().noquote() << "shown while faulty:" << run.ShownWhileFaulty().join(" | ");
        qInfo("interface thread's longest block: %lld ms (bound %d ms; serial time-outs %d times as fast as shipped)",
              static_cast<long long>(run.LongestBlockMs()), UiBlockMeter::kBoundMs, kTestSerialSpeedUp);
        QVERIFY2(done, qPrintable(run.Why()));
    }
};

CALVANE_WINDOW_TEST_MAIN(TestDeadPeerSteps)
#include "tst_dead_peer_steps.moc"
