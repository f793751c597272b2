/*
 * Reads the Tolk converter's status image and shows it on the pane as texts, a labelled picture
 * and an LED. LoadRegistersTolk fills mStatusBuffer and has to succeed before the display means
 * anything; UpdateStatusTolkUi then decodes the image once into a TolkStatusReading and passes
 * that to one method for each area of the pane. The texts mostly come from the image, while the
 * CTolk block supplies the settings they are shown against, and the SD format and analog audio
 * outright. Codes without a case of their own fall back to a default text.
 */
#include "mainwindow.h"

#include <QPixmap>

#include "cmd_engine.h"
#include "tolk.h"

namespace {

// Has to stay above the highest byte index used below, which is 47, and within the size of
// mStatusBuffer.
const unsigned char kTolkStatusByteCount = 48;

// Bytes of the Tolk status image, which shares no layout with the other models' images.
const unsigned char kTolkInputFormat = 13;
// Holds two separate flags: bit 7 says that video is present, bit 6 puts "2K" before the format
// text.
const unsigned char kTolkInputState = 15;
const unsigned char kTolkOutputActive = 20;
const unsigned char kTolkResolution = 27;
// Four fields of two bits each, from the bottom: protocol, color space, deep color, range. For
// example 0x6A reads as 2, 2, 2 and 1, which is DVI, 444 RGB, deep color on and SMPTE range.
const unsigned char kTolkOutputVideo = 45;
const unsigned char kTolkOutputMore = 46;
// The low half is the rate and the high half the standard: 0x36 gives "60/59.94" and "1080p".
const unsigned char kTolkOutputFormat = 47;

// These three share a value but belong to different fields, so one must not stand in for another.
const int kTolkDvi = 2;
const int kTolkRgb = 2;
const int kTolkDeepColorOn = 2;

// Returns the text of the first range whose last code is not below the given one, so the table
// must stay in ascending order. Code 20 passes over 3, 11, 15 and 19 and stops at 23,
// "(1280x1024)". Codes 56 to 63 fit the caller's six-bit mask but lie past the table and give
// "(?x?)".
QString TolkResolutionText(int code)
{
    struct Range
    {
        int last;
        const char* text;
    };
    // Some sizes appear twice because their codes are not adjacent, such as 36 to 39 and 44 to 47
    // for 720x576; such entries cannot be merged.
    static const Range kRanges[] = {{3, "(1920x1200)"},  {11, "(1920x1080)"}, {15, "(1680x1050)"}, {19, "(1600x1200)"},
                                    {23, "(1280x1024)"}, {31, "(1280x720)"},  {35, "(1024x768)"},  {39, "(720x576)"},
                                    {43, "(720x480)"},   {47, "(720x576)"},   {51, "(720x480)"},   {55, "(1920x1080)"}};
    for (const Range& range : kRanges)
        if (code <= range.last)
            return QString::fromLatin1(range.text);
    return QStringLiteral("(?x?)");
}

}  // namespace

// Needs mEngine to be set; the result is returned unchanged for the caller to judge.
int MainWindow::LoadRegistersTolk()
{
    // The common status poll counts failed reads to tell a silent converter.
    return mEngine->PeekDataBuffer(kInterfaceSPIControl, 0, 0, mStatusBuffer, kTolkStatusByteCount);
}

// Joins standard and rate, both from one byte, into a single text: 0x42 is standard 4 and rate 2,
// "1080p59.94". With standard 0 the rate also picks the scan type, so 0x06 gives "1080psf24" and
// 0x05 "1080i25".
QString MainWindow::GetVideoFormatTolk(bool& isSD) const
{
    const int rate = ReadRegister(kTolkInputFormat, 0x0F, 0);
    const int standard = ReadRegister(kTolkInputFormat, 0x70, 4);

    // Stands for every code the switch does not list, for example 0, 1 or 9.
    QString rateText = tr("60");
    switch (rate) {
    case 2:
        rateText = tr("59.94");
        break;
    case 3:
        rateText = tr("30");
        break;
    case 4:
        rateText = tr("29.97");
        break;
    case 5:
        rateText = tr("25");
        break;
    case 6:
        rateText = tr("24");
        break;
    case 7:
        rateText = tr("23.98");
        break;
    case 8:
        rateText = tr("50");
        break;
    case 13:
        rateText = tr("15");
        break;
    case 14:
        rateText = tr("14.98");
        break;
    default:
        break;
    }

    QString standardText;
    switch (standard) {
    case 1:
        standardText = tr("720p");
        break;
    case 2:
        standardText = tr("525i");
        break;
    case 3:
        standardText = tr("625i");
        break;
    case 4:
        standardText = tr("1080p");
        break;
    case 5:
        standardText = tr("2K1556psf");
        break;
    default:
        // The standard alone does not tell segmented frames from interlaced; the rate does.
        standardText = (rate == 6 || rate == 7) ? tr("1080psf") : tr("1080i");
        break;
    }

    // Set ahead of both returns, so the caller gets it with or without the "2K" prefix.
    isSD = standard == 2 || standard == 3;
    if (ReadRegister(kTolkInputState, 0x40, 6) == 1)
        return QStringLiteral("%1%2%3").arg(QStringLiteral("2K"), standardText, rateText);
    return QStringLiteral("%1%2").arg(standardText, rateText);
}

// Unlisted codes, such as 0 or 1, also read as "24/23.98".
QString MainWindow::GetOutputRateTolk() const
{
    switch (ReadRegister(kTolkOutputFormat, 0x0F, 0)) {
    case 2:
        return tr("25");
    case 3:
        return tr("30/29.97");
    case 4:
        return tr("48/47.95");
    case 5:
        return tr("50");
    case 6:
        return tr("60/59.94");
    case 15:
        return tr("VESA");
    default:
        return tr("24/23.98");
    }
}

// Can report 480i and 576i, which the combo box does not offer as a choice. Unlisted codes read as
// "Native".
QString MainWindow::GetOutputStandardTolk() const
{
    switch (ReadRegister(kTolkOutputFormat, 0xF0, 4)) {
    case 2:
        return tr("720p");
    case 3:
        return tr("1080p");
    case 4:
        return tr("1080i");
    case 5:
        return tr("480i");
    case 6:
        return tr("480p");
    case 7:
        return tr("576i");
    case 8:
        return tr("576p");
    case 9:
        return tr("WUXGA");
    default:
        return tr("Native");
    }
}

// What one status read says, decoded once for the tab labels and the picture.
struct MainWindow::TolkStatusReading
{
    // sd is true only while video is present; anamorphic is the user's setting and not something
    // read from the converter.
    bool video = false, outputActive = false, sd = false, anamorphic = false;
    QString inputText;
    // The raw codes are kept beside their texts because the picture methods branch on them, and a
    // translated text could not be compared.
    int colorSpace = 0, protocol = 0, deepColor = 0;
    QString colorSpaceText, protocolText, rangeText, audioText, scalingText, rateText, standardText;
};

MainWindow::TolkStatusReading MainWindow::ReadStatusTolk(const CTolk& tolk) const
{
    TolkStatusReading r;
    r.video = ReadRegister(kTolkInputState, 0x80, 7) == 1;
    r.outputActive = ReadRegister(kTolkOutputActive, 0x80, 7) == 1;

    bool isSD = false;
    // The format byte is decoded only while video is present, so a leftover code cannot appear as
    // a format; isSD then stays false.
    r.inputText = r.video ? GetVideoFormatTolk(isSD) : QStringLiteral("No Video");
    r.sd = isSD && r.video;
    r.anamorphic = tolk.GetOutputSDFormat() == CTolk::kTolkSDFormatAnamorphic;

    // Codes 0 and 1 keep the text set first, "422 YCbCr"; only 2 and 3 replace it.
    r.colorSpace = ReadRegister(kTolkOutputVideo, 0x0C, 2);
    r.colorSpaceText = tr("422 YCbCr");
    if (r.colorSpace == kTolkRgb)
        r.colorSpaceText = tr("444 RGB");
    else if (r.colorSpace == 3)
        r.colorSpaceText = tr("444 YCbCr");

    r.protocol = ReadRegister(kTolkOutputVideo, 0x03, 0);
    r.protocolText = r.protocol == kTolkDvi ? tr("DVI") : tr("HDMI");
    r.deepColor = ReadRegister(kTolkOutputVideo, 0x30, 4);
    r.rangeText = ReadRegister(kTolkOutputVideo, 0xC0, 6) == 2 ? tr("Full") : tr("SMPTE");

    // A fixed HDMI audio setting wins over what the converter reports.
    const int audioChannels = tolk.GetHDMIAudio() != 0 ? tolk.GetHDMIAudio() : ReadRegister(kTolkOutputMore, 0x03, 0);
    // With the setting at 2 the text is "8 Channels" even if the converter reports 1; with the
    // setting at 0 the reported 1 gives "2 Channels".
    r.audioText = audioChannels == 2 ? tr("8 Channels") : tr("2 Channels");

    r.scalingText = ReadRegister(kTolkOutputMore, 0x30, 4) == 2 ? tr("Scale") : tr("1:1");
    r.rateText = GetOutputRateTolk();
    r.standardText = GetOutputStandardTolk();
    return r;
}

// Leaves the pane as it stands unless a Tolk block with a valid configuration and a connected
// engine are there, since the display needs settings and status together.
void MainWindow::UpdateStatusTolkUi()
{
    const CTolk* tolk = dynamic_cast<const CTolk*>(mConfigBlock);
    if (!tolk || !mConfigValid || !mEngine || !mEngine->IsConnected())
        return;

    const TolkStatusReading reading = ReadStatusTolk(*tolk);
    UpdateSdiPictureTolk(reading);
    UpdateVideoStatusTolk(*tolk, reading);
    UpdateAudioStatusTolk(*tolk, reading);
    UpdateDviOutPictureTolk(*tolk, reading);
    UpdateHdmiOutPictureTolk(*tolk, reading);
    UpdateLedTolk(reading);
}

void MainWindow::UpdateSdiPictureTolk(const TolkStatusReading& r)
{
    Ui_TolkUi& ui = mTolkUi;
    // The input is passed through to the SDI output.
    ShowStatus(ui.mImageSdiInFormatLabel, r.inputText, r.video, true);
    ShowStatus(ui.mImageSdiOutFormatLabel, r.inputText, true, true);
}

// The text shows what the output does, while the last argument tells ShowStatus whether the
// setting behind it is 0.
void MainWindow::UpdateVideoStatusTolk(const CTolk& tolk, const TolkStatusReading& r)
{
    Ui_TolkUi& ui = mTolkUi;
    ShowStatus(ui.mVideoColorSpaceStatusLabel, r.colorSpaceText, r.outputActive, tolk.GetOutputVideoFormat() == 0);

    // The SD format comes from the setting.
    ShowStatus(ui.mVideoSDFormatStatusLabel, r.anamorphic ? tr("Anamorphic") : tr("Normal"), true, false);

    ShowStatus(ui.mVideoProtocolStatusLabel, r.protocolText, r.outputActive, tolk.GetOutputVideoMode() == 0);
    ShowStatus(ui.mVideoDeepColorStatusLabel, r.deepColor == kTolkDeepColorOn ? tr("On") : tr("Off"), r.outputActive,
               tolk.GetOutputDeepColor() == 0);
    ShowStatus(ui.mVideoColorRangeStatusLabel, r.rangeText, r.outputActive, tolk.GetOutputColorRange() == 0);

    ShowStatus(ui.mVideoScalingStatusLabel, r.scalingText, r.outputActive, tolk.GetOutputScaling() == 0);
    ShowStatus(ui.mVideoFrameRateStatusLabel, r.rateText, r.outputActive, tolk.GetOutputFrameRate() == 0);
    ShowStatus(ui.mVideoStandardStatusLabel, r.standardText, r.outputActive, tolk.GetOutputFormat() == 0);
}

void MainWindow::UpdateAudioStatusTolk(const CTolk& tolk, const TolkStatusReading& r)
{
    Ui_TolkUi& ui = mTolkUi;
    ShowStatus(ui.mVideoHdmiChannelStatusLabel, r.audioText, r.outputActive, tolk.GetHDMIAudio() == 0);

    // Analog audio comes from the setting (a value loaded from a file may be wider than the field).
    const int pair = tolk.GetAnalogAudio() & 3;
    // QT_TR_NOOP only marks the texts for translation; the tr() at the point of use translates
    // them. Four entries match the mask: a setting of 5 becomes pair 1, "Channel 3+4".
    static const char* const kPairs[4] = {QT_TR_NOOP("Channel 1+2"), QT_TR_NOOP("Channel 3+4"),
                                          QT_TR_NOOP("Channel 5+6"), QT_TR_NOOP("Channel 7+8")};
    ui.mVideoAnalogChannelStatusLabel->setText(tr(kPairs[pair]));
    // Pairs count from 0 and channels from 1, so pair 2 gives 5 on the left and 6 on the right.
    ui.mImageAudioLeftStatusLabel->setText(tr("Channel %1").arg(2 * pair + 1));
    ui.mImageAudioRightStatusLabel->setText(tr("Channel %1").arg(2 * pair + 2));
    for (QLabel* label :
         {ui.mVideoAnalogChannelStatusLabel, ui.mImageAudioLeftStatusLabel, ui.mImageAudioRightStatusLabel})
        SetStatusColor(label, true, false);
}

void MainWindow::UpdateDviOutPictureTolk(const CTolk& tolk, const TolkStatusReading& r)
{
    Ui_TolkUi& ui = mTolkUi;
    ShowStatus(ui.mImageDviOutStandardLabel, r.standardText, r.outputActive, tolk.GetOutputFormat() == 0);
    ShowStatus(ui.mImageDviOutRateLabel, r.rateText, r.outputActive, tolk.GetOutputFrameRate() == 0);
    // Comes after the texts are set, because the rate label is placed by the text of the standard
    // label beside it.
    PositionToRightOfText(ui.mImageDviOutStandardLabel, ui.mImageDviOutRateLabel, 4);

    ShowStatus(ui.mImageDviOutColorSpaceLabel, r.colorSpaceText, r.outputActive, tolk.GetOutputVideoFormat() == 0);
    ShowStatus(ui.mImageDviOutColorRangeLabel, r.rangeText, r.outputActive, tolk.GetOutputColorRange() == 0);
    // The range is shown in the picture for RGB only, though its text is kept up to date in any
    // case.
    ui.mImageDviOutColorRangeLabel->setVisible(r.colorSpace == kTolkRgb);
    PositionToRightOfText(ui.mImageDviOutColorSpaceLabel, ui.mImageDviOutColorRangeLabel, 4);

    ShowStatus(ui.mImageDviOutProtocolLabel, r.protocolText, r.outputActive, tolk.GetOutputVideoMode() == 0);
    // Only color and visibility change here; the label's wording is never set by this method.
    SetStatusColor(ui.mImageDviOutDeepColorLabel, r.outputActive, tolk.GetOutputDeepColor() == 0);
    ui.mImageDviOutDeepColorLabel->setVisible(r.deepColor == kTolkDeepColorOn);
    PositionToRightOfText(ui.mImageDviOutProtocolLabel, ui.mImageDviOutDeepColorLabel, 4);
}

void MainWindow::UpdateHdmiOutPictureTolk(const CTolk& tolk, const TolkStatusReading& r)
{
    Ui_TolkUi& ui = mTolkUi;
    // The resolution is not part of the reading and is taken from the status image here, so the
    // image must not be reloaded between ReadStatusTolk and this call.
    ShowStatus(ui.mImageHdmiGeometryLabel, TolkResolutionText(ReadRegister(kTolkResolution, 0x3F, 0)), r.outputActive,
               tolk.GetOutputFormat() == 0);
    ShowStatus(ui.mImageHdmiScaleLabel, r.scalingText, r.outputActive, tolk.GetOutputScaling() == 0);
    PositionToRightOfText(ui.mImageHdmiGeometryLabel, ui.mImageHdmiScaleLabel, 4);

    // Needs both the anamorphic setting and an SD input; the setting alone has no visible effect
    // on an HD picture.
    ui.mImageHdmiSdFormatLabel->setVisible(r.anamorphic && r.sd);
    SetStatusColor(ui.mImageHdmiSdFormatLabel, true, false);

    // DVI shows "No Audio" whatever the HDMI audio setting or the reported channel count says.
    if (r.protocol == kTolkDvi) {
        ShowStatus(ui.mImageHdmiOutAudioChLabel, QStringLiteral("No Audio"), r.outputActive, true);
    } else {
        ShowStatus(ui.mImageHdmiOutAudioChLabel, r.audioText, r.outputActive, tolk.GetHDMIAudio() == 0);
    }
}

void MainWindow::UpdateLedTolk(const TolkStatusReading& r)
{
    // Green for SD material, red for HD.
    QString ledPicture = QStringLiteral(":/images/ledoff.png");
    // sd is false without video as well, so video has to be tested first or a missing input would
    // light the red LED.
    if (r.video)
        ledPicture = r.sd ? QStringLiteral(":/images/ledgreen.png") : QStringLiteral(":/images/ledred.png");
    SetLedPicture(mTolkUi.mImageLedIconLabel, ledPicture);
}
