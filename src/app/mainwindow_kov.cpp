/*
 * Connects the settings pane of the Kov 3G module to its configuration block. InitKovUi wires the
 * combo boxes; after that UpdateKovUi copies the values of the current CKov block into them, and a
 * user's choice travels the other way through a slot that hands a CKov setter and the new value to
 * SendSetting. Except for the input bit depth and the center cut, the combo box index is itself
 * the setting's value, so the order of the items must match the values CKov uses.
 */
#include "mainwindow.h"

#include "cmd_engine.h"
#include "kov.h"

void MainWindow::InitKovUi()
{
    Ui_KovUi& ui = mKovUi;

    InitPaneTabs(PaneTabs::Of(ui),
                 {&MainWindow::KovGroupBoxChanged, &MainWindow::KovUpdatePushButtonChanged,
                  &MainWindow::KovInfoSetPushButtonChanged, &MainWindow::KovInfoRecallPushButtonChanged});
    // Qt emits activated only when the user picks an item, not when setCurrentIndex is called.
    // UpdateKovUi can therefore fill the boxes without sending each value straight back as a new
    // setting, which currentIndexChanged would cause.
    connect(ui.mInputColorSpaceComboBox, &QComboBox::activated, this, &MainWindow::KovSelectVideoInColor);
    connect(ui.mInputBitDepthComboBox, &QComboBox::activated, this, &MainWindow::KovSelectVideoInBitDepth);
    connect(ui.mInputColorRangeComboBox, &QComboBox::activated, this, &MainWindow::KovSelectVideoInColorRange);
    connect(ui.mInputVideoFormatComboBox, &QComboBox::activated, this, &MainWindow::KovSelectVideoInFormat);
    connect(ui.mInput3gbModeComboBox, &QComboBox::activated, this, &MainWindow::KovSelectVideoInColor3GMode);
    connect(ui.mOutputColorSpaceComboBox, &QComboBox::activated, this, &MainWindow::KovSelectOutputFormat);
    connect(ui.mOutputBitDepthComboBox, &QComboBox::activated, this, &MainWindow::KovSelectOutputBitDepth);
    connect(ui.mOutputColorRangeComboBox, &QComboBox::activated, this, &MainWindow::KovSelectOutputColorRange);
    connect(ui.mOutputProtocolComboBox, &QComboBox::activated, this, &MainWindow::KovSelectOutputHDMIDVI);
    connect(ui.mOutput2xHDComboBox, &QComboBox::activated, this, &MainWindow::KovSelectOutput2xHD);
    connect(ui.mOutput2kCenterCutComboBox, &QComboBox::activated, this, &MainWindow::KovSelectOutputCenterCut);
    connect(ui.mOutputAnalogAudioComboBox, &QComboBox::activated, this, &MainWindow::KovSelectOutputAnalogAudio);
    connect(ui.mOutputHdmiAudioComboBox, &QComboBox::activated, this, &MainWindow::KovSelectOutputHDMIAudio);

    // The converter also accepts bit depth 1, which is never offered: the items carry their value.
    ui.mInputBitDepthComboBox->clear();
    // Position and value may differ in this box, so KovSelectVideoInBitDepth reads the item's data
    // and UpdateKovUi searches by it. An item added here needs its value as well.
    ui.mInputBitDepthComboBox->addItem(tr("Auto"), CKov::kKovInputBitDepthAuto);
    ui.mInputBitDepthComboBox->addItem(tr("10 Bit"), CKov::kKovInputBitDepth10);
    ui.mInputBitDepthComboBox->addItem(tr("12 Bit"), CKov::kKovInputBitDepth12);

    // The form's status texts are design samples; nothing is shown before a module has been read.
    SetEnableStateKov(false, false);
}

QList<QComboBox*> MainWindow::KovComboBoxes() const
{
    // The widget pointers are usable only once the pane has been built; until then callers get an
    // empty list and have nothing to loop over.
    if (!PaneBuilt(kModuleTypeKov3G))
        return {};
    const Ui_KovUi& ui = mKovUi;
    return {ui.mInputColorSpaceComboBox,  ui.mInputBitDepthComboBox,     ui.mInputColorRangeComboBox,
            ui.mInputVideoFormatComboBox, ui.mInput3gbModeComboBox,      ui.mOutputColorSpaceComboBox,
            ui.mOutputBitDepthComboBox,   ui.mOutputColorRangeComboBox,  ui.mOutputProtocolComboBox,
            ui.mOutput2xHDComboBox,       ui.mOutput2kCenterCutComboBox, ui.mOutputAnalogAudioComboBox,
            ui.mOutputHdmiAudioComboBox};
}

// Unlike KovComboBoxes, this does not test whether the pane is built, so callers must be sure of
// it. A status label added to the form has to be listed here too, or SetEnableStateKov will not
// reach it.
QList<QLabel*> MainWindow::KovStatusLabels() const
{
    const Ui_KovUi& ui = mKovUi;
    return {// over the picture
            ui.mImageSdiIn1EnabledLabel, ui.mImageSdiIn1FormatLabel, ui.mImageSdiIn2EnabledLabel,
            ui.mImageSdiIn2FormatLabel, ui.mImageHdmiProtocolLabel, ui.mImageHdmi2kCropLabel,
            ui.mImageHdmiOutFormatLabel, ui.mImageHdmiOutColorSpaceLabel, ui.mImageHdmiOutColorRangeLabel,
            ui.mImageHdmiBitDepthLabel, ui.mImageHdmiOutAudioChLabel, ui.mImageAudioRightStatusLabel,
            ui.mImageAudioLeftStatusLabel,
            // beside the combo boxes
            ui.mInputColorSpaceStatusLabel, ui.mInputBitDepthStatusLabel, ui.mVideoHdmiColorRangeStatusLabel,
            ui.mInputVideoFormatStatusLabel, ui.mInput3gbModeStatusLabel, ui.mOutputColorSpaceStatusLabel,
            ui.mOutputBitDepthStatusLabel, ui.mOutputColorRangeStatusLabel, ui.mOutputProtocolStatusLabel,
            ui.mOutput2xHDStatusLabel, ui.mOutput2kCenterCutStatusLabel, ui.mOutputAnalogAudioStatusLabel,
            ui.mOutputHdmiAudioStatusLabel};
}

void MainWindow::UpdateKovUi()
{
    Ui_KovUi& ui = mKovUi;
    UpdatePaneTabs(PaneTabs::Of(ui));

    // The cast gives null when there is no block or when it belongs to another module type. The
    // boxes then keep their last selection, as they do while disconnected or while the
    // configuration is not valid.
    const CKov* kov = dynamic_cast<const CKov*>(mConfigBlock);
    if (kov && mEngine && mEngine->IsConnected() && mConfigValid) {
        ui.mInputColorSpaceComboBox->setCurrentIndex(kov->GetInputColor());
        // findData returns -1 for a value without an item, such as bit depth 1, and
        // setCurrentIndex(-1) leaves the box blank instead of showing a wrong choice.
        ui.mInputBitDepthComboBox->setCurrentIndex(ui.mInputBitDepthComboBox->findData(kov->GetInputBitDepth()));
        ui.mInputColorRangeComboBox->setCurrentIndex(kov->GetInputColorRange());
        ui.mInputVideoFormatComboBox->setCurrentIndex(kov->GetInputVideoFormat());
        ui.mInput3gbModeComboBox->setCurrentIndex(kov->GetInputMode());
        ui.mOutputColorSpaceComboBox->setCurrentIndex(kov->GetOutputVideoFormat());
        ui.mOutputBitDepthComboBox->setCurrentIndex(kov->GetOutputBitDepth());
        ui.mOutputColorRangeComboBox->setCurrentIndex(kov->GetOutputColorRange());
        ui.mOutputProtocolComboBox->setCurrentIndex(kov->GetOutputVideoMode());
        ui.mOutput2xHDComboBox->setCurrentIndex(kov->Get2xHDChannel());
        // The flag maps to index 1 for true and 0 for false; KovSelectOutputCenterCut turns it
        // back with index != 0.
        ui.mOutput2kCenterCutComboBox->setCurrentIndex(kov->Get2KCenterCut() ? 1 : 0);
        ui.mOutputAnalogAudioComboBox->setCurrentIndex(kov->GetAnalogAudio());
        ui.mOutputHdmiAudioComboBox->setCurrentIndex(kov->GetHDMIAudio());
    }
    SetEnableStateKov(mConfigValid, mConfigValid);
    mUi.mGlobalOfflineStatusLabel->hide();
}

void MainWindow::SetEnableStateKov(bool enable, bool showStatus)
{
    // Status texts are requested only if the pane is enabled as well. SetEnableStateKov3d differs:
    // it passes its flag on unchanged.
    SetPaneControls(KovComboBoxes(), enable, KovStatusLabels(), mKovUi.mImageHdmiProtocolLabel, enable && showStatus);
}

void MainWindow::KovGroupBoxChanged(int index)
{
    // The Kov 3D pane writes the same member, so it holds the tab index reported last by either
    // pane.
    mCurrentTabIndex = index;
}

void MainWindow::KovSelectVideoInColor(int index)
{
    SendSetting(&CKov::SetInputColor, index);
}

void MainWindow::KovSelectVideoInBitDepth(int index)
{
    // Sends the value stored with the item rather than its position, the reverse of the findData
    // lookup in UpdateKovUi.
    SendSetting(&CKov::SetInputBitDepth, mKovUi.mInputBitDepthComboBox->itemData(index).toInt());
}

void MainWindow::KovSelectVideoInColorRange(int index)
{
    SendSetting(&CKov::SetInputColorRange, index);
}

void MainWindow::KovSelectVideoInFormat(int index)
{
    SendSetting(&CKov::SetInputVideoFormat, index);
}

void MainWindow::KovSelectVideoInColor3GMode(int index)
{
    SendSetting(&CKov::SetInputMode, index);
}

void MainWindow::KovSelectOutputFormat(int index)
{
    // The color space box drives what CKov calls the output video format. UpdateKovUi fills it
    // from GetOutputVideoFormat, and the two must stay paired.
    SendSetting(&CKov::SetOutputVideoFormat, index);
}

void MainWindow::KovSelectOutputBitDepth(int index)
{
    // Here the index goes out as it is, unlike the input bit depth, so an item left out of the
    // middle would shift the values after it.
    SendSetting(&CKov::SetOutputBitDepth, index);
}

void MainWindow::KovSelectOutputColorRange(int index)
{
    SendSetting(&CKov::SetOutputColorRange, index);
}

void MainWindow::KovSelectOutputHDMIDVI(int index)
{
    SendSetting(&CKov::SetOutputVideoMode, index);
}

void MainWindow::KovSelectOutput2xHD(int index)
{
    SendSetting(&CKov::Set2xHDChannel, index);
}

void MainWindow::KovSelectOutputCenterCut(int index)
{
    SendSetting(&CKov::Set2KCenterCut, index != 0);
}

void MainWindow::KovSelectOutputAnalogAudio(int index)
{
    SendSetting(&CKov::SetAnalogAudio, index);
}

void MainWindow::KovSelectOutputHDMIAudio(int index)
{
    SendSetting(&CKov::SetHDMIAudio, index);
}

void MainWindow::KovUpdatePushButtonChanged()
{
    UpdatePushButtonChanged(mKovUi.mUpdateCurrVersionLineEdit, mKovUi.mUpdateNewVersionLineEdit);
}

void MainWindow::KovInfoSetPushButtonChanged()
{
    // sender() is the object whose signal is running this slot, and is null in a direct call, so
    // this has to be reached through a signal connection.
    PaneInfoSet(PaneTabs::Of(mKovUi), sender());
}

void MainWindow::KovInfoRecallPushButtonChanged()
{
    PaneInfoRecall(PaneTabs::Of(mKovUi), sender());
}
