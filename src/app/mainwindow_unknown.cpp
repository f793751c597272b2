#include "mainwindow.h"

#include <QAction>

#include "cmd_engine.h"

void MainWindow::InitUnknownUi()
{
    Ui_UnknownUi& ui = mUnknownUi;
    connect(ui.mUpdatePushButton, &QPushButton::clicked, this, &MainWindow::UnknownUpdatePushButtonChanged);
    connect(mCopyAct, &QAction::triggered, ui.mUpdateNewVersionLineEdit, &QLineEdit::copy);
    connect(mCopyAct, &QAction::triggered, ui.mUpdateCurrVersionLineEdit, &QLineEdit::copy);
    ui.mUpdateProgressMessageLabel->setText(QString());

    for (QPushButton* set : {ui.mInfoSetNamePushButton, ui.mInfoSetTypePushButton, ui.mInfoSetAssemblyPushButton,
                             ui.mInfoSetSnPushButton})
        connect(set, &QPushButton::clicked, this, &MainWindow::UnknownInfoSetPushButtonChanged);
    for (QPushButton* recall : {ui.mInfoRecallNamePushButton, ui.mInfoRecallTypePushButton,
                                ui.mInfoRecallAssemblyPushButton, ui.mInfoRecallSnPushButton})
        connect(recall, &QPushButton::clicked, this, &MainWindow::UnknownInfoRecallPushButtonChanged);

    connect(mCutAct, &QAction::triggered, ui.mInfoNameLineEdit, &QLineEdit::cut);
    connect(mCopyAct, &QAction::triggered, ui.mInfoNameLineEdit, &QLineEdit::copy);
    connect(mPasteAct, &QAction::triggered, ui.mInfoNameLineEdit, &QLineEdit::paste);
    for (QLineEdit* edit : {ui.mInfoTypeLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit})
        connect(mCopyAct, &QAction::triggered, edit, &QLineEdit::copy);

    // Tab changes here are not remembered; an index beyond this pane's two tabs is ignored.
    ui.mGroupBox->setCurrentIndex(mCurrentTabIndex);

    const bool identityWritable = sUserRunMode > 1;
    for (QPushButton* button : {ui.mInfoSetTypePushButton, ui.mInfoSetAssemblyPushButton, ui.mInfoSetSnPushButton,
                                ui.mInfoRecallNamePushButton, ui.mInfoRecallTypePushButton,
                                ui.mInfoRecallAssemblyPushButton, ui.mInfoRecallSnPushButton})
        button->setVisible(identityWritable);
    for (QLineEdit* edit : {ui.mInfoTypeLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit})
        edit->setReadOnly(!identityWritable);
}

void MainWindow::UpdateUnknownUi()
{
    Ui_UnknownUi& ui = mUnknownUi;
    if (mEngine && mUi.mGlobalDeviceComboBox->count() > 0) {
        UpdateUpdatePane(ui.mUpdateCurrVersionLineEdit, ui.mUpdateNewVersionLineEdit);
        UpdateInfoPane(ui.mInfoTypeLineEdit, ui.mInfoNameLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit);
        UpdateImageSummaryString(ui.mImageSerialNumberLabel);
        ui.mImageUnknownNameLabel->setText(tr("Unknown"));
        mUi.mGlobalOfflineStatusLabel->hide();
        ui.mImageUnknownUSBStatusLabel->show();
    } else {
        ui.mImageUnknownNameLabel->setText(tr("No Device"));
        ui.mImageSerialNumberLabel->setText(tr("No Device"));
        ui.mUpdateCurrVersionLineEdit->setText("0.0");
        ui.mUpdateNewVersionLineEdit->setText("0.0");
        for (QLineEdit* edit : {ui.mInfoNameLineEdit, ui.mInfoTypeLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit})
            edit->clear();
        ui.mImageUnknownUSBStatusLabel->hide();
    }
}

void MainWindow::UpdateStatusUnknownUi() {}

void MainWindow::LoadRegistersUnknown() {}

void MainWindow::UnknownUpdatePushButtonChanged()
{
    UpdatePushButtonChanged(mUnknownUi.mUpdateCurrVersionLineEdit, mUnknownUi.mUpdateNewVersionLineEdit);
}

void MainWindow::UnknownInfoSetPushButtonChanged()
{
    if (mUpdate.inProgress) {
        PostAppStatusMessage(tr("Changing Module data disabled during firmware update."));
        return;
    }
    Ui_UnknownUi& ui = mUnknownUi;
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

void MainWindow::UnknownInfoRecallPushButtonChanged()
{
    Ui_UnknownUi& ui = mUnknownUi;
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
