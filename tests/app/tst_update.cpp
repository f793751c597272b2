#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cmd_engine.h"
#include "module_type.h"
#include "test_env.h"
#include "update_test_support.h"

// The firmware update chain driven from the window's Update tab, on in-process simulated
// converters. A reset takes the module away for its reboot delay; its return is reported to the
// window as the device notifier would, and the window must find it again by serial number.
class TestUpdate : public QObject
{
    Q_OBJECT

    // The notifier's part: the module's port going away and coming back.
    static void ForwardNotices(SimSerialIF& sim, MainWindow& window)
    {
        QObject::connect(
                &sim, &SimSerialIF::ModuleAttached, &window,
                [&window](int) { MainWindow::DeviceChangedCallback(SystemDeviceAdded, &window); },
                Qt::QueuedConnection);
        QObject::connect(
                &sim, &SimSerialIF::ModuleDetached, &window,
                [&window](int) { MainWindow::DeviceChangedCallback(SystemDeviceRemoved, &window); },
                Qt::QueuedConnection);
    }

    static QString Version(const SimVersion& v) { return QString("%1.%2").arg(v.major).arg(v.minor); }

    static QStringList Sent(const SimModule& module)
    {
        QStringList codes;
        for (quint8 code : module.ReceivedCommands())
            codes.append(QString::number(code, 16));
        return codes;
    }

private slots:
    void initTestCase() { EchoLog::Install(); }
    void init() { EchoLog::Clear(); }

    // A whole update of each model from its own pane: the question, every message in order, and
    // the versions the module reports once it is back.
    void fullUpdate_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("runMode");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("statusLines");

        const QStringList head{"Updating CNC Application...", "Update of CNC Application succeeded!", "Reconnecting...",
                               "Connected to the module."};
        QTest::newRow("kov3g user") << "kov3g,serial=SN3G0001,reboot=300" << 0 << 7
                                    << head + QStringList{"Updating FPGA 1...", "Updating Lookup Table 1...",
                                                          "Update Succeeded"}
                                    << QStringList{"Update of FPGA 1!", "Update of Lookup Table 1 succeeded!"};
        QTest::newRow("kov3d user") << "kov3d,serial=SN3D0001,reboot=300" << 0 << 12
                                    << head + QStringList{"Updating FPGA 1...", "Updating Lookup Table 1...",
                                                          "Updating Lookup Table 2...", "Updating FPGA 2...",
                                                          "Update Succeeded"}
                                    << QStringList{"Update of FPGA 1!", "Update of Lookup Table 1 succeeded!",
                                                   "Update of Lookup Table 2 succeeded!", "Update of FPGA 2!"};
        QTest::newRow("tolk user") << "tolk,serial=SNTK0001,reboot=300" << 0 << 3
                                   << head + QStringList{"Updating FPGA 1...", "Update Succeeded"}
                                   << QStringList{"Update of FPGA 1!"};
        QTest::newRow("kov3g manufacturing") << "kov3g,serial=SN3G0002,reboot=300" << 2 << 0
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

        SimSerialIF sim;
        // A second converter ahead of it: the updated one must be found by serial number, not
        // by its place in the list.
        QVERIFY(sim.AddModule("tolk,serial=OTHER001") >= 0);
        const int index = sim.AddModule(module);
        QVERIFY2(index >= 0, qPrintable(sim.ErrorString()));
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        DeviceList(&window)->setCurrentIndex(1);
        window.SelectDevice(1);
        QVERIFY(window.GetEngine()->IsConnected());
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
        QVERIFY(ChainRunning(window));
        QVERIFY(!DeviceList(&window)->isEnabled());
        QVERIFY(WaitForUpdate(window));

        QCOMPARE(EchoLog::Of("update"), messages);
        QStringList chainStatus;
        for (const QString& line : EchoLog::Of("status"))
            if (line.startsWith("Update of"))
                chainStatus.append(line);
        QCOMPARE(chainStatus, statusLines);

        const SimModule& updated = sim.Module(index);
        QCOMPARE(Version(updated.Application()), QString("1.1"));
        QCOMPARE(Version(updated.Release()), QString("1.1"));
        for (quint8 fpga = 0; fpga < (updated.GetModel() == SimModule::kKov3D ? 2 : 1); ++fpga)
            QCOMPARE(Version(updated.FpgaRevision(fpga)), QString("1.1"));
        QVERIFY(DeviceList(&window)->isEnabled());
        QVERIFY(window.GetEngine()->IsConnected());
        QCOMPARE(window.ConnectedSerialNumber(), serial);
        QVERIFY(!window.GetUpdateState().force);
        QCOMPARE(window.GetUpdateState().manufacturingStep.load(), 3);
    }

    // The updated module comes back at another port (a converter ahead of it was pulled out
    // meanwhile): the window finds it by its serial number, neither at its old place nor at the
    // first entry, and the converters around it receive nothing.
    void reconnectsWherePortsMoved()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int first = sim.AddModule("kov3g,serial=FIRST001");
        const int pulled = sim.AddModule("tolk,serial=PULLED01");
        const int index = sim.AddModule("kov3g,serial=SN3G0077,reboot=2000");
        const int behind = sim.AddModule("kov3g,serial=BEHIND01");
        QVERIFY(first >= 0 && pulled >= 0 && index >= 0 && behind >= 0);
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        DeviceList(&window)->setCurrentIndex(2);
        window.SelectDevice(2);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN3G0077"));
        sim.Module(first).ClearLog();
        sim.Module(behind).ClearLog();

        QVERIFY(PressUpdate(&window));
        QVERIFY(QTest::qWaitFor([&] { return window.GetUpdateState().awaitingReconnect.load(); }, 20000));
        sim.Unplug(pulled);
        QVERIFY(WaitForUpdate(window));

        QCOMPARE(EchoLog::Of("update").last(), QString("Manufacturing - Update Complete"));
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN3G0077"));
        QCOMPARE(DeviceList(&window)->currentIndex(), 1);
        QCOMPARE(Version(sim.Module(index).Release()), QString("1.1"));
        QVERIFY(sim.Module(first).ReceivedImages().isEmpty());
        QVERIFY(sim.Module(behind).ReceivedImages().isEmpty());
    }

    // A blank module gets only its application and no reset; in manufacturing mode the step
    // after it is the power cycle.
    void blankModuleInManufacturing()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int index = sim.AddModule("blank,reboot=300");
        QVERIFY(index >= 0);
        UpdateWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.GetEngine()->IsConnected());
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
        QTest::newRow("old release, cancelled") << "kov3g" << false << sure;
        QTest::newRow("current release, cancelled")
                << "kov3g,release=1.1,app=1.1,fpga=1.1,lut=1.1" << false << upToDate;
        QTest::newRow("current release, forced")
                << "kov3g,release=1.1,app=1.1,fpga=1.1,lut=1.1,reboot=300" << true << upToDate;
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
        QList<quint8> setups;
        for (const SimImage& image : sim.Module(index).ReceivedImages())
            setups.append(image.command);
        QCOMPARE(setups, (QList<quint8>{0x86, 0x87, 0xA1}));
    }

    // Presses that must not start anything.
    void refusedStart()
    {
        RunModeScope mode(2);
        {
            SimSerialIF sim;
            UpdateWindow window(&sim);
            QVERIFY(WaitForDiscovery(window));
            EchoLog::Clear();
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
            xml.remove(QRegularExpression("<Assembly id=\"2\">.*?</Assembly>",
                                          QRegularExpression::DotMatchesEverythingOption));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(xml.toUtf8());
            file.close();
            ResourceDirScope resources(data.path());

            SimSerialIF sim;
            const int index = sim.AddModule("kov3g");
            UpdateWindow window(&sim);
            QVERIFY(WaitForDiscovery(window));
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
        const int index = sim.AddModule("tolk,reboot=300");
        LossySerialIF slow(sim);
        slow.SetFrameDelayMs(1);
        UpdateWindow window(&slow);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        sim.Module(index).ClearLog();
        EchoLog::Clear();
        QVERIFY(PressUpdate(&window));
        QVERIFY(ChainRunning(window));
        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(EchoLog::Of("update").count("Updating CNC Application..."), 1);
        QCOMPARE(sim.Module(index).ReceivedImages().size(), 2);
    }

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
                << "kov3g,reboot=300" << 0x86 << 1 << 0
                << QStringList{"Updating CNC Application...", "Update of CNC Application FAILED!",
                               "Update Failed: Error=-10"}
                << QList<int>{};
        // The first FPGA fails; its tables and the later FPGA are still written.
        QTest::newRow("first FPGA image fails") << "kov3d,reboot=300" << 0x87 << 1 << 0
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
        QTest::newRow("first lookup table fails") << "kov3d,reboot=300" << 0xA1 << 1 << 0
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
                << "tolk,reboot=300" << 0xA0 << 1 << 0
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
        QList<int> seen;
        for (const SimImage& image : sim.Module(index).ReceivedImages())
            seen.append(image.command);
        QCOMPARE(seen, setups);
        // A release only part of which arrived is not claimed.
        QCOMPARE(Version(sim.Module(index).Release()), QString("1.0"));
        QVERIFY(!window.GetUpdateState().failed);
        QVERIFY(DeviceList(&window)->isEnabled());
    }

    // A module that stays away past the 15 s: the reconnect step gives up with error 0. The
    // other converter of the same model, which discovery finds meanwhile, gets none of the
    // release's images.
    void moduleDoesNotComeBack()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int other = sim.AddModule("kov3g,serial=OTHER001");
        const int index = sim.AddModule("kov3g,serial=SN3G0009,reboot=40000");
        QVERIFY(other >= 0 && index >= 0);
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        DeviceList(&window)->setCurrentIndex(1);
        window.SelectDevice(1);
        QCOMPARE(window.ConnectedSerialNumber(), QString("SN3G0009"));
        sim.Module(index).ClearLog();
        sim.Module(other).ClearLog();
        EchoLog::Clear();

        QVERIFY(PressUpdate(&window));
        // A notice while the module is awaited (another converter plugged in, say): its pass
        // finds only the other converter.
        QVERIFY(QTest::qWaitFor([&] { return window.GetUpdateState().awaitingReconnect.load(); }, 20000));
        MainWindow::DeviceChangedCallback(SystemDeviceAdded, &window);
        QVERIFY(WaitForUpdate(window, 90000));
        QStringList shown = EchoLog::Of("update");
        shown.removeAll(QString());
        QCOMPARE(shown.mid(0, 5),
                 (QStringList{"Updating CNC Application...", "Update of CNC Application succeeded!", "Reconnecting...",
                              "Rebooting the module...", "Update Failed: Error=0"}));
        // Neither the configuration nor the FPGA step sent anything after the reset.
        QCOMPARE(sim.Module(index).ReceivedCommands().last(), quint8(0xA0));
        QVERIFY(sim.Module(other).ReceivedImages().isEmpty());
        QVERIFY(!sim.Module(other).ReceivedCommands().contains(0x9F));
        QVERIFY(!ChainRunning(window));
        QVERIFY(DeviceList(&window)->isEnabled());
    }

    // Images that cannot be used are refused before the module hears of them.
    void unusableImage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("how");  // 0 removed, 1 emptied, 2 a link to a copy outside the data
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("setups");

        const QStringList throughFpga{"Updating CNC Application...", "Update of CNC Application succeeded!",
                                      "Reconnecting...", "Connected to the module.", "Updating FPGA 1..."};
        QTest::newRow("application missing")
                << "types/kov3g/images/kov3g_app_1_1.bin" << 0
                << QStringList{"Updating CNC Application...", "Update of CNC Application FAILED!",
                               "Update Failed: Error=-12"}
                << QList<int>{};
        QTest::newRow("application empty")
                << "types/kov3g/images/kov3g_app_1_1.bin" << 1
                << QStringList{"Updating CNC Application...", "Update of CNC Application FAILED!",
                               "Update Failed: Error=-12"}
                << QList<int>{};
        // Its table is still written.
        QTest::newRow("FPGA image empty")
                << "types/kov3g/images/kov3g_fpga0_1_1.bin" << 1
                << throughFpga + QStringList{"Update of FPGA 1 FAILED!", "Updating Lookup Table 1...",
                                             "Update Failed: Error=-12"}
                << QList<int>{0x86, 0xA1};
        QTest::newRow("lookup table missing")
                << "types/kov3g/images/kov3g_fpga0_lut0_1_1.bin" << 0
                << throughFpga + QStringList{"Updating Lookup Table 1...", "Update of Lookup Table 1 FAILED!",
                                             "Update Failed: Error=-12"}
                << QList<int>{0x86, 0x87};
        // A readable image that is not release data is never streamed to the module.
        QTest::newRow("FPGA image outside the release data")
                << "types/kov3g/images/kov3g_fpga0_1_1.bin" << 2
                << throughFpga + QStringList{"Update of FPGA 1 FAILED!", "Updating Lookup Table 1...",
                                             "Update Failed: Error=-12"}
                << QList<int>{0x86, 0xA1};
    }
    void unusableImage()
    {
        QFETCH(QString, file);
        QFETCH(int, how);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, setups);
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
        else
            QVERIFY(image.remove());
        ResourceDirScope resources(data.path());

        SimSerialIF sim;
        const int index = sim.AddModule("kov3g,reboot=300");
        UpdateWindow window(&sim);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        sim.Module(index).ClearLog();
        EchoLog::Clear();

        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(EchoLog::Of("update").mid(0, messages.size()), messages);
        QList<int> seen;
        for (const SimImage& image : sim.Module(index).ReceivedImages())
            seen.append(image.command);
        QCOMPARE(seen, setups);
    }

    // A module that comes back with configuration it cannot give: the configure step writes its
    // type and header and then the factory configuration.
    void unreadableConfiguration()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int index = sim.AddModule("kov3g,reboot=300");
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
        QCOMPARE(EchoLog::Of("update").last(), QString("Manufacturing - Update Complete"));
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
        SimSerialIF sim;
        QVERIFY(sim.AddModule("tolk,serial=SNTK0042") >= 0);
        UpdateWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.GetEngine()->IsConnected());
        QProgressBar* progressBar = ShownPane(&window)->findChild<QProgressBar*>("mUpdateProgressProgressBar");
        QVERIFY(progressBar);
        QCOMPARE(progressBar->maximum(), 320);
        window.SetUpdateSerialNumber(sameModule ? window.ConnectedSerialNumber() : QString("SN-OTHER"));
        window.ResetUpdateProgress(mode);

        QList<int> shown;
        for (double value : progress) {
            if (value < 0) {
                window.GetEngine()->SetProgress(0.0f);
                window.ResetUpdateProgress(mode);
            } else {
                window.GetEngine()->SetProgress(static_cast<float>(value));
                window.UpdateTimer();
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
        // Small blocks and a slow line, so that on most machines the timer fires mid-download.
        const int index = sim.AddModule("tolk,reboot=300,block=64");
        LossySerialIF slow(sim);
        slow.SetFrameDelayMs(2);
        UpdateWindow window(&slow);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        QProgressBar* bar = ShownPane(&window)->findChild<QProgressBar*>("mUpdateProgressProgressBar");
        QVERIFY(bar);
        QList<int> values;
        connect(bar, &QProgressBar::valueChanged, this, [&values](int value) { values.append(value); });
        sim.Module(index).ClearLog();

        QVERIFY(PressUpdate(&window));
        QVERIFY(WaitForUpdate(window));

        int previous = 0;
        for (int value : values) {
            QVERIFY2(value >= 0 && value <= 320, qPrintable(QString::number(value)));
            QVERIFY2(value == 0 || value >= previous, qPrintable(QString("%1 after %2").arg(value).arg(previous)));
            previous = value;
        }
        QCOMPARE(bar->value(), 0);
        QCOMPARE(EchoLog::Of("update").last(), QString("Manufacturing - Update Complete"));
    }

    // The window cannot be closed under a running chain, and tearing it down anyway (the
    // program ending) stops the chain at the next wait instead of hanging or crashing.
    void closingDuringUpdate()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int index = sim.AddModule("tolk,reboot=40000");
        QElapsedTimer clock;
        {
            UpdateWindow window(&sim);
            ForwardNotices(sim, window);
            window.show();
            QVERIFY(WaitForDiscovery(window));
            QVERIFY(PressUpdate(&window));
            QVERIFY(QTest::qWaitFor([&] { return EchoLog::Of("update").contains("Reconnecting..."); }, 10000));
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
            QCOMPARE(StatusText(&window), QString("Firmware update in progress - please wait."));
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!sim.Module(index).ReceivedCommands().isEmpty());
    }

    // Device notices while the chain holds the link wait for its end, and then make one pass.
    void noticesDuringUpdateWait()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int index = sim.AddModule("tolk,reboot=300");
        LossySerialIF slow(sim);
        slow.SetFrameDelayMs(1);
        UpdateWindow window(&slow);
        ForwardNotices(sim, window);
        QVERIFY(WaitForDiscovery(window));
        sim.Module(index).ClearLog();
        EchoLog::Clear();

        QVERIFY(PressUpdate(&window));
        QVERIFY(QTest::qWaitFor([&] { return !sim.Module(index).ReceivedImages().isEmpty(); }, 5000));
        for (int i = 0; i < 3; ++i)
            MainWindow::DeviceChangedCallback(i % 2 ? SystemDeviceRemoved : SystemDeviceAdded, &window);
        QVERIFY(!window.GetDiscoverThread().isRunning());
        QVERIFY(WaitForUpdate(window));
        QCOMPARE(EchoLog::Of("update").last(), QString("Manufacturing - Update Complete"));
        // The downloads were not cut short by a pass pulling the port away.
        for (const SimImage& image : sim.Module(index).ReceivedImages())
            QVERIFY(image.complete && image.accepted);
        QVERIFY(window.GetEngine()->IsConnected());
    }
};

CALVANE_WINDOW_TEST_MAIN(TestUpdate)
#include "tst_update.moc"
