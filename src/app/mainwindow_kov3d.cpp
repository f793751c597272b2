#include "mainwindow.h"

#include <QAction>

#include "cmd_engine.h"
#include "kov3d.h"

void MainWindow::InitKov3dUi()
{
    Ui_Kov3dUi& ui = mKov3dUi;

    connect(ui.mGroupBox, &QTabWidget::currentChanged, this, &MainWindow::Kov3dGroupBoxChanged);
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
    connect(ui.mUpdatePushButton, &QPushButton::clicked, this, &MainWindow::Kov3dUpdatePushButtonChanged);
    for (QPushButton* set : {ui.mInfoSetNamePushButton, ui.mInfoSetTypePushButton, ui.mInfoSetAssemblyPushButton,
                             ui.mInfoSetSnPushButton})
        connect(set, &QPushButton::clicked, this, &MainWindow::Kov3dInfoSetPushButtonChanged);
    for (QPushButton* recall : {ui.mInfoRecallNamePushButton, ui.mInfoRecallTypePushButton,
                                ui.mInfoRecallAssemblyPushButton, ui.mInfoRecallSnPushButton})
        connect(recall, &QPushButton::clicked, this, &MainWindow::Kov3dInfoRecallPushButtonChanged);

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

    mKov3dHdmiIconRect = ui.mImageHdmiOutIconLabel->geometry();
    mKov3dSdiIconRect = ui.mImageSdiOutIconLabel->geometry();

    // The form's status texts are design samples; nothing is shown before a module has been read.
    SetEnableStateKov3d(false, false);
}

QList<QComboBox*> MainWindow::Kov3dComboBoxes() const
{
    const Ui_Kov3dUi& ui = mKov3dUi;
    return {ui.mVideoSdiInSelectComboBox,    ui.mVideoLeftFlipComboBox,       ui.mVideoRightFlipComboBox,
            ui.mVideo3dModeComboBox,         ui.mVideoHdmiProtocolComboBox,   ui.mVideoHdmiColorSpaceComboBox,
            ui.mVideoHdmiColorRangeComboBox, ui.mAudioHdmiSelectComboBox,     ui.mAudioAnalogSelectComboBox};
}

QList<QLabel*> MainWindow::Kov3dStatusLabels() const
{
    const Ui_Kov3dUi& ui = mKov3dUi;
    return {// over the picture
            ui.mImageSdiIn1IconLabel, ui.mImageSdiIn2IconLabel, ui.mImageSdiIn1TransLabel,
            ui.mImageSdiIn1FormatLabel, ui.mImageSdiIn2TransLabel, ui.mImageSdiIn2FormatLabel,
            ui.mImageSdiOutIconLabel, ui.mImageSdiOutIcon2Label, ui.mImageSdiOutSelectLabel,
            ui.mImageSdiOut3dModeLabel, ui.mImageSdiOutFormatLabel, ui.mImageHdmiOutIconLabel,
            ui.mImageHdmiOutIcon2Label, ui.mImageHdmiOutProtocolLabel, ui.mImageHdmiOutSelectLabel,
            ui.mImageHdmiOut3dModeLabel, ui.mImageHdmiOutFormatLabel, ui.mImageHdmiOutColorSpaceLabel,
            ui.mImageHdmiOutColorRangeLabel, ui.mImageHdmiOutAudioChannelsLabel, ui.mImageAudioRightStatusLabel,
            ui.mImageAudioLeftStatusLabel,
            // beside the combo boxes
            ui.mVideoSdiInSelectStatusLabel, ui.mVideoLeftFlipStatusLabel, ui.mVideoRightFlipStatusLabel,
            ui.mVideo3dModeStatusLabel, ui.mVideoHdmiProtocolStatusLabel, ui.mVideoHdmiColorSpaceStatusLabel,
            ui.mVideoHdmiColorRangeStatusLabel, ui.mAudioSelectStatusLabel, ui.mAudioAnalogStatusLabel};
}

void MainWindow::UpdateKov3dUi()
{
    Ui_Kov3dUi& ui = mKov3dUi;
    UpdateUpdatePane(ui.mUpdateCurrVersionLineEdit, ui.mUpdateNewVersionLineEdit);
    UpdateInfoPane(ui.mInfoTypeLineEdit, ui.mInfoNameLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit);
    UpdateImageSummaryString(ui.mImageSerialNumberLabel);

    const CKov3d* kov3d = dynamic_cast<const CKov3d*>(mConfigBlock);
    if (kov3d && mEngine && mEngine->IsConnected() && mConfigValid) {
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
    SetEnableStateKov3d(mConfigValid, mConfigValid);
    // While the configuration is valid the status display decides, from the remote-control bit.
    if (!mConfigValid)
        mUi.mGlobalOfflineStatusLabel->hide();
}

void MainWindow::SetEnableStateKov3d(bool enable, bool showStatus)
{
    if (mKov3dUi.mVideoSdiInSelectComboBox->isEnabled() != enable) {
        for (QComboBox* box : Kov3dComboBoxes())
            box->setEnabled(enable);
    }
    // isHidden, not isVisible: the pane itself may be hidden.
    if (mKov3dUi.mImageSdiOutSelectLabel->isHidden() == showStatus) {
        for (QLabel* label : Kov3dStatusLabels())
            label->setVisible(showStatus);
    }
}

CKov3d* MainWindow::Kov3dBlockToWrite() const
{
    return CanSendToModule() ? dynamic_cast<CKov3d*>(mConfigBlock) : nullptr;
}

void MainWindow::Kov3dGroupBoxChanged(int index)
{
    mCurrentTabIndex = index;
}

void MainWindow::Kov3dVideoSdiInSelectComboBoxChanged(int index)
{
    if (CKov3d* kov3d = Kov3dBlockToWrite()) {
        kov3d->SetHdmiVideoSelect(static_cast<CKov3d::HdmiVideoSelect>(index));
        UpdateUi();
    }
}

void MainWindow::Kov3dVideoLeftFlipComboBoxChanged(int index)
{
    if (CKov3d* kov3d = Kov3dBlockToWrite()) {
        kov3d->SetLeftFlip(static_cast<CKov3d::InputFlip>(index));
        UpdateUi();
    }
}

void MainWindow::Kov3dVideoRightFlipComboBoxChanged(int index)
{
    if (CKov3d* kov3d = Kov3dBlockToWrite()) {
        kov3d->SetRightFlip(static_cast<CKov3d::InputFlip>(index));
        UpdateUi();
    }
}

void MainWindow::Kov3dVideo3dModeComboBoxChanged(int index)
{
    if (CKov3d* kov3d = Kov3dBlockToWrite()) {
        kov3d->SetHdmi3dMode(static_cast<CKov3d::Hdmi3dMode>(index));
        UpdateUi();
    }
}

void MainWindow::Kov3dVideoHdmiProtocolComboBoxChanged(int index)
{
    if (CKov3d* kov3d = Kov3dBlockToWrite()) {
        kov3d->SetProtocol(static_cast<CKov3d::HdmiProtocol>(index));
        UpdateUi();
    }
}

void MainWindow::Kov3dVideoHdmiColorSpaceComboBoxChanged(int index)
{
    if (CKov3d* kov3d = Kov3dBlockToWrite()) {
        kov3d->SetColorSpace(static_cast<CKov3d::HdmiColorSpace>(index));
        UpdateUi();
    }
}

void MainWindow::Kov3dVideoHdmiColorRangeComboBoxChanged(int index)
{
    if (CKov3d* kov3d = Kov3dBlockToWrite()) {
        kov3d->SetColorRange(static_cast<CKov3d::HdmiColorRange>(index));
        UpdateUi();
    }
}

void MainWindow::Kov3dAnalogAudioSelectComboBoxChanged(int index)
{
    if (CKov3d* kov3d = Kov3dBlockToWrite()) {
        kov3d->SetAnalogAudio(static_cast<CKov3d::AnalogAudioOut>(index));
        UpdateUi();
    }
}

void MainWindow::Kov3dHdmiAudioSelectComboBoxChanged(int index)
{
    if (CKov3d* kov3d = Kov3dBlockToWrite()) {
        kov3d->SetHDMIAudio(static_cast<CKov3d::HdmiAudioOut>(index));
        UpdateUi();
    }
}

void MainWindow::Kov3dUpdatePushButtonChanged()
{
    UpdatePushButtonChanged(mKov3dUi.mUpdateCurrVersionLineEdit, mKov3dUi.mUpdateNewVersionLineEdit);
}

void MainWindow::Kov3dInfoSetPushButtonChanged()
{
    if (mUpdate.inProgress) {
        PostAppStatusMessage(tr("Changing Module data disabled during firmware update."));
        return;
    }
    Ui_Kov3dUi& ui = mKov3dUi;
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

void MainWindow::Kov3dInfoRecallPushButtonChanged()
{
    Ui_Kov3dUi& ui = mKov3dUi;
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
