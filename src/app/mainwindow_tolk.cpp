/*
 * Connects the Tolk pane's controls with the settings held in the CTolk block. A choice by the
 * user travels from a combo box through a TolkSelect slot to SendSetting with the matching CTolk
 * setter; UpdateTolkUi goes the other way, from the block's getters back into the boxes.
 * InitTolkUi has to run first, because it makes the connections and fills the two lists whose
 * items carry the values that both directions look up. Buttons and tabs are handed to helpers
 * shared with other panes by way of PaneTabs.
 */
#include "mainwindow.h"

#include "cmd_engine.h"
#include "tolk.h"

void MainWindow::InitTolkUi()
{
    Ui_TolkUi& ui = mTolkUi;

    InitPaneTabs(PaneTabs::Of(ui),
                 {&MainWindow::TolkGroupBoxChanged, &MainWindow::TolkUpdatePushButtonChanged,
                  &MainWindow::TolkInfoSetPushButtonChanged, &MainWindow::TolkInfoRecallPushButtonChanged});
    // QComboBox emits activated only when the user picks an item, not on setCurrentIndex.
    // UpdateTolkUi can therefore load the boxes without each one sending its setting straight
    // back; currentIndexChanged would do just that.
    connect(ui.mVideoColorSpaceComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectVideoOutFormat);
    connect(ui.mVideoDeepColorComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectVideoOutDeepColor);
    connect(ui.mVideoColorRangeComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectVideoOutColorRange);
    connect(ui.mVideoScalingComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectVideoOutScaling);
    connect(ui.mVideoSDFormatComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectVideoOutSDFormat);
    connect(ui.mVideoStandardComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectVideoOutStandard);
    connect(ui.mVideoFrameRateComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectVideoOutFrameRate);
    connect(ui.mVideoProtocolComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectVideoOutHDMIDVI);
    connect(ui.mAudioHdmiChannelComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectAudioOutHDMI);
    connect(ui.mAudioAnalogChannelComboBox, &QComboBox::activated, this, &MainWindow::TolkSelectAudioOutAnalog);

    // Both lists offer their values out of numeric order: the items carry the value.
    QComboBox* standard = ui.mVideoStandardComboBox;
    // The list must hold only items with a value attached: the slot turns item data into a number
    // with toInt, and an item without data would silently become 0.
    standard->clear();
    standard->addItem(tr("Auto"), CTolk::kTolkStandardAuto);
    standard->addItem(tr("Native"), CTolk::kTolkStandardNative);
    standard->addItem(tr("WUXGA"), CTolk::kTolkStandardWUXGA);
    standard->addItem(tr("1080p"), CTolk::kTolkStandard1080p);
    standard->addItem(tr("1080i"), CTolk::kTolkStandard1080i);
    standard->addItem(tr("720p"), CTolk::kTolkStandard720p);
    standard->addItem(tr("576p"), CTolk::kTolkStandard576p);
    standard->addItem(tr("480p"), CTolk::kTolkStandard480p);
    QComboBox* rate = ui.mVideoFrameRateComboBox;
    rate->clear();
    rate->addItem(tr("Auto"), CTolk::kTolkFrameRateAuto);
    rate->addItem(tr("VESA"), CTolk::kTolkFrameRateVESA);
    rate->addItem(tr("24/23.98"), CTolk::kTolkFrameRate24);
    rate->addItem(tr("25"), CTolk::kTolkFrameRate25);
    rate->addItem(tr("30/29.97"), CTolk::kTolkFrameRate30);
    rate->addItem(tr("48/47.95"), CTolk::kTolkFrameRate48);
    rate->addItem(tr("50"), CTolk::kTolkFrameRate50);
    rate->addItem(tr("60/59.94"), CTolk::kTolkFrameRate60);

    // The form's status texts are design samples; nothing is shown before a module has been read.
    SetEnableStateTolk(false, false);
}

// Gives an empty list until the pane is built, so that SetUpdateControlsEnabled can join the boxes
// of several panes without asking which of them exist.
QList<QComboBox*> MainWindow::TolkComboBoxes() const
{
    if (!PaneBuilt(kModuleTypeTolk))
        return {};
    const Ui_TolkUi& ui = mTolkUi;
    return {ui.mVideoColorSpaceComboBox,   ui.mVideoDeepColorComboBox, ui.mVideoColorRangeComboBox,
            ui.mVideoScalingComboBox,      ui.mVideoSDFormatComboBox,  ui.mVideoStandardComboBox,
            ui.mVideoFrameRateComboBox,    ui.mVideoProtocolComboBox,  ui.mAudioHdmiChannelComboBox,
            ui.mAudioAnalogChannelComboBox};
}

// Reads the widgets without asking PaneBuilt, so the pane has to be built before the call.
// SetEnableStateTolk hands the whole list to SetPaneControls; a status label added to the form
// needs an entry here to be included.
QList<QLabel*> MainWindow::TolkStatusLabels() const
{
    const Ui_TolkUi& ui = mTolkUi;
    return {// over the picture
            ui.mImageSdiInFormatLabel, ui.mImageSdiOutFormatLabel, ui.mImageAudioRightStatusLabel,
            ui.mImageAudioLeftStatusLabel, ui.mImageDviOutStandardLabel, ui.mImageDviOutRateLabel,
            ui.mImageHdmiGeometryLabel, ui.mImageHdmiScaleLabel, ui.mImageDviOutProtocolLabel,
            ui.mImageDviOutDeepColorLabel, ui.mImageDviOutColorSpaceLabel, ui.mImageDviOutColorRangeLabel,
            ui.mImageHdmiOutAudioChLabel, ui.mImageHdmiSdFormatLabel,
            // beside the combo boxes
            ui.mVideoColorSpaceStatusLabel, ui.mVideoDeepColorStatusLabel, ui.mVideoColorRangeStatusLabel,
            ui.mVideoScalingStatusLabel, ui.mVideoSDFormatStatusLabel, ui.mVideoStandardStatusLabel,
            ui.mVideoFrameRateStatusLabel, ui.mVideoProtocolStatusLabel, ui.mVideoHdmiChannelStatusLabel,
            ui.mVideoAnalogChannelStatusLabel};
}

void MainWindow::UpdateTolkUi()
{
    Ui_TolkUi& ui = mTolkUi;
    UpdatePaneTabs(PaneTabs::Of(ui));

    // Unlike the other panes the controls follow the block even after a failed read; they are
    // disabled then.
    const CTolk* tolk = dynamic_cast<const CTolk*>(mConfigBlock);
    // The cast gives null when there is no block or when it belongs to another model; the boxes
    // then keep their last selection and only their enabled state is refreshed.
    if (tolk && mEngine && mEngine->IsConnected()) {
        // Here the setting's value is itself the row: a deep color setting of 2 selects the third
        // item. The order of the items in the form is thus part of the contract with CTolk, except
        // for the standard and the frame rate.
        ui.mVideoColorSpaceComboBox->setCurrentIndex(tolk->GetOutputVideoFormat());
        ui.mVideoDeepColorComboBox->setCurrentIndex(tolk->GetOutputDeepColor());
        ui.mVideoColorRangeComboBox->setCurrentIndex(tolk->GetOutputColorRange());
        ui.mVideoScalingComboBox->setCurrentIndex(tolk->GetOutputScaling());
        ui.mVideoSDFormatComboBox->setCurrentIndex(tolk->GetOutputSDFormat());
        // The row is found by the value attached to it. A value that no item carries makes
        // findData return -1, which leaves the box without a selection instead of showing a wrong
        // one.
        ui.mVideoStandardComboBox->setCurrentIndex(ui.mVideoStandardComboBox->findData(tolk->GetOutputFormat()));
        ui.mVideoFrameRateComboBox->setCurrentIndex(ui.mVideoFrameRateComboBox->findData(tolk->GetOutputFrameRate()));
        ui.mVideoProtocolComboBox->setCurrentIndex(tolk->GetOutputVideoMode());
        ui.mAudioHdmiChannelComboBox->setCurrentIndex(tolk->GetHDMIAudio());
        ui.mAudioAnalogChannelComboBox->setCurrentIndex(tolk->GetAnalogAudio());
    }
    SetEnableStateTolk(mConfigValid, mConfigValid);
    mUi.mGlobalOfflineStatusLabel->hide();
}

// Boxes and status labels have a flag each, though InitTolkUi and UpdateTolkUi both pass the same
// value for the two.
void MainWindow::SetEnableStateTolk(bool enable, bool showStatus)
{
    SetPaneControls(TolkComboBoxes(), enable, TolkStatusLabels(), mTolkUi.mImageSdiInFormatLabel, showStatus);
}

// The index is kept in the window and not in the pane, so another pane can open on the same tab,
// as InitUnknownUi does.
void MainWindow::TolkGroupBoxChanged(int index)
{
    mCurrentTabIndex = index;
}

// Sends the row number as the value, like the other slots whose lists run in the order of the
// values.
void MainWindow::TolkSelectVideoOutFormat(int index)
{
    SendSetting(&CTolk::SetOutputVideoFormat, index);
}

void MainWindow::TolkSelectVideoOutDeepColor(int index)
{
    SendSetting(&CTolk::SetOutputDeepColor, index);
}

void MainWindow::TolkSelectVideoOutColorRange(int index)
{
    SendSetting(&CTolk::SetOutputColorRange, index);
}

void MainWindow::TolkSelectVideoOutScaling(int index)
{
    SendSetting(&CTolk::SetOutputScaling, index);
}

void MainWindow::TolkSelectVideoOutSDFormat(int index)
{
    SendSetting(&CTolk::SetOutputSDFormat, index);
}

// The row is not the value here: picking row 3, "1080p", has to send kTolkStandard1080p, which is
// what itemData returns, and not the number 3.
void MainWindow::TolkSelectVideoOutStandard(int index)
{
    SendSetting(&CTolk::SetOutputFormat, mTolkUi.mVideoStandardComboBox->itemData(index).toInt());
}

// Translated through the item data as for the standard: row 1 sends kTolkFrameRateVESA.
void MainWindow::TolkSelectVideoOutFrameRate(int index)
{
    SendSetting(&CTolk::SetOutputFrameRate, mTolkUi.mVideoFrameRateComboBox->itemData(index).toInt());
}

void MainWindow::TolkSelectVideoOutHDMIDVI(int index)
{
    SendSetting(&CTolk::SetOutputVideoMode, index);
}

void MainWindow::TolkSelectAudioOutHDMI(int index)
{
    SendSetting(&CTolk::SetHDMIAudio, index);
}

void MainWindow::TolkSelectAudioOutAnalog(int index)
{
    SendSetting(&CTolk::SetAnalogAudio, index);
}

// The two fields are passed so that their texts can be compared; a difference affects the question
// the user is asked before the update starts.
void MainWindow::TolkUpdatePushButtonChanged()
{
    UpdatePushButtonChanged(mTolkUi.mUpdateCurrVersionLineEdit, mTolkUi.mUpdateNewVersionLineEdit);
}

// One slot serves several buttons, and sender() tells which was clicked. It is valid only while a
// signal is being delivered, so the slot must not be called directly.
void MainWindow::TolkInfoSetPushButtonChanged()
{
    PaneInfoSet(PaneTabs::Of(mTolkUi), sender());
}

void MainWindow::TolkInfoRecallPushButtonChanged()
{
    PaneInfoRecall(PaneTabs::Of(mTolkUi), sender());
}
