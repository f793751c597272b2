// The window's update guarded as the command line's: settings kept and given back over a new
// application that starts on factory settings, an unfinished update told of on the Update tab
// and repaired by the next Update, and the machine kept awake while it runs.
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "mock_logind.h"
#include "module_type.h"
#include "private_state.h"
#include "update_journal.h"
#include "update_test_support.h"

namespace {

const QByteArray kUserBlock = QByteArray::fromHex("01020304");

QString JournalPath()
{
    return PrivateStateHome() + "/brenlo-calvane/history.jsonl";
}

}  // namespace

class TestUpdateWindowSafety : public QObject
{
    Q_OBJECT

    std::unique_ptr<MockLogind> mLogind;

private slots:
    void initTestCase()
    {
        EchoLog::Install();
        PrivateStateHome();
        if (MockLogindAvailable()) {
            mLogind = std::make_unique<MockLogind>();
            QString why;
            QVERIFY2(mLogind->Start(true, &why), qPrintable(why));
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", mLogind->Address().toLocal8Bit());
        }
    }
    void init() { EchoLog::Clear(); }

    void settingsKeptOverTheUpdate()
    {
        SimSerialIF sim;
        const int index = sim.AddModule("kov3g,serial=WSK00001,reboot=50,applayout=factory");
        QVERIFY(sim.Module(index).SetConfigBlock(0, 0, kUserBlock));
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.GetEngine()->IsConnected());

        QVERIFY(PressUpdate(&window));
        QString held;
        if (mLogind)
            QVERIFY2(QTest::qWaitFor([&] { return (held = mLogind->ListInhibitors()).contains("Brenlo Calvane"); },
                                     10000),
                     qPrintable(held));
        QVERIFY(WaitForUpdate(window));
        QVERIFY2(EchoLog::Of("update").contains("Update Succeeded"), qPrintable(EchoLog::Lines().join('\n')));
        if (mLogind) {
            QVERIFY(held.contains("Updating the firmware of converter WSK00001"));
            QVERIFY(QTest::qWaitFor([&] { return !mLogind->ListInhibitors().contains("Brenlo Calvane"); }, 1000));
        }
        // The new application came up on factory settings; the kept ones are back.
        QCOMPARE(sim.Module(index).ConfigBlock(0, 0).toHex(), kUserBlock.toHex());
        const QJsonObject record = CUpdateJournal::LastRecord(JournalPath(), "WSK00001");
        QCOMPARE(record.value("result").toString(), QString("ok"));
        QVERIFY(QFileInfo(record.value("keptSettings").toString()).fileName().startsWith("WSK00001_KOV3G-100_"));
        QVERIFY(QFileInfo(record.value("keptSettings").toString()).absolutePath() ==
                QFileInfo(PrivateStateHome() + "/brenlo-calvane").absoluteFilePath());
    }

    // The application download cut short: the module comes back without firmware, shown in the
    // generic pane, its settings unreadable. One Update gives it an application, starts it,
    // and brings it the release of the type it then names, with the settings the broken update
    // kept (its new application starts on factory settings).
    void withoutFirmwareRepairedInOneUpdate()
    {
        SimSerialIF sim;
        const int index = sim.AddModule("kov3g,serial=WSK00003,reboot=300,applayout=factory");
        QVERIFY(sim.Module(index).SetConfigBlock(0, 0, kUserBlock));
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(sim.Control(index, "fault unplug-after 1"));
        QVERIFY(PressUpdate(&window));
        QVERIFY(QTest::qWaitFor([&] { return !sim.IsAttached(index); }, 20000));
        sim.Plug(index);
        QVERIFY(WaitForUpdate(window));
        QVERIFY2(!EchoLog::Of("update").filter("Update Failed: Error=").isEmpty(),
                 qPrintable(EchoLog::Lines().join('\n')));
        QVERIFY(QTest::qWaitFor([&] { return window.GetEngine()->IsConnected(); }, 10000));
        QCOMPARE(window.GetEngine()->GetModuleType().mModuleState, CModuleType::kModuleStateNoApplication);
        QCOMPARE(ShownPane(&window)->objectName(), QString("mUnknownWidget"));

        EchoLog::Clear();
        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window, 90000));
        const QStringList shown = EchoLog::Of("update");
        QVERIFY2(shown.contains("Update Succeeded") && shown.count("Updating CNC Application...") == 2,
                 qPrintable(shown.join('\n')));
        // Below the final message, which stays.
        QCOMPARE(shown.last(), QString("Update Succeeded"));
        auto* note = ShownPane(&window)->findChild<QPlainTextEdit*>("mUpdateFailureExplanation");
        QVERIFY2(note && !note->isHidden(),
                 qPrintable(ShownPane(&window)->findChild<QLabel*>("mUpdateProgressMessageLabel")->text() + " | " +
                            (note ? note->toPlainText() : QString("none"))));
        QVERIFY2(note->toPlainText().contains("which did not end well, are back: " + PrivateStateHome() +
                                              "/brenlo-calvane/WSK00003_KOV3G-100_"),
                 qPrintable(note->toPlainText()));
        QCOMPARE(Version(sim.Module(index).Release()), QString("1.1"));
        QCOMPARE(sim.Module(index).ConfigBlock(0, 0).toHex(), kUserBlock.toHex());
        QCOMPARE(ShownPane(&window)->objectName(), QString("mKovWidget"));
        QCOMPARE(CUpdateJournal::LastRecord(JournalPath(), "WSK00003").value("result").toString(), QString("ok"));
    }

    void unfinishedUpdateIsToldAndRepaired()
    {
        // What a window killed in the middle of an FPGA image leaves in the journal.
        {
            CUpdateJournal killed(JournalPath());
            QVERIFY(killed.Begin({"WSK00002", "KOV3G-100", "KOV-3G", "", "1.0", "1.1", "", "", "1.0.0"}));
            CUpdateTransition into;
            into.from = UpdateStage::Configuration;
            into.to = UpdateStage::FpgaImage;
            killed.OnTransition(into);
        }
        SimSerialIF sim;
        const int index = sim.AddModule("kov3g,serial=WSK00002,reboot=50");
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        const QStringList shown = EchoLog::Of("update").filter("did not finish");
        QVERIFY2(!shown.isEmpty(), qPrintable(EchoLog::Lines().join('\n')));
        QVERIFY(shown.last().endsWith("it stopped at step FPGA image. Update repairs it."));

        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(Version(sim.Module(index).Release()), QString("1.1"));
        QCOMPARE(CUpdateJournal::LastRecord(JournalPath(), "WSK00002").value("result").toString(), QString("ok"));
        QVERIFY(WindowUpdateGuard::UnfinishedNote("WSK00002").isEmpty());
    }
};

CALVANE_WINDOW_TEST_MAIN(TestUpdateWindowSafety)
#include "tst_update_window_safety.moc"
