/*
 * Decodes the status bytes of a Kov-3G converter and shows them on the input and output tabs and
 * the picture of its pane. LoadRegistersKov fills mStatusBuffer, and the rest works from that
 * buffer through ReadRegister without asking the converter again. UpdateStatusKovUi turns the
 * bytes into one KovStatusReading and hands it to the update methods, some of which decode a few
 * more fields themselves. The stored settings in CKov go along with it, as they affect how labels
 * are shown and which 2xHD channel is named.
 */
#include "mainwindow.h"

#include <QPixmap>

#include "cmd_engine.h"
#include "kov.h"

namespace {

// Covers bytes 0 to 14, while the highest one decoded below is 12. Raise it before decoding byte
// 15 or above: ReadRegister accepts indexes up to 63 and would return whatever the buffer already
// held there.
const unsigned char kKovStatusByteCount = 15;

// Bytes of the Kov-3G status image.
const unsigned char kKovLinks = 8;
const unsigned char kKovInput = 9;
const unsigned char kKovOutputFormat = 10;
const unsigned char kKovOutput = 11;
const unsigned char kKovModes = 12;

// 3G level B state as byte 12 reports it.
enum Kov3gbState
{
    // The field is two bits wide, so 2 and 3 can arrive as well; they match neither name, and the
    // input tab then shows "---".
    kKov3gbDualLink = 0,
    kKov3gb2xHD = 1
};

// Codes 0, 1 and 9 to 15 have no case of their own and give "60", so every value of the four-bit
// field yields a name.
QString KovFrameRateName(int rate)
{
    switch (rate) {
    case 2:
        return QStringLiteral("59.94");
    case 3:
        return QStringLiteral("30");
    case 4:
        return QStringLiteral("29.97");
    case 5:
        return QStringLiteral("25");
    case 6:
        return QStringLiteral("24");
    case 7:
        return QStringLiteral("23.98");
    case 8:
        return QStringLiteral("50");
    default:
        return QStringLiteral("60");
    }
}

}  // namespace

// Needs mEngine to be set. The engine's result code goes back to the caller unchanged.
int MainWindow::LoadRegistersKov()
{
    // The common status poll counts failed reads to tell a silent converter.
    return mEngine->PeekDataBuffer(kInterfaceSPIControl, 0, 0, mStatusBuffer, kKovStatusByteCount);
}

// Standard and rate come from byte 10, the scan type from byte 9. With byte 9 at 0x30 and byte 10
// at 0x43, standard 4, scan 3 and rate 3 give "1080psf30".
QString MainWindow::GetVideoInFormatKov(bool& is2K) const
{
    // Mask 0x70 shifted by 4 leaves 0 to 7, so the index stays inside the table as long as it
    // keeps eight entries. QT_TR_NOOP only marks the texts for translation; tr looks them up at
    // run time.
    static const char* const kStandards[8] = {QT_TR_NOOP("1080"),   QT_TR_NOOP("720"),   QT_TR_NOOP("525"),
                                              QT_TR_NOOP("625"),    QT_TR_NOOP("1080"),  QT_TR_NOOP("1556"),
                                              QT_TR_NOOP("2K1080"), QT_TR_NOOP("2K1080")};
    const int standard = ReadRegister(kKovOutputFormat, 0x70, 4);
    const int scan = ReadRegister(kKovInput, 0x30, 4);
    QString scanText = tr("p");
    if (scan == 2)
        scanText = tr("i");
    else if (scan == 3)
        scanText = tr("psf");
    // Standards 5 to 7 count as 2K, which takes in "1556" as well as both "2K1080" entries.
    is2K = standard >= 5;
    return QStringLiteral("%1%2%3").arg(tr(kStandards[standard]), scanText,
                                        KovFrameRateName(ReadRegister(kKovOutputFormat, 0x0F, 0)));
}

QString MainWindow::GetVideoOutFormatKov() const
{
    // The scan letter is part of the entry here, so byte 9 is not consulted: byte 10 at 0x43 gives
    // "1080p30" whatever the input scan is.
    static const char* const kStandards[8] = {QT_TR_NOOP("1080i"),   QT_TR_NOOP("720p"),   QT_TR_NOOP("525i"),
                                              QT_TR_NOOP("625i"),    QT_TR_NOOP("1080p"),  QT_TR_NOOP("1556"),
                                              QT_TR_NOOP("2K1080p"), QT_TR_NOOP("2K1080i")};
    const int standard = ReadRegister(kKovOutputFormat, 0x70, 4);
    return QStringLiteral("%1%2").arg(tr(kStandards[standard]),
                                      KovFrameRateName(ReadRegister(kKovOutputFormat, 0x0F, 0)));
}

// What one status read says, decoded once for the tab labels and the picture.
struct MainWindow::KovStatusReading
{
    bool linkA = false, linkB = false, dualLink = false, outputActive = false;
    int led = 0;
    bool is2K = false;
    QString linkAText, linkBText, outputText;
    int state3gb = 0;
    bool is2xHD = false;
    bool outputRgb = false;
    QString outColorText, outDepthText, cutText;
    int analogPair = 0;
};

MainWindow::KovStatusReading MainWindow::ReadStatusKov() const
{
    KovStatusReading r;
    // Byte 8 packs three two-bit fields. At 0x94, link A reads 2 and counts as present, the LED
    // code is 1, and link B reads 1 and counts as present.
    r.linkA = ReadRegister(kKovLinks, 0xC0, 6) != 0;
    r.led = ReadRegister(kKovLinks, 0x30, 4);
    r.linkB = ReadRegister(kKovLinks, 0x0C, 2) != 0;
    r.dualLink = ReadRegister(kKovInput, 0x40, 6) == 1;
    r.outputActive = ReadRegister(kKovOutputFormat, 0x80, 7) != 0;

    const QString noVideo = QStringLiteral("No Video");
    // GetVideoInFormatKov also sets r.is2K through its reference argument, so this call must come
    // before any use of that flag.
    r.linkAText = r.linkA ? GetVideoInFormatKov(r.is2K) : noVideo;
    if (!r.linkA)
        r.is2K = false;
    r.linkBText = noVideo;
    // Link B shows a format only as the second half of a dual link, where it repeats the text of
    // link A. A signal on it without dual link is reported as a mismatch.
    if (r.linkB)
        r.linkBText = r.dualLink ? r.linkAText : QStringLiteral("Video Mismatch");
    r.outputText = r.linkA ? GetVideoOutFormatKov() : noVideo;

    r.state3gb = ReadRegister(kKovModes, 0xC0, 6);
    r.is2xHD = r.state3gb == kKov3gb2xHD;

    // Byte 11 at 0x5A, for example, has colour 1 and depth 1 here, giving "444 RGB" and "20/30
    // Bit". UpdateOutputStatusKov reads its lower bits: HDMI, SMPTE range and 8 Channel.
    const int outColor = ReadRegister(kKovOutput, 0xC0, 6);
    r.outputRgb = outColor == 1;
    r.outColorText = tr("422 YCbCr");
    if (r.outputRgb)
        r.outColorText = tr("444 RGB");
    else if (outColor == 2)
        r.outColorText = tr("444 YCbCr");

    const int outDepth = ReadRegister(kKovOutput, 0x30, 4);
    r.outDepthText = tr("24 Bit");
    if (outDepth == 1)
        r.outDepthText = tr("20/30 Bit");
    else if (outDepth == 2)
        r.outDepthText = tr("36 Bit");

    r.cutText = ReadRegister(kKovModes, 0x30, 4) == 1 ? tr("On") : tr("Off");
    // Two bits, so 0 to 3, which is what the four-entry pair table in UpdateOutputStatusKov relies
    // on. Byte 12 at 0x52 means 2xHD, centre cut on and pair 2, shown as "Ch 5+6".
    r.analogPair = ReadRegister(kKovModes, 0x03, 0);
    return r;
}

void MainWindow::UpdateStatusKovUi()
{
    // The cast gives null both when there is no configuration block and when the block belongs to
    // another converter type; in either case the labels are left as they are.
    const CKov* kov = dynamic_cast<const CKov*>(mConfigBlock);
    if (!kov || !mConfigValid || !mEngine || !mEngine->IsConnected())
        return;

    const KovStatusReading reading = ReadStatusKov();
    UpdateInputStatusKov(*kov, reading);
    // The picture repeats some of the output tab's texts, so the tab goes first.
    UpdateOutputStatusKov(*kov, reading);
    UpdateInputPictureKov(reading);
    UpdateHdmiPictureKov(*kov, reading);
    UpdateAudioPictureKov(reading);
    UpdateLedKov(reading);
}

void MainWindow::UpdateInputStatusKov(const CKov& kov, const KovStatusReading& r)
{
    Ui_KovUi& ui = mKovUi;
    QString text3gb = tr("---");
    if (r.state3gb == kKov3gbDualLink)
        text3gb = tr("DualLink");
    else if (r.is2xHD)
        text3gb = tr("2xHD");
    // The last argument is true when the stored setting is 0. The other labels that have a setting
    // behind them follow the same pattern.
    ShowStatus(ui.mInput3gbModeStatusLabel, text3gb, true, kov.GetInputMode() == 0);

    // Value 2 has no text of its own and stays "YCbCr". Byte 9 at 0x2E reads as colour 3 "XYZ",
    // "12 Bit", "SMPTE" range and scan 2 "Interlaced".
    const int inColor = ReadRegister(kKovInput, 0x06, 1);
    QString inColorText = tr("YCbCr");
    if (inColor == 1)
        inColorText = tr("RGB");
    else if (inColor == 3)
        inColorText = tr("XYZ");
    ShowStatus(ui.mInputColorSpaceStatusLabel, inColorText, true, kov.GetInputColor() == 0);

    ShowStatus(ui.mInputBitDepthStatusLabel, ReadRegister(kKovInput, 0x08, 3) == 1 ? tr("12 Bit") : tr("10 Bit"), true,
               kov.GetInputBitDepth() == 0);

    ShowStatus(ui.mVideoHdmiColorRangeStatusLabel, ReadRegister(kKovInput, 0x01, 0) == 1 ? tr("Full") : tr("SMPTE"),
               true, false);

    const int scan = ReadRegister(kKovInput, 0x30, 4);
    QString scanText = tr("Progressive");
    if (scan == 2)
        scanText = tr("Interlaced");
    else if (scan == 3)
        scanText = tr("PsF");
    ShowStatus(ui.mInputVideoFormatStatusLabel, scanText, true, kov.GetInputVideoFormat() == 0);
}

void MainWindow::UpdateOutputStatusKov(const CKov& kov, const KovStatusReading& r)
{
    Ui_KovUi& ui = mKovUi;
    ShowStatus(ui.mOutputColorSpaceStatusLabel, r.outColorText, r.outputActive, kov.GetOutputVideoFormat() == 0);
    ShowStatus(ui.mOutputBitDepthStatusLabel, r.outDepthText, r.outputActive, kov.GetOutputBitDepth() == 0);

    ShowStatus(ui.mOutputColorRangeStatusLabel, ReadRegister(kKovOutput, 0x04, 2) == 1 ? tr("Full") : tr("SMPTE"),
               r.outputActive, kov.GetOutputColorRange() == 0);

    ShowStatus(ui.mOutputProtocolStatusLabel, ReadRegister(kKovOutput, 0x08, 3) == 1 ? tr("HDMI") : tr("DVI"),
               r.outputActive, kov.GetOutputVideoMode() == 0);

    // The channel is taken from the stored setting; the status bytes contribute only whether 2xHD
    // is active.
    const bool channel2 = kov.Get2xHDChannel() == 1;
    QString text2xHD = tr("---");
    if (r.is2xHD)
        text2xHD = channel2 ? tr("Channel 2") : tr("Channel 1");
    ShowStatus(ui.mOutput2xHDStatusLabel, text2xHD, true, false);

    // The cut state is shown only for a 2K input, and is2K stays false without a signal on link A.
    ShowStatus(ui.mOutput2kCenterCutStatusLabel, r.is2K ? r.cutText : tr("---"), true, false);

    static const char* const kPairs[4] = {QT_TR_NOOP("Ch 1+2"), QT_TR_NOOP("Ch 3+4"), QT_TR_NOOP("Ch 5+6"),
                                          QT_TR_NOOP("Ch 7+8")};
    ShowStatus(ui.mOutputAnalogAudioStatusLabel, tr(kPairs[r.analogPair]), true, false);

    ShowStatus(ui.mOutputHdmiAudioStatusLabel,
               ReadRegister(kKovOutput, 0x02, 1) == 1 ? tr("8 Channel") : tr("2 Channel"), r.outputActive,
               kov.GetHDMIAudio() == 0);
}

void MainWindow::UpdateInputPictureKov(const KovStatusReading& r)
{
    Ui_KovUi& ui = mKovUi;
    // The link format labels always follow the signal.
    ShowStatus(ui.mImageSdiIn1FormatLabel, r.linkAText, r.linkA, true);
    ShowStatus(ui.mImageSdiIn2FormatLabel, r.linkBText, r.linkB, true);

    // Dual link comes from byte 9 and the 3G state from byte 12. The byte 9 flag is tested first,
    // so when it is set the 3G state does not affect these two labels.
    if (r.dualLink) {
        ui.mImageSdiIn1EnabledLabel->setText(QStringLiteral("Dual Link"));
        ui.mImageSdiIn2EnabledLabel->setText(QStringLiteral("Dual Link"));
    } else {
        const bool detected3gb = r.state3gb == kKov3gbDualLink || r.is2xHD;
        ui.mImageSdiIn1EnabledLabel->setText(detected3gb ? QStringLiteral("3Gb Enabled")
                                                         : QStringLiteral("Link Enabled"));
        ui.mImageSdiIn2EnabledLabel->setText(QStringLiteral("Link Disabled"));
    }
}

void MainWindow::UpdateHdmiPictureKov(const CKov& kov, const KovStatusReading& r)
{
    Ui_KovUi& ui = mKovUi;
    // The protocol, audio and colour range texts are not part of KovStatusReading. They are copied
    // from the output tab's labels, so UpdateOutputStatusKov must already have run with the same
    // reading.
    ShowStatus(ui.mImageHdmiProtocolLabel, ui.mOutputProtocolStatusLabel->text(), r.outputActive,
               kov.GetOutputVideoMode() == 0);

    const QString channelText = kov.Get2xHDChannel() == 1 ? QStringLiteral("Ch2") : QStringLiteral("Ch1");
    // With channel 2 and the cut on, the text is "Ch2 Crop-On" for 2xHD with 2K, "Ch2" for 2xHD
    // alone and "Crop-On" for 2K alone. With neither it is empty and the label is hidden.
    QString cropText;
    if (r.is2xHD && r.is2K)
        cropText = QStringLiteral("%1 Crop-%2").arg(channelText, r.cutText);
    else if (r.is2xHD)
        cropText = channelText;
    else if (r.is2K)
        cropText = QStringLiteral("Crop-%1").arg(r.cutText);
    ui.mImageHdmi2kCropLabel->setText(cropText);
    ui.mImageHdmi2kCropLabel->setVisible(r.is2xHD || r.is2K);
    PositionToRightOfText(ui.mImageHdmiProtocolLabel, ui.mImageHdmi2kCropLabel, 4);

    ShowStatus(ui.mImageHdmiOutFormatLabel, r.outputText, r.outputActive, true);

    ShowStatus(ui.mImageHdmiOutColorSpaceLabel, r.outColorText, r.outputActive, kov.GetOutputVideoFormat() == 0);
    ShowStatus(ui.mImageHdmiBitDepthLabel, r.outDepthText, r.outputActive, kov.GetOutputBitDepth() == 0);
    ShowStatus(ui.mImageHdmiOutAudioChLabel, ui.mOutputHdmiAudioStatusLabel->text(), r.outputActive,
               kov.GetHDMIAudio() == 0);

    ShowStatus(ui.mImageHdmiOutColorRangeLabel, ui.mOutputColorRangeStatusLabel->text(), r.outputActive,
               kov.GetOutputColorRange() == 0);
    // The colour range appears in the picture only for RGB output, while the output tab shows it
    // for the other colour spaces too.
    ui.mImageHdmiOutColorRangeLabel->setVisible(r.outputRgb);
}

void MainWindow::UpdateAudioPictureKov(const KovStatusReading& r)
{
    Ui_KovUi& ui = mKovUi;
    // Pairs count from 0 and channels from 1: pair 0 gives left 1 and right 2, pair 3 gives left 7
    // and right 8.
    ui.mImageAudioRightStatusLabel->setText(tr("Channel %1").arg(2 * r.analogPair + 2));
    ui.mImageAudioLeftStatusLabel->setText(tr("Channel %1").arg(2 * r.analogPair + 1));
    SetStatusColor(ui.mImageAudioRightStatusLabel, true, false);
    SetStatusColor(ui.mImageAudioLeftStatusLabel, true, false);
}

void MainWindow::UpdateLedKov(const KovStatusReading& r)
{
    // Without a signal on link A the LED is drawn off whatever its code says. With one, code 0 is
    // green, 1 is red, and 2 and 3 are both amber.
    QString ledPicture = QStringLiteral(":/images/ledoff.png");
    if (r.linkA) {
        if (r.led == 1)
            ledPicture = QStringLiteral(":/images/ledred.png");
        else if (r.led >= 2)
            ledPicture = QStringLiteral(":/images/ledamber.png");
        else
            ledPicture = QStringLiteral(":/images/ledgreen.png");
    }
    SetLedPicture(mKovUi.mImageLedIconLabel, ledPicture);
}
