/*
 * Runs the window's Save, Open and Revert against a simulated module and compares the
 * configuration bytes the module holds before and after. No dialog is needed: a test puts its
 * answers into saveAnswer, openAnswer and revertAnswer and afterwards reads warnings,
 * revertQuestions, proposedSavePath and the status text. Each test adds its module to the
 * simulator before it builds the window, then waits for discovery, since the file actions work on
 * the module found there. Bytes are set and read directly in the simulator, so the checks do not
 * depend on what the window displays.
 */
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>

#include "window_test_support.h"

// Save, Open and Revert of device settings files, checked against what the module holds.
class TestMainWindowSettingsFile : public QObject
{
    Q_OBJECT

private:
    // One directory serves all tests, and its files stay until the test object is destroyed, when
    // QTemporaryDir removes them.
    QTemporaryDir mDir;

    // Configuration bytes of the one block each model has.
    static QByteArray Block(SimSerialIF& sim, int module) { return sim.Module(module).ConfigBlock(0, 0); }
    // The factory bytes come from a module just added to a simulator of its own, so nothing the
    // test did to its module can alter the expected value.
    static QByteArray FactoryBlock(const QString& model)
    {
        SimSerialIF fresh;
        const int module = fresh.AddModule(model);
        return fresh.Module(module).ConfigBlock(0, 0);
    }
    // Some non-default setting in every byte the module keeps.
    static QByteArray Changed(const QByteArray& block)
    {
        // The copy keeps the block's length and only replaces the contents, so the module gets
        // back a block of the size it gave out.
        QByteArray bytes = block;
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(0x01);
        return bytes;
    }

private slots:
    // QTest puts its own message handler in place when it starts; the log goes in front of it.
    void initTestCase() { StatusLog::Install(); }
    void saveProposesHomeAndWritesOneGroup()
    {
        SimSerialIF sim;
        const int module = sim.AddModule("kov3g");
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.GetEngine()->IsConnected());

        const QString path = mDir.filePath("saved");
        {
            QFile old(path);
            QVERIFY(old.open(QFile::WriteOnly));
            // The old file holds a foreign group and an unknown key in the model's own group.
            // Neither may survive the save, so a save that merged into the file would fail below.
            old.write("[Stale]\nleft=1\n[KOV-3G]\nextra=5\n");
        }
        window.saveAnswer = path;
        QVERIFY(window.Save());
        QCOMPARE(window.proposedSavePath, QDir::homePath() + "/KOV-3G Setup");
        QVERIFY(window.warnings.isEmpty());

        QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.childGroups(), QStringList{"KOV-3G"});
        // After beginGroup the keys are relative to the group: "extra" now means KOV-3G/extra, the
        // key planted above.
        file.beginGroup("KOV-3G");
        QCOMPARE(file.childKeys().size(), 13);
        QVERIFY(!file.contains("extra"));
        Q_UNUSED(module);
    }

    // What was saved comes back into the module, whatever it held meanwhile.
    void saveThenOpenRestoresTheModule()
    {
        SimSerialIF sim;
        const int module = sim.AddModule("kov3g");
        // The module gets its unusual bytes before the window exists, so discovery already reads
        // them and Save has something other than the defaults to write.
        const QByteArray saved = Changed(Block(sim, module));
        QVERIFY(sim.Module(module).SetConfigBlock(0, 0, saved));
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));

        window.saveAnswer = mDir.filePath("roundtrip");
        QVERIFY(window.Save());

        // The module changes and the window refreshes before the message is looked at, so the text
        // of the save has to outlast a refresh.
        QVERIFY(sim.Module(module).SetConfigBlock(0, 0, FactoryBlock("kov3g")));
        window.UpdateUi();
        const QString converter =
                QString("KOV-3G \"KOV-3G\" (serial number %1)").arg(sim.Module(module).SerialNumber());
        // Passing both texts to one arg call replaces them in a single pass, so a percent sign in
        // the path cannot be taken for a place marker.
        QCOMPARE(StatusText(&window), QString("Settings of %1 saved to %2").arg(converter, window.saveAnswer));

        // With factory bytes in the module again, only Open can bring the saved ones back.
        QVERIFY(sim.Module(module).SetConfigBlock(0, 0, FactoryBlock("kov3g")));
        window.UpdateUi();
        window.openAnswer = window.saveAnswer;
        window.Open();
        QCOMPARE(Block(sim, module).toHex(), saved.toHex());
        QVERIFY(window.warnings.isEmpty());
        QCOMPARE(StatusText(&window), QString("Settings from %1 written to %2").arg(window.openAnswer, converter));
    }

    // Open never writes what it did not read: a file saved from another model, or one that is
    // no settings file at all, leaves the module as it was and says why.
    void openRefusesWhatItDidNotRead_data()
    {
        // The module is a TOLK, so a file with just a KOV-3G group is refused. The junk row passes
        // its length, 12, because it contains a zero byte that would otherwise end the string. An
        // empty file counts as a settings file without the wanted group, and one known key is
        // enough to load.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");  // empty: loaded
        QTest::newRow("another model") << QByteArray("[KOV-3G]\n_outputFormat=1\n")
                                       << "The file holds no settings of a TOLK module";
        QTest::newRow("binary junk") << QByteArray("\x89PNG\r\n\x1a\n[\x00\xff\x01", 12)
                                     << "The file is not a device settings file";
        QTest::newRow("empty") << QByteArray() << "The file holds no settings of a TOLK module";
        QTest::newRow("missing keys load") << QByteArray("[TOLK]\n_outputFormat=2\n") << QString();
    }
    void openRefusesWhatItDidNotRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = mDir.filePath(QTest::currentDataTag());
        {
            QFile file(path);
            QVERIFY(file.open(QFile::WriteOnly));
            file.write(content);
        }
        SimSerialIF sim;
        const int tolk = sim.AddModule("tolk");
        const QByteArray changed = Changed(Block(sim, tolk));
        QVERIFY(sim.Module(tolk).SetConfigBlock(0, 0, changed));
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        // Discovery has already talked to the module; from here on, a logged command can only come
        // from Open.
        sim.Module(tolk).ClearLog();

        window.openAnswer = path;
        window.Open();
        // The loading row only asks that the block changed and nothing was warned about, as its
        // file sets a single key.
        if (reason.isEmpty()) {
            QVERIFY(window.warnings.isEmpty());
            QVERIFY(Block(sim, tolk) != changed);
            return;
        }
        QCOMPARE(window.warnings, QStringList{QString("Cannot open file %1:\n%2.").arg(path, reason)});
        // A refused file causes no traffic at all, so the file must be judged before the module is
        // addressed.
        QVERIFY(sim.Module(tolk).ReceivedCommands().isEmpty());
        QCOMPARE(Block(sim, tolk).toHex(), changed.toHex());
    }

    void revertWritesFactoryDefaults()
    {
        SimSerialIF sim;
        const int module = sim.AddModule("kov3d");
        QVERIFY(sim.Module(module).SetConfigBlock(0, 0, Changed(Block(sim, module))));
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        // Read back from the module rather than taken from Changed, so the comparison after Cancel
        // uses what the module really holds.
        const QByteArray changed = Block(sim, module);

        // Asked first, naming the converter; Cancel leaves it as it was.
        window.revertAnswer = false;
        // Revert returns true although the question was answered with no: declining is not a
        // failure.
        QVERIFY(window.Revert());
        const QString converter =
                QString("KOV-3D \"KOV-3D\" (serial number %1)").arg(sim.Module(module).SerialNumber());
        QCOMPARE(window.revertQuestions,
                 QStringList{QString("Put the factory settings back into %1? Its present settings are lost unless "
                                     "they were saved.")
                                     .arg(converter)});
        QCOMPARE(Block(sim, module).toHex(), changed.toHex());

        window.revertAnswer = true;
        QVERIFY(window.Revert());
        QCOMPARE(Block(sim, module).toHex(), FactoryBlock("kov3d").toHex());
        QCOMPARE(StatusText(&window), QString("Factory settings written to %1").arg(converter));
    }

    // Every entry of the File menu has a mnemonic of its own.
    void fileMenuMnemonicsDiffer()
    {
        SimSerialIF sim;
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QMenu* file = window.menuBar()->actions().first()->menu();
        QVERIFY(file);
        QSet<QChar> mnemonics;
        int entries = 0;
        for (QAction* action : file->actions()) {
            if (action->isSeparator())
                continue;
            // The character after the ampersand is the mnemonic, so an ampersand at the very end
            // does not count. Lower case makes "&S" and "&s" the same key; a repeated key enters
            // the set once and leaves it smaller than the number of entries.
            const int at = action->text().indexOf('&');
            QVERIFY2(at >= 0 && at + 1 < action->text().size(), qPrintable(action->text()));
            mnemonics.insert(action->text().at(at + 1).toLower());
            ++entries;
        }
        QCOMPARE(mnemonics.size(), entries);
    }

    // While a pass probes or an update runs, the file actions leave the module alone.
    void fileActionsWaitForTheLink()
    {
        SimSerialIF sim;
        const int module = sim.AddModule("kov3g");
        const QByteArray changed = Changed(Block(sim, module));
        QVERIFY(sim.Module(module).SetConfigBlock(0, 0, changed));
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        window.saveAnswer = mDir.filePath("during-update");
        // Saved while the link is still free, so that Open later has a valid file and only the
        // running update can hold it back.
        QVERIFY(window.Save());

        window.GetUpdateState().inProgress = true;
        sim.Module(module).ClearLog();
        QVERIFY(window.Revert());
        window.openAnswer = window.saveAnswer;
        window.Open();
        QVERIFY(sim.Module(module).ReceivedCommands().isEmpty());
        QCOMPARE(Block(sim, module).toHex(), changed.toHex());
        window.GetUpdateState().inProgress = false;
    }

    void withoutModuleNothingIsWritten()
    {
        SimSerialIF sim;
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.Revert());
        const QString path = mDir.filePath("empty");
        window.saveAnswer = path;
        QVERIFY(window.Save());
        // size() is 0 for a file that does not exist as well as for an empty one, so either
        // outcome is accepted.
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void cancelAndUnopenableFiles()
    {
        SimSerialIF sim;
        QVERIFY(sim.AddModule("kov3g") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));

        // An empty answer stands for a cancelled dialog: Save returns false, and neither action
        // warns.
        window.saveAnswer.clear();
        QVERIFY(!window.Save());
        window.openAnswer.clear();
        window.Open();
        QVERIFY(window.warnings.isEmpty());

        // A directory cannot be opened as a file either way.
        window.saveAnswer = mDir.path();
        QVERIFY(!window.Save());
        QCOMPARE(window.warnings.size(), 1);
        QVERIFY(window.warnings.at(0).startsWith(QString("Cannot open file %1:\n").arg(mDir.path())));
        window.openAnswer = mDir.filePath("missing");
        window.Open();
        // Warnings add up over the test, so this is the one from Save plus the one from Open.
        QCOMPARE(window.warnings.size(), 2);
        QVERIFY(window.warnings.at(1).endsWith("."));
    }
};

CALVANE_WINDOW_TEST_MAIN(TestMainWindowSettingsFile)
#include "tst_mainwindow_settings_file.moc"
