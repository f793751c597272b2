/*
 * Connects the settings pane of the Kov 3D module to its CKov3d block. UpdateKov3dUi loads the
 * combo boxes from the block, and each combo box slot passes its index to SendSetting together
 * with the matching setter, so the item order must equal the setting values. InitKov3dUi also
 * records where the form placed the two output icons, which the status display needs for its 3D
 * layouts. Whether the controls are enabled is first set from the validity of the configuration
 * and later refined by the status display.
 */
#include "mainwindow.h"

#include "cmd_engine.h"
#include "kov3d.h"

void MainWindow::InitKov3dUi()
{
    Ui_Kov3dUi& ui = mKov3dUi;

    InitPaneTabs(PaneTabs::Of(ui),
                 {&MainWindow::Kov3dGroupBoxChanged, &MainWindow::Kov3dUpdatePushButtonChanged,
                  &MainWindow::Kov3dInfoSetPushButtonChanged, &MainWindow::Kov3dInfoRecallPushButtonChanged});
    // These slots run only on a user's choice, because setCurrentIndex does not emit activated.
    // Filling the boxes in UpdateKov3dUi thus sends nothing.
    connect(ui.mVideoSdiInSelectComboBox, &QComboBox::activated, this,
            &MainWindow::Kov3dVideoSdiInSelectComboBoxChanged);
    connect(ui.mVideoLeftFlipComboBox, &QComboBox::activated, this, &MainWindow::Kov3dVideoLeftFlipComboBoxChanged);
    connect(ui.mVideoRightFlipComboBox, &QComboBox::activated, this, &MainWindow::Kov3dVideoRightFlipComboBoxChanged);
    connect(ui.mVideo3dModeComboBox, &QComboBox::activated, this, &MainWindow::Kov3dVideo3dModeComboBoxChanged);
    connect(ui.mVideoHdmiProtocolComboBox, &QComboBox::activated, this,
            &MainWindow::Kov3dVideoHdmiProtocolComboBoxChanged);
    connect(ui.mVideoHdmiColorSpaceComboBox, &QComboBox::activated, this,
            &MainWindow::Kov3dVideoHdmiColorSpaceComboBoxChanged);
    connect(ui.mVideoHdmiColorRangeComboBox, &QComboBox::activated, this,
            &MainWindow::Kov3dVideoHdmiColorRangeComboBoxChanged);
    connect(ui.mAudioAnalogSelectComboBox, &QComboBox::activated, this,
            &MainWindow::Kov3dAnalogAudioSelectComboBoxChanged);
    connect(ui.mAudioHdmiSelectComboBox, &QComboBox::activated, this, &MainWindow::Kov3dHdmiAudioSelectComboBoxChanged);

    // The status display resizes and moves these icons for 3D pictures and works out each layout
    // from these two rectangles. They must be taken before the first status update; taken later,
    // an already halved icon would count as the design and shrink again.
    mKov3dHdmiIconRect = ui.mImageHdmiOutIconLabel->geometry();
    mKov3dSdiIconRect = ui.mImageSdiOutIconLabel->geometry();

    // The form's status texts are design samples; nothing is shown before a module has been read.
    SetEnableStateKov3d(false, false);
}

QList<QComboBox*> MainWindow::Kov3dComboBoxes() const
{
    // Without a built pane there are no widgets to return, and the empty list leaves callers with
    // nothing to do.
    if (!PaneBuilt(kModuleTypeKov3D))
        return {};
    const Ui_Kov3dUi& ui = mKov3dUi;
    return {ui.mVideoSdiInSelectComboBox,    ui.mVideoLeftFlipComboBox,     ui.mVideoRightFlipComboBox,
            ui.mVideo3dModeComboBox,         ui.mVideoHdmiProtocolComboBox, ui.mVideoHdmiColorSpaceComboBox,
            ui.mVideoHdmiColorRangeComboBox, ui.mAudioHdmiSelectComboBox,   ui.mAudioAnalogSelectComboBox};
}

// The list includes labels that the status display hides by itself, such as the second output
// icons and the 3D mode labels. It makes no check that the pane is built, so callers must ensure
// that.
QList<QLabel*> MainWindow::Kov3dStatusLabels() const
{
    const Ui_Kov3dUi& ui = mKov3dUi;
    return {// over the picture
            ui.mImageSdiIn1IconLabel, ui.mImageSdiIn2IconLabel, ui.mImageSdiIn1TransLabel, ui.mImageSdiIn1FormatLabel,
            ui.mImageSdiIn2TransLabel, ui.mImageSdiIn2FormatLabel, ui.mImageSdiOutIconLabel, ui.mImageSdiOutIcon2Label,
            ui.mImageSdiOutSelectLabel, ui.mImageSdiOut3dModeLabel, ui.mImageSdiOutFormatLabel,
            ui.mImageHdmiOutIconLabel, ui.mImageHdmiOutIcon2Label, ui.mImageHdmiOutProtocolLabel,
            ui.mImageHdmiOutSelectLabel, ui.mImageHdmiOut3dModeLabel, ui.mImageHdmiOutFormatLabel,
            ui.mImageHdmiOutColorSpaceLabel, ui.mImageHdmiOutColorRangeLabel, ui.mImageHdmiOutAudioChannelsLabel,
            ui.mImageAudioRightStatusLabel, ui.mImageAudioLeftStatusLabel,
            // beside the combo boxes
            ui.mVideoSdiInSelectStatusLabel, ui.mVideoLeftFlipStatusLabel, ui.mVideoRightFlipStatusLabel,
            ui.mVideo3dModeStatusLabel, ui.mVideoHdmiProtocolStatusLabel, ui.mVideoHdmiColorSpaceStatusLabel,
            ui.mVideoHdmiColorRangeStatusLabel, ui.mAudioSelectStatusLabel, ui.mAudioAnalogStatusLabel};
}

void MainWindow::UpdateKov3dUi()
{
    Ui_Kov3dUi& ui = mKov3dUi;
    UpdatePaneTabs(PaneTabs::Of(ui));

    // A missing block or one of another module type gives null here, and the selections then stay
    // as they were.
    const CKov3d* kov3d = dynamic_cast<const CKov3d*>(mConfigBlock);
    if (kov3d && mEngine && mEngine->IsConnected() && mConfigValid) {
        // The box named for the SDI input holds the HDMI video selection of CKov3d; its slot
        // writes it with SetHdmiVideoSelect.
        ui.mVideoSdiInSelectComboBox->setCurrentIndex(kov3d->GetHdmiVideoSelect());
        ui.mVideoLeftFlipComboBox->setCurrentIndex(kov3d->GetLeftFlip());
        ui.mVideoRightFlipComboBox->setCurrentIndex(kov3d->GetRightFlip());
        ui.mVideo3dModeComboBox->setCurrentIndex(kov3d->GetHdmi3dMode());
        ui.mVideoHdmiProtocolComboBox->setCurrentIndex(kov3d->GetProtocol());
        ui.mVideoHdmiColorSpaceComboBox->setCurrentIndex(kov3d->GetColorSpace());
        ui.mVideoHdmiColorRangeComboBox->setCurrentIndex(kov3d->GetColorRange());
        ui.mAudioAnalogSelectComboBox->setCurrentIndex(kov3d->GetAnalogAudio());
        ui.mAudioHdmiSelectComboBox->setCurrentIndex(kov3d->GetHDMIAudio());
    }
    // This is a first setting from validity alone. UpdateRemoteStatusKov3d later disables the
    // controls again if the converter's switch is in charge, while the status texts stay
    // requested.
    SetEnableStateKov3d(mConfigValid, mConfigValid);
    // While the configuration is valid the status display decides, from the remote-control bit.
    if (!mConfigValid)
        mUi.mGlobalOfflineStatusLabel->hide();
}

void MainWindow::SetEnableStateKov3d(bool enable, bool showStatus)
{
    // The two flags are independent: with enable false and showStatus true the boxes are locked
    // but the status is still asked for. UpdateRemoteStatusKov3d relies on this.
    SetPaneControls(Kov3dComboBoxes(), enable, Kov3dStatusLabels(), mKov3dUi.mImageSdiOutSelectLabel, showStatus);
}

void MainWindow::Kov3dGroupBoxChanged(int index)
{
    // Shared with KovGroupBoxChanged, so the index does not tell which pane it came from.
    mCurrentTabIndex = index;
}

void MainWindow::Kov3dVideoSdiInSelectComboBoxChanged(int index)
{
    SendSetting(&CKov3d::SetHdmiVideoSelect, index);
}

void MainWindow::Kov3dVideoLeftFlipComboBoxChanged(int index)
{
    // Left is input 1 and right is input 2; the status display shows the flip read for input 1
    // beside the left box.
    SendSetting(&CKov3d::SetLeftFlip, index);
}

void MainWindow::Kov3dVideoRightFlipComboBoxChanged(int index)
{
    SendSetting(&CKov3d::SetRightFlip, index);
}

void MainWindow::Kov3dVideo3dModeComboBoxChanged(int index)
{
    // The setting is only a request. The status display shows the 3D format the converter reports,
    // and "2D" unless both inputs are combined.
    SendSetting(&CKov3d::SetHdmi3dMode, index);
}

void MainWindow::Kov3dVideoHdmiProtocolComboBoxChanged(int index)
{
    SendSetting(&CKov3d::SetProtocol, index);
}

void MainWindow::Kov3dVideoHdmiColorSpaceComboBoxChanged(int index)
{
    SendSetting(&CKov3d::SetColorSpace, index);
}

void MainWindow::Kov3dVideoHdmiColorRangeComboBoxChanged(int index)
{
    SendSetting(&CKov3d::SetColorRange, index);
}

void MainWindow::Kov3dAnalogAudioSelectComboBoxChanged(int index)
{
    // The index names a channel pair, from 0 for channels 1+2 up to 3 for channels 7+8, as the
    // status display computes it.
    SendSetting(&CKov3d::SetAnalogAudio, index);
}

void MainWindow::Kov3dHdmiAudioSelectComboBoxChanged(int index)
{
    SendSetting(&CKov3d::SetHDMIAudio, index);
}

void MainWindow::Kov3dUpdatePushButtonChanged()
{
    UpdatePushButtonChanged(mKov3dUi.mUpdateCurrVersionLineEdit, mKov3dUi.mUpdateNewVersionLineEdit);
}

void MainWindow::Kov3dInfoSetPushButtonChanged()
{
    // Must run as a slot: sender() is null when no signal is being delivered, and the button that
    // was pressed would be lost.
    PaneInfoSet(PaneTabs::Of(mKov3dUi), sender());
}

void MainWindow::Kov3dInfoRecallPushButtonChanged()
{
    PaneInfoRecall(PaneTabs::Of(mKov3dUi), sender());
}
