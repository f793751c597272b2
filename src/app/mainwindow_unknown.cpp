/*
 * Runs the pane for a converter of unknown type, which also serves when no device is listed.
 * InitUnknownUi connects the buttons and edit actions, UpdateUnknownUi switches between the two
 * states, and the slots forward to handlers shared with other panes. There is no status to read or
 * draw.
 */
#include "mainwindow.h"

#include <QAction>

#include "cmd_engine.h"

// Meant to run once for a pane: connect adds a further connection each time, and a click would
// then be handled twice.
void MainWindow::InitUnknownUi()
{
    Ui_UnknownUi& ui = mUnknownUi;
    connect(ui.mUpdatePushButton, &QPushButton::clicked, this, &MainWindow::UnknownUpdatePushButtonChanged);
    // One action reaches many fields; copy does nothing in a field without selected text.
    connect(mCopyAct, &QAction::triggered, ui.mUpdateNewVersionLineEdit, &QLineEdit::copy);
    connect(mCopyAct, &QAction::triggered, ui.mUpdateCurrVersionLineEdit, &QLineEdit::copy);
    ui.mUpdateProgressMessageLabel->setText(QString());

    for (QPushButton* set :
         {ui.mInfoSetNamePushButton, ui.mInfoSetTypePushButton, ui.mInfoSetAssemblyPushButton, ui.mInfoSetSnPushButton})
        connect(set, &QPushButton::clicked, this, &MainWindow::UnknownInfoSetPushButtonChanged);
    for (QPushButton* recall : {ui.mInfoRecallNamePushButton, ui.mInfoRecallTypePushButton,
                                ui.mInfoRecallAssemblyPushButton, ui.mInfoRecallSnPushButton})
        connect(recall, &QPushButton::clicked, this, &MainWindow::UnknownInfoRecallPushButtonChanged);

    // Only the name can be cut or pasted; the other identity fields offer copy alone.
    connect(mCutAct, &QAction::triggered, ui.mInfoNameLineEdit, &QLineEdit::cut);
    connect(mCopyAct, &QAction::triggered, ui.mInfoNameLineEdit, &QLineEdit::copy);
    connect(mPasteAct, &QAction::triggered, ui.mInfoNameLineEdit, &QLineEdit::paste);
    for (QLineEdit* edit : {ui.mInfoTypeLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit})
        connect(mCopyAct, &QAction::triggered, edit, &QLineEdit::copy);

    // Tab changes here are not remembered; an index beyond this pane's two tabs is ignored.
    ui.mGroupBox->setCurrentIndex(mCurrentTabIndex);

    ApplyIdentityRunMode(PaneTabs::Of(ui));
}

void MainWindow::UpdateUnknownUi()
{
    Ui_UnknownUi& ui = mUnknownUi;
    if (mEngine && mUi.mGlobalDeviceComboBox->count() > 0) {
        UpdatePaneTabs(PaneTabs::Of(ui));
        ui.mImageUnknownNameLabel->setText(tr("Unknown"));
        mUi.mGlobalOfflineStatusLabel->hide();
        ui.mImageUnknownUSBStatusLabel->show();
    } else {
        ui.mImageUnknownNameLabel->setText(tr("No Device"));
        // UpdatePaneTabs is not called in this branch, so the last converter's data has to be
        // cleared by hand.
        ui.mImageSerialNumberLabel->setText(tr("No Device"));
        ui.mUpdateCurrVersionLineEdit->setText("0.0");
        ui.mUpdateNewVersionLineEdit->setText("0.0");
        for (QLineEdit* edit :
             {ui.mInfoNameLineEdit, ui.mInfoTypeLineEdit, ui.mInfoAssemblyLineEdit, ui.mInfoSnLineEdit})
            edit->clear();
        ui.mImageUnknownUSBStatusLabel->hide();
    }
}

void MainWindow::UpdateStatusUnknownUi() {}

// Reports success without reading, so a poll that counts failed reads does not take this converter
// for a silent one.
int MainWindow::LoadRegistersUnknown()
{
    return CCmdEngine::kResultOk;
}

void MainWindow::UnknownUpdatePushButtonChanged()
{
    UpdatePushButtonChanged(mUnknownUi.mUpdateCurrVersionLineEdit, mUnknownUi.mUpdateNewVersionLineEdit);
}

void MainWindow::UnknownInfoSetPushButtonChanged()
{
    PaneInfoSet(PaneTabs::Of(mUnknownUi), sender());
}

void MainWindow::UnknownInfoRecallPushButtonChanged()
{
    PaneInfoRecall(PaneTabs::Of(mUnknownUi), sender());
}
