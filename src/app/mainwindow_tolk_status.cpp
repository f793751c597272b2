#include "mainwindow.h"

#include <QPixmap>

#include "cmd_engine.h"
#include "tolk.h"

namespace {

const unsigned char kTolkStatusByteCount = 48;

// Bytes of the Tolk status image.
const unsigned char kTolkInputFormat = 13;
const unsigned char kTolkInputState = 15;
const unsigned char kTolkOutputActive = 20;
const unsigned char kTolkResolution = 27;
const unsigned char kTolkOutputVideo = 45;
const unsigned char kTolkOutputMore = 46;
const unsigned char kTolkOutputFormat = 47;

const int kTolkDvi = 2;
const int kTolkRgb = 2;
const int kTolkDeepColorOn = 2;

QString TolkResolutionText(int code)
{
    struct Range
    {
        int last;
        const char* text;
    };
    static const Range kRanges[] = {{3, "(1920x1200)"},  {11, "(1920x1080)"}, {15, "(1680x1050)"}, {19, "(1600x1200)"},
                                    {23, "(1280x1024)"}, {31, "(1280x720)"},  {35, "(1024x768)"},  {39, "(720x576)"},
                                    {43, "(720x480)"},   {47, "(720x576)"},   {51, "(720x480)"},   {55, "(1920x1080)"}};
    for (const Range& range : kRanges)
        if (code <= range.last)
            return QString::fromLatin1(range.text);
    return QStringLiteral("(?x?)");
}

}  // namespace

int MainWindow::LoadRegistersTolk()
{
    // The common status poll counts failed reads to tell a silent converter.
    return mEngine->PeekDataBuffer(kInterfaceSPIControl, 0, 0, mStatusBuffer, kTolkStatusByteCount);
}

QString MainWindow::GetVideoFormatTolk(bool& isSD) const
{
    const int rate = ReadRegister(kTolkInputFormat, 0x0F, 0);
    const int standard = ReadRegister(kTolkInputFormat, 0x70, 4);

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

    isSD = standard == 2 || standard == 3;
    if (ReadRegister(kTolkInputState, 0x40, 6) == 1)
        return QStringLiteral("%1%2%3").arg(QStringLiteral("2K"), standardText, rateText);
    return QStringLiteral("%1%2").arg(standardText, rateText);
}

void MainWindow::UpdateStatusTolkUi()
{
    const CTolk* tolk = dynamic_cast<const CTolk*>(mConfigBlock);
    if (!tolk || !mConfigValid || !mEngine || !mEngine->IsConnected())
        return;
    Ui_TolkUi& ui = mTolkUi;

    const bool video = ReadRegister(kTolkInputState, 0x80, 7) == 1;
    const bool outputActive = ReadRegister(kTolkOutputActive, 0x80, 7) == 1;

    // 1. Input, passed through to the SDI output.
    bool isSD = false;
    const QString inputText = video ? GetVideoFormatTolk(isSD) : QStringLiteral("No Video");
    const bool sd = isSD && video;
    ui.mImageSdiInFormatLabel->setText(inputText);
    SetStatusColor(ui.mImageSdiInFormatLabel, video, true);
    ui.mImageSdiOutFormatLabel->setText(inputText);
    SetStatusColor(ui.mImageSdiOutFormatLabel, true, true);

    // 2. Colour space.
    const int colorSpace = ReadRegister(kTolkOutputVideo, 0x0C, 2);
    QString colorSpaceText = tr("422 YCbCr");
    if (colorSpace == kTolkRgb)
        colorSpaceText = tr("444 RGB");
    else if (colorSpace == 3)
        colorSpaceText = tr("444 YCbCr");
    ui.mVideoColorSpaceStatusLabel->setText(colorSpaceText);
    SetStatusColor(ui.mVideoColorSpaceStatusLabel, outputActive, tolk->GetOutputVideoFormat() == 0);

    // 3. SD format, from the setting.
    const bool anamorphic = tolk->GetOutputSDFormat() == CTolk::kTolkSDFormatAnamorphic;
    ui.mVideoSDFormatStatusLabel->setText(anamorphic ? tr("Anamorphic") : tr("Normal"));
    SetStatusColor(ui.mVideoSDFormatStatusLabel, true, false);

    // 4. Protocol.
    const int protocol = ReadRegister(kTolkOutputVideo, 0x03, 0);
    const QString protocolText = protocol == kTolkDvi ? tr("DVI") : tr("HDMI");
    ui.mVideoProtocolStatusLabel->setText(protocolText);
    SetStatusColor(ui.mVideoProtocolStatusLabel, outputActive, tolk->GetOutputVideoMode() == 0);

    // 5. Deep colour.
    const int deepColor = ReadRegister(kTolkOutputVideo, 0x30, 4);
    ui.mVideoDeepColorStatusLabel->setText(deepColor == kTolkDeepColorOn ? tr("On") : tr("Off"));
    SetStatusColor(ui.mVideoDeepColorStatusLabel, outputActive, tolk->GetOutputDeepColor() == 0);

    // 6. Range.
    const QString rangeText = ReadRegister(kTolkOutputVideo, 0xC0, 6) == 2 ? tr("Full") : tr("SMPTE");
    ui.mVideoColorRangeStatusLabel->setText(rangeText);
    SetStatusColor(ui.mVideoColorRangeStatusLabel, outputActive, tolk->GetOutputColorRange() == 0);

    // 7. HDMI audio: a fixed setting wins over what the converter reports.
    const int audioChannels = tolk->GetHDMIAudio() != 0 ? tolk->GetHDMIAudio() : ReadRegister(kTolkOutputMore, 0x03, 0);
    const QString audioText = audioChannels == 2 ? tr("8 Channels") : tr("2 Channels");
    ui.mVideoHdmiChannelStatusLabel->setText(audioText);
    SetStatusColor(ui.mVideoHdmiChannelStatusLabel, outputActive, tolk->GetHDMIAudio() == 0);

    // 8. Analog audio, from the setting (a value loaded from a file may be wider than the field).
    const int pair = tolk->GetAnalogAudio() & 3;
    static const char* const kPairs[4] = {"Channel 1+2", "Channel 3+4", "Channel 5+6", "Channel 7+8"};
    ui.mVideoAnalogChannelStatusLabel->setText(tr(kPairs[pair]));
    ui.mImageAudioLeftStatusLabel->setText(QStringLiteral("Channel %1").arg(2 * pair + 1));
    ui.mImageAudioRightStatusLabel->setText(QStringLiteral("Channel %1").arg(2 * pair + 2));
    for (QLabel* label :
         {ui.mVideoAnalogChannelStatusLabel, ui.mImageAudioLeftStatusLabel, ui.mImageAudioRightStatusLabel})
        SetStatusColor(label, true, false);

    // 9. Scaling.
    const QString scalingText = ReadRegister(kTolkOutputMore, 0x30, 4) == 2 ? tr("Scale") : tr("1:1");
    ui.mVideoScalingStatusLabel->setText(scalingText);
    SetStatusColor(ui.mVideoScalingStatusLabel, outputActive, tolk->GetOutputScaling() == 0);

    // 10. Output frame rate.
    QString rateText = tr("24/23.98");
    switch (ReadRegister(kTolkOutputFormat, 0x0F, 0)) {
    case 2:
        rateText = tr("25");
        break;
    case 3:
        rateText = tr("30/29.97");
        break;
    case 4:
        rateText = tr("48/47.95");
        break;
    case 5:
        rateText = tr("50");
        break;
    case 6:
        rateText = tr("60/59.94");
        break;
    case 15:
        rateText = tr("VESA");
        break;
    default:
        break;
    }
    ui.mVideoFrameRateStatusLabel->setText(rateText);
    SetStatusColor(ui.mVideoFrameRateStatusLabel, outputActive, tolk->GetOutputFrameRate() == 0);

    // 11. Output standard.
    QString standardText = tr("Native");
    switch (ReadRegister(kTolkOutputFormat, 0xF0, 4)) {
    case 2:
        standardText = tr("720p");
        break;
    case 3:
        standardText = tr("1080p");
        break;
    case 4:
        standardText = tr("1080i");
        break;
    case 5:
        standardText = tr("480i");
        break;
    case 6:
        standardText = tr("480p");
        break;
    case 7:
        standardText = tr("576i");
        break;
    case 8:
        standardText = tr("576p");
        break;
    case 9:
        standardText = tr("WUXGA");
        break;
    default:
        break;
    }
    ui.mVideoStandardStatusLabel->setText(standardText);
    SetStatusColor(ui.mVideoStandardStatusLabel, outputActive, tolk->GetOutputFormat() == 0);

    // 12. The output over the picture.
    ui.mImageDviOutStandardLabel->setText(standardText);
    SetStatusColor(ui.mImageDviOutStandardLabel, outputActive, tolk->GetOutputFormat() == 0);
    ui.mImageDviOutRateLabel->setText(rateText);
    SetStatusColor(ui.mImageDviOutRateLabel, outputActive, tolk->GetOutputFrameRate() == 0);
    PositionToRightOfText(ui.mImageDviOutStandardLabel, ui.mImageDviOutRateLabel, 4);

    ui.mImageDviOutColorSpaceLabel->setText(colorSpaceText);
    SetStatusColor(ui.mImageDviOutColorSpaceLabel, outputActive, tolk->GetOutputVideoFormat() == 0);
    ui.mImageDviOutColorRangeLabel->setText(rangeText);
    SetStatusColor(ui.mImageDviOutColorRangeLabel, outputActive, tolk->GetOutputColorRange() == 0);
    ui.mImageDviOutColorRangeLabel->setVisible(colorSpace == kTolkRgb);
    PositionToRightOfText(ui.mImageDviOutColorSpaceLabel, ui.mImageDviOutColorRangeLabel, 4);

    ui.mImageDviOutProtocolLabel->setText(protocolText);
    SetStatusColor(ui.mImageDviOutProtocolLabel, outputActive, tolk->GetOutputVideoMode() == 0);
    SetStatusColor(ui.mImageDviOutDeepColorLabel, outputActive, tolk->GetOutputDeepColor() == 0);
    ui.mImageDviOutDeepColorLabel->setVisible(deepColor == kTolkDeepColorOn);
    PositionToRightOfText(ui.mImageDviOutProtocolLabel, ui.mImageDviOutDeepColorLabel, 4);

    ui.mImageHdmiGeometryLabel->setText(TolkResolutionText(ReadRegister(kTolkResolution, 0x3F, 0)));
    SetStatusColor(ui.mImageHdmiGeometryLabel, outputActive, tolk->GetOutputFormat() == 0);
    ui.mImageHdmiScaleLabel->setText(scalingText);
    SetStatusColor(ui.mImageHdmiScaleLabel, outputActive, tolk->GetOutputScaling() == 0);
    PositionToRightOfText(ui.mImageHdmiGeometryLabel, ui.mImageHdmiScaleLabel, 4);

    ui.mImageHdmiSdFormatLabel->setVisible(anamorphic && sd);
    SetStatusColor(ui.mImageHdmiSdFormatLabel, true, false);

    if (protocol == kTolkDvi) {
        ui.mImageHdmiOutAudioChLabel->setText(QStringLiteral("No Audio"));
        SetStatusColor(ui.mImageHdmiOutAudioChLabel, outputActive, true);
    } else {
        ui.mImageHdmiOutAudioChLabel->setText(audioText);
        SetStatusColor(ui.mImageHdmiOutAudioChLabel, outputActive, tolk->GetHDMIAudio() == 0);
    }

    // 13. LED: green for SD material, red for HD.
    QString ledPicture = QStringLiteral(":/images/ledoff.png");
    if (video)
        ledPicture = sd ? QStringLiteral(":/images/ledgreen.png") : QStringLiteral(":/images/ledred.png");
    ui.mImageLedIconLabel->setPixmap(QPixmap(ledPicture));
}
