/*
 * Builds the main window over a simulated serial interface and checks menus, sizes, stored
 * preferences, status helpers and closing. A typical test fixes the run mode, constructs a
 * TestWindow on a SimSerialIF, waits for the discovery pass to end, and then reads widgets by
 * object name. Preferences go through the user's settings store, which is emptied before each test
 * row, so a row sees just the keys it wrote itself. Two helper tests share one window instead,
 * because they call methods on it without depending on its state. Where a test opens a second
 * window or inspects the store, the first window is closed beforehand, as closing is what saves.
 */
#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include "about_text.h"
#include "pane_fixture.h"
#include "test_env.h"
#include "window_test_support.h"

// The placement rows assume a screen on which the window fits at (200, 200).
static const bool sFullHdScreen = UseOffscreenScreen("offscreen-1920x1080.json");

// The frame: menus, sizes and the user-interface run mode, preferences, the status line helpers,
// the generic pane without converters, and closing.
class TestMainWindowFrame : public QObject
{
    Q_OBJECT

private:
    // QSettings cannot be copied, so returning it by value relies on the guaranteed elision of
    // C++17. Each call makes a new object, yet objects for the same store in one process see each
    // other's changes at once, so a value saved by a window can be read here without a sync.
    static QSettings Store()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Brenlo", "Brenlo Calvane");
    }
    // Removes the keys of the user's own store and writes that state out. Entries in fallback
    // locations, such as system-wide settings, are not touched by clear().
    static void ClearStore()
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Brenlo", "Brenlo Calvane");
        store.clear();
        store.sync();
    }
    // Separators become "|", so an expected list can state where the bar is divided as well as
    // which menus it has. Titles keep their ampersands.
    static QStringList MenuTitles(MainWindow& window)
    {
        QStringList titles;
        for (QAction* action : window.menuBar()->actions())
            titles.append(action->isSeparator() ? QString("|") : action->text());
        return titles;
    }
    // The text must match exactly, ampersand included. The result is null when the bar has no Mode
    // menu, as in run modes 0 to 2, so callers that use it unchecked have to run in mode 3.
    static QAction* ModeAction(MainWindow& window, const QString& text)
    {
        for (QAction* menu : window.menuBar()->actions()) {
            if (menu->text() != "&Mode")
                continue;
            for (QAction* action : menu->menu()->actions())
                if (action->text() == text)
                    return action;
        }
        return nullptr;
    }

    // Serves statusColors and positionToRightOfText, which exercise helper methods and need no
    // fresh window for each row.
    SharedWindow mShared;

private slots:
    // QTest puts its own message handler in place when it starts; the log goes in front of it.
    void initTestCase() { StatusLog::Install(); }
    void cleanupTestCase() { mShared.Release(); }
    // QTest runs this before each data row too, not just once per test function. Clearing the
    // store comes last, so nothing done by the line before it can leave a key behind for the row.
    void init()
    {
        mShared.DropOtherTables();
        ClearStore();
    }

    // Modes 0, 1 and 2 share one layout. Mode 3 adds the Mode menu and the register strip, which
    // accounts for the extra 85 pixels of height (622 - 537). The height is that of the central
    // widget, without the menu bar.
    void menusAndSizePerRunMode_data()
    {
        QTest::addColumn<int>("runMode");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("registers");

        const QStringList plain = {"&File", "&Edit", "|", "&Help"};
        QTest::newRow("user") << 0 << plain << 537 << false;
        QTest::newRow("-e") << 1 << plain << 537 << false;
        QTest::newRow("manufacturing") << 2 << plain << 537 << false;
        QTest::newRow("developer") << 3 << QStringList{"&File", "&Edit", "&Mode", "|", "&Help"} << 622 << true;
    }
    void menusAndSizePerRunMode()
    {
        QFETCH(int, runMode);
        QFETCH(QStringList, menus);
        QFETCH(int, height);
        QFETCH(bool, registers);
        // The mode has to be in force before the window is built, since menus and size follow from
        // it. Locals are destroyed in reverse order, so the window goes first, then the interface
        // it points to, then the mode.
        RunModeScope mode(runMode);
        SimSerialIF sim;
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));

        QCOMPARE(MenuTitles(window), menus);
        QCOMPARE(window.centralWidget()->size(), QSize(709, height));
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        // isVisibleTo() tells whether the box would appear once the window does, so the check
        // needs no call to show().
        QCOMPARE(window.findChild<QGroupBox*>("mRegisterGroupBox")->isVisibleTo(&window), registers);
        // With an empty store there is no saved position, and (200, 200) is the default.
        QCOMPARE(window.pos(), QPoint(200, 200));

        QStringList fileEntries;
        // The comparison of titles above has already left the test if the first menu is not File,
        // so first() is sure to be the right one here.
        for (QAction* action : window.menuBar()->actions().first()->menu()->actions())
            fileEntries.append(action->isSeparator() ? QString("|") : action->text());
        QCOMPARE(fileEntries, (QStringList{"&Open...", "|", "&Close", "&Save", "Revert to &Factory Settings", "|",
                                           "&Refresh", "|", "&Quit"}));
    }

    // The Mode menu changes what the window shows, and the choice survives a restart.
    void modeMenuShrinksWindowAndIsRemembered()
    {
        // The Mode menu exists in mode 3 only, and the test stays in that mode throughout; what
        // changes is the separate user-interface mode.
        RunModeScope mode(3);
        SimSerialIF sim;
        {
            // The inner scope ends this window before the second one is built, so the second can
            // learn the choice from the store alone.
            TestWindow window(&sim);
            QVERIFY(WaitForDiscovery(window));
            QAction* developer = ModeAction(window, "&Developer");
            QVERIFY(developer && developer->isChecked());

            // trigger() acts like a click on the entry. The pointer needs no check: the Developer
            // entry was found just above, so the menu is there.
            ModeAction(window, "&User")->trigger();
            QCOMPARE(window.centralWidget()->size(), QSize(709, 537));
            QVERIFY(!window.findChild<QGroupBox*>("mRegisterGroupBox")->isVisibleTo(&window));
            QVERIFY(ModeAction(window, "&User")->isChecked());
            QVERIFY(!developer->isChecked());

            ModeAction(window, "&Manufacturing")->trigger();
            QVERIFY(ModeAction(window, "&Manufacturing")->isChecked());
            QVERIFY(!ModeAction(window, "&User")->isChecked());
            window.close();
        }
        // Manufacturing is stored as 2, on the same scale as the run mode. The program itself
        // still runs in mode 3, so the two values differ here.
        QCOMPARE(Store().value("mUserRunModeUi").toInt(), 2);

        TestWindow again(&sim);
        QVERIFY(WaitForDiscovery(again));
        QCOMPARE(again.UserRunModeUi(), 2);
        QVERIFY(ModeAction(again, "&Manufacturing")->isChecked());
        // The register strip is still built and filled: only its visibility follows the menu.
        QVERIFY(!again.findChild<QGroupBox*>("mRegisterGroupBox")->isVisibleTo(&again));
    }

    // Which keys are read and written depends on the run mode the program was started in.
    void preferencesPerRunMode_data()
    {
        // firstAddress is the expected text of mAddressLineEdit0 and thirdValue that of
        // mPokeValueLineEdit2, both after the window has read the store. The two flags say which
        // groups of keys closing must write.
        QTest::addColumn<int>("runMode");
        QTest::addColumn<QString>("firstAddress");
        QTest::addColumn<QString>("thirdValue");
        QTest::addColumn<QString>("recalledName");
        QTest::addColumn<bool>("identityWritten");
        QTest::addColumn<bool>("registersWritten");

        // Without the keys being read, the form's texts stay and the remembered name is empty.
        QTest::newRow("user") << 0 << "0"
                              << "00"
                              << "" << false << false;
        // Manufacturing mode sits in between: it uses the identity keys but leaves the register
        // keys alone, so the register fields keep the form's "0" and "00" although the store holds
        // other values.
        QTest::newRow("manufacturing") << 2 << "0"
                                       << "00"
                                       << "Zed" << true << false;
        // Register numbers are stored as integers and shown in hexadecimal without a prefix: 10
        // appears as "a" and 0xc4 as "c4".
        QTest::newRow("developer") << 3 << "a"
                                   << "c4"
                                   << "Zed" << true << true;
    }
    // Runs one full cycle: fill the store, let a window read it, edit some fields, empty the
    // store, close. Whatever the store holds afterwards was written by the closing window.
    void preferencesPerRunMode()
    {
        QFETCH(int, runMode);
        QFETCH(QString, firstAddress);
        QFETCH(QString, thirdValue);
        QFETCH(QString, recalledName);
        QFETCH(bool, identityWritten);
        QFETCH(bool, registersWritten);
        {
            // The same keys are stored for each mode, so a difference in what the window shows
            // comes from the mode and not from the data.
            QSettings store = Store();
            store.setValue("position", QPoint(321, 123));
            store.setValue("currentTabIndex", 1);
            store.setValue("mRegAddress0", 10);
            store.setValue("mRegValue2", 0xc4);
            store.setValue("mUserRunModeUi", 3);
            store.setValue("mDeviceNamePref", "Zed");
            store.sync();
        }

        RunModeScope mode(runMode);
        SimSerialIF sim;
        {
            TestWindow window(&sim);
            QVERIFY(WaitForDiscovery(window));
            // Position and current tab are restored in all three modes, unlike the keys checked
            // next.
            QCOMPARE(window.pos(), QPoint(321, 123));
            QCOMPARE(PaneChild<QTabWidget>(&window, "mUnknownWidget", "mGroupBox")->currentIndex(), 1);
            QCOMPARE(window.findChild<QLineEdit*>("mAddressLineEdit0")->text(), firstAddress);
            QCOMPARE(window.findChild<QLineEdit*>("mPokeValueLineEdit2")->text(), thirdValue);

            auto* recall = PaneChild<QPushButton>(&window, "mUnknownWidget", "mInfoRecallNamePushButton");
            auto* name = PaneChild<QLineEdit>(&window, "mUnknownWidget", "mInfoNameLineEdit");
            // Recall is hidden in user mode. click() works on a hidden button as long as it is
            // enabled, so the next line serves that row as well, where the name stays empty.
            QCOMPARE(!recall->isHidden(), runMode > 1);
            recall->click();
            QCOMPARE(name->text(), recalledName);

            // Index 1 was not seeded, so what is saved for it must come from the fields as they
            // stand at closing: one text that cannot be parsed and one that can.
            window.findChild<QLineEdit*>("mAddressLineEdit1")->setText("1g");
            window.findChild<QLineEdit*>("mPokeValueLineEdit1")->setText("7");
            // Differs from the seeded (321, 123), so an old position cannot pass for a newly saved
            // one.
            window.move(250, 260);
            // Must come after the window has read the keys and before it closes. Without it the
            // seeded keys would still be there, and contains() below would be true in user mode
            // too.
            ClearStore();
            window.close();
        }

        QSettings store = Store();
        QCOMPARE(store.value("position").toPoint(), QPoint(250, 260));
        QCOMPARE(store.value("currentTabIndex").toInt(), 1);
        QCOMPARE(store.contains("mDeviceNamePref"), identityWritten);
        QCOMPARE(store.contains("mDeviceSerialNumberPref"), identityWritten);
        QCOMPARE(store.contains("mRegAddress0"), registersWritten);
        QCOMPARE(store.contains("mUserRunModeUi"), registersWritten);
        if (identityWritten)
            QCOMPARE(store.value("mDeviceNamePref").toString(), QString("Zed"));
        if (registersWritten) {
            QCOMPARE(store.value("mRegAddress0").toInt(), 10);
            QCOMPARE(store.value("mRegAddress1").toInt(), 0);  // "1g" is not hexadecimal
            QCOMPARE(store.value("mRegValue1").toInt(), 7);
            QCOMPARE(store.value("mRegValue2").toInt(), 0xc4);
        }
    }

    // With the store empty, Recall delivers the built-in defaults, and type and name both default
    // to "KOV-3G". No converter is attached, so filling the fields does not depend on one.
    void identityDefaultsInManufacturingMode()
    {
        RunModeScope mode(2);
        SimSerialIF sim;
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        auto* type = PaneChild<QLineEdit>(&window, "mUnknownWidget", "mInfoTypeLineEdit");
        PaneChild<QPushButton>(&window, "mUnknownWidget", "mInfoRecallTypePushButton")->click();
        QCOMPARE(type->text(), QString("KOV-3G"));
        PaneChild<QPushButton>(&window, "mUnknownWidget", "mInfoRecallNamePushButton")->click();
        QCOMPARE(PaneChild<QLineEdit>(&window, "mUnknownWidget", "mInfoNameLineEdit")->text(), QString("KOV-3G"));
        QVERIFY(!type->isReadOnly());
    }

    // Without a converter the generic pane says so, and the status line says why.
    void noConverterShowsNoDevice()
    {
        SimSerialIF sim;
        // Cleared before the window exists, because its first messages are part of the exact list
        // compared below.
        StatusLog::Clear();
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QCOMPARE(StatusLog::Lines(), (QStringList{"Looking for devices", "No Brenlo Converter Devices found"}));
        // 4 stands for no converter at all. A connected module of type 0 gives 0 instead
        // (tst_mainwindow_info.cpp), although both cases are shown in mUnknownWidget.
        QCOMPARE(window.CurrentPane(), 4);
        QVERIFY(window.findChild<QWidget*>("mUnknownWidget")->isVisibleTo(&window));
        for (const char* pane : {"mKovWidget", "mKov3dWidget", "mTolkWidget"})
            QVERIFY(!window.findChild<QWidget*>(pane)->isVisibleTo(&window));
        QCOMPARE(PaneChild<QLabel>(&window, "mUnknownWidget", "mImageUnknownNameLabel")->text(), QString("No Device"));
        QCOMPARE(PaneChild<QLabel>(&window, "mUnknownWidget", "mImageSerialNumberLabel")->text(), QString("No Device"));
        QCOMPARE(PaneChild<QLineEdit>(&window, "mUnknownWidget", "mUpdateCurrVersionLineEdit")->text(), QString("0.0"));
        QCOMPARE(PaneChild<QLineEdit>(&window, "mUnknownWidget", "mUpdateNewVersionLineEdit")->text(), QString("0.0"));
        QVERIFY(PaneChild<QLineEdit>(&window, "mUnknownWidget", "mInfoSnLineEdit")->text().isEmpty());
        QVERIFY(!PaneChild<QLabel>(&window, "mUnknownWidget", "mImageUnknownUSBStatusLabel")->isVisibleTo(&window));
        QVERIFY(!window.findChild<QLabel*>("mGlobalOfflineStatusLabel")->isVisibleTo(&window));
    }

    // The active flag matters only together with isAuto: a fixed setting is black either way, an
    // automatic one is blue when active and red when not.
    void statusColors_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("isAuto");
        QTest::addColumn<QString>("styleSheet");
        QTest::newRow("fixed active") << true << false << "color: black";
        QTest::newRow("fixed inactive") << false << false << "color: black";
        QTest::newRow("auto active") << true << true << "color: rgb(0,0,220)";
        QTest::newRow("auto inactive") << false << true << "color: rgb(153,0,0)";
    }
    void statusColors()
    {
        QFETCH(bool, active);
        QFETCH(bool, isAuto);
        QFETCH(QString, styleSheet);
        TestWindow* window = mShared.Get();
        QVERIFY(window);
        QLabel label;
        window->SetStatusColor(&label, active, isAuto);
        QCOMPARE(label.styleSheet(), styleSheet);
    }

    // Measured on the drawn text: the label starts the gap after the last inked column of the
    // reference, in the reference's own font, wherever the reference stands.
    void positionToRightOfText_data()
    {
        // referenceX varies so that a label placed relative to the reference's own left edge,
        // without adding where that edge stands, is caught. The last row's 20 pixel font catches
        // measuring with the wrong label's font.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("referenceX");
        QTest::addColumn<int>("gap");
        QTest::newRow("format, 11 px") << "1920x1080p" << 11 << 40 << 6;
        QTest::newRow("short, 11 px, no gap") << "DVI" << 11 << 120 << 0;
        QTest::newRow("larger font than the label's") << "1080i59.94" << 20 << 8 << 4;
    }
    void positionToRightOfText()
    {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(int, referenceX);
        QFETCH(int, gap);
        TestWindow* window = mShared.Get();
        QVERIFY(window);
        QWidget picture;
        QLabel reference(text, &picture);
        QFont font = reference.font();
        font.setPixelSize(pixelSize);
        reference.setFont(font);
        // The box is 300 pixels wide, far more than the text needs, so a label put after the box
        // instead of after the drawn text misses the expected place.
        reference.setGeometry(referenceX, 17, 300, pixelSize + 4);
        QLabel label(QStringLiteral("Ch1"), &picture);
        label.setGeometry(0, 33, 40, 11);

        window->PositionToRightOfText(&reference, &label, gap);
        const int inkEnd = PaneFixture::InkEnd(reference);
        // If nothing had been drawn, the expected position below would mean nothing.
        QVERIFY(inkEnd > 0);
        // inkEnd counts from the reference's left edge. With referenceX 40, gap 6 and text that
        // ends at 60, the label belongs at 106.
        const int want = referenceX + inkEnd + gap;
        QVERIFY2(qAbs(label.x() - want) <= PaneFixture::kInkTolerance,
                 qPrintable(QString("x %1, drawn text ends at %2").arg(label.x()).arg(referenceX + inkEnd)));
        // The helper moves the label sideways only. The reference stands at y 17, so a label
        // aligned to it would show up here.
        QCOMPARE(label.y(), 33);
    }

    void aboutAndStatusLine()
    {
        SimSerialIF sim;
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QVERIFY(window.About());
        QCOMPARE(window.aboutShown, 1);
        // The box names the release by its major and minor version, from the one version.
        const QString release = TestEnv("CALVANE_VERSION").section('.', 0, 1);
        // The whole text is compared, so a change of wording in the box needs the same change
        // here. section('.', 0, 1) keeps the first two parts of the version: 4.2.7 would give 4.2.
        QCOMPARE(AboutBoxText(), "<p><b>Brenlo Calvane " + release +
                                         "</b> <p>This application updates and controls Brenlo converter productucts. "
                                         "Requires a USB connection.");
        // Messages carry converters' and files' names: shown as they are, never as markup.
        window.PostAppStatusMessage("<b>bold</b> news");
        QCOMPARE(StatusText(&window), QString("<b>bold</b> news"));
        // A QLabel left at its default format guesses from the content and would take the message
        // above for rich text.
        QCOMPARE(window.findChild<QLabel*>("mGlobalStatusLabel")->textFormat(), Qt::PlainText);
    }

    // A position saved with a monitor that has since gone must not open the window out of reach.
    void savedPositionOnPresentScreens_data()
    {
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<QPoint>("shown");
        const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
        // Where the whole window fits (a corner that would push it over an edge moves it back:
        // tst_window_placement).
        const QPoint inside = primary.topLeft() + QPoint(primary.width() / 4, primary.height() / 8);
        // On a screen area of 1920 by 1080 starting at (0, 0) this is (480, 135). The window is
        // 709 wide and so ends near 1189, well inside.
        QTest::newRow("on the screen") << inside << inside;
        // QRect::right() is the last column inside, 1919 on such a screen, so the saved x is 4919.
        // The window falls back to the default offset of (200, 200) from the primary screen's
        // corner.
        QTest::newRow("right of every screen")
                << QPoint(primary.right() + 3000, 100) << primary.topLeft() + QPoint(200, 200);
        QTest::newRow("left of every screen") << QPoint(-3000, 50) << primary.topLeft() + QPoint(200, 200);
    }
    void savedPositionOnPresentScreens()
    {
        QFETCH(QPoint, saved);
        QFETCH(QPoint, shown);
        {
            QSettings store = Store();
            store.setValue("position", saved);
        }
        SimSerialIF sim;
        TestWindow window(&sim);
        // Placement is finished when the constructor returns, so there is no need to wait for
        // discovery.
        QCOMPARE(window.pos(), shown);
    }

    // A session that ends may never close the window: quitting saves what a close saves.
    void preferencesWrittenWhenTheApplicationQuits()
    {
        SimSerialIF sim;
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        window.move(260, 270);
        // Moving the window saves nothing by itself, so the position found after the signal was
        // written because of it.
        QVERIFY(!Store().contains("position"));
        // Raises the signal by name, which leaves the event loop and the test run going. The
        // direct call returns after the slots connected in this thread have run.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QCOMPARE(Store().value("position").toPoint(), QPoint(260, 270));
    }

    // Closing under a running firmware update would cut a download short.
    void closeRefusedWhileUpdating()
    {
        SimSerialIF sim;
        TestWindow window(&sim);
        // Shown explicitly, because the refused close is judged by the window still being visible.
        window.show();
        QVERIFY(WaitForDiscovery(window));
        // Only the flag is raised; no update is running.
        window.GetUpdateState().inProgress = true;
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(StatusText(&window), QString("Firmware update in progress - please wait."));
        // A refused close must not save either. The same key appears below once the flag is down
        // and the close is accepted.
        QVERIFY(!Store().contains("position"));
        window.GetUpdateState().inProgress = false;
        QVERIFY(window.close());
        QVERIFY(Store().contains("position"));
    }

    // Closing during a pass stops it between ports; what it would still post is not acted on.
    void closeDuringDiscoveryWaitsForIt()
    {
        SimSerialIF sim;
        // With four ports to visit, a pass that went on after the close would open more than the
        // one counted below.
        for (int i = 0; i < 4; ++i)
            QVERIFY(sim.AddModule("kov3g") >= 0);
        HeldSerialIF held(sim);
        TestWindow window(&held);
        window.show();
        // Discovery runs in its own thread, so the test waits until the pass has really opened a
        // port. Closing earlier would not show that a running pass is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(held.opens >= 1, 10000);
        QVERIFY(window.close());
        // close() returns only after the thread has ended, so nothing still uses the interface
        // when the window and the simulator go.
        QVERIFY(!window.GetDiscoverThread().isRunning());
        QCOMPARE(held.opens.load(), 1);
        // Delivers what the thread had queued for the window. The device list must stay empty even
        // then.
        QCoreApplication::processEvents();
        QCOMPARE(DeviceList(&window)->count(), 0);
        // -1 means that no module was left open by the interrupted pass.
        QCOMPARE(sim.OpenModule(), -1);
    }
};

// The include after this line brings in the meta-object code for the class above. Because the
// class is defined in a .cpp file, the program would not link without it.
CALVANE_WINDOW_TEST_MAIN(TestMainWindowFrame)
#include "tst_mainwindow_frame.moc"
