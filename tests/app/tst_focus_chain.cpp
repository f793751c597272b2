// The window from the keyboard: Tab walks the device list, the shown pane's tab bar and every
// control of the shown tab in reading order, each control shows that it has the focus in a
// light and in a dark palette, the device list answers its mnemonic and File > Quit closes as
// the close box does.

#include <QtTest>

#include <QAction>
#include <QMenuBar>
#include <QTabBar>

#include "palettes.h"
#include "pane_fixture.h"
#include "run_mode.h"
#include "window_test_support.h"

namespace {

// Bounds the walk in case the focus never comes back to the device list. The result then holds 40
// names, far more than the longest expected chain of 14, and the comparison fails instead of
// looping on.
const int kMaxPresses = 40;

// Gives the tab bar the fixed word that the expected chains use, since the bar belongs to the tab
// widget and is not named by the form. A missing widget gets a readable word instead of a null
// access.
QString NameOf(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    return qobject_cast<const QTabBar*>(widget) ? QStringLiteral("tabs") : widget->objectName();
}

}  // namespace

class TestFocusChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UsePrivatePreferences(); }
    void cleanupTestCase()
    {
        QApplication::setPalette(LightPalette());
        mPane.Release();
    }
    void init() { mPane.CloseOtherTables(); }
    void chainOfEachTab_data();
    void chainOfEachTab();
    void identityRowsInManufacturingMode();
    void mnemonicReachesTheDeviceList();
    void ctrlTabTurnsTabsFromAnyControl_data();
    void ctrlTabTurnsTabsFromAnyControl();
    void quitClosesUnlessAnUpdateRuns();

private:
    // From the device list, Tab until the focus is back there: the names met on the way. With
    // each step, the control just left is drawn again: it must look different without focus.
    static QStringList Walk(MainWindow& window, QStringList* unmarked)
    {
        // The walk is a ring that begins and ends at this control, so the device list is the first
        // name in each result.
        QWidget* start = window.findChild<QWidget*>("mGlobalDeviceComboBox");
        // Focus is marked once the keyboard has moved it, as after any Tab the user presses.
        start->setFocus(Qt::TabFocusReason);
        // One step back and one forward return the focus to the start through real key events. It
        // has to be there again before the loop takes its first picture of the focused control.
        QTest::keyClick(start, Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QStringList met;
        QWidget* current = start;
        for (int i = 0; i < kMaxPresses; ++i) {
            met << NameOf(current);
            // The picture is taken while the control has the focus, and a second one after Tab has
            // moved on. If the two are equal, nothing on screen told the user where the focus was,
            // and the name goes into unmarked. A null list turns that report off.
            const QImage focused = current->grab().toImage();
            QTest::keyClick(current, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            if (current->grab().toImage() == focused && unmarked)
                unmarked->append(NameOf(current));
            // Tested after the pictures are compared, so the last control of the ring is checked
            // as well. The start is not listed twice, and a lost focus ends the walk with a chain
            // that is too short to match.
            if (!next || next == start)
                break;
            current = next;
        }
        return met;
    }

    // Shared by the tests that leave the window usable. A test that changes the run mode or closes
    // the window releases it and starts a fixture of its own.
    SharedPane mPane;
};

void TestFocusChain::chainOfEachTab_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("palette");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("chain");

    const QStringList head{"mGlobalDeviceComboBox", "tabs"};
    // The update and info tabs expect the same control names in all three models, so their chains
    // are written once.
    const QStringList update =
            head + QStringList{"mUpdateCurrVersionLineEdit", "mUpdateNewVersionLineEdit", "mUpdatePushButton"};
    // In user mode only the name can be set; the other rows show their fields alone.
    const QStringList info = head + QStringList{"mInfoNameLineEdit", "mInfoSetNamePushButton", "mInfoTypeLineEdit",
                                                "mInfoAssemblyLineEdit", "mInfoSnLineEdit"};
    // The position in this list is the tab index handed to setCurrentIndex: 0 input, 1 output, 2
    // update, 3 info. A tab moved in the form needs its chain moved here too.
    const QList<QStringList> kov3g = {
            head + QStringList{"mInputColorSpaceComboBox", "mInputBitDepthComboBox", "mInputColorRangeComboBox",
                               "mInputVideoFormatComboBox", "mInput3gbModeComboBox"},
            head + QStringList{"mOutputColorSpaceComboBox", "mOutputBitDepthComboBox", "mOutputColorRangeComboBox",
                               "mOutputProtocolComboBox", "mOutput2xHDComboBox", "mOutput2kCenterCutComboBox",
                               "mOutputAnalogAudioComboBox", "mOutputHdmiAudioComboBox"},
            update, info};
    const QList<QStringList> kov3d = {
            head + QStringList{"mVideoSdiInSelectComboBox", "mVideoLeftFlipComboBox", "mVideoRightFlipComboBox",
                               "mVideo3dModeComboBox", "mVideoHdmiProtocolComboBox", "mVideoHdmiColorSpaceComboBox",
                               "mVideoHdmiColorRangeComboBox"},
            head + QStringList{"mAudioHdmiSelectComboBox", "mAudioAnalogSelectComboBox"}, update, info};
    const QList<QStringList> tolk = {
            head + QStringList{"mVideoColorSpaceComboBox", "mVideoDeepColorComboBox", "mVideoColorRangeComboBox",
                               "mVideoScalingComboBox", "mVideoSDFormatComboBox", "mVideoStandardComboBox",
                               "mVideoFrameRateComboBox", "mVideoProtocolComboBox"},
            head + QStringList{"mAudioHdmiChannelComboBox", "mAudioAnalogChannelComboBox"}, update, info};
    const struct
    {
        const char* module;
        int pane;
        // A reference to one of the named lists above, which live until the function returns;
        // addRow stores its own copy of the chain.
        const QList<QStringList>& tabs;
    } models[] = {
            {"kov3g", kModuleTypeKov3G, kov3g}, {"kov3d", kModuleTypeKov3D, kov3d}, {"tolk", kModuleTypeTolk, tolk}};
    // Two palettes, three models and four tabs each give 24 rows. The palette is there for the
    // focus marks; the expected order is the same in both.
    for (const char* palette : {"light", "dark"})
        for (const auto& model : models)
            for (int tab = 0; tab < model.tabs.size(); ++tab)
                QTest::addRow("%s %s tab %d", model.module, palette, tab)
                        << model.module << model.pane << palette << tab << model.tabs.at(tab);
}

void TestFocusChain::chainOfEachTab()
{
    QFETCH(QString, module);
    QFETCH(int, pane);
    QFETCH(QString, palette);
    QFETCH(int, tab);
    QFETCH(QStringList, chain);

    QApplication::setPalette(PaletteNamed(palette));
    PaneFixture* f = mPane.Get(module, pane);
    QVERIFY(f);
    // Without an active window QApplication::focusWidget is null, and the walk would have no
    // control to send its keys to.
    QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
    // Chosen before the walk, because Tab passes over the controls of hidden tabs.
    f->pane->findChild<QTabWidget*>("mGroupBox")->setCurrentIndex(tab);

    QStringList unmarked;
    QCOMPARE(Walk(*f->window, &unmarked), chain);
    QVERIFY2(unmarked.isEmpty(), qPrintable("no visible focus on " + unmarked.join(", ")));
}

void TestFocusChain::identityRowsInManufacturingMode()
{
    mPane.Release();
    const int runMode = sUserRunMode;
    // Set before the fixture starts, so that the window is built in this mode. The inner block
    // destroys the window before the old mode is put back for the tests that follow.
    sUserRunMode = kRunModeManufacturing;
    {
        PaneFixture f;
        QVERIFY(f.Start("kov3g", kModuleTypeKov3G));
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.pane->findChild<QTabWidget*>("mGroupBox")->setCurrentIndex(3);
        // Here each of the four fields is followed by its set and recall buttons: 2 + 4 x 3 = 14
        // names, against 7 for the same tab in user mode. Only the order is compared, so no list
        // for unmarked controls is passed.
        QCOMPARE(Walk(*f.window, nullptr),
                 (QStringList{"mGlobalDeviceComboBox", "tabs", "mInfoNameLineEdit", "mInfoSetNamePushButton",
                              "mInfoRecallNamePushButton", "mInfoTypeLineEdit", "mInfoSetTypePushButton",
                              "mInfoRecallTypePushButton", "mInfoAssemblyLineEdit", "mInfoSetAssemblyPushButton",
                              "mInfoRecallAssemblyPushButton", "mInfoSnLineEdit", "mInfoSetSnPushButton",
                              "mInfoRecallSnPushButton"}));
    }
    sUserRunMode = runMode;
}

void TestFocusChain::mnemonicReachesTheDeviceList()
{
    PaneFixture* f = mPane.Get("kov3d", kModuleTypeKov3D);
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
    QWidget* box = f->Find<QWidget>("mGlobalDeviceComboBox");
    // The focus starts on another control, so that finding it on the device list afterwards proves
    // the key moved it.
    f->Find<QWidget>("mVideoLeftFlipComboBox")->setFocus();
    QTest::keyClick(f->window.get(), Qt::Key_C, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), box);
    // A label's mnemonic hands the focus to its buddy, so this link is what makes Alt+C work.
    QCOMPARE(f->Find<QLabel>("mGlobalDeviceLabel")->buddy(), box);
}

void TestFocusChain::ctrlTabTurnsTabsFromAnyControl_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("from");
    // A negative target counts from the end, so the row need not know how many tabs there are:
    // with four tabs, -1 means index 3.
    QTest::addColumn<int>("to");
    QTest::newRow("a combo box of the shown tab") << "mVideoLeftFlipComboBox" << false << 0 << 1;
    QTest::newRow("the device list") << "mGlobalDeviceComboBox" << false << 0 << 1;
    QTest::newRow("the tab bar") << "tabs" << false << 0 << 1;
    QTest::newRow("back from a combo box, round the start") << "mVideoLeftFlipComboBox" << true << 0 << -1;
}

// A combo box keeps Ctrl+Tab for its type-ahead search, and the device list is outside the tab
// box: the keys must turn the tabs from there too, as they do from the tab bar.
void TestFocusChain::ctrlTabTurnsTabsFromAnyControl()
{
    QFETCH(QString, focus);
    QFETCH(bool, back);
    QFETCH(int, from);
    QFETCH(int, to);
    PaneFixture* f = mPane.Get("kov3d", kModuleTypeKov3D);
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
    auto* tabs = f->pane->findChild<QTabWidget*>("mGroupBox");
    tabs->setCurrentIndex(from);
    // The tab bar is reached through its tab widget, as it has no form name to search for.
    QWidget* start = focus == "tabs" ? tabs->tabBar() : f->Find<QWidget>(focus);
    start->setFocus(Qt::TabFocusReason);
    // Makes sure the keys really start from the control the row names; otherwise the row could
    // pass from a different one.
    QCOMPARE(QApplication::focusWidget(), start);
    // Qt reports Tab with Shift held as Key_Backtab, so the backward case sends that key along
    // with both modifiers.
    if (back)
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::keyClick(start, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), to < 0 ? tabs->count() + to : to);
}

void TestFocusChain::quitClosesUnlessAnUpdateRuns()
{
    // This test closes its window, so it must not work on the shared one.
    mPane.Release();
    PaneFixture f;
    QVERIFY(f.Start("tolk", kModuleTypeTolk));
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QAction* quit = nullptr;
    // The action is looked up by its shortcut in the first menu, so a missing Ctrl+Q leaves the
    // pointer null and fails the check below before the text is read.
    for (QAction* action : f.window->menuBar()->actions().first()->menu()->actions())
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Q))
            quit = action;
    QVERIFY(quit);
    QCOMPARE(quit->text(), QStringLiteral("&Quit"));

    StatusLog::Clear();
    QWidget* focus = f.Find<QWidget>("mGlobalDeviceComboBox");
    focus->setFocus();
    // Only the flag is set and no update runs: the flag alone has to make the window refuse to
    // close and say why in the status log.
    f.window->GetUpdateState().inProgress = true;
    QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(f.window->isVisible());
    QCOMPARE(StatusLog::Lines().value(StatusLog::Lines().size() - 1),
             QStringLiteral("Firmware update in progress - please wait."));
    // Cleared before the second attempt, which sends the same key to the same control, so the flag
    // is the only thing that differs between staying open and closing.
    f.window->GetUpdateState().inProgress = false;

    QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!f.window->isVisible());
}

QTEST_MAIN(TestFocusChain)
#include "tst_focus_chain.moc"
