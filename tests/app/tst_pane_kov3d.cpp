// The Kov-3D pane against a simulated converter: each combo box's block write and read-back,
// the remote-control switch, and a failed configuration read.

#include <QtTest>

#include "pane_fixture.h"

// Drives the pane's combo boxes and compares three views of one setting: the block the simulated
// converter holds, the commands it received and the index the box shows. The data rows share one
// pane through mPane, while the tests that switch remote control or bring in a fault build a
// fixture of their own, so those states do not reach the rows. Choosing an item has to change just
// that item's bit field, and a later refresh has to replace what was clicked with what the block
// says.
class TestPaneKov3d : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UsePrivatePreferences(); }
    void cleanupTestCase() { mPane.Release(); }
    // Qt Test calls this before every test function and again before every data row, not once per
    // class.
    void init() { mPane.CloseOtherTables(); }

    void choosingWritesBlockAndShowsReadBack_data();
    void choosingWritesBlockAndShowsReadBack();
    void itemsKeepTheirTrailingBlanks();
    void remoteSwitchDisablesControls();
    void failedConfigurationReadHidesEverything();

private:
    SharedPane mPane;
};

void TestPaneKov3d::choosingWritesBlockAndShowsReadBack_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("block");

    // The item index is the field's value, and the block is three bytes in hex. Item 2 here goes
    // to bits 1-0 of the last byte, giving 02; item 3 of the left flip goes to bits 3-2 of the
    // first byte, 3 << 2 = 0c.
    QTest::newRow("SDI select SDI 2") << "mVideoSdiInSelectComboBox" << 2 << "000002";
    QTest::newRow("left flip Horiz/Vert") << "mVideoLeftFlipComboBox" << 3 << "0c0000";
    QTest::newRow("right flip Vertical") << "mVideoRightFlipComboBox" << 2 << "200000";
    QTest::newRow("3D mode Frame Packed") << "mVideo3dModeComboBox" << 3 << "030000";
    QTest::newRow("protocol DVI") << "mVideoHdmiProtocolComboBox" << 2 << "000200";
    QTest::newRow("colour space YCbCr 10Bit") << "mVideoHdmiColorSpaceComboBox" << 3 << "000c00";
    QTest::newRow("range Full Range") << "mVideoHdmiColorRangeComboBox" << 2 << "002000";
    QTest::newRow("analog Channel 7+8") << "mAudioAnalogSelectComboBox" << 3 << "000030";
    QTest::newRow("HDMI audio 8 Channel") << "mAudioHdmiSelectComboBox" << 2 << "000080";
}

void TestPaneKov3d::choosingWritesBlockAndShowsReadBack()
{
    QFETCH(QString, combo);
    QFETCH(int, item);
    QFETCH(QString, block);

    PaneFixture* shared = mPane.Get("kov3d", kModuleTypeKov3D);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    // The whole block is compared after the choice, so a row depends on starting from zeros; a
    // field left over from an earlier row would show up here rather than as a wrong result below.
    QCOMPARE(f.BlockHex(), QString("000000"));
    // Drops the commands logged so far, so that the order checked below comes from this choice
    // alone.
    f.Module().ClearLog();

    QVERIFY(f.Choose(combo, item));
    QCOMPARE(f.BlockHex(), block);
    QCOMPARE(f.Find<QComboBox>(combo)->currentIndex(), item);
    // Written (0x8B set-up) and then read back (0x8C set-up) in that order.
    const QList<quint8> commands = f.Module().ReceivedCommands();
    QVERIFY(commands.indexOf(0x8B) >= 0);
    // Taking the last 0x8C allows for reads before the write. With no read at all lastIndexOf
    // gives -1 and the check fails.
    QVERIFY(commands.lastIndexOf(0x8C) > commands.indexOf(0x8B));

    // What the module holds, not what was clicked, is what the box shows after a refresh.
    QVERIFY(f.SetBlock("3f3f3f"));
    // 3f is 0011 1111: bits 5-4 hold 3 for the right flip and the analog pair, while bits 7-6 hold
    // 0 for the HDMI audio.
    QCOMPARE(f.Find<QComboBox>("mVideoRightFlipComboBox")->currentIndex(), 3);
    QCOMPARE(f.Find<QComboBox>("mAudioHdmiSelectComboBox")->currentIndex(), 0);
    QCOMPARE(f.Find<QComboBox>("mAudioAnalogSelectComboBox")->currentIndex(), 3);
}

void TestPaneKov3d::itemsKeepTheirTrailingBlanks()
{
    PaneFixture f;
    QVERIFY(f.Start("kov3d", kModuleTypeKov3D));
    QCOMPARE(f.Find<QComboBox>("mVideo3dModeComboBox")->itemText(0), QString("Auto "));
    QCOMPARE(f.Find<QComboBox>("mVideoSdiInSelectComboBox")->itemText(2), QString("SDI 2 "));
}

void TestPaneKov3d::remoteSwitchDisablesControls()
{
    PaneFixture f;
    QVERIFY(f.Start("kov3d", kModuleTypeKov3D));
    QLabel* offline = f.Find<QLabel>("mGlobalOfflineStatusLabel");
    QComboBox* select = f.Find<QComboBox>("mVideoSdiInSelectComboBox");
    // isHidden() reports the label's own hidden flag, so the result does not depend on whether its
    // window is on screen.
    QVERIFY(offline->isHidden());
    QVERIFY(select->isEnabled());

    QVERIFY(f.sim.Control(f.module, "remote off"));
    f.window->UpdateUi();
    QVERIFY(!offline->isHidden());
    QCOMPARE(offline->text(), QString("Calvane control disabled by dipswitch 1"));
    for (QComboBox* box : f.pane->findChildren<QComboBox*>())
        QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
    // The status stays readable while the switch rules.
    QCOMPARE(f.Check({"mImageSdiIn1FormatLabel+", "mVideoSdiInSelectStatusLabel+"}), QString());

    QVERIFY(f.sim.Control(f.module, "remote on"));
    // The return of remote control has to be noticed by the status refresh alone, without another
    // UpdateUi().
    f.window->UpdateStatusUi();
    QVERIFY(offline->isHidden());
    for (QComboBox* box : f.pane->findChildren<QComboBox*>())
        QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
}

void TestPaneKov3d::failedConfigurationReadHidesEverything()
{
    PaneFixture f;
    QVERIFY(f.Start("kov3d", kModuleTypeKov3D));
    // Brings the offline label up first; otherwise finding it hidden after the fault would prove
    // nothing.
    QVERIFY(f.sim.Control(f.module, "remote off"));
    f.window->UpdateUi();
    QVERIFY(!f.Find<QLabel>("mGlobalOfflineStatusLabel")->isHidden());

    QVERIFY(f.sim.Control(f.module, "fault silent"));
    f.window->UpdateUi();
    QCOMPARE(f.Check({"mGlobalOfflineStatusLabel-", "mImageSdiOutSelectLabel-", "mImageHdmiOutIconLabel-",
                      "mImageHdmiOutIcon2Label-", "mImageSdiIn1TransLabel-", "mImageAudioLeftStatusLabel-",
                      "mAudioAnalogStatusLabel-", "mVideo3dModeStatusLabel-", "mImageLedIconLabel+",
                      "mImageSdiOutLabel+"}),
             QString());
    QVERIFY(!f.Find<QComboBox>("mAudioHdmiSelectComboBox")->isEnabled());
}

QTEST_MAIN(TestPaneKov3d)
#include "tst_pane_kov3d.moc"
