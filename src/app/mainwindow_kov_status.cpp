#include "mainwindow.h"

#include <QPixmap>

#include "cmd_engine.h"
#include "kov.h"

namespace {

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
    kKov3gbDualLink = 0,
    kKov3gb2xHD = 1
};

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

int MainWindow::LoadRegistersKov()
{
    // The common status poll counts failed reads to tell a silent converter.
    return mEngine->PeekDataBuffer(kInterfaceSPIControl, 0, 0, mStatusBuffer, kKovStatusByteCount);
}

QString MainWindow::GetVideoInFormatKov(bool& is2K) const
{
    static const char* const kStandards[8] = {"1080", "720", "525", "625", "1080", "1556", "2K1080", "2K1080"};
    const int standard = ReadRegister(kKovOutputFormat, 0x70, 4);
    const int scan = ReadRegister(kKovInput, 0x30, 4);
    QString scanText = tr("p");
    if (scan == 2)
        scanText = tr("i");
    else if (scan == 3)
        scanText = tr("psf");
    is2K = standard >= 5;
    return QStringLiteral("%1%2%3").arg(tr(kStandards[standard]), scanText,
                                        KovFrameRateName(ReadRegister(kKovOutputFormat, 0x0F, 0)));
}

QString MainWindow::GetVideoOutFormatKov() const
{
    static const char* const kStandards[8] = {"1080i", "720p", "525i", "625i", "1080p", "1556", "2K1080p", "2K1080i"};
    const int standard = ReadRegister(kKovOutputFormat, 0x70, 4);
    return QStringLiteral("%1%2").arg(tr(kStandards[standard]),
                                      KovFrameRateName(ReadRegister(kKovOutputFormat, 0x0F, 0)));
}

void MainWindow::UpdateStatusKovUi()
{
    const CKov* kov = dynamic_cast<const CKov*>(mConfigBlock);
    if (!kov || !mConfigValid || !mEngine || !mEngine->IsConnected())
        return;
    Ui_KovUi& ui = mKovUi;

    const bool linkA = ReadRegister(kKovLinks, 0xC0, 6) != 0;
    const int led = ReadRegister(kKovLinks, 0x30, 4);
    const bool linkB = ReadRegister(kKovLinks, 0x0C, 2) != 0;
    const bool dualLink = ReadRegister(kKovInput, 0x40, 6) == 1;
    const bool outputActive = ReadRegister(kKovOutputFormat, 0x80, 7) != 0;

    // 1. Link and output texts.
    bool is2K = false;
    const QString noVideo = QStringLiteral("No Video");
    const QString linkAText = linkA ? GetVideoInFormatKov(is2K) : noVideo;
    if (!linkA)
        is2K = false;
    QString linkBText = noVideo;
    if (linkB)
        linkBText = dualLink ? linkAText : QStringLiteral("Video Mismatch");
    const QString outputText = linkA ? GetVideoOutFormatKov() : noVideo;

    // 2. 3G level B state.
    const int state3gb = ReadRegister(kKovModes, 0xC0, 6);
    const bool is2xHD = state3gb == kKov3gb2xHD;
    QString text3gb = tr("---");
    if (state3gb == kKov3gbDualLink)
        text3gb = tr("DualLink");
    else if (is2xHD)
        text3gb = tr("2xHD");

    // 3. Tab status labels.
    ui.mInput3gbModeStatusLabel->setText(text3gb);
    SetStatusColor(ui.mInput3gbModeStatusLabel, true, kov->GetInputMode() == 0);

    const int inColor = ReadRegister(kKovInput, 0x06, 1);
    QString inColorText = tr("YCbCr");
    if (inColor == 1)
        inColorText = tr("RGB");
    else if (inColor == 3)
        inColorText = tr("XYZ");
    ui.mInputColorSpaceStatusLabel->setText(inColorText);
    SetStatusColor(ui.mInputColorSpaceStatusLabel, true, kov->GetInputColor() == 0);

    ui.mInputBitDepthStatusLabel->setText(ReadRegister(kKovInput, 0x08, 3) == 1 ? tr("12 Bit") : tr("10 Bit"));
    SetStatusColor(ui.mInputBitDepthStatusLabel, true, kov->GetInputBitDepth() == 0);

    ui.mVideoHdmiColorRangeStatusLabel->setText(ReadRegister(kKovInput, 0x01, 0) == 1 ? tr("Full") : tr("SMPTE"));
    SetStatusColor(ui.mVideoHdmiColorRangeStatusLabel, true, false);

    const int scan = ReadRegister(kKovInput, 0x30, 4);
    QString scanText = tr("Progressive");
    if (scan == 2)
        scanText = tr("Interlaced");
    else if (scan == 3)
        scanText = tr("PsF");
    ui.mInputVideoFormatStatusLabel->setText(scanText);
    SetStatusColor(ui.mInputVideoFormatStatusLabel, true, kov->GetInputVideoFormat() == 0);

    const int outColor = ReadRegister(kKovOutput, 0xC0, 6);
    const bool outputRgb = outColor == 1;
    QString outColorText = tr("422 YCbCr");
    if (outputRgb)
        outColorText = tr("444 RGB");
    else if (outColor == 2)
        outColorText = tr("444 YCbCr");
    ui.mOutputColorSpaceStatusLabel->setText(outColorText);
    SetStatusColor(ui.mOutputColorSpaceStatusLabel, outputActive, kov->GetOutputVideoFormat() == 0);

    const int outDepth = ReadRegister(kKovOutput, 0x30, 4);
    QString outDepthText = tr("24 Bit");
    if (outDepth == 1)
        outDepthText = tr("20/30 Bit");
    else if (outDepth == 2)
        outDepthText = tr("36 Bit");
    ui.mOutputBitDepthStatusLabel->setText(outDepthText);
    SetStatusColor(ui.mOutputBitDepthStatusLabel, outputActive, kov->GetOutputBitDepth() == 0);

    ui.mOutputColorRangeStatusLabel->setText(ReadRegister(kKovOutput, 0x04, 2) == 1 ? tr("Full") : tr("SMPTE"));
    SetStatusColor(ui.mOutputColorRangeStatusLabel, outputActive, kov->GetOutputColorRange() == 0);

    ui.mOutputProtocolStatusLabel->setText(ReadRegister(kKovOutput, 0x08, 3) == 1 ? tr("HDMI") : tr("DVI"));
    SetStatusColor(ui.mOutputProtocolStatusLabel, outputActive, kov->GetOutputVideoMode() == 0);

    const bool channel2 = kov->Get2xHDChannel() == 1;
    QString text2xHD = tr("---");
    if (is2xHD)
        text2xHD = channel2 ? tr("Channel 2") : tr("Channel 1");
    ui.mOutput2xHDStatusLabel->setText(text2xHD);
    SetStatusColor(ui.mOutput2xHDStatusLabel, true, false);

    const QString cutText = ReadRegister(kKovModes, 0x30, 4) == 1 ? tr("On") : tr("Off");
    ui.mOutput2kCenterCutStatusLabel->setText(is2K ? cutText : tr("---"));
    SetStatusColor(ui.mOutput2kCenterCutStatusLabel, true, false);

    const int analogPair = ReadRegister(kKovModes, 0x03, 0);
    static const char* const kPairs[4] = {"Ch 1+2", "Ch 3+4", "Ch 5+6", "Ch 7+8"};
    ui.mOutputAnalogAudioStatusLabel->setText(tr(kPairs[analogPair]));
    SetStatusColor(ui.mOutputAnalogAudioStatusLabel, true, false);

    ui.mOutputHdmiAudioStatusLabel->setText(ReadRegister(kKovOutput, 0x02, 1) == 1 ? tr("8 Channel") : tr("2 Channel"));
    SetStatusColor(ui.mOutputHdmiAudioStatusLabel, outputActive, kov->GetHDMIAudio() == 0);

    // 4. Over the picture. The link format labels always follow the signal.
    ui.mImageSdiIn1FormatLabel->setText(linkAText);
    SetStatusColor(ui.mImageSdiIn1FormatLabel, linkA, true);
    ui.mImageSdiIn2FormatLabel->setText(linkBText);
    SetStatusColor(ui.mImageSdiIn2FormatLabel, linkB, true);

    if (dualLink) {
        ui.mImageSdiIn1EnabledLabel->setText(QStringLiteral("Dual Link"));
        ui.mImageSdiIn2EnabledLabel->setText(QStringLiteral("Dual Link"));
    } else {
        const bool detected3gb = state3gb == kKov3gbDualLink || is2xHD;
        ui.mImageSdiIn1EnabledLabel->setText(detected3gb ? QStringLiteral("3Gb Enabled")
                                                         : QStringLiteral("Link Enabled"));
        ui.mImageSdiIn2EnabledLabel->setText(QStringLiteral("Link Disabled"));
    }

    ui.mImageHdmiProtocolLabel->setText(ui.mOutputProtocolStatusLabel->text());
    SetStatusColor(ui.mImageHdmiProtocolLabel, outputActive, kov->GetOutputVideoMode() == 0);

    const QString channelText = channel2 ? QStringLiteral("Ch2") : QStringLiteral("Ch1");
    QString cropText;
    if (is2xHD && is2K)
        cropText = QStringLiteral("%1 Crop-%2").arg(channelText, cutText);
    else if (is2xHD)
        cropText = channelText;
    else if (is2K)
        cropText = QStringLiteral("Crop-%1").arg(cutText);
    ui.mImageHdmi2kCropLabel->setText(cropText);
    ui.mImageHdmi2kCropLabel->setVisible(is2xHD || is2K);
    PositionToRightOfText(ui.mImageHdmiProtocolLabel, ui.mImageHdmi2kCropLabel, 4);

    ui.mImageHdmiOutFormatLabel->setText(outputText);
    SetStatusColor(ui.mImageHdmiOutFormatLabel, outputActive, true);

    ui.mImageHdmiOutColorSpaceLabel->setText(outColorText);
    SetStatusColor(ui.mImageHdmiOutColorSpaceLabel, outputActive, kov->GetOutputVideoFormat() == 0);
    ui.mImageHdmiBitDepthLabel->setText(outDepthText);
    SetStatusColor(ui.mImageHdmiBitDepthLabel, outputActive, kov->GetOutputBitDepth() == 0);
    ui.mImageHdmiOutAudioChLabel->setText(ui.mOutputHdmiAudioStatusLabel->text());
    SetStatusColor(ui.mImageHdmiOutAudioChLabel, outputActive, kov->GetHDMIAudio() == 0);

    ui.mImageHdmiOutColorRangeLabel->setText(ui.mOutputColorRangeStatusLabel->text());
    SetStatusColor(ui.mImageHdmiOutColorRangeLabel, outputActive, kov->GetOutputColorRange() == 0);
    ui.mImageHdmiOutColorRangeLabel->setVisible(outputRgb);

    ui.mImageAudioRightStatusLabel->setText(QStringLiteral("Channel %1").arg(2 * analogPair + 2));
    ui.mImageAudioLeftStatusLabel->setText(QStringLiteral("Channel %1").arg(2 * analogPair + 1));
    SetStatusColor(ui.mImageAudioRightStatusLabel, true, false);
    SetStatusColor(ui.mImageAudioLeftStatusLabel, true, false);

    QString ledPicture = QStringLiteral(":/images/ledoff.png");
    if (linkA) {
        if (led == 1)
            ledPicture = QStringLiteral(":/images/ledred.png");
        else if (led >= 2)
            ledPicture = QStringLiteral(":/images/ledamber.png");
        else
            ledPicture = QStringLiteral(":/images/ledgreen.png");
    }
    ui.mImageLedIconLabel->setPixmap(QPixmap(ledPicture));
}
