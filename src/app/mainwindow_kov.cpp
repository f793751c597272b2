#include "mainwindow.h"

#include <QAction>

#include "cmd_engine.h"
#include "kov.h"

void MainWindow::InitKovUi()
{
    Ui_KovUi& ui = mKovUi;

    connect(ui.mGroupBox, &QTabWidget::currentChanged, this, &MainWindow::KovGroupBoxChanged);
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
    connect(ui.mUpdatePushButton, &QPushButton::clicked, this, &MainWindow::KovUpdatePushButtonChanged);
    for (QPushButton* set : {ui.mInfoSetNamePushButton, ui.mInfoSetTypePushButton, ui.mInfoSetAssemblyPushButton,
                             ui.mInfoSetSnPushButton})
        connect(set, &QPushButton::clicked, this, &MainWindow::KovInfoSetPushButtonChanged);
    for (QPushButton* recall : {ui.mInfoRecallNamePushButton, ui.mInfoRecallTypePushButton,
                                ui.mInfoRecallAssemblyPushButton, ui.mInfoRecallSnPushButton})
        connect(recall, &QPushButton::clicked, this, &MainWindow::KovInfoRecallPushButtonChanged);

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

    // The converter also accepts bit depth 1, which is never offered: the items carry their value.
    ui.mInputBitDepthComboBox->clear();
    ui.mInputBitDepthComboBox->addItem(tr("Auto"), CKov::kKovInputBitDepthAuto);
    ui.mInputBitDepthComboBox->addItem(tr("10 Bit"), CKov::kKovInputBitDepth10);
    ui.mInputBitDepthComboBox->addItem(tr("12 Bit"), CKov::kKovInputBitDepth12);

    // The form's status texts are design samples; nothing is shown before a module has been read.
    SetEnableStateKov(false, false);
}

QList<QComboBox*> MainWindow::KovComboBoxes() const
{
    const Ui_KovUi& ui = mKovUi;
    return {ui.mInputColorSpaceComboBox,  ui.mInputBitDepthComboBox,     ui.mInputColorRangeComboBox,
            ui.mInputVideoFormatComboBox, ui.mInput3gbModeComboBox,      ui.mOutputColorSpaceComboBox,
            ui.mOutputBitDepthComboBox,   ui.mOutputColorRangeComboBox,  ui.mOutputProtocolComboBox,
            ui.mOutput2xHDComboBox,       ui.mOutput2kCenterCutComboBox, ui.mOutputAnalogAudioComboBox,
            ui.mOutputHdmiAudioComboBox};
}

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
    UpdateUpdatePane(ui.mUpdateCurrVersionLineEdit, ui.mUpdateNewVersionLineEdit);
    UpdateInfoPane(ui.mInfoTypeLineEdit, ui.mInfoNameLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit);
    UpdateImageSummaryString(ui.mImageSerialNumberLabel);

    const CKov* kov = dynamic_cast<const CKov*>(mConfigBlock);
    if (kov && mEngine && mEngine->IsConnected() && mConfigValid) {
        ui.mInputColorSpaceComboBox->setCurrentIndex(kov->GetInputColor());
        ui.mInputBitDepthComboBox->setCurrentIndex(ui.mInputBitDepthComboBox->findData(kov->GetInputBitDepth()));
        ui.mInputColorRangeComboBox->setCurrentIndex(kov->GetInputColorRange());
        ui.mInputVideoFormatComboBox->setCurrentIndex(kov->GetInputVideoFormat());
        ui.mInput3gbModeComboBox->setCurrentIndex(kov->GetInputMode());
        ui.mOutputColorSpaceComboBox->setCurrentIndex(kov->GetOutputVideoFormat());
        ui.mOutputBitDepthComboBox->setCurrentIndex(kov->GetOutputBitDepth());
        ui.mOutputColorRangeComboBox->setCurrentIndex(kov->GetOutputColorRange());
        ui.mOutputProtocolComboBox->setCurrentIndex(kov->GetOutputVideoMode());
        ui.mOutput2xHDComboBox->setCurrentIndex(kov->Get2xHDChannel());
        ui.mOutput2kCenterCutComboBox->setCurrentIndex(kov->Get2KCenterCut() ? 1 : 0);
        ui.mOutputAnalogAudioComboBox->setCurrentIndex(kov->GetAnalogAudio());
        ui.mOutputHdmiAudioComboBox->setCurrentIndex(kov->GetHDMIAudio());
    }
    SetEnableStateKov(mConfigValid, mConfigValid);
    mUi.mGlobalOfflineStatusLabel->hide();
}

void MainWindow::SetEnableStateKov(bool enable, bool showStatus)
{
    if (mKovUi.mInputColorSpaceComboBox->isEnabled() != enable) {
        for (QComboBox* box : KovComboBoxes())
            box->setEnabled(enable);
    }
    // isHidden, not isVisible: the pane itself may be hidden, and the labels must be right when
    // it is shown again.
    const bool visible = enable && showStatus;
    if (mKovUi.mImageHdmiProtocolLabel->isHidden() == visible) {
        for (QLabel* label : KovStatusLabels())
            label->setVisible(visible);
    }
}

CKov* MainWindow::KovBlockToWrite() const
{
    return CanSendToModule() ? dynamic_cast<CKov*>(mConfigBlock) : nullptr;
}

void MainWindow::KovGroupBoxChanged(int index)
{
    mCurrentTabIndex = index;
}

void MainWindow::KovSelectVideoInColor(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetInputColor(static_cast<CKov::InputVideoColor>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectVideoInBitDepth(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetInputBitDepth(
            static_cast<CKov::InputVideoBitDepth>(mKovUi.mInputBitDepthComboBox->itemData(index).toInt()));
        UpdateUi();
    }
}

void MainWindow::KovSelectVideoInColorRange(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetInputColorRange(static_cast<CKov::InputVideoColorRange>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectVideoInFormat(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetInputVideoFormat(static_cast<CKov::InputVideoFormat>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectVideoInColor3GMode(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetInputMode(static_cast<CKov::Input3G_BMode>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectOutputFormat(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetOutputVideoFormat(static_cast<CKov::OutputVideoFormat>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectOutputBitDepth(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetOutputBitDepth(static_cast<CKov::OutputVideoBitDepth>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectOutputColorRange(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetOutputColorRange(static_cast<CKov::OutputVideoColorRange>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectOutputHDMIDVI(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetOutputVideoMode(static_cast<CKov::OutputMode>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectOutput2xHD(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->Set2xHDChannel(static_cast<CKov::Output2xHDChannel>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectOutputCenterCut(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->Set2KCenterCut(index != 0);
        UpdateUi();
    }
}

void MainWindow::KovSelectOutputAnalogAudio(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetAnalogAudio(static_cast<CKov::OutputAnalogAudio>(index));
        UpdateUi();
    }
}

void MainWindow::KovSelectOutputHDMIAudio(int index)
{
    if (CKov* kov = KovBlockToWrite()) {
        kov->SetHDMIAudio(static_cast<CKov::OutputHDMIAudioChannels>(index));
        UpdateUi();
    }
}

void MainWindow::KovUpdatePushButtonChanged()
{
    UpdatePushButtonChanged(mKovUi.mUpdateCurrVersionLineEdit, mKovUi.mUpdateNewVersionLineEdit);
}

void MainWindow::KovInfoSetPushButtonChanged()
{
    if (mUpdate.inProgress) {
        PostAppStatusMessage(tr("Changing Module data disabled during firmware update."));
        return;
    }
    Ui_KovUi& ui = mKovUi;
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

void MainWindow::KovInfoRecallPushButtonChanged()
{
    Ui_KovUi& ui = mKovUi;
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
