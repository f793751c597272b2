#include <QFile>
#include <QTemporaryDir>

#include "cmd_engine.h"
#include "module_type.h"
#include "test_env.h"
#include "update_failure_text.h"
#include "update_test_support.h"

#include <QPlainTextEdit>
#include <QProgressBar>

// Firmware updates from the window that fail on the way: lost frames, unusable images, a
// configuration the module cannot give, and what the window shows afterwards.
class TestUpdateFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EchoLog::Install(); }
    void init() { EchoLog::Clear(); }

    // Faults on the way, each with the messages it must give and what the module must have
    // received afterwards.
    void faults_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("lose");  // command whose frames are lost (0: none)
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("after");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("setups");  // download set-up commands the module saw

        QTest::newRow("application download times out")
                << "kov3g,reboot=50" << 0x86 << 1 << 0
                << QStringList{"Updating CNC Application...", "Update of CNC Application FAILED!",
                               "Update Failed: Error=-10"}
                << QList<int>{};
        // The first FPGA fails; its tables and the later FPGA are still written.
        QTest::newRow("first FPGA image fails") << "kov3d,reboot=50" << 0x87 << 1 << 0
                                                << QStringList{"Updating CNC Application...",
                                                               "Update of CNC Application succeeded!",
                                                               "Reconnecting...",
                                                               "Connected to the module.",
                                                               "Updating FPGA 1...",
                                                               "Update of FPGA 1 FAILED!",
                                                               "Updating Lookup Table 1...",
                                                               "Updating Lookup Table 2...",
                                                               "Updating FPGA 2...",
                                                               "Update Failed: Error=-10"}
                                                << QList<int>{0x86, 0xA1, 0xA1, 0x87};
        // A table that fails ends the run: the second table and the second FPGA are left.
        QTest::newRow("first lookup table fails") << "kov3d,reboot=50" << 0xA1 << 1 << 0
                                                  << QStringList{"Updating CNC Application...",
                                                                 "Update of CNC Application succeeded!",
                                                                 "Reconnecting...",
                                                                 "Connected to the module.",
                                                                 "Updating FPGA 1...",
                                                                 "Updating Lookup Table 1...",
                                                                 "Update of Lookup Table 1 FAILED!",
                                                                 "Update Failed: Error=-10"}
                                                  << QList<int>{0x86, 0x87};
        // The reset itself is not answered.
        QTest::newRow("reset not answered")
                << "tolk,reboot=50" << 0xA0 << 1 << 0
                << QStringList{"Updating CNC Application...", "Update of CNC Application succeeded!", "Reconnecting...",
                               "Module update FAILED!", "Update Failed: Error=-10"}
                << QList<int>{0x86};
    }
    void faults()
    {
        QFETCH(QString, module);
        QFETCH(int, lose);
        QFETCH(int, times);
        QFETCH(int, after);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, setups);
        RunModeScope mode(2);

        SimSerialIF sim;
        const int index = sim.AddModule(module);
        QVERIFY(index >= 0);
        LossySerialIF lossy(sim);
        UpdateWindow window(&lossy);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.GetEngine()->IsConnected());
        sim.Module(index).ClearLog();
        EchoLog::Clear();
        lossy.Lose(static_cast<unsigned char>(lose), times, static_cast<unsigned char>(after));

        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(lossy.Lost(), times);
        QCOMPARE(EchoLog::Of("update").mid(0, messages.size()), messages);
        QCOMPARE(SetupCommands(sim.Module(index)), setups);
        // A release only part of which arrived is not claimed.
        QCOMPARE(Version(sim.Module(index).Release()), QString("1.0"));
        QVERIFY(!window.GetUpdateState().failed);
        QVERIFY(DeviceList(&window)->isEnabled());

        // Under the final message its cause and next step, to be selected and copied; the bar
        // stands empty beside the failure.
        const int code = messages.last().section('=', 1).toInt();
        QWidget* pane = ShownPane(&window);
        auto* explanation = pane->findChild<QPlainTextEdit*>("mUpdateFailureExplanation");
        QVERIFY(explanation);
        QVERIFY(!explanation->isHidden());
        QCOMPARE(explanation->toPlainText(), CUpdateFailureText::Text(code));
        QVERIFY(explanation->isReadOnly());
        QVERIFY(explanation->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QCOMPARE(pane->findChild<QProgressBar*>("mUpdateProgressProgressBar")->value(), 0);
        // The next message takes the explanation away.
        window.PostUpdateProgressMessage(QString(), 0);
        QVERIFY(explanation->isHidden());
    }

    // Images that cannot be used are refused before the module hears of them.
    // A release file that cannot be sent as the release shipped it refuses the update before
    // anything is written: nothing reaches the module, and the tab and the status line name the
    // file and the reason.
    void unusableImage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("how");  // 0 removed, 1 emptied, 2 a link to a copy outside the data, 3 changed
        QTest::addColumn<QString>("reason");

        QTest::newRow("application missing") << "types/kov3g/images/kov3g_app_1_1.bin" << 0 << "it is missing";
        QTest::newRow("application empty") << "types/kov3g/images/kov3g_app_1_1.bin" << 1 << "its size cannot be sent";
        QTest::newRow("FPGA image empty") << "types/kov3g/images/kov3g_fpga0_1_1.bin" << 1 << "its size cannot be sent";
        QTest::newRow("lookup table missing") << "types/kov3g/images/kov3g_fpga0_lut0_1_1.bin" << 0 << "it is missing";
        QTest::newRow("FPGA image outside the release data")
                << "types/kov3g/images/kov3g_fpga0_1_1.bin" << 2 << "it lies outside the release data";
        QTest::newRow("lookup table changed")
                << "types/kov3g/images/kov3g_fpga0_lut0_1_1.bin" << 3 << "it differs from the file the release shipped";
    }
    void unusableImage()
    {
        QFETCH(QString, file);
        QFETCH(int, how);
        QFETCH(QString, reason);
        RunModeScope mode(2);

        QTemporaryDir data;
        QTemporaryDir outside;
        QVERIFY(CopyTree(ResourceDir(), data.path()));
        QFile image(data.path() + "/" + file);
        QVERIFY(image.exists());
        if (how == 1)
            QVERIFY(image.resize(0));
        else if (how == 2)
            QVERIFY(image.rename(outside.filePath("image.bin")) &&
                    QFile::link(outside.filePath("image.bin"), data.path() + "/" + file));
        else if (how == 3)
            QVERIFY(image.open(QIODevice::ReadWrite) && image.seek(100) && image.write("x") == 1 && image.flush());
        else
            QVERIFY(image.remove());
        ResourceDirScope resources(data.path());

        SimSerialIF sim;
        const int index = sim.AddModule("kov3g,reboot=50");
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        sim.Module(index).ClearLog();
        EchoLog::Clear();

        QVERIFY(PressUpdate(&window));
        const QString refusal = QString("Release file %1: %2").arg(file, reason);
        QVERIFY(WaitForUpdate(window));
        QVERIFY2(EchoLog::Of("update").contains(refusal), qPrintable(EchoLog::Lines().join('\n')));
        QCOMPARE(EchoLog::Of("status").last(), refusal);
        QVERIFY(SetupCommands(sim.Module(index)).isEmpty());
        QVERIFY(sim.Module(index).ReceivedImages().isEmpty());
        QVERIFY(!window.GetUpdateState().inProgress);
    }

    // A module that comes back with configuration it cannot give: the configure step writes its
    // type and header and then the factory configuration.
    void unreadableConfiguration()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int index = sim.AddModule("kov3g,reboot=50");
        LossySerialIF lossy(sim);
        UpdateWindow window(&lossy);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        const QByteArray factory = sim.Module(index).ConfigBlock(0, 0);
        QByteArray changed = factory;
        changed[0] = char(0x5A);
        QVERIFY(sim.Module(index).SetConfigBlock(0, 0, changed));
        sim.Module(index).ClearLog();
        EchoLog::Clear();
        // Every configuration read after the reset is lost.
        lossy.Lose(0x8C, -1, 0xA0);

        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(EchoLog::Of("update").mid(0, 7),
                 (QStringList{"Updating CNC Application...", "Update of CNC Application succeeded!", "Reconnecting...",
                              "Connected to the module.", "Configuring the module...", "Module configure succeeded",
                              "Updating FPGA 1..."}));
        const QList<quint8> sent = sim.Module(index).ReceivedCommands();
        const int reset = sent.indexOf(0xA0);
        const int type = sent.indexOf(0x9F, reset);
        const int header = sent.indexOf(0x82, type);
        const int config = sent.indexOf(0x8B, header);
        QVERIFY(reset >= 0 && type > reset && header > type && config > header);
        QCOMPARE(sim.Module(index).ModuleTypeId(), quint8(1));
        QCOMPARE(sim.Module(index).ConfigHeader().toHex(' '), QByteArray("01 00 01 01 00 00 00 00 00 04"));
        QCOMPARE(sim.Module(index).ConfigBlock(0, 0).toHex(), factory.toHex());
        // The kept settings could not be read back: the update has not brought them through,
        // and the tab says so and where they are kept.
        const QStringList update = EchoLog::Of("update");
        QVERIFY2(!update.filter("the module did not give the kept settings back; they are in ").isEmpty(),
                 qPrintable(update.join('\n')));
        QCOMPARE(update.last(), QString("Update Failed: Error=-53"));
    }
};

CALVANE_WINDOW_TEST_MAIN(TestUpdateFaults)
#include "tst_update_faults.moc"
