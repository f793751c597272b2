/*
 * Drives firmware updates through a test window wired to simulated converters and checks both
 * ends: what the window reports and what the module received or now holds. A test sets the run
 * mode, adds modules to the simulator, builds the window on it, waits for discovery, presses
 * Update and then either waits for the chain or checks that none began. Run mode 0 asks the user
 * before starting, while mode 2 starts at once. The text checks read EchoLog, which the whole
 * process shares, and the command checks read the module's own log. Both are therefore cleared
 * after discovery wherever a test needs the traffic of the update alone.
 */
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cmd_engine.h"
#include "module_type.h"
#include "test_env.h"
#include "update_test_support.h"

// Whole firmware updates driven from the window's Update tab, on in-process simulated
// converters: the question, the chain per model and run mode, and the presses that start nothing.
// A reset takes the module away for its reboot delay; its return is reported to the window as
// the device notifier would, and the window must find it again by serial number.
class TestUpdateChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EchoLog::Install(); }
    // Qt Test calls this before each data row as well as before each plain test, so a row cannot
    // pass or fail on messages left by the row before it.
    void init() { EchoLog::Clear(); }

    // A whole update of each model from its own pane: the question, every message in order, and
    // the versions the module reports once it is back.
    void fullUpdate_data()
    {
        // The minutes column is compared only in run mode 0, where the question quotes it; the
        // manufacturing row carries 0 because no question is asked there. The messages are matched
        // exactly and in order, so a step that is added, dropped or moved fails the row.
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("runMode");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("statusLines");

        // The part of the chain shared by these rows: the application goes first, then the module
        // resets and is found again, and the FPGA images and tables follow over the new
        // connection.
        const QStringList head{"Updating CNC Application...", "Update of CNC Application succeeded!", "Reconnecting...",
                               "Connected to the module."};
        QTest::newRow("kov3g user") << "kov3g,serial=SN3G0001,reboot=50" << 0 << 7
                                    << head + QStringList{"Updating FPGA 1...", "Updating Lookup Table 1...",
                                                          "Update Succeeded"}
                                    << QStringList{"Update of FPGA 1!", "Update of Lookup Table 1 succeeded!"};
        // With two FPGAs, both lookup tables come between the FPGA images, so the order is FPGA 1,
        // table 1, table 2, FPGA 2.
        QTest::newRow("kov3d user") << "kov3d,serial=SN3D0001,reboot=50" << 0 << 12
                                    << head + QStringList{"Updating FPGA 1...", "Updating Lookup Table 1...",
                                                          "Updating Lookup Table 2...", "Updating FPGA 2...",
                                                          "Update Succeeded"}
                                    << QStringList{"Update of FPGA 1!", "Update of Lookup Table 1 succeeded!",
                                                   "Update of Lookup Table 2 succeeded!", "Update of FPGA 2!"};
        QTest::newRow("tolk user") << "tolk,serial=SNTK0001,reboot=50" << 0 << 3
                                   << head + QStringList{"Updating FPGA 1...", "Update Succeeded"}
                                   << QStringList{"Update of FPGA 1!"};
        QTest::newRow("kov3g manufacturing") << "kov3g,serial=SN3G0002,reboot=50" << 2 << 0
                                             << head + QStringList{"Updating FPGA 1...", "Updating Lookup Table 1...",
                                                                   "Manufacturing - Update Complete"}
                                             << QStringList{"Update of FPGA 1!", "Update of Lookup Table 1 succeeded!"};
    }
    void fullUpdate()
    {
        QFETCH(QString, module);
        QFETCH(int, runMode);
        QFETCH(int, minutes);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, statusLines);
        RunModeScope mode(runMode);

        // Declared before the window, which keeps a pointer to it: locals are destroyed in reverse
        // order, so the window goes first.
        SimSerialIF sim;
        // A second converter ahead of it: the updated one must be found by serial number, not
        // by its place in the list.
        QVERIFY(sim.AddModule("tolk,serial=OTHER001") >= 0);
        const int index = sim.AddModule(module);
        QVERIFY2(index >= 0, qPrintable(sim.ErrorString()));
        UpdateWindow window(&sim);
        // Passes the simulator's arrivals and departures on to the window. It must be in place
        // before the update, since the chain waits for the module to return after its reset.
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        // The other converter was added first and holds entry 0, so the one under test is entry 1.
        DeviceList(&window)->setCurrentIndex(1);
        window.SelectDevice(1);
        QVERIFY(window.GetEngine()->IsConnected());
        // Read before the update so that the check at the end compares against the module that was
        // connected at the start, not against whichever one the window found afterwards.
        const QString serial = sim.Module(index).SerialNumber();
        sim.Module(index).ClearLog();
        EchoLog::Clear();

        QVERIFY(PressUpdate(&window));
        if (runMode == 0) {
            QCOMPARE(window.questions.size(), 1);
            QCOMPARE(window.questions.first(),
                     QString("<p>Are you sure you want to update Converter firmware?<p>This may take up to %1 "
                             "minutes to complete. Do not unplug Converter during this operation.")
                             .arg(minutes));
        } else {
            QVERIFY(window.questions.isEmpty());
        }
        // The press returns while the chain is still under way. The device list stays disabled for
        // that time, so the user cannot switch converters in the middle of an update.
        QVERIFY(ChainRunning(window));
        QVERIFY(!DeviceList(&window)->isEnabled());
        QVERIFY(WaitForUpdate(window));

        QCOMPARE(EchoLog::Of("update"), messages);
        // The status line carries other text during an update too, so only the lines that report a
        // finished part are kept for the comparison.
        QStringList chainStatus;
        for (const QString& line : EchoLog::Of("status"))
            if (line.startsWith("Update of"))
                chainStatus.append(line);
        QCOMPARE(chainStatus, statusLines);

        const SimModule& updated = sim.Module(index);
        QCOMPARE(Version(updated.Application()), QString("1.1"));
        QCOMPARE(Version(updated.Release()), QString("1.1"));
        // FPGA numbers start at 0 here but at 1 in the messages: kov3d is checked for 0 and 1, the
        // other models for 0 alone.
        for (quint8 fpga = 0; fpga < (updated.GetModel() == SimModule::kKov3D ? 2 : 1); ++fpga)
            QCOMPARE(Version(updated.FpgaRevision(fpga)), QString("1.1"));
        QVERIFY(DeviceList(&window)->isEnabled());
        QVERIFY(window.GetEngine()->IsConnected());
        QCOMPARE(window.ConnectedSerialNumber(), serial);
        QVERIFY(!window.GetUpdateState().force);
        // A chain that runs to its end leaves the step at 3 in user mode as well as in
        // manufacturing; the blank module's run stops at 1.
        QCOMPARE(window.GetUpdateState().manufacturingStep.load(), 3);
    }

    // A board with an assembly of its own in the release (FPGA 0 at 1.2): once updated it shows
    // that release installed, and the next press finds it up to date.
    void boardSpecificRelease()
    {
        RunModeScope mode(0);
        SimSerialIF sim;
        const int index = sim.AddModule("kov3g,serial=SN3G0200,board=KOV3G-200,reboot=50");
        QVERIFY(index >= 0);
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(EchoLog::Of("update").last(), QString("Update Succeeded"));
        QCOMPARE(Version(sim.Module(index).FpgaRevision(0)), QString("1.2"));

        QLineEdit* installed = ShownPane(&window)->findChild<QLineEdit*>("mUpdateCurrVersionLineEdit");
        QLineEdit* desired = ShownPane(&window)->findChild<QLineEdit*>("mUpdateNewVersionLineEdit");
        QVERIFY(installed && desired);
        // The pane shows the release version, not that of a single part: it reads 1.1 although
        // FPGA 0 is at 1.2. Judging by the FPGA number alone would make the board look different
        // from its release.
        QCOMPARE(installed->text(), QString("1.1"));
        QCOMPARE(desired->text(), QString("1.1"));
        // Starts at a value the call should not give, so a call that returns 0 without writing the
        // count fails the next check.
        unsigned int candidates = 99;
        QCOMPARE(window.GetNumberOfCandidates(&candidates), 0);
        QCOMPARE(candidates, 0u);
        // The second press is made only for its question. Declining it keeps another update from
        // starting as the test ends.
        window.confirm = false;
        QVERIFY(PressUpdate(&window));
        QVERIFY(window.questions.last().startsWith("<p>Your converter appears to be up to date."));
    }

    // A blank module gets only its application and no reset; in manufacturing mode the step
    // after it is the power cycle.
    void blankModuleInManufacturing()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int index = sim.AddModule("blank,reboot=50");
        QVERIFY(index >= 0);
        UpdateWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.GetEngine()->IsConnected());
        // Type 0 is what the engine reports for a module that has not been given a model yet.
        QCOMPARE(int(window.GetEngine()->GetModuleType().mModuleTypeID), 0);
        sim.Module(index).ClearLog();
        EchoLog::Clear();

        QVERIFY(PressUpdate(&window));
        QVERIFY(window.questions.isEmpty());
        QVERIFY(WaitForUpdate(window));

        const QStringList messages = EchoLog::Of("update");
        QCOMPARE(messages.mid(0, 3), (QStringList{"Updating CNC Application...", "Update of CNC Application succeeded!",
                                                  "Manufacturing - Power Cycle"}));
        // The pane's own refresh keeps asking for the power cycle afterwards.
        for (const QString& later : messages.mid(3))
            QCOMPARE(later, QString("Manufacturing - Power Cycle"));
        // Without a reset the new application has been received but is not running, so its version
        // is read from the pending slot. The absence of 0xA0, the reset command, confirms that the
        // chain left the restart to the power cycle.
        QCOMPARE(Version(sim.Module(index).PendingApplication()), QString("1.1"));
        QVERIFY(!sim.Module(index).ReceivedCommands().contains(0xA0));
        QCOMPARE(window.GetUpdateState().manufacturingStep.load(), 1);
    }

    // The question's wording follows the versions; Cancel changes nothing at all.
    void question_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("text");

        const QString upToDate =
                "<p>Your converter appears to be up to date. Update anyway?<p>This may take up to 7 minutes to "
                "complete. Do not unplug Converter during this operation.";
        const QString sure =
                "<p>Are you sure you want to update Converter firmware?<p>This may take up to 7 minutes to "
                "complete. Do not unplug Converter during this operation.";
        // The cancelled rows set no reboot delay because no reset is ever reached. With no
        // versions given, the module starts on an older release and gets the plain question.
        QTest::newRow("old release, cancelled") << "kov3g" << false << sure;
        QTest::newRow("current release, cancelled")
                << "kov3g,release=1.1,app=1.1,fpga=1.1,lut=1.1" << false << upToDate;
        QTest::newRow("current release, forced")
                << "kov3g,release=1.1,app=1.1,fpga=1.1,lut=1.1,reboot=50" << true << upToDate;
    }
    void question()
    {
        QFETCH(QString, module);
        QFETCH(bool, confirm);
        QFETCH(QString, text);
        RunModeScope mode(0);
        SimSerialIF sim;
        const int index = sim.AddModule(module);
        QVERIFY(index >= 0);
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        window.confirm = confirm;
        QVERIFY(WaitForDiscovery(window));
        sim.Module(index).ClearLog();

        QVERIFY(PressUpdate(&window));
        // Comparing the whole list also proves that the question was asked exactly once.
        QCOMPARE(window.questions, QStringList{text});
        if (!confirm) {
            QVERIFY(!ChainRunning(window));
            QVERIFY(!window.GetUpdateState().force);
            QVERIFY(DeviceList(&window)->isEnabled());
            QVERIFY(sim.Module(index).ReceivedImages().isEmpty());
            return;
        }
        // Up to date or not, a confirmed update writes every part of the release again.
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(EchoLog::Of("update").last(), QString("Update Succeeded"));
        // One set-up command per part in chain order: 0x86 for the application, 0x87 for the FPGA
        // image, 0xA1 for the lookup table. A chain that skipped parts already at 1.1 would leave
        // this list shorter.
        QCOMPARE(SetupCommands(sim.Module(index)), (QList<int>{0x86, 0x87, 0xA1}));
    }

    // Presses that must not start anything.
    void refusedStart()
    {
        // Manufacturing mode asks nothing, so each press goes straight to the checks that refuse
        // it.
        RunModeScope mode(2);
        {
            SimSerialIF sim;
            UpdateWindow window(&sim);
            QVERIFY(WaitForDiscovery(window));
            EchoLog::Clear();
            // A true result says that the press was made, not that an update began; the state
            // checks below show that.
            QVERIFY(PressUpdate(&window));
            QCOMPARE(EchoLog::Of("status"), QStringList{"Not Connected"});
            QCOMPARE(window.GetUpdateState().error.load(), -7);
            QVERIFY(window.GetUpdateState().failed);
            QVERIFY(!ChainRunning(window));
        }
        {
            // Release data whose only 1.1 assembly is for another board: nothing is selected.
            QTemporaryDir data;
            QVERIFY(CopyTree(ResourceDir(), data.path()));
            QFile file(data.path() + "/types/kov3g/assembly.xml");
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString xml = QString::fromUtf8(file.readAll());
            file.close();
            // The lazy match stops at the first closing tag, so only assembly 2 is cut out, and
            // the option lets the dot cross line breaks inside it.
            xml.remove(QRegularExpression("<Assembly id=\"2\">.*?</Assembly>",
                                          QRegularExpression::DotMatchesEverythingOption));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(xml.toUtf8());
            // Closing writes the buffered text to disk, which has to happen before the window
            // loads the release data.
            file.close();
            // Set before the window is built so that discovery already works from the edited copy.
            // Being declared after the temporary directory, it is also destroyed before that
            // directory is deleted.
            ResourceDirScope resources(data.path());

            SimSerialIF sim;
            const int index = sim.AddModule("kov3g");
            UpdateWindow window(&sim);
            QVERIFY(WaitForDiscovery(window));
            // The module must be connected here, or the press would be refused with "Not
            // Connected" and the missing selection would go untested.
            QVERIFY(window.GetEngine()->IsConnected());
            QVERIFY(!window.GetSelectedAssembly());
            sim.Module(index).ClearLog();
            EchoLog::Clear();
            QVERIFY(PressUpdate(&window));
            QCOMPARE(EchoLog::Of("status"), QStringList{"A Release Version must be selected!"});
            QCOMPARE(window.GetUpdateState().error.load(), -40);
            QVERIFY(!ChainRunning(window));
            QVERIFY(sim.Module(index).ReceivedCommands().isEmpty());
        }
    }

    // A second press while the chain runs does nothing; the chain runs to its end once.
    void secondPressIgnored()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int index = sim.AddModule("tolk,reboot=50");
        // The window talks through this wrapper, whose frame delay helps keep the chain busy until
        // the second press. Notices still come from the simulator itself.
        LossySerialIF slow(sim);
        slow.SetFrameDelayMs(1, 0xA0);
        UpdateWindow window(&slow);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        sim.Module(index).ClearLog();
        EchoLog::Clear();
        QVERIFY(PressUpdate(&window));
        // Guards the test's own premise: if the chain had already ended, the next press would be a
        // fresh start and not a second one.
        QVERIFY(ChainRunning(window));
        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(EchoLog::Of("update").count("Updating CNC Application..."), 1);
        // A tolk takes two images, the application and FPGA 1, so a second run would push the
        // count above 2.
        QCOMPARE(sim.Module(index).ReceivedImages().size(), 2);
    }
};

// The moc output is included after this line because a Q_OBJECT class defined in a source file
// needs its meta-object code compiled in the same unit.
CALVANE_WINDOW_TEST_MAIN(TestUpdateChain)
#include "tst_update_chain.moc"
