#include <atomic>
#include <memory>

#include <QtTest>

#include "module_type.h"
#include "update_rig.h"
#include "update_transitions.h"
#include "update_wait.h"

namespace {

QString Text(const SimVersion& v)
{
    return QString("%1.%2").arg(v.major).arg(v.minor);
}

}  // namespace

// The update sequence without any window: on the calling thread, with its own engine, link
// and host, as the command-line tool drives it.
class TestUpdateSequence : public QObject
{
    Q_OBJECT

private slots:
    // A whole update of each model: every message in order, the release on the module, the
    // engine back on the same converter, and the converter ahead of it untouched.
    void wholeUpdate_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("updates");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("fpgas");

        const QStringList head{"Updating CNC Application...", "Update of CNC Application succeeded!", "Reconnecting...",
                               "Connected to the module."};
        QTest::newRow("kov3g") << "kov3g,serial=SQ3G0001,reboot=20"
                               << head + QStringList{"Updating FPGA 1...", "Updating Lookup Table 1...",
                                                     "Manufacturing - Update Complete"}
                               << QStringList{"Update of FPGA 1!", "Update of Lookup Table 1 succeeded!"} << 1;
        QTest::newRow("kov3d") << "kov3d,serial=SQ3D0001,reboot=20"
                               << head + QStringList{"Updating FPGA 1...", "Updating Lookup Table 1...",
                                                     "Updating Lookup Table 2...", "Updating FPGA 2...",
                                                     "Manufacturing - Update Complete"}
                               << QStringList{"Update of FPGA 1!", "Update of Lookup Table 1 succeeded!",
                                              "Update of Lookup Table 2 succeeded!", "Update of FPGA 2!"}
                               << 2;
        QTest::newRow("tolk") << "tolk,serial=SQTK0001,reboot=20"
                              << head + QStringList{"Updating FPGA 1...", "Manufacturing - Update Complete"}
                              << QStringList{"Update of FPGA 1!"} << 1;
    }
    void wholeUpdate()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, updates);
        QFETCH(QStringList, statuses);
        QFETCH(int, fpgas);

        Rig rig(2);
        const int ahead = rig.sim.AddModule("kov3g,serial=AHEAD001");
        const int index = rig.sim.AddModule(module);
        QVERIFY(ahead >= 0 && index >= 0);
        const QString serial = rig.sim.Module(index).SerialNumber();
        QVERIFY(rig.ConnectTo(serial));
        QVERIFY(rig.sequence->SelectedAssembly());
        rig.sim.Module(ahead).ClearLog();

        QCOMPARE(rig.sequence->Run(), 0);

        QCOMPARE(rig.observer.updates, updates);
        QCOMPARE(rig.observer.statuses, statuses);
        QVERIFY(rig.observer.errors.isEmpty());
        const SimModule& updated = rig.sim.Module(index);
        QCOMPARE(Text(updated.Application()), QString("1.1"));
        QCOMPARE(Text(updated.Release()), QString("1.1"));
        for (int fpga = 0; fpga < fpgas; ++fpga)
            QCOMPARE(Text(updated.FpgaRevision(static_cast<quint8>(fpga))), QString("1.1"));
        QVERIFY(rig.engine->IsConnected());
        QString connected;
        QCOMPARE(rig.engine->GetSerialID(connected), 0);
        QCOMPARE(connected, serial);
        QVERIFY(rig.sim.Module(ahead).ReceivedImages().isEmpty());
        QVERIFY(!rig.state.inProgress && !rig.state.force && !rig.state.failed);
        QCOMPARE(rig.observer.progressFinished, 1);
        QCOMPARE(rig.observer.sequenceFinished, 1);
        QCOMPARE(rig.observer.resets.last(), int(kUpdateProgressIdle));

        // Each download reports its fraction, never outside 0 to 1; each FPGA image and table
        // reaches the whole, the application stops short of it (its flash write follows).
        QVERIFY(!rig.observer.progress.isEmpty());
        for (float fraction : rig.observer.progress)
            QVERIFY2(fraction >= 0.0f && fraction <= 1.0f, qPrintable(QString::number(fraction)));
        QCOMPARE(rig.observer.progress.count(1.0f), rig.sim.Module(index).ReceivedImages().size() - 1);
    }

    // The reconnect step starts the progress afresh: what the engine still holds from the
    // application download must not reach the bar once the module is back.
    void reconnectClearsProgress()
    {
        Rig rig(2);
        QVERIFY(rig.sim.AddModule("tolk,serial=SQTK0004,reboot=20") >= 0);
        QVERIFY(rig.ConnectTo("SQTK0004"));
        QCOMPARE(rig.sequence->CheckCanStart(), 0);
        QVERIFY(rig.sequence->Arm());
        QCOMPARE(rig.sequence->Start(), UpdateStage::Checking);
        QCOMPARE(rig.sequence->RunStage(), UpdateStage::Application);
        QCOMPARE(rig.sequence->RunStage(), UpdateStage::RebootWait);
        QVERIFY(rig.engine->GetProgress() > 0.5f);
        QCOMPARE(rig.sequence->RunStage(), UpdateStage::FpgaImage);
        QCOMPARE(rig.observer.updates.last(), QString("Connected to the module."));
        QCOMPARE(rig.engine->GetProgress(), 0.0f);
        while (!IsFinalStage(rig.sequence->RunStage())) {
        }
        QCOMPARE(rig.sequence->CurrentStage(), UpdateStage::Done);
        QCOMPARE(rig.sequence->LastResult(), 0);
    }

    // Starts that are refused write nothing and say why.
    void refusedStart()
    {
        {
            Rig rig(2);
            QCOMPARE(rig.sequence->Run(), int(CCmdEngine::kResultNotConnected));
            QCOMPARE(rig.observer.statuses, QStringList{"Not Connected"});
            QVERIFY(rig.observer.updates.isEmpty());
        }
        {
            Rig rig(2);
            const int index = rig.sim.AddModule("tolk,serial=SQTK0002");
            QVERIFY(rig.ConnectTo("SQTK0002"));
            rig.sequence->SetSelection(nullptr, kModuleTypeTolk);
            rig.sim.Module(index).ClearLog();
            QCOMPARE(rig.sequence->Run(), int(kUpdateNoRelease));
            QCOMPARE(rig.observer.statuses, QStringList{"A Release Version must be selected!"});
            QVERIFY(rig.sim.Module(index).ReceivedCommands().isEmpty());
        }
    }

    // A module that is pulled out mid-download, or that stops answering before the update has
    // read its serial number, and is back while the clean-up waits: the failure is the result,
    // the clean-up finds that module again by its serial number, and the converter ahead of it
    // is never connected nor written.
    void failureFollowsTheFailedModule_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("recovery");
        QTest::addColumn<QString>("failure");
        QTest::newRow("pulled mid-download") << "fault unplug-after 3"
                                             << "plug"
                                             << "Update of CNC Application FAILED!";
        QTest::newRow("silent from the start") << "fault silent"
                                               << "fault none"
                                               << "Update of CNC Application FAILED!";
    }
    void failureFollowsTheFailedModule()
    {
        QFETCH(QString, fault);
        QFETCH(QString, recovery);
        QFETCH(QString, failure);
        Rig rig(0);
        const int other = rig.sim.AddModule("tolk,serial=OTHER001");
        const int index = rig.sim.AddModule("kov3g,serial=SQ3G0003,reboot=20");
        QVERIFY(other >= 0 && index >= 0);
        QVERIFY(rig.ConnectTo("SQ3G0003"));
        QVERIFY(rig.sim.Control(index, fault));
        rig.sim.Module(other).ClearLog();

        std::atomic<int> result{0};
        std::unique_ptr<QThread> worker(QThread::create([&] { result = rig.sequence->Run(); }));
        worker->start();
        QVERIFY(QTest::qWaitFor([&] { return rig.sequence->LastResult() != 0; }, 20000));
        QVERIFY(rig.sim.Control(index, recovery));
        QVERIFY(QTest::qWaitFor([&] { return worker->isFinished(); }, 20000));

        QVERIFY(rig.observer.updates.contains(failure));
        QCOMPARE(rig.sequence->UpdateSerialNumber(), QString("SQ3G0003"));
        QCOMPARE(result.load(), int(CCmdEngine::kResultTimeout));
        QCOMPARE(rig.observer.updates.last(), QString("Update Failed: Error=-10"));
        QVERIFY(rig.engine->IsConnected());
        QString connected;
        QCOMPARE(rig.engine->GetSerialID(connected), 0);
        QCOMPARE(connected, QString("SQ3G0003"));
        QVERIFY(rig.sim.Module(other).ReceivedImages().isEmpty());
        // Probed for its serial number, never connected: a connection reads the module type.
        QVERIFY(!rig.sim.Module(other).ReceivedCommands().contains(0x83));
    }

    // The reboot wait and the clean-up's wait each give the module 15 s on the update's clock:
    // found at 14.9 s the update goes on, at 15.1 s the wait has given up, after exactly 15 s.
    void waitLimits_data()
    {
        QTest::addColumn<int>("backAfterResetMs");
        QTest::addColumn<int>("backAfterCleanupMs");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("rebootWaitMs");
        QTest::addColumn<int>("cleanupMs");
        QTest::addColumn<bool>("connected");
        QTest::newRow("reboot wait, back at 14.9 s")
                << 14900 << 0 << 0 << "Connected to the module." << 14900 << 0 << true;
        QTest::newRow("reboot wait, back at 15.1 s")
                << 15100 << 0 << int(kUpdateModuleNotBack) << "Rebooting the module..." << 15000 << 0 << true;
        QTest::newRow("clean-up, back at 14.9 s")
                << 0 << 14900 << 0 << "Connected to the module." << 0 << 14900 << true;
        QTest::newRow("clean-up, back at 15.1 s")
                << 0 << 15100 << 0 << "Connected to the module." << 0 << 15000 << false;
    }
    void waitLimits()
    {
        QFETCH(int, backAfterResetMs);
        QFETCH(int, backAfterCleanupMs);
        QFETCH(int, result);
        QFETCH(QString, shown);
        QFETCH(int, rebootWaitMs);
        QFETCH(int, cleanupMs);
        QFETCH(bool, connected);
        Rig rig(2, true);
        QVERIFY(rig.sim.AddModule("tolk,serial=SQTK0009,reboot=0") >= 0);
        QVERIFY(rig.ConnectTo("SQTK0009"));
        rig.host.backAfterResetMs = backAfterResetMs;
        rig.host.backAfterCleanupMs = backAfterCleanupMs;

        QCOMPARE(rig.sequence->Run(), result);
        QVERIFY2(rig.observer.updates.contains(shown), qPrintable(rig.observer.updates.join('\n')));
        QCOMPARE(StageLastedMs(rig.log.transitions, UpdateStage::RebootWait), qint64(rebootWaitMs));
        QCOMPARE(StageLastedMs(rig.log.transitions, UpdateStage::Cleanup), qint64(cleanupMs));
        QCOMPARE(rig.engine->IsConnected(), connected);
    }

    // The waits for the module last their time however long each look takes: a host whose
    // look probes a silent port must not stretch the wait by the time of every look.
    void waitCountsTheTimeOfItsLooks_data()
    {
        QTest::addColumn<int>("lookMs");
        QTest::addColumn<int>("holdsAt");  // the look that holds, 0: none
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("looks");
        // 15 s at 20 ms between looks would be 750 looks if the looks took no time.
        QTest::newRow("slow looks that never hold") << 500 << 0 << false << 29;
        QTest::newRow("quick looks, the third holds") << 0 << 3 << true << 3;
    }
    void waitCountsTheTimeOfItsLooks()
    {
        QFETCH(int, lookMs);
        QFETCH(int, holdsAt);
        QFETCH(bool, held);
        QFETCH(int, looks);
        FakeUpdateClock clock(FakeUpdateClock::kJumpOnSleep);
        int looked = 0;
        const bool result = AwaitUntil(clock, 15000, 20, [&] {
            clock.Advance(lookMs);
            return ++looked == holdsAt;
        });
        QCOMPARE(result, held);
        QCOMPARE(looked, looks);
    }
};

QTEST_GUILESS_MAIN(TestUpdateSequence)
#include "tst_update_sequence.moc"
