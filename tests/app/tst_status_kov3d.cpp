// The Kov-3D status display: register images against the labels and icons they change, and
// the arithmetic that arranges the two output icons of a 3D picture.

#include <QtTest>

#include "accessibility_walk.h"
#include "pane_fixture.h"

namespace {
// The status bytes of a converter with both inputs locked and its outputs active, some of them
// replaced ("6=c8 11=03").
// Bytes 6 / 8: signal 7-6 (3 locked), family 5-4, code 3-0. Bytes 7 / 9: flip 5-4, SD
// standard 3-1, fractional 0. 10: output active 7. 11: remote 1, segmented as progressive 0.
// 12: 3D format 7-6, protocol 5-4, colour space 3-2, selection 1-0. 13: LED 7-6, audio 5-4,
// range 3-2.
QString Image(const QString& changes)
{
    // With no changes this reads as 1080i30 on both inputs, SDI 1 selected for the outputs, HDMI
    // with RGB 8Bit and a green LED, so a row names just the bytes it is about. Values are hex:
    // 6=c8 is 1100 1000, which gives signal 3, family 0 and code 8.
    return RegisterImage({{6, "c0"}, {7, "00"}, {8, "c0"}, {9, "00"}, {10, "80"}, {11, "02"}, {12, "01"}, {13, "40"}},
                         changes);
}
}  // namespace

// The data rows share one pane, so what one row leaves behind is still there for the next. Each
// row therefore sends the whole set of bytes 6 to 13 through Image() instead of relying on the row
// before it. The last test starts a fixture of its own.
class TestStatusKov3d : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so it comes ahead of the first pane, which is
    // created when a test asks for it.
    void initTestCase() { UsePrivatePreferences(); }
    void cleanupTestCase() { mPane.Release(); }
    // Qt Test calls init() before each data row, not just before each test function, so this
    // reaches the shared pane between rows.
    void init() { mPane.CloseOtherTables(); }
    void registerImages_data();
    void registerImages();
    void translatedTexts_data();
    void translatedTexts();
    void iconPlacement_data();
    void iconPlacement();
    void outputIconsStartFromTheirDesignedPlaces();

private:
    SharedPane mPane;
};

// The sign after a label's name says what is checked: = its text, @ its colour, % its icon, + that
// it is shown, - that it is hidden, and >4<other a gap of 4 to the other label. A row lists the
// labels it is about and leaves the rest unchecked.
void TestStatusKov3d::registerImages_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QStringList>("expected");

    // Byte 11 stays 02, so bit 0 is clear and the outputs keep the segmented name of the input.
    QTest::newRow("1080sf24 on input 1") << "" << Image("6=c8")
                                         << QStringList{
                                                    "mImageSdiIn1FormatLabel=1080sf24", "mImageSdiIn1FormatLabel@blue",
                                                    "mImageHdmiOutFormatLabel=1080sf24",
                                                    "mImageSdiOutFormatLabel=1080sf24", "mImageLedIconLabel%ledgreen"};
    // 11=03 sets bit 0. It renames the format on the outputs alone: the input still reads 1080sf24
    // while both outputs read 1080p24.
    QTest::newRow("segmented frames shown as progressive")
            << "" << Image("6=c8 11=03")
            << QStringList{"mImageSdiIn1FormatLabel=1080sf24", "mImageHdmiOutFormatLabel=1080p24",
                           "mImageSdiOutFormatLabel=1080p24"};
    // Code 2 with the fractional bit of byte 7 gives 29.97. The progressive name replaces the i
    // and must keep the fractional rate.
    QTest::newRow("fractional rate, code 2 as progressive")
            << "" << Image("6=c2 7=01 11=03")
            << QStringList{"mImageSdiIn1FormatLabel=1080i29.97", "mImageHdmiOutFormatLabel=1080p29.97"};
    QTest::newRow("code 3 as progressive")
            << "" << Image("6=c3 11=03")
            << QStringList{"mImageSdiIn1FormatLabel=1080i25", "mImageHdmiOutFormatLabel=1080p25"};
    QTest::newRow("720p59.94") << "" << Image("6=c7 7=01") << QStringList{"mImageSdiIn1FormatLabel=720p59.94"};
    // 6=d0 is family 1, where the standard comes from byte 7 and not from the code: 05 is 0000
    // 0101, so bits 3-1 hold 2 (525) and bit 0 makes the rate 29.97. In the next row both fields
    // are 0, which gives 625i25.
    QTest::newRow("SD 525") << "" << Image("6=d0 7=05") << QStringList{"mImageSdiIn1FormatLabel=525i29.97"};
    QTest::newRow("SD 625") << "" << Image("6=d0 7=00") << QStringList{"mImageSdiIn1FormatLabel=625i25"};
    QTest::newRow("family 2 code 13") << "" << Image("6=ed") << QStringList{"mImageSdiIn1FormatLabel=1080p60a"};
    // The fractional bit is set here too, but code 14 must still read 50 and not a fractional
    // rate.
    QTest::newRow("family 2 code 14 fractional")
            << "" << Image("6=ee 7=01") << QStringList{"mImageSdiIn1FormatLabel=1080p50a"};
    // 6=e5 has signal 3, so the input counts as locked, yet family 2 has no name for code 5. An
    // unknown format must look just like a missing signal: text, red colour and the crossed
    // variant of the icon name. The next two rows do the same for family 3 and for code 15 of
    // family 0.
    QTest::newRow("family 2 other code") << "" << Image("6=e5")
                                         << QStringList{"mImageSdiIn1FormatLabel=No Video",
                                                        "mImageSdiIn1FormatLabel@red",
                                                        "mImageSdiIn1IconLabel%LeftNone"};
    QTest::newRow("family 3") << "" << Image("6=f0") << QStringList{"mImageSdiIn1FormatLabel=No Video"};
    QTest::newRow("code 15") << "" << Image("6=cf") << QStringList{"mImageSdiIn1FormatLabel=No Video"};
    // 8=88 holds signal 2 with code 8, a code that would read 1080sf24 if locked, so it is the
    // lock field that makes this No Video. The flip is still reported, and the icon name joins
    // both states: the flip first, then None.
    QTest::newRow("input 2 not locked") << "" << Image("8=88 9=10")
                                        << QStringList{"mImageSdiIn2FormatLabel=No Video",
                                                       "mImageSdiIn2FormatLabel@red",
                                                       "mImageSdiIn2IconLabel%RightFlipHorizontalNone",
                                                       "mVideoRightFlipStatusLabel=Horizontal",
                                                       "mImageSdiIn2TransLabel=Flip Horiz"};
    // 7=30 puts 3 in bits 5-4 (both directions) and 9=20 puts 2 there (vertical). The two inputs
    // differ so that mixed-up bytes would show. Selection 1 feeds the outputs from input 1, hence
    // the HDMI output icon takes the flip of the left picture.
    QTest::newRow("flips") << "" << Image("7=30 9=20") << QStringList{"mVideoLeftFlipStatusLabel=Horiz/Vert",
                                                                      "mImageSdiIn1TransLabel=Flip H/V",
                                                                      "mImageSdiIn1IconLabel%LeftFlipHorzVert",
                                                                      "mVideoRightFlipStatusLabel=Vertical",
                                                                      "mImageSdiIn2TransLabel=Flip Vert",
                                                                      "mImageSdiIn2IconLabel%RightFlipVertical",
                                                                      "mImageHdmiOutIconLabel%LeftFlipHorzVert"};
    QTest::newRow("no flip") << "" << Image("")
                             << QStringList{"mVideoLeftFlipStatusLabel=None", "mImageSdiIn1TransLabel=No Flip",
                                            "mImageSdiIn1IconLabel%Left"};
    // Selection 0 is read in two ways, and both are expected: the tab's texts treat it as SDI 1 in
    // 2D, while the picture treats it as 3D with both output icons. The 3D format field is 0 here
    // and shows as -SS. Making the two places agree would fail this row.
    QTest::newRow("selection 0: SDI 1 in the tab, 3D on the picture")
            << "" << Image("12=00")
            << QStringList{"mVideoSdiInSelectStatusLabel=SDI 1", "mVideoSdiInSelectStatusLabel@blue",
                           "mVideo3dModeStatusLabel=2D",         "mVideo3dModeStatusLabel@blue",
                           "mImageHdmiOutSelectLabel=3D",        "mImageHdmiOut3dModeLabel=-SS",
                           "mImageHdmiOut3dModeLabel+",          "mImageHdmiOutIcon2Label+",
                           "mImageHdmiOutIcon2Label%Right",      "mImageSdiOutSelectLabel=SDI 3D",
                           "mImageSdiOut3dModeLabel=-SS",        "mImageSdiOutIcon2Label+"};
    // 12=c3 is format 3 with selection 3. Frame packing is named on HDMI alone; the SDI output
    // shows -SS for the same byte. The gaps of 4 and 0 check that each label is placed after its
    // neighbour's current text, with the 3D suffix directly against the word before it.
    QTest::newRow("frame packed") << "" << Image("12=c3")
                                  << QStringList{"mVideoSdiInSelectStatusLabel=3D SDI 1+2",
                                                 "mVideo3dModeStatusLabel=Frame Packed",
                                                 "mImageHdmiOut3dModeLabel=-FP",
                                                 "mImageSdiOut3dModeLabel=-SS",
                                                 "mImageHdmiOutSelectLabel>4<mImageHdmiOutProtocolLabel",
                                                 "mImageHdmiOut3dModeLabel>0<mImageHdmiOutSelectLabel",
                                                 "mImageSdiOut3dModeLabel>0<mImageSdiOutSelectLabel"};
    // 12=83 is format 2 with selection 3. Unlike frame packing, this format carries the same
    // suffix on both outputs.
    QTest::newRow("top bottom") << "" << Image("12=83")
                                << QStringList{"mVideo3dModeStatusLabel=Top Bottom", "mImageHdmiOut3dModeLabel=-TB",
                                               "mImageSdiOut3dModeLabel=-TB"};
    // 10=00 makes the output inactive, which turns the select label red. The 3D mode is fixed by
    // the settings block, and its black takes precedence over that red in the tab and on the
    // picture.
    QTest::newRow("fixed 3D mode is black")
            << "010000" << Image("12=43 10=00")
            << QStringList{"mVideo3dModeStatusLabel=Side by Side", "mVideo3dModeStatusLabel@black",
                           "mImageHdmiOut3dModeLabel@black", "mImageHdmiOutSelectLabel@red"};
    // 8=c9 is code 9, 720p50, on input 2 while input 1 stays at 1080i30, so the output format
    // tells which input was followed. With a single picture the second icons and the 3D suffixes
    // must go away; an earlier 3D row may have left them shown on the shared pane.
    QTest::newRow("SDI 2 feeds the outputs")
            << "" << Image("8=c9 12=02") << QStringList{"mVideoSdiInSelectStatusLabel=SDI 2",
                                                        "mImageHdmiOutFormatLabel=720p50",
                                                        "mImageSdiOutFormatLabel=720p50",
                                                        "mImageHdmiOutSelectLabel=Right",
                                                        "mImageSdiOutSelectLabel=SDI Right",
                                                        "mImageHdmiOut3dModeLabel-",
                                                        "mImageSdiOut3dModeLabel-",
                                                        "mImageHdmiOutIcon2Label-",
                                                        "mImageSdiOutIcon2Label-",
                                                        "mImageHdmiOutIconLabel%Right"};
    // The counterpart of the row above: input 2 still carries 720p50, but the base selection 1
    // must ignore it.
    QTest::newRow("SDI 1 feeds the outputs")
            << "" << Image("8=c9")
            << QStringList{"mImageHdmiOutFormatLabel=1080i30", "mImageHdmiOutSelectLabel=Left",
                           "mImageSdiOutSelectLabel=SDI Left", "mImageSdiOutIconLabel%Left"};
    // 12=2d is 0010 1101: format 0, protocol 2 (DVI), colour space 3 (YCbCr 10Bit), selection 1.
    // The range label belongs to RGB and is hidden for YCbCr.
    QTest::newRow("DVI, YCbCr 10Bit hides the range")
            << "" << Image("12=2d")
            << QStringList{"mVideoHdmiProtocolStatusLabel=DVI", "mImageHdmiOutProtocolLabel=DVI",
                           "mVideoHdmiColorSpaceStatusLabel=YCbCr 10Bit", "mImageHdmiOutColorSpaceLabel=YCbCr 10Bit",
                           "mImageHdmiOutColorRangeLabel-"};
    // 12=09 is 0000 1001: protocol 0 (HDMI) and colour space 2 (RGB 10Bit). The range label has to
    // come back and sit after the colour space text, whose width changes with its wording.
    QTest::newRow("RGB 10Bit shows the range after it")
            << "" << Image("12=09")
            << QStringList{"mVideoHdmiProtocolStatusLabel=HDMI", "mImageHdmiOutColorSpaceLabel=RGB 10Bit",
                           "mImageHdmiOutColorRangeLabel+", "mImageHdmiOutColorRangeLabel=SMPTE",
                           "mImageHdmiOutColorRangeLabel>4<mImageHdmiOutColorSpaceLabel"};
    // 13=68 is 0110 1000: LED 1, audio 2 and range 2. The tab and the picture word the same audio
    // field differently.
    QTest::newRow("audio and range") << "" << Image("13=68")
                                     << QStringList{"mAudioSelectStatusLabel=8 Channel",
                                                    "mImageHdmiOutAudioChannelsLabel=8 Ch Audio",
                                                    "mVideoHdmiColorRangeStatusLabel=FULL",
                                                    "mImageHdmiOutColorSpaceLabel=RGB 8Bit"};
    // 13=50 puts 1 in the audio field. A 0 there also reads as two channels, which the translated
    // rows check with the base value 40.
    QTest::newRow("two-channel audio") << "" << Image("13=50")
                                       << QStringList{"mAudioSelectStatusLabel=2 Channel",
                                                      "mImageHdmiOutAudioChannelsLabel=2 Ch Audio"};
    // The LED field takes its four values over these rows and the base image: 0 off, 1 green, 2
    // red, 3 amber.
    QTest::newRow("LED red") << "" << Image("13=80") << QStringList{"mImageLedIconLabel%ledred"};
    QTest::newRow("LED amber") << "" << Image("13=c0") << QStringList{"mImageLedIconLabel%ledamber"};
    QTest::newRow("LED off") << "" << Image("13=00") << QStringList{"mImageLedIconLabel%ledoff"};
    // The registers are the base image, so the channel pair can come from the settings block
    // alone. The picture splits the pair into a left and a right channel.
    QTest::newRow("analog audio from the block")
            << "000030" << Image("")
            << QStringList{"mAudioAnalogStatusLabel=Channel 7+8", "mImageAudioLeftStatusLabel=Channel 7",
                           "mImageAudioRightStatusLabel=Channel 8"};
    // An inactive output turns the HDMI and audio texts red, but the SDI output format stays blue.
    QTest::newRow("output inactive") << "" << Image("10=00")
                                     << QStringList{"mImageHdmiOutFormatLabel@red", "mImageSdiOutFormatLabel@blue",
                                                    "mVideoHdmiProtocolStatusLabel@red", "mAudioSelectStatusLabel@red"};
}

// The three helpers return a text that is empty when all is well, so comparing with an empty
// string makes a failure print what was wrong. StatusAfter() goes first because it brings the pane
// into the row's state; the fit and accessibility checks then look at the texts that state
// produced.
void TestStatusKov3d::registerImages()
{
    QFETCH(QString, block);
    QFETCH(QString, registers);
    QFETCH(QStringList, expected);

    PaneFixture* shared = mPane.Get("kov3d", kModuleTypeKov3D);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    QCOMPARE(f.StatusAfter(block, registers, expected), QString());
    QCOMPARE(f.TextsFit(), QString());
    QCOMPARE(AccessibilityGaps(f.window.get(), f.pane), QString());
}

// "~" marks a text that went through translation; the others are used as they stand.
void TestStatusKov3d::translatedTexts_data()
{
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QStringList>("expected");

    // Input 2 is not locked: its translated "No Video" must still count as no video.
    auto image = [](const QString& changes) { return Image("8=88 " + changes); };
    // Both inputs get their format by translation, yet the red colour and the None icon must
    // appear for input 2 just as with plain text. Code that compared the label's translated text
    // with the English words would fail here. The selection and 3D texts carry no mark.
    QTest::newRow("SDI 1 selected")
            << image("")
            << QStringList{"mImageSdiIn1FormatLabel=~1080i30",     "mImageSdiIn2FormatLabel=~No Video",
                           "mImageSdiIn2FormatLabel@red",          "mImageSdiIn2IconLabel%RightNone",
                           "mVideoSdiInSelectStatusLabel=SDI 1",   "mImageHdmiOutSelectLabel=Left",
                           "mImageSdiOutSelectLabel=SDI Left",     "mVideo3dModeStatusLabel=2D",
                           "mVideoLeftFlipStatusLabel=~None",      "mImageSdiIn1TransLabel=~No Flip",
                           "mVideoHdmiProtocolStatusLabel=~HDMI",  "mVideoHdmiColorRangeStatusLabel=~SMPTE",
                           "mAudioSelectStatusLabel=~2 Channel",   "mImageHdmiOutAudioChannelsLabel=~2 Ch Audio",
                           "mAudioAnalogStatusLabel=~Channel 1+2", "mImageAudioLeftStatusLabel=~Channel 1"};
    // Input 2 is unlocked here as well, which must not keep the 3D selection from being shown.
    QTest::newRow("3D frame packed") << image("12=c3")
                                     << QStringList{"mVideo3dModeStatusLabel=Frame Packed",
                                                    "mVideoSdiInSelectStatusLabel=3D SDI 1+2",
                                                    "mImageHdmiOutSelectLabel=3D", "mImageHdmiOut3dModeLabel=-FP",
                                                    "mImageSdiOutSelectLabel=SDI 3D"};
}

void TestStatusKov3d::translatedTexts()
{
    QFETCH(QString, registers);
    QFETCH(QStringList, expected);

    PaneFixture* shared = mPane.Get("kov3d", kModuleTypeKov3D);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    // The last argument turns on the marking of translated texts; the settings block is left
    // empty.
    QCOMPARE(f.StatusAfter(QString(), registers, expected, true), QString());
}

// Format counts 0 auto, 1 side by side, 2 top bottom, 3 frame packed. Pair says whether a second
// icon is wanted at all; without it the format has no effect.
void TestStatusKov3d::iconPlacement_data()
{
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<bool>("pair");
    QTest::addColumn<int>("format");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");  // null: hidden

    // These are the places of the two output icons in the form; the last test finds the same
    // numbers there after a single-picture update.
    const QRect hdmi(519, 94, 56, 30);
    const QRect sdi(566, 34, 46, 26);
    QTest::newRow("single") << hdmi << false << 1 << hdmi << QRect();
    // Each icon is 56/2+1 = 29 wide and the second starts 28 further right, at 547. That is the
    // last column of the first (519 to 547), so their borders overlap instead of doubling.
    QTest::newRow("side by side, 56 wide: 29 each, one shared column")
            << hdmi << true << 1 << QRect(519, 94, 29, 30) << QRect(547, 94, 29, 30);
    QTest::newRow("auto counts as side by side")
            << hdmi << true << 0 << QRect(519, 94, 29, 30) << QRect(547, 94, 29, 30);
    // The division drops the remainder: 45/2+1 = 23, and the second starts at 10+22 = 32. Together
    // they cover columns 10 to 54, exactly the designed width.
    QTest::newRow("side by side, odd width")
            << QRect(10, 20, 45, 26) << true << 1 << QRect(10, 20, 23, 26) << QRect(32, 20, 23, 26);
    // The same rule applied to the height: 30/2+1 = 16, with the second at 94+15 = 109, the last
    // row of the first.
    QTest::newRow("top bottom") << hdmi << true << 2 << QRect(519, 94, 56, 16) << QRect(519, 109, 56, 16);
    QTest::newRow("top bottom, SDI") << sdi << true << 2 << QRect(566, 34, 46, 14) << QRect(566, 47, 46, 14);
    // Both icons keep their full size and move apart diagonally. At 56 by 30 the offsets are
    // whole: the first goes 3 left and 4 up, the second 4 right and 7 down. Other sizes scale
    // these offsets, as the rows below work out; there 2.53 has to become 3, which plain
    // truncation would miss.
    QTest::newRow("frame packed") << hdmi << true << 3 << QRect(516, 90, 56, 30) << QRect(523, 101, 56, 30);
    // 3*46/56 = 2.46, 2*26/15 = 3.47, 46/14 = 3.29, 7*26/30 = 6.07
    QTest::newRow("frame packed, SDI rounds to nearest")
            << sdi << true << 3 << QRect(564, 31, 46, 26) << QRect(569, 40, 46, 26);
    // 3*38/56 = 2.04, 2*19/15 = 2.53, 38/14 = 2.71, 7*19/30 = 4.43
    QTest::newRow("frame packed, halves round up")
            << QRect(0, 0, 38, 19) << true << 3 << QRect(-2, -3, 38, 19) << QRect(3, 4, 38, 19);
}

// This calls the placement directly with two bare labels, so sizes that the form does not have can
// be tried as well.
void TestStatusKov3d::iconPlacement()
{
    QFETCH(QRect, designed);
    QFETCH(bool, pair);
    QFETCH(int, format);
    QFETCH(QRect, first);
    QFETCH(QRect, second);

    PaneFixture* shared = mPane.Get("kov3d", kModuleTypeKov3D);
    QVERIFY(shared);
    PaneFixture& f = *shared;
    // The parent is declared before its labels so that they are destroyed first and leave it. In
    // the other order the parent would delete child widgets that live on the stack.
    QWidget parent;
    QLabel a(&parent), b(&parent);
    // A start geometry that no row expects, so a second icon left unmoved is noticed.
    b.setGeometry(1, 2, 3, 4);
    // A child label counts as hidden until it or its parent has been shown. After this call both
    // labels are visible, so a hidden second label must come from the placement itself.
    parent.show();
    f.window->SetVideoOutIconPositionsKov3d(&a, &b, designed, pair, CKov3d::Hdmi3dMode(format));
    QCOMPARE(a.geometry(), first);
    QCOMPARE(b.isHidden(), second.isNull());
    // A hidden icon may keep whatever geometry it has.
    if (!second.isNull())
        QCOMPARE(b.geometry(), second);
}

// Every status update arranges the icons anew from the form's places, never from where the
// last update left them.
void TestStatusKov3d::outputIconsStartFromTheirDesignedPlaces()
{
    // A fixture of its own, so the first update finds the icons where the form put them and not
    // where a row of another test left them.
    PaneFixture f;
    QVERIFY(f.Start("kov3d", kModuleTypeKov3D));
    // 12=03 is selection 3 with format 0, so the pair stands side by side because auto counts as
    // such.
    const QString sideBySide = "6=c0 8=c0 10=80 11=02 12=03 13=40";
    QVERIFY(f.SetRegisters(sideBySide));
    f.window->UpdateStatusUi();
    // The second update is the point of the test. If it started from the narrowed icon, 29 would
    // shrink to 29/2+1 = 15 and the second icon would move as well.
    f.window->UpdateStatusUi();
    QCOMPARE(f.Find<QLabel>("mImageHdmiOutIconLabel")->geometry(), QRect(519, 94, 29, 30));
    QCOMPARE(f.Find<QLabel>("mImageHdmiOutIcon2Label")->geometry(), QRect(547, 94, 29, 30));
    // The SDI icon by the same rule: 46/2+1 = 24 wide, with the second at 566+23 = 589.
    QCOMPARE(f.Find<QLabel>("mImageSdiOutIconLabel")->geometry(), QRect(566, 34, 24, 26));
    QCOMPARE(f.Find<QLabel>("mImageSdiOutIcon2Label")->geometry(), QRect(589, 34, 24, 26));

    // Selection 1 is a single picture again, so the designed widths have to come back in full
    // after two halvings.
    QVERIFY(f.SetRegisters("6=c0 8=c0 10=80 11=02 12=01 13=40"));
    f.window->UpdateStatusUi();
    QCOMPARE(f.Find<QLabel>("mImageHdmiOutIconLabel")->geometry(), QRect(519, 94, 56, 30));
    QCOMPARE(f.Find<QLabel>("mImageSdiOutIconLabel")->geometry(), QRect(566, 34, 46, 26));
    QVERIFY(f.Find<QLabel>("mImageHdmiOutIcon2Label")->isHidden());

    // Back to the pair: the second icon, hidden by the update before, must be shown again.
    QVERIFY(f.SetRegisters(sideBySide));
    f.window->UpdateStatusUi();
    QCOMPARE(f.Find<QLabel>("mImageHdmiOutIconLabel")->geometry(), QRect(519, 94, 29, 30));
    QVERIFY(!f.Find<QLabel>("mImageHdmiOutIcon2Label")->isHidden());
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after the class.
QTEST_MAIN(TestStatusKov3d)
#include "tst_status_kov3d.moc"
