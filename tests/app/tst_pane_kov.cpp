// The Kov-3G pane against a simulated converter, and the behaviour every model pane shares
// (run-mode rows of the Info tab, the remembered tab, the Edit actions).

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "pane_fixture.h"

// Runs the application's window against a simulated module, makes choices in combo boxes or clicks
// buttons, then compares what the simulator holds with what the widgets show. The block-writing
// rows share the pane in mPane, and the run-mode rows share one window per mode through
// ModeWindow(). Tests that inject faults, change the block from outside or alter the link state
// build a local PaneFixture, so those effects end with them. The run mode is global state read
// while a window is built, so it has to be set before a fixture starts. Qt Test calls init()
// before each data row, which puts the mode back to 0.
class TestPaneKov : public QObject
{
    Q_OBJECT

private slots:
    // Has to come before any window is built, because closing a window writes the preferences.
    void initTestCase() { UsePrivatePreferences(); }
    void cleanupTestCase()
    {
        // Both shared windows outlive single rows, so they are let go here, after the last test,
        // and not between rows.
        mPane.Release();
        mModeWindow.reset();
    }
    void init()
    {
        // The run-mode and Set/Recall tests leave another value behind; later fixtures would be
        // built in that mode without this.
        sUserRunMode = 0;
        mPane.CloseOtherTables();
        // The window is kept between rows of this one test and dropped before the first row of the
        // next. Wrapping the name in QByteArray makes this a comparison of text, not of two char
        // pointers.
        if (QTest::currentTestFunction() != QByteArray("infoRowsFollowRunMode"))
            mModeWindow.reset();
    }

    void choosingWritesBlockAndShowsReadBack_data();
    void choosingWritesBlockAndShowsReadBack();
    void controlsFollowTheModule();
    void refusedChangeShowsWhatTheModuleHolds_data();
    void refusedChangeShowsWhatTheModuleHolds();
    void nothingIsSentWhileTheLinkIsBusy_data();
    void nothingIsSentWhileTheLinkIsBusy();
    void failedConfigurationReadDisablesAndHides();
    void choiceNotTakenGoesBack_data();
    void choiceNotTakenGoesBack();

    void infoRowsFollowRunMode_data();
    void infoRowsFollowRunMode();
    void infoSetAndRecall_data();
    void infoSetAndRecall();
    void tabIndexIsSharedThroughPreferences();
    void editActionsReachInfoLineEdits();

private:
    // Set sUserRunMode to the same value before calling: the argument is just the key for reuse
    // and does not change the mode. The result stays owned by mModeWindow, and is null when the
    // simulator or the device list did not get ready.
    PaneFixture* ModeWindow(int runMode);

    SharedPane mPane;
    // The run-mode rows' window, on a converter of each model, for the run mode it was built in.
    std::unique_ptr<PaneFixture> mModeWindow;
    // Means something only while mModeWindow is set, since init() drops the window and leaves this
    // number as it was.
    int mModeWindowMode = -1;
};

void TestPaneKov::choosingWritesBlockAndShowsReadBack_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("item");
    // Four bytes in hex, byte 0 first. Each row starts from the zero block, so the expected text
    // shows just the bits of its own field: RGB is item 2, and 2 << 2 gives 08 in byte 0.
    QTest::addColumn<QString>("block");

    // Factory block 00 00 00 00 (centre cut on is bit 5 of byte 3 clear).
    QTest::newRow("input colour RGB") << "mInputColorSpaceComboBox" << 2 << "08000000";
    // The item index is not the stored value here: item 1 stands for value 2, and 2 << 4 gives 20.
    // Value 1 has no item, so the two numbering schemes part after item 0.
    QTest::newRow("input bit depth 10 (value 2)") << "mInputBitDepthComboBox" << 1 << "20000000";
    QTest::newRow("input bit depth 12 (value 3)") << "mInputBitDepthComboBox" << 2 << "30000000";
    QTest::newRow("input range Full") << "mInputColorRangeComboBox" << 1 << "40000000";
    QTest::newRow("input format PsF") << "mInputVideoFormatComboBox" << 3 << "03000000";
    QTest::newRow("3G-B 2xHD") << "mInput3gbModeComboBox" << 2 << "00020000";
    QTest::newRow("output 444 YCbCr") << "mOutputColorSpaceComboBox" << 3 << "00000c00";
    QTest::newRow("output 36 Bit") << "mOutputBitDepthComboBox" << 3 << "00003000";
    // The top two bits of byte 2 hold the field: item 2 gives 2 << 6 = 0x80.
    QTest::newRow("output range Full") << "mOutputColorRangeComboBox" << 2 << "00008000";
    QTest::newRow("output DVI") << "mOutputProtocolComboBox" << 2 << "00000200";
    QTest::newRow("2xHD channel 2") << "mOutput2xHDComboBox" << 1 << "00000010";
    // The sense is inverted: item 0 sets the bit, 1 << 5 = 0x20, and a clear bit shows as item 1.
    QTest::newRow("centre cut off") << "mOutput2kCenterCutComboBox" << 0 << "00000020";
    QTest::newRow("analog Ch 7+8") << "mOutputAnalogAudioComboBox" << 3 << "0000000c";
    QTest::newRow("HDMI audio 8 Channel") << "mOutputHdmiAudioComboBox" << 2 << "00000002";
}

void TestPaneKov::choosingWritesBlockAndShowsReadBack()
{
    QFETCH(QString, combo);
    QFETCH(int, item);
    QFETCH(QString, block);

    PaneFixture* shared = mPane.Get("kov3g", kModuleTypeKov3G);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    // The pane is shared with earlier rows that wrote to it, so the starting block is checked
    // first; a leftover bit would turn up in the block compared below.
    QCOMPARE(f.BlockHex(), QString("00000000"));
    QCOMPARE(f.Find<QComboBox>("mOutput2kCenterCutComboBox")->currentIndex(), 1);

    QVERIFY(f.Choose(combo, item));
    QCOMPARE(f.BlockHex(), block);
    // The block proves the write; this proves that decoding the block leads back to the same item.
    QCOMPARE(f.Find<QComboBox>(combo)->currentIndex(), item);
}

void TestPaneKov::controlsFollowTheModule()
{
    PaneFixture f;
    QVERIFY(f.Start("kov3g", kModuleTypeKov3G));

    // Changed behind the window's back: the refresh shows it, and the next write starts from it.
    QVERIFY(f.SetBlock("0c000000"));
    // Byte 0 is 0x0c, and 0x0c >> 2 = 3.
    QCOMPARE(f.Find<QComboBox>("mInputColorSpaceComboBox")->currentIndex(), 3);
    QVERIFY(f.Choose("mOutputHdmiAudioComboBox", 1));
    // The 0c set from outside must survive. A write built on the block read at the start would
    // give 00000001 instead.
    QCOMPARE(f.BlockHex(), QString("0c000001"));

    // Bit depth 1 has no item: nothing is selected rather than a wrong item.
    QVERIFY(f.SetBlock("10000000"));
    QCOMPARE(f.Find<QComboBox>("mInputBitDepthComboBox")->currentIndex(), -1);
    // An empty selection must not stick: 0x30 >> 4 = 3 is a known value again and selects its
    // item.
    QVERIFY(f.SetBlock("30000000"));
    QCOMPARE(f.Find<QComboBox>("mInputBitDepthComboBox")->currentText(), QString("12 Bit"));
}

void TestPaneKov::refusedChangeShowsWhatTheModuleHolds_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("item");
    QTest::newRow("input colour RGB") << "mInputColorSpaceComboBox" << 2;
    QTest::newRow("output 36 Bit") << "mOutputBitDepthComboBox" << 3;
}

// After every change the pane shows what the converter reports, not what was clicked: a
// converter that refuses the block keeps its old value, and so does the box.
void TestPaneKov::refusedChangeShowsWhatTheModuleHolds()
{
    QFETCH(QString, combo);
    QFETCH(int, item);

    PaneFixture f;
    QVERIFY(f.Start("kov3g", kModuleTypeKov3G));
    // The helper returns a description of what differed, empty when the old value was kept, so a
    // failing row prints the details.
    const QString differed = f.RefusedChoiceKept(combo, item);
    QVERIFY2(differed.isEmpty(), qPrintable(differed));
}

void TestPaneKov::nothingIsSentWhileTheLinkIsBusy_data()
{
    QTest::addColumn<bool>("updating");
    QTest::newRow("update chain running") << true;
    QTest::newRow("disconnected") << false;
}

void TestPaneKov::nothingIsSentWhileTheLinkIsBusy()
{
    QFETCH(bool, updating);
    PaneFixture f;
    QVERIFY(f.Start("kov3g", kModuleTypeKov3G));
    // Drops whatever was logged while the window started, so that the check for an empty log
    // counts only what the choice below causes.
    f.Module().ClearLog();

    QComboBox* box = f.Find<QComboBox>("mOutputBitDepthComboBox");
    if (updating)
        f.window->GetUpdateState().inProgress = true;
    else
        f.window->GetEngine()->SetConnected(false);
    // The box may be enabled still (the refresh that disables it has not run): a user choice
    // arrives as activated().
    box->setCurrentIndex(3);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the signal is raised by hand once the index is in place.
    emit box->activated(3);

    QCOMPARE(f.BlockHex(), QString("00000000"));
    // An unchanged block could also mean that a command was sent and had no effect; the empty log
    // rules that out.
    QVERIFY(f.Module().ReceivedCommands().isEmpty());
    f.window->GetUpdateState().inProgress = false;
}

void TestPaneKov::failedConfigurationReadDisablesAndHides()
{
    PaneFixture f;
    QVERIFY(f.Start("kov3g", kModuleTypeKov3G));
    QVERIFY(f.Find<QComboBox>("mInputColorSpaceComboBox")->isEnabled());
    // Each entry is a widget name followed by its expected state, + for shown and - for hidden.
    // The result is empty when all entries match.
    QCOMPARE(f.Check({"mImageHdmiProtocolLabel+", "mOutputHdmiAudioStatusLabel+", "mImageLedIconLabel+"}), QString());

    QVERIFY(f.sim.Control(f.module, "fault silent"));
    f.window->UpdateUi();
    for (QComboBox* box : f.Find<QWidget>("mKovWidget")->findChildren<QComboBox*>())
        QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
    // Labels that report configuration or status values disappear, while the LED icon and the SDI
    // input 1a label stay although the read failed.
    QCOMPARE(f.Check({"mImageHdmiProtocolLabel-", "mImageSdiIn1FormatLabel-", "mImageAudioLeftStatusLabel-",
                      "mOutputHdmiAudioStatusLabel-", "mInputColorSpaceStatusLabel-", "mImageLedIconLabel+",
                      "mImageSdiIn1aLabel+"}),
             QString());

    // Once the module answers again, one refresh is enough to bring boxes and labels back; no new
    // connection is made here.
    QVERIFY(f.sim.Control(f.module, "fault none"));
    f.window->UpdateUi();
    QVERIFY(f.Find<QComboBox>("mOutputHdmiAudioComboBox")->isEnabled());
    QCOMPARE(f.Check({"mImageHdmiProtocolLabel+", "mInputColorSpaceStatusLabel+"}), QString());
}

void TestPaneKov::choiceNotTakenGoesBack_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("silent") << "fault silent";
    QTest::newRow("refusing the write") << "fault status 0x8B 0xFF";
}

// A choice the converter did not take is not left on show: the box goes back to what it held
// at the last read.
void TestPaneKov::choiceNotTakenGoesBack()
{
    QFETCH(QString, fault);
    PaneFixture f;
    QVERIFY(f.Start("kov3g", kModuleTypeKov3G));
    QComboBox* box = f.Find<QComboBox>("mOutputBitDepthComboBox");
    QCOMPARE(box->currentIndex(), 0);
    // The fault is set only after a successful start, so the pane already has a good read to go
    // back to.
    QVERIFY(f.sim.Control(f.module, fault));
    box->setCurrentIndex(2);
    emit box->activated(2);
    // With the silent fault no read-back can supply the old value, so it has to come from the last
    // good read.
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(f.BlockHex(), QString("00000000"));
}

void TestPaneKov::infoRowsFollowRunMode_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("runMode");
    QTest::addColumn<bool>("writable");

    const struct
    {
        const char* spec;
        int pane;
        const char* form;
    } panes[] = {{"kov3g", kModuleTypeKov3G, "mKovWidget"},
                 {"kov3d", kModuleTypeKov3D, "mKov3dWidget"},
                 {"tolk", kModuleTypeTolk, "mTolkWidget"}};
    // Mode by mode, so that the rows of one run mode share its window.
    const struct
    {
        const char* name;
        int runMode;
        bool writable;
    } modes[] = {{"user", 0, false}, {"manufacturing", 2, true}, {"developer", 3, true}};
    // Three modes by three panes make nine rows on three windows. With the loops swapped the mode
    // would change at each row, and nine windows would be built.
    for (const auto& m : modes)
        for (const auto& p : panes)
            QTest::addRow("%s %s", p.spec, m.name) << p.spec << p.pane << p.form << m.runMode << m.writable;
}

// The run mode is read as the window is built, so each mode has a window of its own; its rows
// pick their converter in the device list, as the user does.
PaneFixture* TestPaneKov::ModeWindow(int runMode)
{
    if (mModeWindow && mModeWindowMode == runMode)
        return mModeWindow.get();
    // The old window goes before the new one is built, so the two never exist side by side.
    mModeWindow.reset();
    // Held locally until the device list is ready. On an early return mModeWindow stays empty, and
    // the next row tries again instead of reusing a half-ready window.
    auto f = std::make_unique<PaneFixture>();
    if (!f->Start("kov3g", kModuleTypeKov3G) || f->sim.AddModule("kov3d") < 0 || f->sim.AddModule("tolk") < 0)
        return nullptr;
    // The two extra modules were added after the start, so the window has to search again to list
    // them.
    f->window->Refresh();
    QComboBox* list = f->window->findChild<QComboBox*>("mGlobalDeviceComboBox");
    if (!list || !QTest::qWaitFor([&] { return !f->window->IsDiscovering() && list->count() == 3; }, 10000))
        return nullptr;
    mModeWindow = std::move(f);
    mModeWindowMode = runMode;
    return mModeWindow.get();
}

void TestPaneKov::infoRowsFollowRunMode()
{
    QFETCH(QString, spec);
    QFETCH(int, pane);
    QFETCH(QString, form);
    QFETCH(int, runMode);
    QFETCH(bool, writable);

    // Must come before ModeWindow(), which may build the window that reads it.
    sUserRunMode = runMode;
    PaneFixture* f = ModeWindow(runMode);
    QVERIFY(f);
    // The converters in the order the window lists them.
    const int entry = QStringList{"kov3g", "kov3d", "tolk"}.indexOf(spec);
    f->window->findChild<QComboBox*>("mGlobalDeviceComboBox")->setCurrentIndex(entry);
    // Setting the index from code does not count as a user's choice in Qt, so the selection is
    // passed on explicitly.
    f->window->SelectDevice(entry);
    // Both conditions are needed: the window is reused, so the engine may still be connected to
    // the previous row's converter while its pane is on show.
    QVERIFY(QTest::qWaitFor([&] { return f->window->GetEngine()->IsConnected() && f->window->CurrentPane() == pane; },
                            10000));
    // The three forms use the same object names for their Info rows, so lookups start from this
    // pane's form and not from the window.
    QWidget* top = f->window->findChild<QWidget*>(form);
    QVERIFY(top);

    // isHidden() reports the widget's own state, so the check also works when the Info tab is not
    // in front, where isVisible() would be false. A writable mode expects false here, hence the !=
    // comparison.
    for (const char* name :
         {"mInfoSetTypePushButton", "mInfoSetAssemblyPushButton", "mInfoSetSnPushButton", "mInfoRecallNamePushButton",
          "mInfoRecallTypePushButton", "mInfoRecallAssemblyPushButton", "mInfoRecallSnPushButton"})
        QVERIFY2(top->findChild<QPushButton*>(name)->isHidden() != writable, name);
    for (const char* name : {"mInfoTypeLineEdit", "mInfoAssemblyLineEdit", "mInfoSnLineEdit"})
        QVERIFY2(top->findChild<QLineEdit*>(name)->isReadOnly() != writable, name);
    // The name is the exception: it can be edited in each of the tested modes, including the
    // user's.
    QVERIFY(!top->findChild<QPushButton*>("mInfoSetNamePushButton")->isHidden());
    QVERIFY(!top->findChild<QLineEdit*>("mInfoNameLineEdit")->isReadOnly());
}

void TestPaneKov::infoSetAndRecall_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("form");
    const struct
    {
        const char* spec;
        int pane;
        const char* form;
    } panes[] = {{"kov3g", kModuleTypeKov3G, "mKovWidget"},
                 {"kov3d", kModuleTypeKov3D, "mKov3dWidget"},
                 {"tolk", kModuleTypeTolk, "mTolkWidget"}};
    for (const auto& p : panes)
        QTest::newRow(p.spec) << p.spec << p.pane << p.form;
}

void TestPaneKov::infoSetAndRecall()
{
    QFETCH(QString, spec);
    QFETCH(int, pane);
    QFETCH(QString, form);

    // One of the modes in which the Set and Recall buttons are shown; it must be set before the
    // fixture builds its window.
    sUserRunMode = 2;
    PaneFixture f;
    QVERIFY(f.Start(spec, pane));
    QWidget* top = f.Find<QWidget>(form);
    auto edit = [&](const char* name) { return top->findChild<QLineEdit*>(name); };
    auto button = [&](const char* name) { return top->findChild<QPushButton*>(name); };

    edit("mInfoNameLineEdit")->setText("PANE1");
    QTest::mouseClick(button("mInfoSetNamePushButton"), Qt::LeftButton);
    QCOMPARE(f.Module().ModuleName(), QString("PANE1"));
    edit("mInfoSnLineEdit")->setText("SN424242");
    QTest::mouseClick(button("mInfoSetSnPushButton"), Qt::LeftButton);
    QCOMPARE(f.Module().SerialNumber(), QString("SN424242"));
    edit("mInfoAssemblyLineEdit")->setText("BA-TEST-1");
    QTest::mouseClick(button("mInfoSetAssemblyPushButton"), Qt::LeftButton);
    QCOMPARE(f.Module().BoardAssembly(), QString("BA-TEST-1"));

    // Each Recall fills its own row with what the last Set remembered.
    for (const char* name : {"mInfoNameLineEdit", "mInfoSnLineEdit", "mInfoAssemblyLineEdit"})
        edit(name)->clear();
    QTest::mouseClick(button("mInfoRecallSnPushButton"), Qt::LeftButton);
    QCOMPARE(edit("mInfoSnLineEdit")->text(), QString("SN424242"));
    // Recalling the serial number first, with the other rows still empty, shows that the button
    // leaves its neighbours alone.
    QVERIFY(edit("mInfoNameLineEdit")->text().isEmpty());
    QTest::mouseClick(button("mInfoRecallNamePushButton"), Qt::LeftButton);
    QCOMPARE(edit("mInfoNameLineEdit")->text(), QString("PANE1"));
    QTest::mouseClick(button("mInfoRecallAssemblyPushButton"), Qt::LeftButton);
    QCOMPARE(edit("mInfoAssemblyLineEdit")->text(), QString("BA-TEST-1"));

    // During a firmware update the buttons only say why nothing happens.
    f.window->GetUpdateState().inProgress = true;
    // Differs from the stored PANE1, so an unchanged name proves that the click wrote nothing.
    edit("mInfoNameLineEdit")->setText("OTHER");
    QTest::mouseClick(button("mInfoSetNamePushButton"), Qt::LeftButton);
    // Cleared before the comparisons, because a failing QCOMPARE leaves the function at once.
    f.window->GetUpdateState().inProgress = false;
    QCOMPARE(f.Module().ModuleName(), QString("PANE1"));
    QCOMPARE(f.Find<QLabel>("mGlobalStatusLabel")->text(),
             QString("Changing Module data disabled during firmware update."));
}

void TestPaneKov::tabIndexIsSharedThroughPreferences()
{
    {
        // The inner scope destroys the first window before the second is built, so the tab can
        // only travel through the preferences.
        PaneFixture f;
        QVERIFY(f.Start("kov3g", kModuleTypeKov3G));
        // Any index but 0 would do: a pane that ignored the preferences and opened on its first
        // tab must not pass.
        f.Find<QWidget>("mKovWidget")->findChild<QTabWidget*>("mGroupBox")->setCurrentIndex(2);
        f.window->close();  // writes the preferences
    }
    PaneFixture f;
    // Starts on another model than the one that stored the tab, since the index belongs to all
    // panes together.
    QVERIFY(f.Start("tolk", kModuleTypeTolk));
    // The other panes are built as they are first shown, and open on the same tab.
    const std::pair<const char*, int> panes[] = {
            {"mTolkWidget", kModuleTypeTolk}, {"mKovWidget", kModuleTypeKov3G}, {"mKov3dWidget", kModuleTypeKov3D}};
    for (const auto& [form, pane] : panes) {
        // Switches the pane on show without a converter of that model; only a Tolk was started
        // here.
        f.window->SelectDeviceUi(pane);
        QVERIFY2(f.Find<QWidget>(form)->findChild<QTabWidget*>("mGroupBox")->currentIndex() == 2, form);
    }
    f.window->SelectDeviceUi(kModuleTypeTolk);

    // Back to the first tab for the other tests.
    f.Find<QWidget>("mTolkWidget")->findChild<QTabWidget*>("mGroupBox")->setCurrentIndex(0);
}

void TestPaneKov::editActionsReachInfoLineEdits()
{
    PaneFixture f;
    QVERIFY(f.Start("kov3d", kModuleTypeKov3D));
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    // The actions are found by their exact menu text, ampersand included, so renaming a menu entry
    // makes the check after the loop fail.
    for (QAction* action : f.window->findChildren<QAction*>()) {
        if (action->text() == "&Copy")
            copy = action;
        else if (action->text() == "&Paste")
            paste = action;
    }
    QVERIFY(copy && paste);

    QWidget* top = f.Find<QWidget>("mKov3dWidget");
    QLineEdit* serial = top->findChild<QLineEdit*>("mInfoSnLineEdit");
    QLineEdit* name = top->findChild<QLineEdit*>("mInfoNameLineEdit");
    // With an empty serial number the comparisons below could hold without anything being copied.
    QVERIFY(!serial->text().isEmpty());
    // A line edit copies only its selected text.
    serial->selectAll();
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), serial->text());

    // Emptied first, so that the pasted text is the whole content and can be compared with the
    // serial number.
    name->clear();
    paste->trigger();
    QCOMPARE(name->text(), serial->text());
}

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included after
// it, under a name that follows this file's.
QTEST_MAIN(TestPaneKov)
#include "tst_pane_kov.moc"
