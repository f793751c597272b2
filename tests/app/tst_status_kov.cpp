// The Kov-3G status display: register images from a simulated converter, and the texts,
// colours, visibility, pictures and places of the labels they change.

#include <QtTest>

#include "accessibility_walk.h"
#include "pane_fixture.h"

// Feeds register bytes to a simulated Kov-3G and checks what the status display makes of them. A
// row's block and registers go through StatusAfter(), which returns a description of the
// differences, so an empty string means success. The rows share one pane, and each spells out
// bytes 8 to 12 in full so that it does not lean on the registers of the row before. A second
// table repeats a few images to see which parts of the texts were translated, and the last test
// fixes how many bytes a status refresh may overwrite.
class TestStatusKov : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UsePrivatePreferences(); }
    void cleanupTestCase() { mPane.Release(); }
    void init() { mPane.CloseOtherTables(); }
    void registerImages_data();
    void registerImages();
    void translatedTexts_data();
    void translatedTexts();
    // Fifteen bytes are indexes 0 to 14, so index 15 is the first one a refresh must leave alone.
    void readsFifteenBytesFromTheStatusRegisters();

private:
    SharedPane mPane;
};

void TestStatusKov::registerImages_data()
{
    // Register indexes are decimal and their values hex. In the expected entries = compares the
    // text, @ the colour, % the picture, + and - the visibility, and >4< the place relative to a
    // second label.
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QStringList>("expected");

    // Byte 8: A present 7-6, LED 5-4, B present 3-2. Byte 9: dual link 6, scan 5-4, depth 3,
    // colour 2-1, range 0. Byte 10: active 7, standard 6-4, rate 3-0. Byte 11: colour space 7-6,
    // depth 5-4, HDMI 3, range 2, 8 channels 1. Byte 12: 3G-B 7-6, centre cut 5-4, analog 1-0.
    const QString base = "8=c0 9=20 10=82 11=08 12=80";

    // 8=cc sets both presence fields to 3, but the dual-link bit in 9=20 is clear, so link B
    // counts as a separate signal and shows a mismatch instead of the format. The format comes
    // from scan 2 (i), standard 0 (1080) and rate 2 (59.94).
    QTest::newRow("link B with another signal") << ""
                                                << "8=cc 9=20 10=82 11=08 12=80"
                                                << QStringList{"mImageSdiIn1FormatLabel=1080i59.94",
                                                               "mImageSdiIn1FormatLabel@blue",
                                                               "mImageSdiIn2FormatLabel=Video Mismatch",
                                                               "mImageSdiIn2FormatLabel@blue",
                                                               "mImageSdiIn1EnabledLabel=Link Enabled",
                                                               "mImageSdiIn2EnabledLabel=Link Disabled",
                                                               "mImageHdmiOutFormatLabel=1080i59.94",
                                                               "mImageHdmiOutFormatLabel@blue",
                                                               "mInput3gbModeStatusLabel=---",
                                                               "mInputVideoFormatStatusLabel=Interlaced",
                                                               "mImageLedIconLabel%ledgreen",
                                                               "mImageHdmiProtocolLabel=HDMI"};
    // base differs from the row above only in byte 8: c0 leaves the B presence field at 0, which
    // turns the mismatch into a red No Video.
    QTest::newRow("link B absent") << "" << base
                                   << QStringList{"mImageSdiIn2FormatLabel=No Video", "mImageSdiIn2FormatLabel@red"};
    // 9=60 is the dual-link bit plus scan 2. With that bit set, link B repeats link A's format and
    // both links carry the same enabled text.
    QTest::newRow("dual link") << ""
                               << "8=cc 9=60 10=82 11=08 12=00"
                               << QStringList{"mImageSdiIn2FormatLabel=1080i59.94", "mImageSdiIn2FormatLabel@blue",
                                              "mImageSdiIn1EnabledLabel=Dual Link",
                                              "mImageSdiIn2EnabledLabel=Dual Link",
                                              "mInput3gbModeStatusLabel=DualLink"};
    // With the 3G-B field and the dual-link bit both 0, only link A is reported as enabled, and as
    // 3Gb.
    QTest::newRow("3G-B without the dual-link bit")
            << ""
            << "8=c0 9=20 10=82 11=08 12=00"
            << QStringList{"mImageSdiIn1EnabledLabel=3Gb Enabled", "mImageSdiIn2EnabledLabel=Link Disabled"};
    // The LED field is 0, just as in the green row, yet the picture must be ledoff because link A
    // has no signal. 12=90 sets the centre-cut field to 1, but without video the cut is neither
    // reported nor shown on the image.
    QTest::newRow("no video on link A") << ""
                                        << "8=00 9=20 10=02 11=08 12=90"
                                        << QStringList{"mImageSdiIn1FormatLabel=No Video",
                                                       "mImageSdiIn1FormatLabel@red",
                                                       "mImageHdmiOutFormatLabel=No Video",
                                                       "mImageHdmiOutFormatLabel@red",
                                                       "mImageLedIconLabel%ledoff",
                                                       "mOutput2kCenterCutStatusLabel=---",
                                                       "mImageHdmi2kCropLabel-"};
    // 12=40 puts 1 in the 3G-B field, which is 2xHD. The crop label then stays visible without
    // video, since it also names the channel, but it drops the crop part.
    QTest::newRow("no video on link A in 2xHD")
            << ""
            << "8=00 9=20 10=02 11=08 12=40"
            << QStringList{"mImageHdmi2kCropLabel+", "mImageHdmi2kCropLabel=Ch1", "mOutput2xHDStatusLabel=Channel 1",
                           "mOutput2kCenterCutStatusLabel=---"};
    // Scan 0 gives the input a p, while the HDMI text expects an i for the same registers, so the
    // output's letter must not be copied from the input's scan field. Rate 9 has to read as 60, as
    // does 15 in the next row.
    QTest::newRow("frame rate 9 shows 60")
            << ""
            << "8=c0 9=00 10=89 11=08 12=80"
            << QStringList{"mImageSdiIn1FormatLabel=1080p60", "mImageHdmiOutFormatLabel=1080i60"};
    QTest::newRow("frame rate 15 shows 60")
            << ""
            << "8=c0 9=00 10=8f 11=08 12=80"
            << QStringList{"mImageSdiIn1FormatLabel=1080p60", "mImageHdmiOutFormatLabel=1080i60"};
    // 98 is 1001 1000: active, standard 1 (720) and rate 8 (50). Here input and output both read
    // p.
    QTest::newRow("720p50") << ""
                            << "8=c0 9=00 10=98 11=08 12=80"
                            << QStringList{"mImageSdiIn1FormatLabel=720p50", "mImageHdmiOutFormatLabel=720p50",
                                           "mInputVideoFormatStatusLabel=Progressive"};
    // e6 is 1110 0110: active, standard 6 (2K1080) and rate 6 (24). Scan 3 makes the input psf
    // while the output reads p. 12=50 is 2xHD with the cut on, so the crop label joins channel and
    // crop state, and its place is checked because its text is at its longest here.
    QTest::newRow("2xHD with 2K input, channel 1, cut on")
            << ""
            << "8=c0 9=30 10=e6 11=48 12=50"
            << QStringList{"mImageSdiIn1FormatLabel=2K1080psf24",
                           "mImageHdmiOutFormatLabel=2K1080p24",
                           "mInputVideoFormatStatusLabel=PsF",
                           "mInput3gbModeStatusLabel=2xHD",
                           "mImageHdmi2kCropLabel=Ch1 Crop-On",
                           "mImageHdmi2kCropLabel+",
                           "mImageHdmi2kCropLabel>4<mImageHdmiProtocolLabel",
                           "mOutput2kCenterCutStatusLabel=On",
                           "mOutput2xHDStatusLabel=Channel 1",
                           "mImageHdmiOutColorSpaceLabel=444 RGB",
                           "mImageHdmiOutColorRangeLabel+"};
    // The registers differ from the row above in two fields: 11=40 clears the HDMI bit, giving
    // DVI, and 12=40 clears the cut. Channel 2 goes with the 10 in the last byte of the block, not
    // with a register.
    QTest::newRow("2xHD with 2K input, channel 2, cut off, DVI")
            << "00000010"
            << "8=c0 9=30 10=e6 11=40 12=40"
            << QStringList{"mImageHdmiProtocolLabel=DVI", "mImageHdmi2kCropLabel=Ch2 Crop-Off",
                           "mImageHdmi2kCropLabel>4<mImageHdmiProtocolLabel", "mOutput2xHDStatusLabel=Channel 2",
                           "mOutput2kCenterCutStatusLabel=Off"};
    // d2 holds standard 5 (1556) and rate 2. The 3G-B field is 2, so this is not 2xHD and the crop
    // label appears without a channel in front.
    QTest::newRow("2K input without 2xHD")
            << ""
            << "8=c0 9=20 10=d2 11=08 12=90"
            << QStringList{"mImageSdiIn1FormatLabel=1556i59.94", "mImageHdmi2kCropLabel=Crop-On",
                           "mImageHdmi2kCropLabel+", "mOutput2xHDStatusLabel=---"};
    QTest::newRow("422 output hides the range")
            << "" << base
            << QStringList{"mOutputColorSpaceStatusLabel=422 YCbCr", "mImageHdmiOutColorRangeLabel-",
                           "mImageHdmiOutColorSpaceLabel=422 YCbCr"};
    // Byte 10 without its top bit means an inactive output, which turns its labels red. The colour
    // space is fixed through the block's 08, so it stays black in both places, while the bit
    // depth, not fixed, goes red. The input keeps its own colour, blue.
    QTest::newRow("fixed setting black while inactive")
            << "00000800"
            << "8=c0 9=20 10=02 11=88 12=80" << QStringList{"mOutputColorSpaceStatusLabel=444 YCbCr",
                                                            "mOutputColorSpaceStatusLabel@black",
                                                            "mImageHdmiOutColorSpaceLabel@black",
                                                            "mOutputBitDepthStatusLabel@red",
                                                            "mImageHdmiBitDepthLabel@red",
                                                            "mImageHdmiOutFormatLabel@red",
                                                            "mInputColorSpaceStatusLabel@blue"};
    // The same rule on the input side: 08 in the first block byte blackens the colour space only,
    // and the bit depth beside it stays blue.
    QTest::newRow("fixed input setting black")
            << "08000000" << base << QStringList{"mInputColorSpaceStatusLabel@black", "mInputBitDepthStatusLabel@blue"};
    // d0 leaves link A present and puts 1 in the LED field. The two rows after it use 2 and 3,
    // which share the amber picture.
    QTest::newRow("LED red") << ""
                             << "8=d0 9=20 10=82 11=08 12=80" << QStringList{"mImageLedIconLabel%ledred"};
    QTest::newRow("LED amber (2)") << ""
                                   << "8=e0 9=20 10=82 11=08 12=80" << QStringList{"mImageLedIconLabel%ledamber"};
    QTest::newRow("LED amber (3)") << ""
                                   << "8=f0 9=20 10=82 11=08 12=80" << QStringList{"mImageLedIconLabel%ledamber"};
    // 83 keeps 2 in the 3G-B field and puts 3 in the analog field, which selects the pair 7+8 and
    // also names the left and right labels.
    QTest::newRow("analog pair 7+8") << ""
                                     << "8=c0 9=20 10=82 11=08 12=83"
                                     << QStringList{"mOutputAnalogAudioStatusLabel=Ch 7+8",
                                                    "mImageAudioRightStatusLabel=Channel 8",
                                                    "mImageAudioLeftStatusLabel=Channel 7",
                                                    "mImageAudioLeftStatusLabel@black",
                                                    "mOutputAnalogAudioStatusLabel@black"};
    // 0f sets depth 1 (12 Bit), colour 3 (XYZ) and range 1 (Full). The next row's 02 is depth 0,
    // colour 1 and range 0, so all three texts have to change.
    QTest::newRow("input fields") << ""
                                  << "8=c0 9=0f 10=82 11=08 12=80"
                                  << QStringList{"mInputBitDepthStatusLabel=12 Bit", "mInputColorSpaceStatusLabel=XYZ",
                                                 "mVideoHdmiColorRangeStatusLabel=Full",
                                                 "mVideoHdmiColorRangeStatusLabel@black"};
    QTest::newRow("input fields, other values")
            << ""
            << "8=c0 9=02 10=82 11=08 12=80"
            << QStringList{"mInputBitDepthStatusLabel=10 Bit", "mInputColorSpaceStatusLabel=RGB",
                           "mVideoHdmiColorRangeStatusLabel=SMPTE"};
    // b6 is 1011 0110: colour space 2, depth 3, HDMI bit clear, range 1 and the 8-channel bit set.
    // Depth 3 reads 24 Bit, so the depth texts do not rise with the field: 1 is 20/30 and 2 is 36.
    QTest::newRow("output fields")
            << ""
            << "8=c0 9=20 10=82 11=b6 12=80"
            << QStringList{"mOutputColorSpaceStatusLabel=444 YCbCr", "mOutputBitDepthStatusLabel=24 Bit",
                           "mOutputProtocolStatusLabel=DVI",         "mOutputColorRangeStatusLabel=Full",
                           "mOutputHdmiAudioStatusLabel=8 Channel",  "mImageHdmiOutAudioChLabel=8 Channel",
                           "mImageHdmiBitDepthLabel=24 Bit",         "mOutputHdmiAudioStatusLabel@blue"};
    QTest::newRow("output bit depths") << ""
                                       << "8=c0 9=20 10=82 11=18 12=80"
                                       << QStringList{"mOutputBitDepthStatusLabel=20/30 Bit",
                                                      "mOutputHdmiAudioStatusLabel=2 Channel"};
    QTest::newRow("output 36 bit") << ""
                                   << "8=c0 9=20 10=82 11=28 12=80" << QStringList{"mOutputBitDepthStatusLabel=36 Bit"};
}

void TestStatusKov::registerImages()
{
    QFETCH(QString, block);
    QFETCH(QString, registers);
    QFETCH(QStringList, expected);

    PaneFixture* shared = mPane.Get("kov3g", kModuleTypeKov3G);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    QCOMPARE(f.StatusAfter(block, registers, expected), QString());
    // This and the accessibility check come after StatusAfter() so that they judge the pane with
    // this row's texts in place.
    QCOMPARE(f.TextsFit(), QString());
    QCOMPARE(AccessibilityGaps(f.window.get(), f.pane), QString());
}

// "~" marks a text that went through translation; the others are used as they stand.
void TestStatusKov::translatedTexts_data()
{
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QStringList>("expected");

    // Each piece translated on its own has its own mark: the input format is put together from
    // two, while the HDMI format for the same signal is translated whole. Losing or moving a mark
    // means a text changed its translation key.
    QTest::newRow("link B with another signal") << "8=cc 9=20 10=82 11=08 12=83"
                                                << QStringList{"mImageSdiIn1FormatLabel=~1080~i59.94",
                                                               "mImageHdmiOutFormatLabel=~1080i59.94",
                                                               "mImageSdiIn2FormatLabel=Video Mismatch",
                                                               "mImageSdiIn1EnabledLabel=Link Enabled",
                                                               "mImageSdiIn2EnabledLabel=Link Disabled",
                                                               "mInput3gbModeStatusLabel=~---",
                                                               "mInputVideoFormatStatusLabel=~Interlaced",
                                                               "mOutputAnalogAudioStatusLabel=~Ch 7+8",
                                                               "mImageHdmiProtocolLabel=~HDMI"};
    QTest::newRow("no video, 2xHD") << "8=00 9=20 10=02 11=08 12=40"
                                    << QStringList{"mImageSdiIn1FormatLabel=No Video", "mImageHdmi2kCropLabel=Ch1",
                                                   "mOutput2xHDStatusLabel=~Channel 1",
                                                   "mInput3gbModeStatusLabel=~2xHD"};
    // Only On inside the crop text is translated; the channel and the word before it are used as
    // they stand.
    QTest::newRow("2xHD with 2K input") << "8=c0 9=30 10=e6 11=48 12=50"
                                        << QStringList{"mImageSdiIn1FormatLabel=~2K1080~psf24",
                                                       "mImageHdmi2kCropLabel=Ch1 Crop-~On",
                                                       "mImageSdiIn1EnabledLabel=3Gb Enabled"};
}

void TestStatusKov::translatedTexts()
{
    QFETCH(QString, registers);
    QFETCH(QStringList, expected);

    PaneFixture* shared = mPane.Get("kov3g", kModuleTypeKov3G);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    // The closing true is what sets this call apart from the one in registerImages(), and the
    // marks in the expected texts depend on it.
    QCOMPARE(f.StatusAfter(QString(), registers, expected, true), QString());
}

void TestStatusKov::readsFifteenBytesFromTheStatusRegisters()
{
    PaneFixture f;
    QVERIFY(f.Start("kov3g", kModuleTypeKov3G));
    QVERIFY(f.SetRegisters("0=11 14=22 15=33"));
    // Planted in the pane's buffer after the converter's byte 15 was set to 33. Reading one byte
    // too many would replace 99 with 33, and because the two values differ, the last check would
    // notice.
    f.window->GetStatusBuffer()[15] = 0x99;
    f.window->UpdateStatusUi();
    // Mask 0xFF with shift 0 takes the whole byte. Indexes 0 and 14 are the two ends of the range,
    // so a read that starts late or stops early fails here.
    QCOMPARE(int(f.window->ReadRegister(0, 0xFF, 0)), 0x11);
    QCOMPARE(int(f.window->ReadRegister(14, 0xFF, 0)), 0x22);
    // Byte 15 is not the Kov-3G's: it keeps what it held.
    QCOMPARE(int(f.window->ReadRegister(15, 0xFF, 0)), 0x99);
}

QTEST_MAIN(TestStatusKov)
#include "tst_status_kov.moc"
