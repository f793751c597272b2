// The Tolk status display: register images (and the settings that name some texts) against
// the labels they change.

#include <QtTest>

#include "accessibility_walk.h"
#include "pane_fixture.h"

namespace {
// A 1080i59.94 HD input shown on HDMI, with some bytes replaced ("13=46 15=c0").
// 13: input standard 6-4, rate 3-0. 15: video 7, 2K 6. 20: output active 7. 27: resolution
// 5-0. 45: range 7-6, deep colour 5-4, colour space 3-2, protocol 1-0. 46: scaling 5-4,
// HDMI audio 1-0. 47: output standard 7-4, rate 3-0.
QString Image(const QString& changes)
{
    // With no changes the fields read: input standard 0 at rate 2, video present, output active,
    // resolution 4 (1920x1080), HDMI with 422 YCbCr, 2 channels, scaling 1:1, and output standard
    // 3 at rate 6 (1080p, 60/59.94). Values are hex, so 13=46 means standard 4, rate 6.
    return RegisterImage({{13, "02"}, {15, "80"}, {20, "80"}, {27, "04"}, {45, "01"}, {46, "01"}, {47, "36"}}, changes);
}
}  // namespace

// Rows run against one shared pane, and each sends the full set of bytes, so no row depends on the
// one before it.
class TestStatusTolk : public QObject
{
    Q_OBJECT

private slots:
    // Runs once ahead of all tests, and so before the first pane is created.
    void initTestCase() { UsePrivatePreferences(); }
    void cleanupTestCase() { mPane.Release(); }
    // Called before each data row, so it also acts between two rows on the shared pane.
    void init() { mPane.CloseOtherTables(); }
    void registerImages_data();
    void registerImages();
    void translatedTexts_data();
    void translatedTexts();

private:
    SharedPane mPane;
};

// After a label's name, = checks the text, @ the colour, % the icon, + and - whether it is shown
// or hidden, and >4<other the gap to another label. The block column holds the settings as hex
// digits, two for each byte.
void TestStatusTolk::registerImages_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QStringList>("expected");

    // The base image with nearly every label it affects. The range, deep colour and SD format
    // labels are hidden here; later rows bring each of them out. The LED is red for an HD input,
    // green for an SD one and off without video.
    QTest::newRow("1080i59.94, HD input") << "" << Image("")
                                          << QStringList{"mImageSdiInFormatLabel=1080i59.94",
                                                         "mImageSdiInFormatLabel@blue",
                                                         "mImageSdiOutFormatLabel=1080i59.94",
                                                         "mImageLedIconLabel%ledred",
                                                         "mVideoStandardStatusLabel=1080p",
                                                         "mImageDviOutStandardLabel=1080p",
                                                         "mVideoFrameRateStatusLabel=60/59.94",
                                                         "mImageDviOutRateLabel=60/59.94",
                                                         "mImageDviOutRateLabel>4<mImageDviOutStandardLabel",
                                                         "mImageHdmiGeometryLabel=(1920x1080)",
                                                         "mVideoColorSpaceStatusLabel=422 YCbCr",
                                                         "mImageDviOutColorRangeLabel-",
                                                         "mVideoDeepColorStatusLabel=Off",
                                                         "mImageDviOutDeepColorLabel-",
                                                         "mVideoProtocolStatusLabel=HDMI",
                                                         "mImageHdmiOutAudioChLabel=2 Channels",
                                                         "mVideoScalingStatusLabel=1:1",
                                                         "mImageHdmiSdFormatLabel-"};
    // Standard 0 is the one that read 1080i in the row above; at rate 7 it has to read psf, so the
    // scan type depends on the rate too. The next row gets psf from standard 6.
    QTest::newRow("1080psf23.98") << "" << Image("13=07") << QStringList{"mImageSdiInFormatLabel=1080psf23.98"};
    QTest::newRow("1080psf24 from standard 6")
            << "" << Image("13=66") << QStringList{"mImageSdiInFormatLabel=1080psf24"};
    // 15=c0 sets the 2K bit beside the video bit. The prefix must come before the standard and the
    // rate, giving 2K, 1080p, 24 in that order.
    QTest::newRow("2K joins in order") << "" << Image("13=46 15=c0") << QStringList{"mImageSdiInFormatLabel=2K1080p24"};
    QTest::newRow("720p15") << "" << Image("13=1d") << QStringList{"mImageSdiInFormatLabel=720p15"};
    QTest::newRow("720p14.98") << "" << Image("13=1e") << QStringList{"mImageSdiInFormatLabel=720p14.98"};
    // Standard 4 at rate 15, the top value of the four-bit field, still has a name.
    QTest::newRow("rate 15 shows 60") << "" << Image("13=4f") << QStringList{"mImageSdiInFormatLabel=1080p60"};
    // Byte 15 stays 80, so the 2K bit is clear: here 2K is part of the name of standard 5, not the
    // prefix.
    QTest::newRow("2K1556psf") << "" << Image("13=56") << QStringList{"mImageSdiInFormatLabel=2K1556psf24"};
    // 13=35 is standard 3 at rate 5, an SD input, hence the green LED.
    QTest::newRow("625i25") << "" << Image("13=35")
                            << QStringList{"mImageSdiInFormatLabel=625i25", "mImageLedIconLabel%ledgreen"};
    // 15=40 clears the video bit but leaves the 2K bit set, and no 2K prefix may appear. Byte 13
    // still holds a valid format, which must be ignored. The missing signal is red on the input
    // alone; the output label says the same in blue.
    QTest::newRow("no video") << "" << Image("15=40")
                              << QStringList{"mImageSdiInFormatLabel=No Video", "mImageSdiInFormatLabel@red",
                                             "mImageSdiOutFormatLabel=No Video", "mImageSdiOutFormatLabel@blue",
                                             "mImageLedIconLabel%ledoff"};
    // 13=22 is standard 2 at rate 2. The SD format comes from the settings block, so it is black
    // and not blue like the values read from the converter.
    QTest::newRow("525 input, anamorphic")
            << "04000000" << Image("13=22")
            << QStringList{"mImageSdiInFormatLabel=525i59.94",      "mImageHdmiSdFormatLabel+",
                           "mImageHdmiSdFormatLabel=SD-Anamorphic", "mImageHdmiSdFormatLabel@black",
                           "mImageLedIconLabel%ledgreen",           "mVideoSDFormatStatusLabel=Anamorphic",
                           "mVideoSDFormatStatusLabel@black"};
    // The same setting with an HD input: the label on the picture needs both an SD input and the
    // anamorphic setting. The row after this one drops the setting and keeps the SD input.
    QTest::newRow("HD input, anamorphic")
            << "04000000" << Image("") << QStringList{"mImageHdmiSdFormatLabel-", "mImageLedIconLabel%ledred"};
    QTest::newRow("525 input, normal") << "" << Image("13=22")
                                       << QStringList{"mImageHdmiSdFormatLabel-", "mVideoSDFormatStatusLabel=Normal"};
    // The number in each row's name is decimal while the byte is hex: 35 is 23, 44 is 2c, 48 is
    // 30. These rows sample the geometry table at its start, in the middle and at 55.
    QTest::newRow("resolution 0") << "" << Image("27=00") << QStringList{"mImageHdmiGeometryLabel=(1920x1200)"};
    QTest::newRow("resolution 35") << "" << Image("27=23") << QStringList{"mImageHdmiGeometryLabel=(1024x768)"};
    QTest::newRow("resolution 44") << "" << Image("27=2c") << QStringList{"mImageHdmiGeometryLabel=(720x576)"};
    QTest::newRow("resolution 48") << "" << Image("27=30") << QStringList{"mImageHdmiGeometryLabel=(720x480)"};
    QTest::newRow("resolution 55") << "" << Image("27=37") << QStringList{"mImageHdmiGeometryLabel=(1920x1080)"};
    // Index 56 is one past the last named geometry. It must give question marks, not a read beyond
    // the table, and the scale label still follows the text at the usual gap.
    QTest::newRow("resolution 56") << "" << Image("27=38")
                                   << QStringList{"mImageHdmiGeometryLabel=(?x?)",
                                                  "mImageHdmiScaleLabel>4<mImageHdmiGeometryLabel"};
    // c4 is 1100 0100; bits 5-0 hold 4, the same index as in the base image.
    QTest::newRow("resolution bits above 5 ignored")
            << "" << Image("27=c4") << QStringList{"mImageHdmiGeometryLabel=(1920x1080)"};
    // The converter reports 8 channels (46=02), but the setting fixes 2. The setting wins in the
    // tab and on the picture, and black marks it as fixed.
    QTest::newRow("HDMI audio fixed to 2 channels")
            << "00000100" << Image("46=02")
            << QStringList{"mVideoHdmiChannelStatusLabel=2 Channels", "mVideoHdmiChannelStatusLabel@black",
                           "mImageHdmiOutAudioChLabel=2 Channels"};
    // The same register without the fixed setting: now the converter's value counts, in blue.
    QTest::newRow("HDMI audio auto follows the converter")
            << "" << Image("46=02")
            << QStringList{"mVideoHdmiChannelStatusLabel=8 Channels", "mVideoHdmiChannelStatusLabel@blue"};
    // The opposite conflict: the register says 2 channels and the setting says 8.
    QTest::newRow("HDMI audio fixed to 8 channels")
            << "00000200" << Image("46=01") << QStringList{"mVideoHdmiChannelStatusLabel=8 Channels"};
    // 45=02 is protocol 2. Byte 46 still reports 2 channels, so the protocol has to override the
    // audio field on the picture.
    QTest::newRow("DVI has no audio") << "" << Image("45=02")
                                      << QStringList{"mVideoProtocolStatusLabel=DVI", "mImageDviOutProtocolLabel=DVI",
                                                     "mImageHdmiOutAudioChLabel=No Audio",
                                                     "mImageHdmiOutAudioChLabel@blue"};
    // 45=21 puts 2 in bits 5-4. The label on the picture exists for the on state alone, while the
    // tab says On or Off.
    QTest::newRow("deep colour on") << "" << Image("45=21")
                                    << QStringList{"mVideoDeepColorStatusLabel=On", "mImageDviOutDeepColorLabel+",
                                                   "mImageDviOutDeepColorLabel=Deep-Color",
                                                   "mImageDviOutDeepColorLabel>4<mImageDviOutProtocolLabel"};
    // 45=89 is 1000 1001: range 2 (Full), colour space 2 (444 RGB), protocol 1 (HDMI). The range
    // label is shown for RGB and placed after the colour space text; the YCbCr row below must hide
    // it again.
    QTest::newRow("RGB shows the range") << "" << Image("45=89")
                                         << QStringList{"mVideoColorSpaceStatusLabel=444 RGB",
                                                        "mImageDviOutColorRangeLabel+",
                                                        "mImageDviOutColorRangeLabel=Full",
                                                        "mVideoColorRangeStatusLabel=Full",
                                                        "mImageDviOutColorRangeLabel>4<mImageDviOutColorSpaceLabel"};
    QTest::newRow("444 YCbCr hides the range")
            << "" << Image("45=0d")
            << QStringList{"mImageDviOutColorSpaceLabel=444 YCbCr", "mImageDviOutColorRangeLabel-"};
    // 47=9f is standard 9 at rate 15. Output rates have a table of their own: 15 means VESA here
    // but 60 in byte 13.
    QTest::newRow("WUXGA VESA") << "" << Image("47=9f")
                                << QStringList{"mVideoStandardStatusLabel=WUXGA", "mVideoFrameRateStatusLabel=VESA",
                                               "mImageDviOutRateLabel>4<mImageDviOutStandardLabel"};
    // Rate 0 is a valid entry, not a missing one.
    QTest::newRow("480i and rate 0") << "" << Image("47=50")
                                     << QStringList{"mVideoStandardStatusLabel=480i",
                                                    "mVideoFrameRateStatusLabel=24/23.98"};
    // a2 is standard 10 at rate 2. A standard without a name of its own falls back to Native, and
    // the rate is still decoded: 2 is 25 here, though it is 59.94 in byte 13.
    QTest::newRow("unnamed standard") << "" << Image("47=a2")
                                      << QStringList{"mVideoStandardStatusLabel=Native",
                                                     "mVideoFrameRateStatusLabel=25"};
    // 46=21 changes the scaling field to 2 and keeps the audio field at 1.
    QTest::newRow("scaling") << "" << Image("46=21")
                             << QStringList{"mVideoScalingStatusLabel=Scale", "mImageHdmiScaleLabel=Scale"};
    // Red marks the values of the inactive output; the input format does not depend on it and
    // stays blue.
    QTest::newRow("output inactive") << "" << Image("20=00")
                                     << QStringList{"mVideoStandardStatusLabel@red", "mImageHdmiGeometryLabel@red",
                                                    "mImageDviOutProtocolLabel@red", "mImageSdiInFormatLabel@blue"};
    // A fixed setting stays black even while the output is inactive. The frame rate is not fixed
    // by this block and turns red, which shows that the choice is made label by label.
    QTest::newRow("fixed settings black while inactive")
            << "000020f0" << Image("20=00")
            << QStringList{"mVideoStandardStatusLabel@black", "mImageHdmiGeometryLabel@black",
                           "mVideoScalingStatusLabel@black", "mImageHdmiScaleLabel@black",
                           "mVideoFrameRateStatusLabel@red"};
    // The registers are the base image, so the pair comes from the settings block. The picture
    // shows it as separate left and right channels, in the black of a setting.
    QTest::newRow("analog audio from the block")
            << "00000c00" << Image("")
            << QStringList{"mVideoAnalogChannelStatusLabel=Channel 7+8", "mImageAudioLeftStatusLabel=Channel 7",
                           "mImageAudioRightStatusLabel=Channel 8", "mImageAudioRightStatusLabel@black"};
}

// An empty result from each helper means nothing to report, so a failed comparison prints the
// complaint itself. The fit and accessibility checks come after StatusAfter() because they examine
// the texts it has put on the pane.
void TestStatusTolk::registerImages()
{
    QFETCH(QString, block);
    QFETCH(QString, registers);
    QFETCH(QStringList, expected);

    PaneFixture* shared = mPane.Get("tolk", kModuleTypeTolk);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    QCOMPARE(f.StatusAfter(block, registers, expected), QString());
    QCOMPARE(f.TextsFit(), QString());
    QCOMPARE(AccessibilityGaps(f.window.get(), f.pane), QString());
}

// "~" marks a text that went through translation; the others are used as they stand.
void TestStatusTolk::translatedTexts_data()
{
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QStringList>("expected");

    // The input format is put together from two texts translated separately, the standard and the
    // rate, so each carries its own mark. The geometry is made of numbers and is not translated.
    QTest::newRow("HD input on HDMI") << Image("")
                                      << QStringList{"mImageSdiInFormatLabel=~1080i~59.94",
                                                     "mVideoColorSpaceStatusLabel=~422 YCbCr",
                                                     "mVideoSDFormatStatusLabel=~Normal",
                                                     "mVideoProtocolStatusLabel=~HDMI",
                                                     "mVideoDeepColorStatusLabel=~Off",
                                                     "mVideoColorRangeStatusLabel=~SMPTE",
                                                     "mVideoHdmiChannelStatusLabel=~2 Channels",
                                                     "mVideoAnalogChannelStatusLabel=~Channel 1+2",
                                                     "mImageAudioLeftStatusLabel=~Channel 1",
                                                     "mImageAudioRightStatusLabel=~Channel 2",
                                                     "mVideoScalingStatusLabel=~1:1",
                                                     "mVideoFrameRateStatusLabel=~60/59.94",
                                                     "mVideoStandardStatusLabel=~1080p",
                                                     "mImageHdmiGeometryLabel=(1920x1080)"};
    // The 2K prefix is joined untranslated in front of two translated parts.
    QTest::newRow("2K input") << Image("13=46 15=c0") << QStringList{"mImageSdiInFormatLabel=2K~1080p~24"};
    // These two fallback texts are used as they stand, so neither carries a mark.
    QTest::newRow("no video, DVI") << Image("15=40 45=02")
                                   << QStringList{"mImageSdiInFormatLabel=No Video",
                                                  "mImageHdmiOutAudioChLabel=No Audio"};
}

void TestStatusTolk::translatedTexts()
{
    QFETCH(QString, registers);
    QFETCH(QStringList, expected);

    PaneFixture* shared = mPane.Get("tolk", kModuleTypeTolk);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    // The last argument asks for translated texts to be marked; the empty first one leaves the
    // settings block out.
    QCOMPARE(f.StatusAfter(QString(), registers, expected, true), QString());
}

// The generated moc code is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestStatusTolk)
#include "tst_status_tolk.moc"
