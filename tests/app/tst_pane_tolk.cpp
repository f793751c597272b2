// The Tolk pane against a simulated converter: each combo box's block write and read-back,
// the two boxes that carry their values as item data, and a failed configuration read.

#include <QtTest>

#include "pane_fixture.h"

// Checks that the pane's combo boxes and the converter's four-byte block agree in both directions:
// choosing an item must produce the expected block, and setting a block must select the expected
// item or none. The standard and frame-rate boxes need most of the rows, because their item
// numbers differ from the values stored in the block. Rows that only write or set the block share
// one pane through mPane; the refusal and failed-read tests start their own fixture, so a
// converter in that state is not handed to later rows.
class TestPaneTolk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UsePrivatePreferences(); }
    void cleanupTestCase() { mPane.Release(); }
    void init() { mPane.CloseOtherTables(); }

    void choosingWritesBlockAndShowsReadBack_data();
    void choosingWritesBlockAndShowsReadBack();
    void refusedChangeShowsWhatTheModuleHolds_data();
    void refusedChangeShowsWhatTheModuleHolds();
    void valuesWithoutItemShowNoSelection_data();
    void valuesWithoutItemShowNoSelection();
    void failedConfigurationReadStillShowsTheBlock();

private:
    SharedPane mPane;
};

void TestPaneTolk::choosingWritesBlockAndShowsReadBack_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("block");

    // In most boxes the item index is itself the field's value, shifted into place: item 2 in bits
    // 3-2 of the second byte is 2 << 2 = 08, and item 1 of the SD format in bits 3-2 of the first
    // byte is 04.
    QTest::newRow("colour space 444 RGB") << "mVideoColorSpaceComboBox" << 2 << "444 RGB"
                                          << "00080000";
    QTest::newRow("deep colour On") << "mVideoDeepColorComboBox" << 2 << "On"
                                    << "00200000";
    QTest::newRow("range Full") << "mVideoColorRangeComboBox" << 2 << "Full"
                                << "00800000";
    QTest::newRow("scaling Scale") << "mVideoScalingComboBox" << 2 << "Scale"
                                   << "00002000";
    QTest::newRow("SD Anamorphic") << "mVideoSDFormatComboBox" << 1 << "Anamorphic"
                                   << "04000000";
    // The standard sits in the upper half of the last byte as a value of its own, given in
    // brackets in the row name. Item 2 stores 9, hence 90; writing the index instead would give
    // 20, which is 720p.
    QTest::newRow("standard WUXGA (9)") << "mVideoStandardComboBox" << 2 << "WUXGA"
                                        << "00000090";
    QTest::newRow("standard 720p (2)") << "mVideoStandardComboBox" << 5 << "720p"
                                       << "00000020";
    QTest::newRow("standard 480p (6)") << "mVideoStandardComboBox" << 7 << "480p"
                                       << "00000060";
    // The frame rate takes the lower half of the same byte, again by value: item 1 stores 15 (0f),
    // while item 2 stores 1 and item 7 stores 6.
    QTest::newRow("frame rate VESA (15)") << "mVideoFrameRateComboBox" << 1 << "VESA"
                                          << "0000000f";
    QTest::newRow("frame rate 24/23.98 (1)") << "mVideoFrameRateComboBox" << 2 << "24/23.98"
                                             << "00000001";
    QTest::newRow("frame rate 60/59.94 (6)") << "mVideoFrameRateComboBox" << 7 << "60/59.94"
                                             << "00000006";
    QTest::newRow("protocol DVI") << "mVideoProtocolComboBox" << 2 << "DVI"
                                  << "00020000";
    QTest::newRow("HDMI audio 8 Channel") << "mAudioHdmiChannelComboBox" << 2 << "8 Channel"
                                          << "00000200";
    QTest::newRow("analog channel 5+6") << "mAudioAnalogChannelComboBox" << 2 << "channel 5+6"
                                        << "00000800";
}

void TestPaneTolk::choosingWritesBlockAndShowsReadBack()
{
    QFETCH(QString, combo);
    QFETCH(int, item);
    QFETCH(QString, text);
    QFETCH(QString, block);

    PaneFixture* shared = mPane.Get("tolk", kModuleTypeTolk);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    QCOMPARE(f.BlockHex(), QString("00000000"));
    // Ties the index to its text before choosing, so a reordered list fails here instead of as a
    // puzzling block value.
    QCOMPARE(f.Find<QComboBox>(combo)->itemText(item), text);

    QVERIFY(f.Choose(combo, item));
    QCOMPARE(f.BlockHex(), block);
    QCOMPARE(f.Find<QComboBox>(combo)->currentIndex(), item);
}

void TestPaneTolk::refusedChangeShowsWhatTheModuleHolds_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("item");
    QTest::newRow("scaling Scale") << "mVideoScalingComboBox" << 2;
    QTest::newRow("analog channel 5+6") << "mAudioAnalogChannelComboBox" << 2;
}

// After every change the pane shows what the converter reports, not what was clicked: a
// converter that refuses the block keeps its old value, and so does the box.
void TestPaneTolk::refusedChangeShowsWhatTheModuleHolds()
{
    QFETCH(QString, combo);
    QFETCH(int, item);

    PaneFixture f;
    QVERIFY(f.Start("tolk", kModuleTypeTolk));
    // The result is a description of what differed, empty when the old value was kept, and it
    // doubles as the failure message.
    const QString differed = f.RefusedChoiceKept(combo, item);
    QVERIFY2(differed.isEmpty(), qPrintable(differed));
}

void TestPaneTolk::valuesWithoutItemShowNoSelection_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<int>("standard");
    QTest::addColumn<int>("frameRate");

    // 50 splits into standard 5 and rate 0. No item carries 5, so the standard box must show index
    // -1, while rate 0 still selects item 0. One unknown half must not disturb the other.
    QTest::newRow("480i (5)") << "00000050" << -1 << 0;
    QTest::newRow("576i (7)") << "00000070" << -1 << 0;
    QTest::newRow("rate 7") << "00000037" << 3 << -1;
    QTest::newRow("rate 14") << "0000000e" << 0 << -1;
    // The counterpart with both halves known: standard 8 is found at item 6 and rate 5 also at
    // item 6, so neither index equals its value.
    QTest::newRow("576p at 50") << "00000085" << 6 << 6;
}

void TestPaneTolk::valuesWithoutItemShowNoSelection()
{
    QFETCH(QString, block);
    QFETCH(int, standard);
    QFETCH(int, frameRate);

    PaneFixture* shared = mPane.Get("tolk", kModuleTypeTolk);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    QVERIFY(f.SetBlock(block));
    QCOMPARE(f.Find<QComboBox>("mVideoStandardComboBox")->currentIndex(), standard);
    QCOMPARE(f.Find<QComboBox>("mVideoFrameRateComboBox")->currentIndex(), frameRate);
}

void TestPaneTolk::failedConfigurationReadStillShowsTheBlock()
{
    PaneFixture f;
    QVERIFY(f.Start("tolk", kModuleTypeTolk));
    // Set while the converter still answers. The 20 in the third byte is scaling item 2, and 90 in
    // the last byte is standard 9 with rate 0.
    QVERIFY(f.SetBlock("00002090"));
    QComboBox* scaling = f.Find<QComboBox>("mVideoScalingComboBox");
    QCOMPARE(scaling->currentIndex(), 2);

    // A choice that was never sent is replaced by the block's value even when the read fails.
    scaling->setCurrentIndex(1);
    QVERIFY(f.sim.Control(f.module, "fault silent"));
    f.window->UpdateUi();
    // The box stood at 1 just before the update, so 2 can only come from the block being applied
    // again.
    QCOMPARE(scaling->currentIndex(), 2);
    QCOMPARE(f.Find<QComboBox>("mVideoStandardComboBox")->currentText(), QString("WUXGA"));
    for (QComboBox* box : f.pane->findChildren<QComboBox*>())
        QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
    // A trailing minus expects the label hidden and a plus expects it shown. The status labels go,
    // while the LED icon and the model label stay.
    QCOMPARE(f.Check({"mImageSdiInFormatLabel-", "mImageHdmiSdFormatLabel-", "mImageDviOutDeepColorLabel-",
                      "mVideoAnalogChannelStatusLabel-", "mVideoScalingStatusLabel-", "mImageLedIconLabel+",
                      "mImageModelLabel+", "mGlobalOfflineStatusLabel-"}),
             QString());
}

QTEST_MAIN(TestPaneTolk)
#include "tst_pane_tolk.moc"
