/*
 * Follows a converter's identity and type between the generic pane and a simulated module, in both
 * directions. A typical test puts text in a field, clicks its Set button, and checks the result in
 * the module, in the recorded wire trace, in the refreshed widgets, or in several of these. Tests
 * that write protected fields run in mode 2; the plain user view is checked separately. Rows of
 * the type test share one window and swap its converter, while the other tests build their own.
 * Update progress and manufacturing steps are simulated by setting the window's update state
 * directly.
 */
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPushButton>
#include <QFile>

#include "cmd_engine.h"
#include "module_type.h"
#include "test_env.h"
#include "window_test_support.h"

// The Info and Update tabs through the generic pane: identity shown, identity written in
// manufacturing mode, the type texts, and the manufacturing steps.
class TestMainWindowInfo : public QObject
{
    Q_OBJECT

private:
    // This helper and the two below search under mUnknownWidget whichever pane is showing, so a
    // test must make sure that the generic pane is in use, for example with a module of type 0.
    static QLineEdit* Edit(QWidget* window, const char* name)
    {
        return PaneChild<QLineEdit>(window, "mUnknownWidget", name);
    }
    static QPushButton* Button(QWidget* window, const char* name)
    {
        return PaneChild<QPushButton>(window, "mUnknownWidget", name);
    }
    static QLabel* Label(QWidget* window, const char* name)
    {
        return PaneChild<QLabel>(window, "mUnknownWidget", name);
    }

    // The identity frames (name 98, board 9a, serial 9c) the host sent, in the trace's hex.
    static QStringList IdentityWrites(const QString& tracePath)
    {
        QFile trace(tracePath);
        // A trace that cannot be opened gives an empty list, the same result as a trace without
        // identity frames.
        if (!trace.open(QIODevice::ReadOnly))
            return {};
        QStringList frames;
        for (const QString& line : QString::fromUtf8(trace.readAll()).split('\n')) {
            // The marker is five characters long, so the frame's bytes start at at + 5. A line
            // without it gives an empty string, which matches none of the three prefixes and is
            // skipped.
            const int at = line.indexOf(" H>M ");
            const QString bytes = at < 0 ? QString() : line.mid(at + 5);
            if (bytes.startsWith("98 ") || bytes.startsWith("9a ") || bytes.startsWith("9c "))
                frames << bytes;
        }
        return frames;
    }
    // A text's field as it must go out: one byte a character, zero-padded to the width.
    static QString FieldHex(const char* command, const QString& text, int width)
    {
        // Latin-1 gives exactly one byte for each character up to U+00FF, so the text passed in
        // must stay within that range.
        QByteArray field = text.toLatin1();
        // The text must not be longer than the width, since it is padded here but never shortened.
        field.append(QByteArray(width - field.size(), '\0'));
        // The third byte is the length of the whole frame, its three leading bytes included: a
        // field of 8 gives 0b and one of 9 gives 0c. The result has to match the trace's spelling:
        // lower-case hex, single spaces, none at the end.
        return QString("%1 00 %2 ").arg(command).arg(3 + width, 2, 16, QLatin1Char('0')) +
               QString::fromLatin1(field.toHex(' '));
    }

    // Used by typeTexts, whose rows would otherwise each build a window.
    SharedWindow mShared;
    // Kept between rows, because a row has to remove the converter that the row before it used.
    int mModule = -1;  // the converter of the shared window's current row

private slots:
    // QTest puts its own message handler in place when it starts; the log goes in front of it.
    void initTestCase() { StatusLog::Install(); }
    void cleanupTestCase() { mShared.Release(); }
    // Runs before each data row, so status lines found by a test belong to that row.
    void init()
    {
        mShared.DropOtherTables();
        StatusLog::Clear();
    }

    // A typed module whose type has no pane of its own is shown in the generic pane.
    void identityOfAConnectedModule()
    {
        // No run mode is chosen here, so this is the view of an ordinary user: most identity
        // fields can be read but not changed.
        SimSerialIF sim;
        QVERIFY(sim.AddModule("kov3g,type=0,name=Gen,serial=SN000042,board=BA-1") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(window.CurrentPane(), 0);
        QCOMPARE(Edit(&window, "mInfoNameLineEdit")->text(), QString("Gen"));
        // The expected text is taken from CModuleType, so the test does not fix how type 0 is
        // spelled.
        QCOMPARE(Edit(&window, "mInfoTypeLineEdit")->text(), CModuleType::GetModuleTypeIDName(0));
        QCOMPARE(Edit(&window, "mInfoAssemblyLineEdit")->text(), QString("BA-1"));
        QCOMPARE(Edit(&window, "mInfoSnLineEdit")->text(), QString("SN000042"));
        QVERIFY(Edit(&window, "mInfoTypeLineEdit")->isReadOnly());
        QVERIFY(Edit(&window, "mInfoTypeLineEdit")->styleSheet().contains("background-color"));
        // A user may rename a converter but not change its type, hence one Set button hidden and
        // the other not. Recall is hidden as well.
        QVERIFY(Button(&window, "mInfoSetTypePushButton")->isHidden());
        QVERIFY(Button(&window, "mInfoRecallNamePushButton")->isHidden());
        QVERIFY(!Button(&window, "mInfoSetNamePushButton")->isHidden());
        QCOMPARE(Label(&window, "mImageUnknownNameLabel")->text(), QString("Unknown"));
        QVERIFY(Label(&window, "mImageUnknownUSBStatusLabel")->isVisibleTo(&window));
        // Only the start and the end of the summary are compared, which leaves the version number
        // in between free to change.
        QVERIFY(Label(&window, "mImageSerialNumberLabel")->text().startsWith("Version: "));
        QVERIFY(Label(&window, "mImageSerialNumberLabel")->text().endsWith("  Sn: SN000042"));
        // In user mode the Update tab shows no manufacturing step.
        QVERIFY(Label(&window, "mUpdateProgressMessageLabel")->text().isEmpty());

        // Listed but not connected: the identity goes and the summary says so.
        window.Disconnect();
        // Redraws the pane explicitly, so the checks below do not depend on Disconnect() doing so.
        window.UpdateUi();
        QVERIFY(Edit(&window, "mInfoSnLineEdit")->text().isEmpty());
        QVERIFY(Edit(&window, "mUpdateCurrVersionLineEdit")->text().isEmpty());
        QCOMPARE(Label(&window, "mImageSerialNumberLabel")->text(), QString("Unknown Device"));
    }

    // Recall fills a row from the remembered value; Set writes it into the module.
    void setAndRecallReachTheModule()
    {
        // Mode 2 makes type, board and serial number writable. In user mode their fields are
        // read-only.
        RunModeScope mode(2);
        SimSerialIF sim;
        const int module = sim.AddModule("kov3g,type=0,name=Old,serial=SN000001,board=BA-0");
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.GetEngine()->IsConnected());
        // Writable identity fields do not wear the read-only grey.
        for (const char* field : {"mInfoTypeLineEdit", "mInfoAssemblyLineEdit", "mInfoSnLineEdit"}) {
            QVERIFY2(!Edit(&window, field)->isReadOnly(), field);
            QVERIFY2(!Edit(&window, field)->styleSheet().contains("background-color"), field);
        }

        // Setting the text alone sends nothing; the click on Set does. The same two steps are
        // repeated for each field.
        Edit(&window, "mInfoNameLineEdit")->setText("NewName");
        Button(&window, "mInfoSetNamePushButton")->click();
        QCOMPARE(sim.Module(module).ModuleName(), QString("NewName"));
        // The device list takes up the new name without another discovery pass.
        QCOMPARE(DeviceList(&window)->itemText(0), QString("Port:0 (NewName)"));

        Edit(&window, "mInfoSnLineEdit")->setText("SN777777");
        Button(&window, "mInfoSetSnPushButton")->click();
        QCOMPARE(sim.Module(module).SerialNumber(), QString("SN777777"));

        Edit(&window, "mInfoAssemblyLineEdit")->setText("BA-9");
        Button(&window, "mInfoSetAssemblyPushButton")->click();
        QCOMPARE(sim.Module(module).BoardAssembly(), QString("BA-9"));
        QCOMPARE(Edit(&window, "mInfoAssemblyLineEdit")->text(), QString("BA-9"));

        // What was set is remembered for the next module.
        Edit(&window, "mInfoSnLineEdit")->setText("typed");
        // "typed" was never set, so it was never remembered. Recall replaces it with the last
        // value that was written, SN777777.
        Button(&window, "mInfoRecallSnPushButton")->click();
        QCOMPARE(Edit(&window, "mInfoSnLineEdit")->text(), QString("SN777777"));
        Edit(&window, "mInfoNameLineEdit")->clear();
        Button(&window, "mInfoRecallNamePushButton")->click();
        QCOMPARE(Edit(&window, "mInfoNameLineEdit")->text(), QString("NewName"));
        QCOMPARE(sim.Module(module).ModuleName(), QString("NewName"));
    }

    // A blank module that runs its first application: every identity field erased. The erased
    // fields show empty and are never written back; Recall and Set on each row put on the wire
    // exactly what was recalled, whatever the refreshes between the rows did.
    void blankModuleRecallAndSet()
    {
        RunModeScope mode(2);
        QTemporaryDir dir;
        SimSerialIF sim;
        // Recording starts before the module is added and the window is built, so identity frames
        // sent while connecting would be in the trace too.
        sim.SetTraceFile(dir.filePath("wire.trace"));
        const int module = sim.AddModule("blank,app=1.0,modstate=1");
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.GetEngine()->IsConnected());
        QCOMPARE(DeviceList(&window)->itemText(0), QString("Port:0 (untitled)"));
        // The order name, board, serial number is relied on below: recalled.at(0) to
        // recalled.at(2) and the expected frames follow it.
        const QList<QPair<const char*, const char*>> rows{{"mInfoNameLineEdit", "mInfoRecallNamePushButton"},
                                                          {"mInfoAssemblyLineEdit", "mInfoRecallAssemblyPushButton"},
                                                          {"mInfoSnLineEdit", "mInfoRecallSnPushButton"}};
        for (const auto& row : rows) {
            QCOMPARE(Edit(&window, row.first)->text(), QString());
            // "erased" is a placeholder and not the field's text. An untouched field therefore
            // reads as empty, and the word itself cannot be sent to the module.
            QCOMPARE(Edit(&window, row.first)->placeholderText(), QString("erased"));
        }
        QVERIFY(Label(&window, "mImageSerialNumberLabel")->text().endsWith("Sn: erased"));

        // Set on an erased row left alone writes nothing.
        Button(&window, "mInfoSetSnPushButton")->click();
        QCOMPARE(StatusText(&window),
                 QString("Serial number not written: the field is erased and nothing was entered."));
        // Covers more than the click: up to this point, connecting and showing the module have
        // written no identity either.
        QCOMPARE(IdentityWrites(dir.filePath("wire.trace")), QStringList());

        // All three rows are recalled before the first Set. This way the refresh that follows each
        // Set finds rows with values not yet written, which it must not overwrite with the
        // module's erased ones.
        QStringList recalled;
        for (const auto& row : rows) {
            Button(&window, row.second)->click();
            recalled << Edit(&window, row.first)->text();
            QVERIFY(!recalled.last().isEmpty());
        }
        Button(&window, "mInfoSetNamePushButton")->click();
        // The refresh after the first Set leaves the rows not yet set as they were recalled.
        QCOMPARE(Edit(&window, "mInfoAssemblyLineEdit")->text(), recalled.at(1));
        QCOMPARE(Edit(&window, "mInfoSnLineEdit")->text(), recalled.at(2));
        Button(&window, "mInfoSetAssemblyPushButton")->click();
        Button(&window, "mInfoSetSnPushButton")->click();

        // An exact list, so a frame that is missing, repeated, out of order or wrongly padded
        // fails. The widths are 8 for the name, 9 for the board and 8 for the serial number.
        QCOMPARE(IdentityWrites(dir.filePath("wire.trace")),
                 QStringList({FieldHex("98", recalled.at(0), 8), FieldHex("9a", recalled.at(1), 9),
                              FieldHex("9c", recalled.at(2), 8)}));
        // Checks the module's own state too, since a frame on the wire does not show that the
        // module took it.
        QCOMPARE(sim.Module(module).ModuleName(), recalled.at(0));
        QCOMPARE(sim.Module(module).BoardAssembly(), recalled.at(1));
        QCOMPARE(sim.Module(module).SerialNumber(), recalled.at(2));
        // Read back as written, on a fresh connection too.
        window.Refresh();
        // Refresh() starts a new pass, and the fields can be trusted only when that pass has
        // ended.
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(Edit(&window, "mInfoNameLineEdit")->text(), recalled.at(0));
        QCOMPARE(Edit(&window, "mInfoAssemblyLineEdit")->text(), recalled.at(1));
        QCOMPARE(Edit(&window, "mInfoSnLineEdit")->text(), recalled.at(2));
        // The placeholder goes once the field holds a value.
        QCOMPARE(Edit(&window, "mInfoSnLineEdit")->placeholderText(), QString());
    }

    // A name with a letter beyond ASCII reads back as typed; one that a byte cannot hold is
    // refused before anything is sent, and the remembered name stays.
    void nonAsciiName()
    {
        RunModeScope mode(2);
        QTemporaryDir dir;
        SimSerialIF sim;
        sim.SetTraceFile(dir.filePath("wire.trace"));
        const int module = sim.AddModule("kov3g,type=0,name=Old");
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        // The literal holds UTF-8 bytes, so it is decoded explicitly.
        const QString name = QString::fromUtf8("Jürgen");

        Edit(&window, "mInfoNameLineEdit")->setText(name);
        Button(&window, "mInfoSetNamePushButton")->click();
        QCOMPARE(IdentityWrites(dir.filePath("wire.trace")), QStringList{FieldHex("98", name, 8)});
        // FieldHex does its own encoding, so these bytes are spelled out as an independent check.
        // 0b is 11, that is 3 + 8; ü is the single byte fc, where UTF-8 would have sent c3 bc.
        QVERIFY(IdentityWrites(dir.filePath("wire.trace")).first().startsWith("98 00 0b 4a fc 72"));
        QCOMPARE(sim.Module(module).ModuleName(), name);
        window.Refresh();
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(Edit(&window, "mInfoNameLineEdit")->text(), name);
        QCOMPARE(DeviceList(&window)->itemText(0), QString("Port:0 (%1)").arg(name));

        // Ω is U+03A9, above the U+00FF that one byte can hold in Latin-1.
        Edit(&window, "mInfoNameLineEdit")->setText(QString::fromUtf8("Ωmega"));
        Button(&window, "mInfoSetNamePushButton")->click();
        QVERIFY2(StatusText(&window).startsWith("Module name not written: ") &&
                         StatusText(&window).contains(QString::fromUtf8("\"Ω\"")),
                 qPrintable(StatusText(&window)));
        // Still the one frame from the first Set, so the refusal came before anything was sent.
        QCOMPARE(IdentityWrites(dir.filePath("wire.trace")).size(), 1);
        QCOMPARE(sim.Module(module).ModuleName(), name);
        // Only a successful Set changes the remembered name, so Recall brings back the earlier
        // one.
        Button(&window, "mInfoRecallNamePushButton")->click();
        QCOMPARE(Edit(&window, "mInfoNameLineEdit")->text(), name);
    }

    // A converter's own bytes and a file's name are shown as they are, never as markup.
    void deviceTextsArePlain()
    {
        QTemporaryDir dir;
        SimSerialIF sim;
        // Name and serial number are eight characters each, exactly the width of their fields, so
        // the tags reach the window uncut. The board text, also eight, fits its field of nine.
        QVERIFY(sim.AddModule("kov3g,type=0,name=<b>y</b>,serial=<b>x</b>,board=<i>z</i>") >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(DeviceList(&window)->itemText(0), QString("Port:0 (<b>y</b>)"));
        QVERIFY(Label(&window, "mImageSerialNumberLabel")->text().endsWith("Sn: <b>x</b>"));
        QCOMPARE(Edit(&window, "mInfoAssemblyLineEdit")->text(), QString("<i>z</i>"));

        // Gives Save() its file name, which the status message must then repeat unchanged, markup
        // characters included.
        window.saveAnswer = dir.filePath("<img src=x>.ini");
        QVERIFY(window.Save());
        QVERIFY2(StatusText(&window).endsWith(window.saveAnswer), qPrintable(StatusText(&window)));
        QVERIFY(StatusText(&window).contains(QString("\"<b>y</b>\" (serial number <b>x</b>)")));
        // Goes through all labels of the window, so one added later with the default text format
        // fails here, and the message gives its object name.
        for (QLabel* label : window.findChildren<QLabel*>())
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    }

    void setRefusedDuringUpdate()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        const int module = sim.AddModule("kov3g,type=0,name=Old");
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        // Only the flag is raised, as no update is needed to show that Set respects it.
        window.GetUpdateState().inProgress = true;
        Edit(&window, "mInfoNameLineEdit")->setText("Nope");
        Button(&window, "mInfoSetNamePushButton")->click();
        QCOMPARE(StatusText(&window), QString("Changing Module data disabled during firmware update."));
        QCOMPARE(sim.Module(module).ModuleName(), QString("Old"));
        // A window refuses to close while this flag is up, so it is lowered before the window
        // goes.
        window.GetUpdateState().inProgress = false;
    }

    void typeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("written");  // -1: nothing written
        QTest::addColumn<QString>("message");  // empty: no message

        QTest::newRow("KOV-3G") << "KOV-3G" << 1 << "";
        QTest::newRow("Kov-3G") << "Kov-3G" << 1 << "";
        QTest::newRow("TOLK") << "TOLK" << 2 << "";
        // Upper and lower case are not simply ignored: "Kov-3G" gives 1 just as "KOV-3G" does, but
        // "Tolk" gives 0 where "TOLK" gives 2.
        QTest::newRow("Tolk, mixed case") << "Tolk" << 0 << "";
        QTest::newRow("Kov-3D") << "Kov-3D" << 3 << "";
        QTest::newRow("number") << "3" << 3 << "";
        // A number need not have a name or a pane to be accepted: 9 is written as it is. 12 and -1
        // are rejected with a message.
        QTest::newRow("nine") << "9" << 9 << "";
        QTest::newRow("twelve") << "12" << -1 << "Invalid value for module type ID (12)";
        QTest::newRow("negative") << "-1" << -1 << "Invalid value for module type ID (-1)";
    }
    // Types a text, clicks Set, and compares either the type the module ends up with or, for a
    // rejected text, the absence of the write command. The converter must start as type 0 in each
    // row.
    void typeTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, written);
        QFETCH(QString, message);
        RunModeScope mode(2);
        const QString spec = "kov3g,type=0";
        TestWindow* window = mShared.Get({spec});
        QVERIFY(window);
        SimSerialIF& sim = mShared.Sim();
        // Only for the first row is the window new and its converter, number 0, untouched by an
        // earlier row.
        if (mShared.JustBuilt()) {
            mModule = 0;
        } else {
            // The last row wrote its converter's type: each row gets a converter of its own.
            sim.RemoveModule(mModule);
            // The number of the new converter is taken from the simulator and stored, as the next
            // row needs it to remove the right one.
            mModule = sim.AddModule(spec);
            QVERIFY(mModule >= 0);
            // The window still shows the converter just removed. The row must not go on before the
            // new one has been found and the generic pane is back.
            window->Refresh();
            QVERIFY(WaitForDiscovery(*window));
            QCOMPARE(window->CurrentPane(), 0);
        }
        const int module = mModule;
        // Without a selected release assembly the type would not be written at all, which
        // typeWithoutReleaseAssembly shows, and the row would fail for a reason of its own.
        QVERIFY(window->GetSelectedAssembly());
        // Leaves out the commands of the discovery pass, so the log holds what was received from
        // here on.
        sim.Module(module).ClearLog();

        Edit(window, "mInfoTypeLineEdit")->setText(text);
        StatusLog::Clear();
        Button(window, "mInfoSetTypePushButton")->click();
        // 0x9F is the command that writes a type. For a rejected text it must not appear in the
        // log; for the others the module's resulting type is proof enough.
        if (written >= 0)
            QCOMPARE(int(sim.Module(module).ModuleTypeId()), written);
        else
            QVERIFY(!sim.Module(module).ReceivedCommands().contains(0x9F));
        if (!message.isEmpty())
            QVERIFY2(StatusLog::Lines().contains(message), qPrintable(StatusLog::Lines().join(" | ")));
        // The module is looked for again under its new type, in every case.
        QVERIFY(WaitForDiscovery(*window));
        QVERIFY(StatusLog::Lines().contains("Looking for devices"));
        // For types 1 to 3 the pane number equals the type. Rows that write 0 or 9 are left out,
        // as those types have no pane of their own.
        if (written >= 1 && written <= 3)
            QCOMPARE(window->CurrentPane(), written);
    }

    // Writing a type needs the release the module is to be brought to. Here the newest blank
    // release serves one board only, and the module has another.
    void typeWithoutReleaseAssembly()
    {
        QTemporaryDir resources;
        // The test edits a copy, so the resources used by other tests stay as they are.
        QVERIFY(CopyTree(ResourceDir(), resources.path()));
        QFile assembly(resources.path() + "/types/blank/assembly.xml");
        QVERIFY(assembly.open(QFile::ReadOnly));
        QString xml = QString::fromUtf8(assembly.readAll());
        assembly.close();
        // The lazy .*? stops at the first closing tag; a greedy match would run on to the last one
        // and take later assemblies along. The option lets the dot cross line breaks, which an
        // element spread over several lines needs.
        xml.remove(QRegularExpression("<Assembly id=\"2\">.*?</Assembly>",
                                      QRegularExpression::DotMatchesEverythingOption));
        // The new text is shorter, so the old content has to be dropped or its tail would remain
        // after the end.
        QVERIFY(assembly.open(QFile::WriteOnly | QFile::Truncate));
        assembly.write(xml.toUtf8());
        assembly.close();

        // In force before the window is built, so that the window reads the edited copy. The
        // temporary directory was declared earlier and thus outlives both.
        ResourceDirScope scope(resources.path());
        RunModeScope mode(2);
        SimSerialIF sim;
        const int module = sim.AddModule("kov3g,type=0,board=OTHER");
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        // Confirms the starting point: the module is connected, but no assembly serves its board
        // OTHER.
        QVERIFY(!window.GetSelectedAssembly());
        QCOMPARE(Edit(&window, "mUpdateNewVersionLineEdit")->text(), QString("Unknown"));
        sim.Module(module).ClearLog();

        Edit(&window, "mInfoTypeLineEdit")->setText("TOLK");
        Button(&window, "mInfoSetTypePushButton")->click();
        QVERIFY(StatusLog::Lines().contains("No release assembly is available for the selected module type."));
        // The message alone would not prove that the type was held back, so the module's log is
        // checked as well.
        QVERIFY(!sim.Module(module).ReceivedCommands().contains(0x9F));
        // The refused write is still followed by a search for devices. The test waits for it so
        // that it does not end in the middle of a pass.
        QVERIFY(WaitForDiscovery(window));
    }

    void manufacturingSteps_data()
    {
        // stepBefore is put into the update state by the test, and stepAfter is what one
        // UpdateUi() call must leave there.
        QTest::addColumn<int>("runMode");
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("stepBefore");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stepAfter");

        // An erased name asks for the identity and moves the step to 2. Once the name is set, step
        // 2 asks for the FPGA update, as the next row shows.
        QTest::newRow("name erased") << 2 << "kov3g,type=0,name=unset" << 0 << "Manufacturing - Set Info" << 2;
        QTest::newRow("name set at step 2") << 2 << "kov3g,type=0,name=Done" << 2 << "Manufacturing - FPGA Update" << 2;
        QTest::newRow("name set at step 0") << 2 << "kov3g,type=0,name=Done" << 0 << "" << 0;
        QTest::newRow("no application") << 2 << "blank" << 0 << "Manufacturing - First Birthday Update" << 0;
        // Step 1 without an application means that an update has been made and the power cycle is
        // due. The row runs in mode 3, which shows that the steps are not limited to mode 2.
        QTest::newRow("no application after update") << 3 << "blank" << 1 << "Manufacturing - Power Cycle" << 1;
        // At step 3 a module without an application starts over: the step returns to 0 and the
        // message is that of the first update.
        QTest::newRow("no application at step 3") << 2 << "blank" << 3 << "Manufacturing - First Birthday Update" << 0;
        QTest::newRow("user mode") << 0 << "blank" << 0 << "" << 0;
    }
    void manufacturingSteps()
    {
        QFETCH(int, runMode);
        QFETCH(QString, module);
        QFETCH(int, stepBefore);
        QFETCH(QString, message);
        QFETCH(int, stepAfter);
        RunModeScope mode(runMode);
        SimSerialIF sim;
        QVERIFY(sim.AddModule(module) >= 0);
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(window.CurrentPane(), 0);

        // Set after discovery, because an update of the pane can itself change the step: with an
        // erased name it turns 0 into 2.
        window.GetUpdateState().manufacturingStep = stepBefore;
        // Empties the message left from discovery, so the text compared below comes from the
        // UpdateUi() call that follows.
        window.PostUpdateProgressMessage(QString(), 0);
        window.UpdateUi();
        QCOMPARE(Label(&window, "mUpdateProgressMessageLabel")->text(), message);
        // The step is an atomic, so its value is loaded before it is compared.
        QCOMPARE(window.GetUpdateState().manufacturingStep.load(), stepAfter);
    }
};

CALVANE_WINDOW_TEST_MAIN(TestMainWindowInfo)
#include "tst_mainwindow_info.moc"
