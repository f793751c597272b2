/*
 * Holds the tab handling that the converter panes share, working on whichever pane's widgets a
 * PaneTabs carries. InitPaneTabs wires the buttons and edit actions and applies the run mode, and
 * UpdatePaneTabs refreshes the contents later. PaneInfoSet and PaneInfoRecall serve the identity
 * buttons, telling them apart by pointer. SetPaneControls switches a pane's setting boxes and
 * status labels.
 */
#include "mainwindow.h"

#include <QAction>

#include "pane_tabs.h"
#include "run_mode.h"

// Call it once for a given set of widgets: a second call would add the connections again, and one
// click would then run its slot twice.
void MainWindow::InitPaneTabs(const PaneTabs& t, const PaneTabSlots& paneSlots)
{
    connect(t.tabs, &QTabWidget::currentChanged, this, paneSlots.tabChanged);
    connect(t.update, &QPushButton::clicked, this, paneSlots.update);
    // The four buttons share one slot, which is why PaneInfoSet has to be told which button was
    // clicked.
    for (QPushButton* set : {t.setName, t.setType, t.setAssembly, t.setSerialNumber})
        connect(set, &QPushButton::clicked, this, paneSlots.infoSet);
    for (QPushButton* recall : {t.recallName, t.recallType, t.recallAssembly, t.recallSerialNumber})
        connect(recall, &QPushButton::clicked, this, paneSlots.infoRecall);

    // One copy action reaches all these fields. QLineEdit::copy does nothing without a selection,
    // so only a field with selected text answers.
    for (QLineEdit* edit : {t.installed, t.desired, t.name, t.type, t.assembly, t.serialNumber})
        connect(mCopyAct, &QAction::triggered, edit, &QLineEdit::copy);
    // Only the name is the user's to edit in every run mode.
    connect(mCutAct, &QAction::triggered, t.name, &QLineEdit::cut);
    connect(mPasteAct, &QAction::triggered, t.name, &QLineEdit::paste);

    t.updateMessage->setText(QString());
    // currentChanged is already connected here, so restoring a tab other than the current one also
    // runs the tabChanged slot.
    t.tabs->setCurrentIndex(mCurrentTabIndex);

    ApplyIdentityRunMode(t);
}

void MainWindow::ApplyIdentityRunMode(const PaneTabs& t)
{
    // The comparison relies on the run modes being ordered, with manufacturing and those above it
    // allowed to write.
    const bool identityWritable = sUserRunMode >= kRunModeManufacturing;
    for (QPushButton* button : {t.setType, t.setAssembly, t.setSerialNumber, t.recallName, t.recallType,
                                t.recallAssembly, t.recallSerialNumber})
        button->setVisible(identityWritable);
    // Grey only where the field cannot be written, so that a writable one does not look locked.
    static const QString kReadOnlyFieldStyle = QStringLiteral("background-color: rgb(243, 243, 243);");
    for (QLineEdit* edit : {t.type, t.assembly, t.serialNumber}) {
        // Both outcomes are set explicitly, and an empty style sheet removes the grey, so the
        // method can be applied again after a mode change.
        edit->setReadOnly(!identityWritable);
        edit->setStyleSheet(identityWritable ? QString() : kReadOnlyFieldStyle);
    }
}

void MainWindow::UpdatePaneTabs(const PaneTabs& t)
{
    UpdateUpdatePane(t.installed, t.desired);
    // The type goes before the name. All four are line edits, so the compiler would not notice a
    // swap.
    UpdateInfoPane(t.type, t.name, t.assembly, t.serialNumber);
    UpdateImageSummaryString(t.summary);
}

void MainWindow::PaneInfoSet(const PaneTabs& t, const QObject* button)
{
    // Checked before anything else, so a click during a firmware update changes nothing and only
    // posts the message.
    if (mUpdate.inProgress) {
        PostAppStatusMessage(tr("Changing Module data disabled during firmware update."));
        return;
    }
    if (button == t.setName)
        SetInfoModuleName(t.name);
    else if (button == t.setType)
        SetInfoModuleType(t.type);
    else if (button == t.setAssembly)
        SetInfoAssemblyId(t.assembly);
    else if (button == t.setSerialNumber)
        SetInfoSn(t.serialNumber);
    UpdateUi();
}

void MainWindow::PaneInfoRecall(const PaneTabs& t, const QObject* button)
{
    // Stays null when the button is none of the four. setText clears the modified flag, so the
    // flag has to be set after the text.
    QLineEdit* edit = nullptr;
    if (button == t.recallName)
        (edit = t.name)->setText(mDeviceNamePref);
    else if (button == t.recallType)
        (edit = t.type)->setText(mDeviceTypePref);
    else if (button == t.recallAssembly)
        (edit = t.assembly)->setText(mDeviceAssemblyPref);
    else if (button == t.recallSerialNumber)
        (edit = t.serialNumber)->setText(mDeviceSerialNumberPref);
    // A recalled text is the user's entry, as if typed: refreshes leave it until Set.
    if (edit)
        edit->setModified(true);
}

void MainWindow::SetPaneControls(const QList<QComboBox*>& boxes, bool enable, const QList<QLabel*>& labels,
                                 QLabel* probe, bool visible)
{
    enable = enable && !UpdateChainRunning();
    // The first box stands for the whole list, so the list must not be empty and its boxes must be
    // enabled and disabled together.
    if (boxes.first()->isEnabled() != enable) {
        for (QComboBox* box : boxes)
            box->setEnabled(enable);
    }
    // isHidden, not isVisible: the pane itself may be hidden, and its labels must be right when
    // it is shown again.
    if (probe->isHidden() == visible) {
        for (QLabel* label : labels)
            label->setVisible(visible);
    }
}
