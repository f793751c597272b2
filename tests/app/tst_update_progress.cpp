#include <QAction>
#include <QLabel>
#include <QProgressBar>

#include "cmd_engine.h"
#include "module_type.h"
#include "test_env.h"
#include "update_test_support.h"

namespace {

const int kFasterUpdateTimer = 10;

}  // namespace

// The window during an update: the progress bar and the controls that cannot act meanwhile.
class TestUpdateProgress : public QObject
{
    Q_OBJECT

    SharedWindow mShared;

private slots:
    void initTestCase() { EchoLog::Install(); }
    void cleanupTestCase() { mShared.Release(); }
    void init()
    {
        mShared.DropOtherTables();
        EchoLog::Clear();
    }

    // The update timer's step: the bar follows the engine's download progress on the scale of
    // its maximum, never moves backwards within one download, reaches its end, and starts again
    // at 0 for the next one. A negative progress stands for a new download's reset.
    void progressTimer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sameModule");
        QTest::addColumn<QList<double>>("progress");
        QTest::addColumn<QList<int>>("bar");

        QTest::newRow("forward to the end") << 2 << true << QList<double>{0.25, 0.5, 1.0} << QList<int>{80, 160, 320};
        QTest::newRow("never backwards") << 2 << true << QList<double>{0.5, 0.25, 0.0} << QList<int>{160, 160, 160};
        QTest::newRow("truncated") << 2 << true << QList<double>{0.999} << QList<int>{319};
        QTest::newRow("next download from 0")
                << 2 << true << QList<double>{0.75, 1.0, -1, 0.125} << QList<int>{240, 320, 0, 40};
        QTest::newRow("idle mode") << 0 << true << QList<double>{0.5} << QList<int>{0};
        QTest::newRow("another module connected") << 2 << false << QList<double>{0.5} << QList<int>{0};
    }
    void progressTimer()
    {
        QFETCH(int, mode);
        QFETCH(bool, sameModule);
        QFETCH(QList<double>, progress);
        QFETCH(QList<int>, bar);
        TestWindow* window = mShared.Get({"tolk,serial=SNTK0042"});
        QVERIFY(window);
        QVERIFY(window->GetEngine()->IsConnected());
        QProgressBar* progressBar = ShownPane(window)->findChild<QProgressBar*>("mUpdateProgressProgressBar");
        QVERIFY(progressBar);
        QCOMPARE(progressBar->maximum(), 320);
        window->SetUpdateSerialNumber(sameModule ? window->ConnectedSerialNumber() : QString("SN-OTHER"));
        window->ResetUpdateProgress(mode);

        QList<int> shown;
        for (double value : progress) {
            if (value < 0) {
                window->GetEngine()->SetProgress(0.0f);
                window->ResetUpdateProgress(mode);
            } else {
                window->GetEngine()->SetProgress(static_cast<float>(value));
                window->UpdateTimer();
            }
            shown.append(progressBar->value());
        }
        QCOMPARE(shown, bar);
    }

    // Every value the bar takes during a whole update: within one download (between returns to
    // 0) it never moves backwards, it stays within its scale, and it is back at 0 at the end.
    // How often the timer fires meanwhile depends on the machine, so no number of moves is due.
    void progressBarDuringUpdate()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        // The bar's timer comes ten times as often as the program's, and a slow line makes the
        // application download (up to the reset) last several of its periods; the FPGA download
        // after it runs at full speed. The reboot is not cut short: the bar is watched while the
        // module is away.
        const int index = sim.AddModule("tolk,reboot=300,block=128");
        LossySerialIF slow(sim);
        slow.SetFrameDelayMs(2, 0xA0);
        UpdateWindow window(&slow);
        WindowIntervals intervals;
        intervals.updateTimerPeriodMs /= kFasterUpdateTimer;
        window.SetIntervals(intervals);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QProgressBar* bar = ShownPane(&window)->findChild<QProgressBar*>("mUpdateProgressProgressBar");
        QVERIFY(bar);
        QLabel* message = ShownPane(&window)->findChild<QLabel*>("mUpdateProgressMessageLabel");
        QVERIFY(message);
        QList<int> values;
        QList<int> whileReconnecting;
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            values.append(value);
            if (message->text() == "Reconnecting...")
                whileReconnecting.append(value);
        });
        sim.Module(index).ClearLog();

        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window));

        int previous = 0;
        bool midDownload = false;
        for (int value : values) {
            QVERIFY2(value >= 0 && value <= 320, qPrintable(QString::number(value)));
            QVERIFY2(value == 0 || value >= previous, qPrintable(QString("%1 after %2").arg(value).arg(previous)));
            midDownload = midDownload || (value > 0 && value < 320);
            previous = value;
        }
        // The slowed line lasts many timer periods: the bar was seen between its ends.
        QVERIFY(midDownload);
        // Nothing of the application download shows again while the module reboots.
        for (int value : whileReconnecting)
            QCOMPARE(value, 0);
        // A finished update leaves the bar full beside its final message.
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(EchoLog::Of("update").last(), QString("Manufacturing - Update Complete"));
    }

    // While a chain runs, the controls that cannot act are disabled, also after the refresh
    // that follows the module's return; at the end of the chain they are back.
    void controlsLockedDuringChain()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        QVERIFY(sim.AddModule("kov3g,reboot=50") >= 0);
        // Slow up to the lookup table, so that the FPGA download is still running when looked at.
        LossySerialIF slow(sim);
        slow.SetFrameDelayMs(1, 0xA1);
        UpdateWindow window(&slow);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QWidget* pane = ShownPane(&window);
        QList<QWidget*> controls;
        for (QPushButton* button : pane->findChildren<QPushButton*>())
            if (button->objectName() == "mUpdatePushButton" || button->objectName().startsWith("mInfoSet") ||
                button->objectName().startsWith("mInfoRecall"))
                controls.append(button);
        for (QComboBox* box : pane->findChildren<QComboBox*>())
            controls.append(box);
        QList<QAction*> actions;
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == "&Open..." || action->text() == "Revert to &Factory Settings")
                actions.append(action);
        QCOMPARE(actions.size(), 2);
        QVERIFY(controls.size() > 9);
        const auto enabledCount = [&] {
            int enabled = 0;
            for (QWidget* control : controls)
                enabled += control->isEnabled() ? 1 : 0;
            for (QAction* action : actions)
                enabled += action->isEnabled() ? 1 : 0;
            return enabled;
        };
        QCOMPARE(enabledCount(), controls.size() + actions.size());

        QVERIFY(PressUpdate(&window));
        QCOMPARE(enabledCount(), 0);
        QVERIFY(QTest::qWaitFor([&] { return EchoLog::Of("update").contains("Updating FPGA 1..."); }, 20000));
        QCOMPARE(enabledCount(), 0);
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(enabledCount(), controls.size() + actions.size());
    }
};

CALVANE_WINDOW_TEST_MAIN(TestUpdateProgress)
#include "tst_update_progress.moc"
