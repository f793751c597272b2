/*
 * Reads the status bytes of a Kov 3D converter and draws them as texts, icons and an LED on its
 * pane. LoadRegistersKov3d fetches the bytes, ReadStatusKov3d decodes them once into a
 * Kov3dStatusReading, and UpdateStatusKov3dUi passes that reading to one step per area, so those
 * areas agree with each other. The remote-control and LED steps read their own bits directly. Some
 * steps depend on earlier ones: labels are placed only after their texts are set, and the picture
 * steps decide on hidden labels after the general enable step.
 */
#include "mainwindow.h"

#include <QPixmap>

#include "cmd_engine.h"
#include "kov3d.h"
#include "screen_pictures.h"

namespace {

// The highest byte decoded here is 13, so the count must stay above that.
const unsigned char kKov3dStatusByteCount = 16;

// Bytes of the Kov-3D status image; each input has a pair (signal, then flip and rate). Every
// model's status display names the bytes of its own image; they share no layout.
const unsigned char kKov3dInput1 = 6;
// The pairs are bytes 6 and 7 for input 1, and 8 and 9 for input 2. Code that needs the second
// byte adds 1 to these constants.
const unsigned char kKov3dInput2 = 8;
const unsigned char kKov3dOutputActive = 10;
// Bit 0 asks for segmented frames to be named progressive at the outputs; bit 1 is set when remote
// control is in effect.
const unsigned char kKov3dControl = 11;
const unsigned char kKov3dHdmi = 12;
const unsigned char kKov3dHdmiMore = 13;

// The top two bits of an input's first byte must both be set; each lower value is shown as "No
// Video".
const int kKov3dSignalLocked = 3;

// Byte 12 reports the input selection and the 3D format with the values of the settings;
// a 3D format of 0 is side by side.

}  // namespace

// Uses mEngine without a null test, so it may be called only while an engine exists. The result of
// the read goes back to the caller unchanged.
int MainWindow::LoadRegistersKov3d()
{
    // The common status poll counts failed reads to tell a silent converter.
    return mEngine->PeekDataBuffer(kInterfaceSPIControl, 0, 0, mStatusBuffer, kKov3dStatusByteCount);
}

// Names the format of an input, either as received or, with forOutput, as the outputs present it.
// For example, first byte 0xC6 gives lock 3, family 0 and code 6; with bit 0 of the second byte
// set the text is "1080p23.98", and with it clear "1080p24".
QString MainWindow::GetSdiInFormatKov3d(int input, bool forOutput) const
{
    // Input 2 selects bytes 8 and 9; each other number is treated as input 1.
    const unsigned char first = input == 2 ? kKov3dInput2 : kKov3dInput1;
    const unsigned char second = first + 1;
    if (ReadRegister(first, 0xC0, 6) != kKov3dSignalLocked)
        return tr("No Video");

    const int family = ReadRegister(first, 0x30, 4);
    // The four-bit mask keeps the code within 0 to 15, which is why both tables below need exactly
    // 16 entries.
    int code = ReadRegister(first, 0x0F, 0);
    const bool fractional = ReadRegister(second, 0x01, 0) == 1;
    // Standard definition does not use the code or the tables. Its line count comes from bits 1 to
    // 3 of the second byte, where 2 means 525 lines and the rest count as 625.
    if (family == 1)
        return ReadRegister(second, 0x0E, 1) == 2 ? tr("525i29.97") : tr("625i25");
    // In family 2 only codes 13 and 14, the 1080p 59.94/60 and 50 entries, name a picture.
    if (family == 2 && code != 13 && code != 14)
        return tr("No Video");
    if (family == 3)
        return tr("No Video");

    // Segmented frames carry progressive pictures; the outputs may be told to say so.
    const bool segmentedAsProgressive = forOutput && ReadRegister(kKov3dControl, 0x01, 0) == 1;
    // Only the name changes, and the rate is kept: code 8 becomes 6, so "1080sf23.98" turns into
    // "1080p23.98". Codes 0 and 2 have the same text in the tables, but just code 2 is segmented,
    // so a code 0 signal stays "1080i". The else chain keeps a code from being mapped twice.
    if (segmentedAsProgressive) {
        if (code == 2)
            code = 4;
        else if (code == 3)
            code = 5;
        else if (code == 8)
            code = 6;
    }

    // QT_TR_NOOP only marks the texts for translation; the tr call at the return looks them up, so
    // the static tables do not freeze one language. Entries without a fractional rate, such as
    // "1080i25", are the same in both tables.
    static const char* const kFractional[16] = {
            QT_TR_NOOP("1080i29.97"),  QT_TR_NOOP("1080i25"),     QT_TR_NOOP("1080i29.97"), QT_TR_NOOP("1080i25"),
            QT_TR_NOOP("1080p29.97"),  QT_TR_NOOP("1080p25"),     QT_TR_NOOP("1080p23.98"), QT_TR_NOOP("720p59.94"),
            QT_TR_NOOP("1080sf23.98"), QT_TR_NOOP("720p50"),      QT_TR_NOOP("720p30"),     QT_TR_NOOP("720p25"),
            QT_TR_NOOP("720p24"),      QT_TR_NOOP("1080p59.94a"), QT_TR_NOOP("1080p50a"),   QT_TR_NOOP("No Video")};
    static const char* const kWhole[16] = {
            QT_TR_NOOP("1080i30"),  QT_TR_NOOP("1080i25"),  QT_TR_NOOP("1080i30"),  QT_TR_NOOP("1080i25"),
            QT_TR_NOOP("1080p30"),  QT_TR_NOOP("1080p25"),  QT_TR_NOOP("1080p24"),  QT_TR_NOOP("720p60"),
            QT_TR_NOOP("1080sf24"), QT_TR_NOOP("720p50"),   QT_TR_NOOP("720p30"),   QT_TR_NOOP("720p25"),
            QT_TR_NOOP("720p24"),   QT_TR_NOOP("1080p60a"), QT_TR_NOOP("1080p50a"), QT_TR_NOOP("No Video")};
    return tr(fractional ? kFractional[code] : kWhole[code]);
}

namespace {

// The flip as the picture says it ("Flip Horiz"); the tab says it at length ("Horizontal").
QString FlipPictureText(CKov3d::InputFlip flip)
{
    // This is a free function, so it calls MainWindow::tr by name to keep these texts in the same
    // translation context as the others.
    switch (flip) {
    case CKov3d::kKov3dFlipHorizontal:
        return MainWindow::tr("Flip Horiz");
    case CKov3d::kKov3dFlipVertical:
        return MainWindow::tr("Flip Vert");
    case CKov3d::kKov3dFlipHorizontalVertical:
        return MainWindow::tr("Flip H/V");
    default:
        return MainWindow::tr("No Flip");
    }
}

}  // namespace

// Writes one flip in two wordings, so the label over the picture and the one beside the combo box
// cannot disagree.
void MainWindow::SetFlipStatusLabelKov3d(QLabel* pictureLabel, QLabel* tabLabel, CKov3d::InputFlip flip)
{
    switch (flip) {
    case CKov3d::kKov3dFlipHorizontal:
        tabLabel->setText(tr("Horizontal"));
        break;
    case CKov3d::kKov3dFlipVertical:
        tabLabel->setText(tr("Vertical"));
        break;
    case CKov3d::kKov3dFlipHorizontalVertical:
        tabLabel->setText(tr("Horiz/Vert"));
        break;
    default:
        tabLabel->setText(tr("None"));
        break;
    }
    pictureLabel->setText(FlipPictureText(flip));
}

void MainWindow::SetFlipIconKov3d(QLabel* label, CKov3d::InputFlip flip, bool present, bool left)
{
    QString variant;
    switch (flip) {
    case CKov3d::kKov3dFlipHorizontal:
        variant = QStringLiteral("FlipHorizontal");
        break;
    case CKov3d::kKov3dFlipVertical:
        variant = QStringLiteral("FlipVertical");
        break;
    case CKov3d::kKov3dFlipHorizontalVertical:
        variant = QStringLiteral("FlipHorzVert");
        break;
    default:
        break;
    }
    // The file name is side, flip and an ending for a missing signal: a left input flipped
    // horizontally without signal gives "LeftFlipHorizontalNone.png", and an unflipped one with
    // signal "Left.png". Two sides, four flips and two signal states need 16 pictures in the
    // resources.
    const QString picture = QStringLiteral(":/images/%1%2%3.png")
                                    .arg(left ? QStringLiteral("Left") : QStringLiteral("Right"), variant,
                                         present ? QString() : QStringLiteral("None"));
    label->setPixmap(PictureForScreen(picture, label));
    // The picture in the words of the picture labels: its side, and its flip or "No Video".
    const QString state = present ? FlipPictureText(flip) : tr("No Video");
    // The icon has no text of its own, so this gives screen readers the same facts, for example
    // "Left, Flip Horiz".
    label->setAccessibleName(
            QStringLiteral("%1, %2").arg(left ? QStringLiteral("Left") : QStringLiteral("Right"), state));
}

// Places one or two output icons inside the designed rectangle. It computes from that rectangle
// and not from the icons' present places, so repeated status updates give the same result and a
// return from 3D restores the full size.
void MainWindow::SetVideoOutIconPositionsKov3d(QLabel* first, QLabel* second, QRect designed, bool pair,
                                               CKov3d::Hdmi3dMode format)
{
    // The format plays no part for a single picture. The second icon must be hidden here, since an
    // earlier 3D update may have left it visible.
    if (!pair) {
        first->setGeometry(designed);
        second->hide();
        return;
    }
    second->show();
    const int x = designed.x(), y = designed.y(), w = designed.width(), h = designed.height();
    // The halves span first to last pixel inclusive, so they share the middle row or column.
    if (format == CKov3d::kKov3d3dModeTopBottom) {
        // With y = 10 and h = 41 the half is 20: the first icon covers rows 10 to 30 and the
        // second rows 30 to 50.
        const int half = h / 2;
        first->setGeometry(QRect(QPoint(x, y), QPoint(x + w - 1, y + half)));
        second->setGeometry(QRect(QPoint(x, y + half), QPoint(x + w - 1, y + 2 * half)));
    } else if (format == CKov3d::kKov3d3dModeFramePacked) {
        // Adding 0.5 before truncation rounds correctly only for distances that are not negative,
        // so the minus signs stand outside the calls. With w = 56 and h = 30 the first icon moves
        // 3 left and 4 up, the second 4 right and 7 down, both at full size.
        const auto nearest = [](double distance) { return int(distance + 0.5); };
        first->setGeometry(designed.translated(-nearest(3.0 * w / 56.0), -nearest(2.0 * h / 15.0)));
        second->setGeometry(designed.translated(nearest(w / 14.0), nearest(7.0 * h / 30.0)));
    } else {
        // Side by side also serves the formats not named above, including the reported value 0.
        // With x = 0 and w = 101 the icons cover columns 0 to 50 and 50 to 100.
        const int half = w / 2;
        first->setGeometry(QRect(QPoint(x, y), QPoint(x + half, y + h - 1)));
        second->setGeometry(QRect(QPoint(x + half, y), QPoint(x + 2 * half, y + h - 1)));
    }
}

// What one status read says, decoded once for every area of the picture.
struct MainWindow::Kov3dStatusReading
{
    // Governs the look of the HDMI texts; the SDI output texts are shown as active regardless of
    // it.
    bool outputActive = false;
    int select = 0;
    CKov3d::Hdmi3dMode format3d = CKov3d::kKov3d3dModeAuto;
    // The out texts differ from the in texts only if the outputs are told to call segmented frames
    // progressive.
    QString in1, in2, out1, out2;
    bool present1 = false, present2 = false;
    CKov3d::InputFlip flip1 = CKov3d::kKov3dFlipNone, flip2 = CKov3d::kKov3dFlipNone;
    QString protocolText, colorSpaceText, rangeText, audioText;
    int colorSpace = 0;
};

MainWindow::Kov3dStatusReading MainWindow::ReadStatusKov3d() const
{
    Kov3dStatusReading r;
    // Decodes bytes already fetched and does not contact the converter, so LoadRegistersKov3d has
    // to succeed first.
    r.outputActive = ReadRegister(kKov3dOutputActive, 0x80, 7) != 0;
    r.select = ReadRegister(kKov3dHdmi, 0x03, 0);
    r.format3d = CKov3d::Hdmi3dMode(ReadRegister(kKov3dHdmi, 0xC0, 6));

    const QString noVideo = tr("No Video");
    r.in1 = GetSdiInFormatKov3d(1, false);
    r.in2 = GetSdiInFormatKov3d(2, false);
    r.out1 = GetSdiInFormatKov3d(1, true);
    r.out2 = GetSdiInFormatKov3d(2, true);
    // A signal is recognized by comparing translated texts. Every path in GetSdiInFormatKov3d
    // without a picture must therefore return this same "No Video" string, or the input would
    // count as present.
    r.present1 = r.in1 != noVideo;
    r.present2 = r.in2 != noVideo;
    // The flip shares its byte with the rate: 0x21 means flip value 2 and a fractional rate.
    r.flip1 = CKov3d::InputFlip(ReadRegister(kKov3dInput1 + 1, 0x30, 4));
    r.flip2 = CKov3d::InputFlip(ReadRegister(kKov3dInput2 + 1, 0x30, 4));

    // Here and below, a value that is not singled out gets the first wording, so HDMI stands for
    // everything except 2.
    r.protocolText = ReadRegister(kKov3dHdmi, 0x30, 4) == 2 ? tr("DVI") : tr("HDMI");
    r.colorSpace = ReadRegister(kKov3dHdmi, 0x0C, 2);
    r.colorSpaceText = tr("RGB 8Bit");
    if (r.colorSpace == 2)
        r.colorSpaceText = tr("RGB 10Bit");
    else if (r.colorSpace == 3)
        r.colorSpaceText = tr("YCbCr 10Bit");
    r.rangeText = ReadRegister(kKov3dHdmiMore, 0x0C, 2) == 2 ? tr("FULL") : tr("SMPTE");
    r.audioText = ReadRegister(kKov3dHdmiMore, 0x30, 4) == 2 ? tr("8 Ch") : tr("2 Ch");
    return r;
}

void MainWindow::UpdateStatusKov3dUi()
{
    // The settings are needed beside the reading, because the steps also look at whether each
    // setting is 0. If the block is missing or of another type, the pane is left untouched.
    const CKov3d* kov3d = dynamic_cast<const CKov3d*>(mConfigBlock);
    if (!kov3d || !mConfigValid || !mEngine || !mEngine->IsConnected())
        return;

    const Kov3dStatusReading reading = ReadStatusKov3d();
    UpdateInputStatusKov3d(*kov3d, reading);
    UpdateVideoSettingStatusKov3d(*kov3d, reading);
    UpdateAudioStatusKov3d(*kov3d, reading);
    // Runs before the picture steps because it hands all status labels to SetPaneControls. The
    // steps after it then have the last word on the labels they hide, such as the second icons in
    // 2D.
    UpdateRemoteStatusKov3d();
    UpdateInputPictureKov3d(reading);
    UpdateOutputFormatPictureKov3d(*kov3d, reading);
    UpdateOutputSourcePictureKov3d(reading);
    // Must follow the two output steps above: labels are placed by the width of the text before
    // them, which those steps set.
    UpdateOutputLabelPlacesKov3d(*kov3d, reading);
    UpdateHdmiOutPictureKov3d(*kov3d, reading);
    UpdateLedKov3d();
}

void MainWindow::UpdateInputStatusKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r)
{
    Ui_Kov3dUi& ui = mKov3dUi;
    QString selectText = QStringLiteral("SDI 1");
    if (r.select == CKov3d::kKov3dVideoSelectSDI2)
        selectText = QStringLiteral("SDI 2");
    else if (r.select == CKov3d::kKov3dVideoSelect3DSDI12)
        selectText = QStringLiteral("3D SDI 1+2");
    // The text is what the converter reports, while the last argument tells whether the user's
    // setting is 0. The later steps combine report and setting in the same way.
    ShowStatus(ui.mVideoSdiInSelectStatusLabel, selectText, true, kov3d.GetHdmiVideoSelect() == 0);

    SetFlipIconKov3d(ui.mImageSdiIn1IconLabel, r.flip1, r.present1, true);
    SetFlipIconKov3d(ui.mImageSdiIn2IconLabel, r.flip2, r.present2, false);
    SetFlipStatusLabelKov3d(ui.mImageSdiIn1TransLabel, ui.mVideoLeftFlipStatusLabel, r.flip1);
    SetFlipStatusLabelKov3d(ui.mImageSdiIn2TransLabel, ui.mVideoRightFlipStatusLabel, r.flip2);
}

void MainWindow::UpdateVideoSettingStatusKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r)
{
    Ui_Kov3dUi& ui = mKov3dUi;
    // A 3D format has meaning only when both inputs are combined; otherwise the label says "2D"
    // whatever format the converter reports or the user has set.
    if (r.select == CKov3d::kKov3dVideoSelect3DSDI12) {
        QString modeText = QStringLiteral("Side by Side");
        if (r.format3d == CKov3d::kKov3d3dModeTopBottom)
            modeText = QStringLiteral("Top Bottom");
        else if (r.format3d == CKov3d::kKov3d3dModeFramePacked)
            modeText = QStringLiteral("Frame Packed");
        ShowStatus(ui.mVideo3dModeStatusLabel, modeText, r.outputActive, kov3d.GetHdmi3dMode() == 0);
    } else {
        ShowStatus(ui.mVideo3dModeStatusLabel, QStringLiteral("2D"), true, true);
    }

    ShowStatus(ui.mVideoHdmiProtocolStatusLabel, r.protocolText, r.outputActive, kov3d.GetProtocol() == 0);
    ShowStatus(ui.mVideoHdmiColorSpaceStatusLabel, r.colorSpaceText, r.outputActive, kov3d.GetColorSpace() == 0);
    ShowStatus(ui.mVideoHdmiColorRangeStatusLabel, r.rangeText, r.outputActive, kov3d.GetColorRange() == 0);
}

void MainWindow::UpdateAudioStatusKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r)
{
    Ui_Kov3dUi& ui = mKov3dUi;
    // Analog audio comes from the setting; a value loaded from a settings file may be wider
    // than the field until the module has been read back.
    const int pair = kov3d.GetAnalogAudio() & 3;
    // The pair number runs from 0 to 3 and names two neighboring channels: 2 gives "Channel 5+6",
    // and a wider value of 6 is cut to the same 2.
    ui.mAudioAnalogStatusLabel->setText(tr("Channel %1+%2").arg(2 * pair + 1).arg(2 * pair + 2));
    ui.mImageAudioLeftStatusLabel->setText(tr("Channel %1").arg(2 * pair + 1));
    ui.mImageAudioRightStatusLabel->setText(tr("Channel %1").arg(2 * pair + 2));

    // Completes the abbreviation, so "8 Ch" becomes "8 Channel". This works only as long as
    // audioText ends in "Ch".
    ShowStatus(ui.mAudioSelectStatusLabel, QStringLiteral("%1annel").arg(r.audioText), r.outputActive,
               kov3d.GetHDMIAudio() == 0);
}

void MainWindow::UpdateRemoteStatusKov3d()
{
    // With the converter's switch in charge, settings would be ignored.
    const bool remote = ReadRegister(kKov3dControl, 0x02, 1) == 1;
    // Status stays requested even when the controls are locked, since the readings remain valid
    // while the converter's own switch decides.
    SetEnableStateKov3d(remote && mConfigValid, true);
    mUi.mGlobalOfflineStatusLabel->setVisible(!remote);
}

void MainWindow::UpdateInputPictureKov3d(const Kov3dStatusReading& r)
{
    Ui_Kov3dUi& ui = mKov3dUi;
    ShowStatus(ui.mImageSdiIn1FormatLabel, r.in1, r.present1, true);
    ShowStatus(ui.mImageSdiIn2FormatLabel, r.in2, r.present2, true);
}

void MainWindow::UpdateOutputFormatPictureKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r)
{
    Ui_Kov3dUi& ui = mKov3dUi;
    // With both inputs combined the format of input 1 stands for the output.
    const QString outText = r.select == CKov3d::kKov3dVideoSelectSDI2 ? r.out2 : r.out1;
    ui.mImageHdmiOutFormatLabel->setText(outText);
    ShowStatus(ui.mImageSdiOutFormatLabel, outText, true, true);
    SetStatusColor(ui.mImageHdmiOutFormatLabel, r.outputActive, true);

    ShowStatus(ui.mImageHdmiOutProtocolLabel, r.protocolText, r.outputActive, kov3d.GetProtocol() == 0);
}

void MainWindow::UpdateOutputSourcePictureKov3d(const Kov3dStatusReading& r)
{
    Ui_Kov3dUi& ui = mKov3dUi;
    // A single input is shown as one full-size icon on each output, with the side, flip and signal
    // state of that input. The 3D labels are hidden because they may still be visible from an
    // earlier 3D update.
    if (r.select == CKov3d::kKov3dVideoSelectSDI1 || r.select == CKov3d::kKov3dVideoSelectSDI2) {
        const bool left = r.select == CKov3d::kKov3dVideoSelectSDI1;
        const CKov3d::InputFlip flip = left ? r.flip1 : r.flip2;
        const bool present = left ? r.present1 : r.present2;
        ui.mImageHdmiOut3dModeLabel->hide();
        ui.mImageHdmiOutSelectLabel->setText(left ? QStringLiteral("Left") : QStringLiteral("Right"));
        SetFlipIconKov3d(ui.mImageHdmiOutIconLabel, flip, present, left);
        SetVideoOutIconPositionsKov3d(ui.mImageHdmiOutIconLabel, ui.mImageHdmiOutIcon2Label, mKov3dHdmiIconRect, false,
                                      r.format3d);
        ui.mImageSdiOut3dModeLabel->hide();
        ui.mImageSdiOutSelectLabel->setText(left ? QStringLiteral("SDI Left") : QStringLiteral("SDI Right"));
        SetFlipIconKov3d(ui.mImageSdiOutIconLabel, flip, present, left);
        SetVideoOutIconPositionsKov3d(ui.mImageSdiOutIconLabel, ui.mImageSdiOutIcon2Label, mKov3dSdiIconRect, false,
                                      r.format3d);
        return;
    }

    // In 3D the first icon is always input 1 on the left and the second input 2 on the right, each
    // with its own flip and signal state.
    SetVideoOutIconPositionsKov3d(ui.mImageHdmiOutIconLabel, ui.mImageHdmiOutIcon2Label, mKov3dHdmiIconRect, true,
                                  r.format3d);
    SetFlipIconKov3d(ui.mImageHdmiOutIconLabel, r.flip1, r.present1, true);
    SetFlipIconKov3d(ui.mImageHdmiOutIcon2Label, r.flip2, r.present2, false);
    ui.mImageHdmiOutSelectLabel->setText(QStringLiteral("3D"));
    QString hdmiSuffix = QStringLiteral("-SS");
    if (r.format3d == CKov3d::kKov3d3dModeTopBottom)
        hdmiSuffix = QStringLiteral("-TB");
    else if (r.format3d == CKov3d::kKov3d3dModeFramePacked)
        hdmiSuffix = QStringLiteral("-FP");
    // The suffix follows the "3D" label without a gap once placed, so the two labels read as
    // "3D-TB".
    ui.mImageHdmiOut3dModeLabel->setText(hdmiSuffix);
    ui.mImageHdmiOut3dModeLabel->show();

    SetVideoOutIconPositionsKov3d(ui.mImageSdiOutIconLabel, ui.mImageSdiOutIcon2Label, mKov3dSdiIconRect, true,
                                  r.format3d);
    SetFlipIconKov3d(ui.mImageSdiOutIconLabel, r.flip1, r.present1, true);
    SetFlipIconKov3d(ui.mImageSdiOutIcon2Label, r.flip2, r.present2, false);
    ui.mImageSdiOutSelectLabel->setText(QStringLiteral("SDI 3D"));
    // The SDI output has no frame-packed form of its own.
    ui.mImageSdiOut3dModeLabel->setText(r.format3d == CKov3d::kKov3d3dModeTopBottom ? QStringLiteral("-TB")
                                                                                    : QStringLiteral("-SS"));
    ui.mImageSdiOut3dModeLabel->show();
}

void MainWindow::UpdateOutputLabelPlacesKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r)
{
    Ui_Kov3dUi& ui = mKov3dUi;
    SetStatusColor(ui.mImageHdmiOutSelectLabel, r.outputActive, kov3d.GetHdmiVideoSelect() == 0);
    SetStatusColor(ui.mImageHdmiOut3dModeLabel, r.outputActive, kov3d.GetHdmi3dMode() == 0);
    // The order matters: the selection label is first put after the protocol, and only then can
    // the 3D label be put after the selection. Swapped, the 3D label would follow the old place.
    PositionToRightOfText(ui.mImageHdmiOutProtocolLabel, ui.mImageHdmiOutSelectLabel, 4);
    PositionToRightOfText(ui.mImageHdmiOutSelectLabel, ui.mImageHdmiOut3dModeLabel, 0);
    SetStatusColor(ui.mImageSdiOutSelectLabel, true, kov3d.GetHdmiVideoSelect() == 0);
    SetStatusColor(ui.mImageSdiOut3dModeLabel, true, kov3d.GetHdmi3dMode() == 0);
    PositionToRightOfText(ui.mImageSdiOutSelectLabel, ui.mImageSdiOut3dModeLabel, 0);
}

void MainWindow::UpdateHdmiOutPictureKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r)
{
    Ui_Kov3dUi& ui = mKov3dUi;
    ShowStatus(ui.mImageHdmiOutColorSpaceLabel, r.colorSpaceText, r.outputActive, kov3d.GetColorSpace() == 0);
    ui.mImageHdmiOutColorRangeLabel->setText(r.rangeText);
    // The range is hidden for color space 3, YCbCr 10Bit, and shown for the RGB forms. It is set
    // either way, so a change back to RGB shows the label again.
    ui.mImageHdmiOutColorRangeLabel->setVisible(r.colorSpace != 3);
    SetStatusColor(ui.mImageHdmiOutColorRangeLabel, r.outputActive, kov3d.GetColorRange() == 0);
    // The color space text varies in length, so the range label is placed anew after that text is
    // set.
    PositionToRightOfText(ui.mImageHdmiOutColorSpaceLabel, ui.mImageHdmiOutColorRangeLabel, 4);

    ShowStatus(ui.mImageHdmiOutAudioChannelsLabel, QStringLiteral("%1 Audio").arg(r.audioText), r.outputActive,
               kov3d.GetHDMIAudio() == 0);
}

void MainWindow::UpdateLedKov3d()
{
    QString ledPicture = QStringLiteral(":/images/ledoff.png");
    // The top two bits of byte 13 give the color: 0x80 yields 2 and the red picture. Value 0 keeps
    // the unlit picture chosen above.
    switch (ReadRegister(kKov3dHdmiMore, 0xC0, 6)) {
    case 1:
        ledPicture = QStringLiteral(":/images/ledgreen.png");
        break;
    case 2:
        ledPicture = QStringLiteral(":/images/ledred.png");
        break;
    case 3:
        ledPicture = QStringLiteral(":/images/ledamber.png");
        break;
    default:
        break;
    }
    SetLedPicture(mKov3dUi.mImageLedIconLabel, ledPicture);
}
