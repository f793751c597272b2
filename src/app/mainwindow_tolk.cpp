#include "mainwindow.h"

#include <QAction>

#include "cmd_engine.h"
#include "tolk.h"

void MainWindow::InitTolkUi()
{
    Ui_TolkUi& ui = mTolkUi;

    connect(ui.mGroupBox, &QTabWidget::currentChanged, this, &MainWindow::TolkGroupBoxChanged);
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
    connect(ui.mUpdatePushButton, &QPushButton::clicked, this, &MainWindow::TolkUpdatePushButtonChanged);
    for (QPushButton* set : {ui.mInfoSetNamePushButton, ui.mInfoSetTypePushButton, ui.mInfoSetAssemblyPushButton,
                             ui.mInfoSetSnPushButton})
        connect(set, &QPushButton::clicked, this, &MainWindow::TolkInfoSetPushButtonChanged);
    for (QPushButton* recall : {ui.mInfoRecallNamePushButton, ui.mInfoRecallTypePushButton,
                                ui.mInfoRecallAssemblyPushButton, ui.mInfoRecallSnPushButton})
        connect(recall, &QPushButton::clicked, this, &MainWindow::TolkInfoRecallPushButtonChanged);

    for (QLineEdit* edit : {ui.mUpdateCurrVersionLineEdit, ui.mUpdateNewVersionLineEdit, ui.mInfoNameLineEdit,
                            ui.mInfoTypeLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit})
        connect(mCopyAct, &QAction::triggered, edit, &QLineEdit::copy);
    connect(mCutAct, &QAction::triggered, ui.mInfoNameLineEdit, &QLineEdit::cut);
    connect(mPasteAct, &QAction::triggered, ui.mInfoNameLineEdit, &QLineEdit::paste);

    ui.mUpdateProgressMessageLabel->setText(QString());
    ui.mGroupBox->setCurrentIndex(mCurrentTabIndex);

    const bool identityWritable = sUserRunMode > 1;
    for (QPushButton* button : {ui.mInfoSetTypePushButton, ui.mInfoSetAssemblyPushButton, ui.mInfoSetSnPushButton,
                                ui.mInfoRecallNamePushButton, ui.mInfoRecallTypePushButton,
                                ui.mInfoRecallAssemblyPushButton, ui.mInfoRecallSnPushButton})
        button->setVisible(identityWritable);
    for (QLineEdit* edit : {ui.mInfoTypeLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit})
        edit->setReadOnly(!identityWritable);

    // Both lists offer their values out of numeric order: the items carry the value.
    QComboBox* standard = ui.mVideoStandardComboBox;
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

QList<QComboBox*> MainWindow::TolkComboBoxes() const
{
    const Ui_TolkUi& ui = mTolkUi;
    return {ui.mVideoColorSpaceComboBox, ui.mVideoDeepColorComboBox,   ui.mVideoColorRangeComboBox,
            ui.mVideoScalingComboBox,    ui.mVideoSDFormatComboBox,    ui.mVideoStandardComboBox,
            ui.mVideoFrameRateComboBox,  ui.mVideoProtocolComboBox,    ui.mAudioHdmiChannelComboBox,
            ui.mAudioAnalogChannelComboBox};
}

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
    UpdateUpdatePane(ui.mUpdateCurrVersionLineEdit, ui.mUpdateNewVersionLineEdit);
    UpdateInfoPane(ui.mInfoTypeLineEdit, ui.mInfoNameLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit);
    UpdateImageSummaryString(ui.mImageSerialNumberLabel);

    // Unlike the other panes the controls follow the block even after a failed read; they are
    // disabled then.
    const CTolk* tolk = dynamic_cast<const CTolk*>(mConfigBlock);
    if (tolk && mEngine && mEngine->IsConnected()) {
        ui.mVideoColorSpaceComboBox->setCurrentIndex(tolk->GetOutputVideoFormat());
        ui.mVideoDeepColorComboBox->setCurrentIndex(tolk->GetOutputDeepColor());
        ui.mVideoColorRangeComboBox->setCurrentIndex(tolk->GetOutputColorRange());
        ui.mVideoScalingComboBox->setCurrentIndex(tolk->GetOutputScaling());
        ui.mVideoSDFormatComboBox->setCurrentIndex(tolk->GetOutputSDFormat());
        ui.mVideoStandardComboBox->setCurrentIndex(ui.mVideoStandardComboBox->findData(tolk->GetOutputFormat()));
        ui.mVideoFrameRateComboBox->setCurrentIndex(ui.mVideoFrameRateComboBox->findData(tolk->GetOutputFrameRate()));
        ui.mVideoProtocolComboBox->setCurrentIndex(tolk->GetOutputVideoMode());
        ui.mAudioHdmiChannelComboBox->setCurrentIndex(tolk->GetHDMIAudio());
        ui.mAudioAnalogChannelComboBox->setCurrentIndex(tolk->GetAnalogAudio());
    }
    SetEnableStateTolk(mConfigValid, mConfigValid);
    mUi.mGlobalOfflineStatusLabel->hide();
}

void MainWindow::SetEnableStateTolk(bool enable, bool showStatus)
{
    if (mTolkUi.mVideoColorSpaceComboBox->isEnabled() != enable) {
        for (QComboBox* box : TolkComboBoxes())
            box->setEnabled(enable);
    }
    // isHidden, not isVisible: the pane itself may be hidden.
    if (mTolkUi.mImageSdiInFormatLabel->isHidden() == showStatus) {
        for (QLabel* label : TolkStatusLabels())
            label->setVisible(showStatus);
    }
}

CTolk* MainWindow::TolkBlockToWrite() const
{
    return CanSendToModule() ? dynamic_cast<CTolk*>(mConfigBlock) : nullptr;
}

void MainWindow::TolkGroupBoxChanged(int index)
{
    mCurrentTabIndex = index;
}

void MainWindow::TolkSelectVideoOutFormat(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetOutputVideoFormat(static_cast<CTolk::OutputVideoFormat>(index));
        UpdateUi();
    }
}

void MainWindow::TolkSelectVideoOutDeepColor(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetOutputDeepColor(static_cast<CTolk::OutputVideoDeepColor>(index));
        UpdateUi();
    }
}

void MainWindow::TolkSelectVideoOutColorRange(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetOutputColorRange(static_cast<CTolk::OutputVideoColorRange>(index));
        UpdateUi();
    }
}

void MainWindow::TolkSelectVideoOutScaling(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetOutputScaling(static_cast<CTolk::OutputScaling>(index));
        UpdateUi();
    }
}

void MainWindow::TolkSelectVideoOutSDFormat(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetOutputSDFormat(static_cast<CTolk::OutputSDFormat>(index));
        UpdateUi();
    }
}

void MainWindow::TolkSelectVideoOutStandard(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetOutputFormat(static_cast<CTolk::OutputFormat>(mTolkUi.mVideoStandardComboBox->itemData(index).toInt()));
        UpdateUi();
    }
}

void MainWindow::TolkSelectVideoOutFrameRate(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetOutputFrameRate(
            static_cast<CTolk::OutputFrameRate>(mTolkUi.mVideoFrameRateComboBox->itemData(index).toInt()));
        UpdateUi();
    }
}

void MainWindow::TolkSelectVideoOutHDMIDVI(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetOutputVideoMode(static_cast<CTolk::OutputMode>(index));
        UpdateUi();
    }
}

void MainWindow::TolkSelectAudioOutHDMI(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetHDMIAudio(static_cast<CTolk::OutputHDMIAudioChannels>(index));
        UpdateUi();
    }
}

void MainWindow::TolkSelectAudioOutAnalog(int index)
{
    if (CTolk* tolk = TolkBlockToWrite()) {
        tolk->SetAnalogAudio(static_cast<CTolk::OutputAnalogAudio>(index));
        UpdateUi();
    }
}

void MainWindow::TolkUpdatePushButtonChanged()
{
    UpdatePushButtonChanged(mTolkUi.mUpdateCurrVersionLineEdit, mTolkUi.mUpdateNewVersionLineEdit);
}

void MainWindow::TolkInfoSetPushButtonChanged()
{
    if (mUpdate.inProgress) {
        PostAppStatusMessage(tr("Changing Module data disabled during firmware update."));
        return;
    }
    Ui_TolkUi& ui = mTolkUi;
    QObject* source = sender();
    if (source == ui.mInfoSetNamePushButton)
        SetInfoModuleName(ui.mInfoNameLineEdit);
    else if (source == ui.mInfoSetTypePushButton)
        SetInfoModuleType(ui.mInfoTypeLineEdit);
    else if (source == ui.mInfoSetAssemblyPushButton)
        SetInfoAssemblyId(ui.mInfoAssemblyLineEdit);
    else if (source == ui.mInfoSetSnPushButton)
        SetInfoSn(ui.mInfoSnLineEdit);
    UpdateUi();
}

void MainWindow::TolkInfoRecallPushButtonChanged()
{
    Ui_TolkUi& ui = mTolkUi;
    QObject* source = sender();
    if (source == ui.mInfoRecallNamePushButton)
        ui.mInfoNameLineEdit->setText(mDeviceNamePref);
    else if (source == ui.mInfoRecallTypePushButton)
        ui.mInfoTypeLineEdit->setText(mDeviceTypePref);
    else if (source == ui.mInfoRecallAssemblyPushButton)
        ui.mInfoAssemblyLineEdit->setText(mDeviceAssemblyPref);
    else if (source == ui.mInfoRecallSnPushButton)
        ui.mInfoSnLineEdit->setText(mDeviceSerialNumberPref);
}
