/*
 * Checks the register strip by working the widgets of a TestWindow that talks to a simulated
 * serial interface, then looking at the labels and at the commands the module logged. Some tests
 * take the window from mShared, which cleanupTestCase releases; the others build a simulator and
 * window of their own because they need first-start texts or change the connection. For a peek,
 * bytes go into the status buffer first and a click or UpdateStatusUi brings them to the labels.
 * Pokes go the other way and are judged by the simulator's command log.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "window_test_support.h"

// The developer's register strip: reading status bytes by hexadecimal address, and pokes.
class TestMainWindowRegisters : public QObject
{
    Q_OBJECT

private:
    // Widgets are found by object name, so n = 3 looks for "mAddressLineEdit3". findChild gives
    // null when no widget has the name, and the callers use the result unchecked; the tests keep
    // to numbers 0 to 5.
    static QLineEdit* Address(QWidget* w, int n)
    {
        return w->findChild<QLineEdit*>(QString("mAddressLineEdit%1").arg(n));
    }
    static QLineEdit* Value(QWidget* w, int n)
    {
        return w->findChild<QLineEdit*>(QString("mPokeValueLineEdit%1").arg(n));
    }
    static QLabel* Peek(QWidget* w, int n) { return w->findChild<QLabel*>(QString("mPeekValueLabel%1").arg(n)); }
    static QPushButton* Poke(QWidget* w, int n)
    {
        return w->findChild<QPushButton*>(QString("mPokePushButton%1").arg(n));
    }
    // Counts 0x9D in the module's command log, so a test that wants the effect of one click clears
    // the log before it.
    static int PokesSent(SimSerialIF& sim, int module) { return sim.Module(module).ReceivedCommands().count(0x9D); }

    SharedWindow mShared;

private slots:
    // QTest puts its own message handler in place when it starts; the log goes in front of it.
    void initTestCase() { StatusLog::Install(); }
    void cleanupTestCase() { mShared.Release(); }
    // Runs before every test function and every data row. Emptying the settings keeps texts stored
    // by one test out of a window built in the next, which the first-start check relies on.
    void init()
    {
        mShared.DropOtherTables();
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Brenlo", "Brenlo Calvane");
        store.clear();
    }

    // With 0xA6 (1010 0110) in byte 5, mask 0xF0 and shift 4 leave 0xA, while mask 0x04 and shift
    // 2 leave 1. Index 63 is the last that reads a byte; 64 and 255 must give 0.
    void readRegisterFields_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("expected");
        QTest::newRow("whole byte") << 5 << 0xFF << 0 << 0xA6;
        QTest::newRow("upper nibble") << 5 << 0xF0 << 4 << 0xA;
        QTest::newRow("one bit") << 5 << 0x04 << 2 << 1;
        QTest::newRow("last byte") << 63 << 0xFF << 0 << 0x3F;
        QTest::newRow("past the buffer") << 64 << 0xFF << 0 << 0;
        QTest::newRow("far past") << 255 << 0xFF << 0 << 0;
    }
    void readRegisterFields()
    {
        QFETCH(int, index);
        QFETCH(int, mask);
        QFETCH(int, shift);
        QFETCH(int, expected);
        TestWindow* window = mShared.Get();
        QVERIFY(window);
        window->GetStatusBuffer()[5] = 0xA6;
        window->GetStatusBuffer()[63] = 0x3F;
        QCOMPARE(int(window->ReadRegister(index, mask, shift)), expected);
    }

    // Addresses are hexadecimal in either case, with or without a leading zero: "3f" is byte 63
    // and "0a" is byte 10. Values are shown in lower case without padding, so 0x07 reads "7".
    void peekTexts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::newRow("3f is the last byte") << "3f"
                                             << "c4";
        QTest::newRow("upper case address") << "3F"
                                            << "c4";
        QTest::newRow("0a") << "0a"
                            << "7";
        QTest::newRow("a") << "a"
                           << "7";
        QTest::newRow("0") << "0"
                           << "0";
        QTest::newRow("40 is past the buffer") << "40"
                                               << "--";
        QTest::newRow("not hexadecimal") << "1g"
                                         << "--";
        QTest::newRow("empty") << ""
                               << "--";
    }
    void peekTexts()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        RunModeScope mode(3);
        TestWindow* window = mShared.Get();
        QVERIFY(window);
        window->GetStatusBuffer()[0] = 0;
        window->GetStatusBuffer()[10] = 0x07;
        window->GetStatusBuffer()[63] = 0xC4;
        Address(window, 3)->setText(address);
        // Clears what an earlier row left, so an old "c4" cannot pass for this row's answer.
        Peek(window, 3)->setText("--");
        window->findChild<QPushButton*>("mUpdateAllButton")->click();
        QCOMPARE(Peek(window, 3)->text(), shown);
    }

    // The read-only fields follow the status refresh only while "Auto Update" is checked.
    void autoUpdateFollowsStatusRefresh()
    {
        RunModeScope mode(3);
        SimSerialIF sim;
        // The texts of "0" expected below need a new window, built after init emptied the
        // settings.
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        QCheckBox* autoUpdate = window.findChild<QCheckBox*>("mAutoUpdateCheckBox");
        QVERIFY(autoUpdate->isChecked());
        // On a first start every address is 0 and every value 0: the form's texts are replaced.
        for (int n = 0; n < 6; ++n) {
            QCOMPARE(Address(&window, n)->text(), QString("0"));
            QCOMPARE(Value(&window, n)->text(), QString("0"));
        }

        Address(&window, 1)->setText("2");
        window.GetStatusBuffer()[2] = 0x5B;
        window.UpdateStatusUi();
        QCOMPARE(Peek(&window, 1)->text(), QString("5b"));

        // Byte 2 changes to 0x11, yet the label must keep "5b" through the refresh; the button
        // still works with the box unchecked and brings "11".
        autoUpdate->setChecked(false);
        window.GetStatusBuffer()[2] = 0x11;
        window.UpdateStatusUi();
        QCOMPARE(Peek(&window, 1)->text(), QString("5b"));
        window.findChild<QPushButton*>("mUpdateAllButton")->click();
        QCOMPARE(Peek(&window, 1)->text(), QString("11"));
    }

    // "3f" is byte 63, the last address accepted, and "40" is 64, the first refused. "1ff" is
    // wider than a byte but still a number, so one command is expected, whereas "1g" is no number
    // and sends none.
    void pokes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("sent");
        QTest::newRow("valid") << "3f"
                               << "5a" << true;
        QTest::newRow("value too wide is cut to a byte") << "1"
                                                         << "1ff" << true;
        QTest::newRow("value not hexadecimal") << "1"
                                               << "1g" << false;
        QTest::newRow("address past the status bytes") << "40"
                                                       << "01" << false;
        QTest::newRow("address not hexadecimal") << "x"
                                                 << "01" << false;
    }
    void pokes()
    {
        QFETCH(QString, address);
        QFETCH(QString, value);
        QFETCH(bool, sent);
        RunModeScope mode(3);
        TestWindow* window = mShared.Get({"kov3g"});
        QVERIFY(window);
        QVERIFY(window->GetEngine()->IsConnected());
        SimSerialIF& sim = mShared.Sim();
        const int module = 0;
        // Commands logged by discovery or an earlier row would spoil the count, so the log starts
        // empty for this click.
        sim.Module(module).ClearLog();

        Address(window, 4)->setText(address);
        Value(window, 4)->setText(value);
        Poke(window, 4)->click();
        QCOMPARE(PokesSent(sim, module), sent ? 1 : 0);
        // The window is refreshed either way: the configuration is read back.
        QVERIFY(sim.Module(module).ReceivedCommands().contains(0x8C));
    }

    void noPokeWhileDisconnectedOrUpdating()
    {
        RunModeScope mode(3);
        SimSerialIF sim;
        const int module = sim.AddModule("kov3g");
        TestWindow window(&sim);
        QVERIFY(WaitForDiscovery(window));
        Address(&window, 0)->setText("3");
        Value(&window, 0)->setText("1");

        // Setting the flag by hand stands in for a running update. The log is cleared just before
        // the clicks, so the empty log afterwards shows that neither button sent anything, not
        // even a read.
        window.GetUpdateState().inProgress = true;
        sim.Module(module).ClearLog();
        Poke(&window, 0)->click();
        window.findChild<QPushButton*>("mUpdateAllButton")->click();
        QVERIFY(sim.Module(module).ReceivedCommands().isEmpty());
        // The flag goes back before the disconnect, so that the lost connection alone has to stop
        // the second poke.
        window.GetUpdateState().inProgress = false;

        window.Disconnect();
        Poke(&window, 0)->click();
        QCOMPARE(PokesSent(sim, module), 0);
    }
};

CALVANE_WINDOW_TEST_MAIN(TestMainWindowRegisters)
#include "tst_mainwindow_registers.moc"
