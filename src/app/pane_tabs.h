#ifndef PANE_TABS_H
#define PANE_TABS_H

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The tab box, the Update and Info tabs and the summary line under the picture. Every pane
// form carries them under the same object names, so the window drives them with one piece of
// code whichever pane they belong to.
struct PaneTabs
{
    QTabWidget* tabs = nullptr;
    QLabel* summary = nullptr;

    QLineEdit* installed = nullptr;
    QLineEdit* desired = nullptr;
    QLabel* updateMessage = nullptr;
    QPushButton* update = nullptr;

    QLineEdit* name = nullptr;
    QLineEdit* type = nullptr;
    QLineEdit* assembly = nullptr;
    QLineEdit* serialNumber = nullptr;
    QPushButton* setName = nullptr;
    QPushButton* setType = nullptr;
    QPushButton* setAssembly = nullptr;
    QPushButton* setSerialNumber = nullptr;
    QPushButton* recallName = nullptr;
    QPushButton* recallType = nullptr;
    QPushButton* recallAssembly = nullptr;
    QPushButton* recallSerialNumber = nullptr;

    template <class PaneUi>
    static PaneTabs Of(PaneUi& ui)
    {
        PaneTabs t;
        t.tabs = ui.mGroupBox;
        t.summary = ui.mImageSerialNumberLabel;
        t.installed = ui.mUpdateCurrVersionLineEdit;
        t.desired = ui.mUpdateNewVersionLineEdit;
        t.updateMessage = ui.mUpdateProgressMessageLabel;
        t.update = ui.mUpdatePushButton;
        t.name = ui.mInfoNameLineEdit;
        t.type = ui.mInfoTypeLineEdit;
        t.assembly = ui.mInfoAssemblyLineEdit;
        t.serialNumber = ui.mInfoSnLineEdit;
        t.setName = ui.mInfoSetNamePushButton;
        t.setType = ui.mInfoSetTypePushButton;
        t.setAssembly = ui.mInfoSetAssemblyPushButton;
        t.setSerialNumber = ui.mInfoSetSnPushButton;
        t.recallName = ui.mInfoRecallNamePushButton;
        t.recallType = ui.mInfoRecallTypePushButton;
        t.recallAssembly = ui.mInfoRecallAssemblyPushButton;
        t.recallSerialNumber = ui.mInfoRecallSnPushButton;
        return t;
    }
};

#endif
