#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <atomic>

#include <QList>
#include <QMainWindow>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "app_if.h"
#include "discover_thread.h"
#include "error_report_if.h"
#include "hand_over.h"
#include "identity_text.h"
#include "interface_link.h"
#include "kov3d.h"
#include "linux_if.h"
#include "module_type_ids.h"
#include "pane_tabs.h"
#include "ui_kov.h"
#include "ui_kov3d.h"
#include "ui_mainwindow.h"
#include "ui_tolk.h"
#include "ui_unknown.h"
#include "update_threads.h"
#include "window_intervals.h"
#include "window_update_guard.h"

class QAction;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QThread;
class QTimer;

class StatusArea;

class CAssemblies;
class CAssembly;
class CCmdEngine;
class CConfigBlockIF;
class CModuleTypes;
class CKov;
class CSerialIF;
class CTolk;

// The window's side of a firmware update's state: the sequence's flags, and what only the
// window's progress display and chain of workers need.
struct UpdateState : CUpdateState
{
    std::atomic<int> progressMode{kUpdateProgressIdle};
    std::atomic<int> progressTarget{0};
    // Interface thread only: from the start of the first stage's worker until the machine has
    // ended and the window has taken the last worker's end.
    bool chainRunning = false;
};

class MainWindow : public QMainWindow, public CErrorReportIF, public CAppClientIF
{
    Q_OBJECT

public:
    // serialOverride replaces the services object's serial interface (tests run the window on
    // simulated converters); the window does not own it.
    explicit MainWindow(CSerialIF* serialOverride = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // CErrorReportIF: the engine's user messages are not shown.
    void PostUserMessage(QString message) override;

    // CAppClientIF, called by the engine through the services object.
    void NewConnection() override;
    void ChangeModuleType() override;

    void UpdateUi();
    void UpdateStatusUi();
    // False when nothing was read (the link is busy elsewhere); result is the read's outcome.
    bool LoadRegisters(int& result);
    void SetErrorMessage(QString message);
    void SetStatusColor(QLabel* label, bool active, bool isAuto);
    void PositionToRightOfText(const QLabel* reference, QLabel* label, int gap);
    unsigned char ReadRegister(unsigned char index, unsigned char mask, unsigned char shift) const;
    // The 64 status bytes the shown pane's register read fills from index 0 upwards.
    unsigned char* GetStatusBuffer() { return mStatusBuffer; }

    // Also entered from update workers: both run on the interface thread, the caller waiting.
    void Disconnect();
    void DiscoverModules();
    // Runs work on the interface thread and returns when it has run: for a worker only.
    template <typename Work>
    void RunOnInterfaceThread(Work work)
    {
        mBlockingCall.Run(std::move(work));
    }

    void SelectDeviceUi(ModuleTypeID id);
    void SelectDevice(int index);
    void Connect(int portIndex);
    static void DeviceChangedCallback(SystemDeviceChangeState state, void* window);
    static QString GetEngineErrorString(int code);

    void ChangeReleaseAssembly();
    void UpdateInfoPane(QLineEdit* type, QLineEdit* name, QLineEdit* assembly, QLineEdit* serialNumber);
    void UpdateUpdatePane(QLineEdit* installed, QLineEdit* desired);
    void UpdateImageSummaryString(QLabel* label);
    void SetInfoModuleName(QLineEdit* edit);
    void SetInfoModuleType(QLineEdit* edit);
    void SetInfoAssemblyId(QLineEdit* edit);
    void SetInfoSn(QLineEdit* edit);
    // The text a type line edit holds as a module type id; outside 0 to 9 means invalid.
    static int ModuleTypeIdFromText(const QString& text);

    // True while the interface thread may send to the connected module: connected, and neither
    // a discovery pass nor an update worker is using the serial link. Every pane control,
    // file action and register access asks this first.
    bool CanSendToModule() const;
    bool IsDiscovering() const { return mDiscoverThread.IsProbing(); }
    DiscoverThread& GetDiscoverThread() { return mDiscoverThread; }
    // True while any of the window's workers (the discovery pass, an update step) runs.
    bool WorkerRunning() const;

    // Serial numbers shared with the update workers; read and written under a lock.
    QString ConnectedSerialNumber() const;
    void SetConnectedSerialNumber(const QString& serial);
    QString UpdateSerialNumber() const;
    void SetUpdateSerialNumber(const QString& serial);

    UpdateState& GetUpdateState() { return mUpdate; }
    // The update's stages and hooks (its clock, its listeners); lives as long as the engine.
    CUpdateSequence* GetUpdateSequence() const { return mUpdateSequence; }
    CCmdEngine* GetEngine() const { return mEngine; }
    CSerialIF& GetSerialIF() const;
    CAppIF& GetAppIF() const;
    const CAssembly* GetSelectedAssembly() const
    {
        return mUpdateSequence ? mUpdateSequence->SelectedAssembly() : nullptr;
    }
    ModuleTypeID GetSelectedModuleType() const
    {
        return mUpdateSequence ? mUpdateSequence->SelectedModuleType() : kModuleTypeUnknown;
    }
    CConfigBlockIF* GetConfigBlock() const { return mConfigBlock; }
    // The pane value of no selected device: no module type has it, so the unknown-device pane shows
    // and the next selection of any module switches panes.
    static const int kNoDevicePane = 4;
    int CurrentPane() const { return mCurrentPane; }
    int UserRunModeUi() const { return mUserRunModeUi; }

public slots:
    void PostAppStatusMessage(QString message);
    // The discovery worker's status texts: as PostAppStatusMessage, but they do not replace a
    // failed update's final text.
    void PostDiscoveryStatusMessage(QString message);
    void PostDeviceAddedList(QStringList deviceNameList, QIntList deviceIndexList, QStringList serialIDList);
    void PostUpdateProgressMessage(QString message, int value);
    void PostProgressValue(int percentValue);
    int GetProgressValue();
    int GetProgressMaxValue();
    void ResetUpdateProgress(int progressMode);
    void DiscoverModuleComplete();
    void Open();
    bool Save();
    bool Revert();
    bool Refresh();
    bool ChangeMode();
    bool About();
    void StatusTimer();
    void StartStatusTimer();
    void StopUpdateTimer();

private slots:
    void MainWindowDeviceSelect(int index);
    void PokeRegister();
    void PokeUpdateAll();

    void UnknownUpdatePushButtonChanged();
    void UnknownInfoSetPushButtonChanged();
    void UnknownInfoRecallPushButtonChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

    // Dialogs, kept apart so that tests can answer them.
    virtual QString AskSaveFileName(const QString& proposedPath);
    virtual QString AskOpenFileName();
    virtual void ShowFileWarning(const QString& text);
    virtual void ShowAboutBox();
    // The question asked before the factory settings are written; true to go on.
    virtual bool AskRevertConfirmation(const QString& text);
    // The periods of the window's timers, for a test that must not wait out the program's; a
    // running timer goes on at its new period.
    void SetIntervals(const WindowIntervals& intervals);

private:
    // Why a device settings file must not be loaded into the connected module, or empty.

    // A converter that stops answering (mainwindow_status_poll.cpp).
    enum StatusReadState
    {
        kStatusAnswering,
        kStatusSilent,
        kStatusBack
    };
    StatusReadState NoteStatusRead(int result);
    void HideSilentStatus();
    void ResetStatusSilence();
    QLabel* ShownLedLabel() const;
    void CreateMenus();
    void ReadPreferences();
    void WritePreferences();
    // Where the window opens, and its size there: the fixed layout where the screen's free
    // area holds it, the layout in a scroll area where it does not.
    void PlaceOnScreen();
    QRect AvailableArea(const QPoint& corner) const;
    void FitWindowToScreen(const QPoint& corner);
    void ShowFormScrolled();
    void ShowFormUnscrolled();
    QWidget* mForm = nullptr;  // the main form's top widget
    QScrollArea* mScroll = nullptr;
    void InitUi();
    void UpdateUserRunModeUi();
    void ApplyStyleSheets();
    void DisconnectHere();
    void DiscoverModulesHere();

    // Device access: Help > Check Device Access..., and the same offered beside the status line
    // after a pass that could not open a port; the device list shows when a pass runs.
    QAction* DeviceAccessAction();
    void InstallDeviceAccessButton();
    void ShowDeviceAccess();
    void SetDiscoveryBusy(bool busy);
    void OfferDeviceAccess(bool offer);
    QAction* mDeviceAccessAct = nullptr;
    QPushButton* mDeviceAccessButton = nullptr;
    QWidget* CurrentPaneWidget() const;
    // ---- panes built when first shown (mainwindow_panes.cpp) ----
    // A pane's form costs most of the start-up; only the pane shown at start is built then.
    QWidget* PaneWidget(int pane) const;
    bool PaneBuilt(int pane) const;
    void BuildPane(int pane);
    QList<PaneTabs> BuiltPaneTabs();
    QLabel* CurrentUpdateMessageLabel() const;
    QProgressBar* CurrentProgressBar() const;
    // Under a failed update's final message its cause and next step; hidden for any other.
    void ShowUpdateFailureExplanation(QLabel* messageLabel, const QString& message);
    // One identity row's Set: the text checked to read back as written, remembered and written;
    // false when nothing was written. failure is the message of a failed write, in this context.
    bool SetIdentityText(QLineEdit* edit, IdentityField field, QString& remembered, int (CCmdEngine::*write)(QString),
                         const char* failure);
    // An identity text in an Info tab row, the erased state said by the placeholder.
    static void ShowIdentityText(QLineEdit* edit, const QString& text);
    QString ModuleTypeName() const;
    // The connected converter as the file actions name it: model, name and serial number.
    QString ConnectedConverterName() const;

    // ---- register strip ----
    void InitPokeUi();
    void PeekRegisterValue(QString address, QLabel* label);
    void PokeRegisterValue(QString address, QString value);
    void UpdateStatusPokeUi();
    QLineEdit* AddressLineEdit(int column) const;
    QLineEdit* PokeValueLineEdit(int column) const;
    QPushButton* PokePushButton(int column) const;
    QLabel* PeekValueLabel(int column) const;

    // ---- unknown-device pane ----
    void InitUnknownUi();
    void UpdateUnknownUi();
    void UpdateStatusUnknownUi();
    int LoadRegistersUnknown();

    // ---- shared by the three model panes ----
private:
    // The slots a model pane connects its tab box and its Update and Info buttons to.
    struct PaneTabSlots
    {
        void (MainWindow::*tabChanged)(int);
        void (MainWindow::*update)();
        void (MainWindow::*infoSet)();
        void (MainWindow::*infoRecall)();
    };
    // Connects the tabs and Edit actions, empties the update message, selects the shared tab
    // index and opens the identity rows to manufacturing modes only.
    void InitPaneTabs(const PaneTabs& tabs, const PaneTabSlots& paneSlots);
    void UpdatePaneTabs(const PaneTabs& tabs);
    // Type, assembly and serial number are written only in manufacturing and developer modes.
    void ApplyIdentityRunMode(const PaneTabs& tabs);
    void PaneInfoSet(const PaneTabs& tabs, const QObject* button);
    void PaneInfoRecall(const PaneTabs& tabs, const QObject* button);
    // Each group is changed only when its first box, or the probe label, is not in the wanted
    // state already.
    // While an update chain runs the boxes stay disabled, whatever enable says.
    void SetPaneControls(const QList<QComboBox*>& boxes, bool enable, const QList<QLabel*>& labels, QLabel* probe,
                         bool visible);
    // A setting slot's work: the setter writes the whole block to the module, and the refresh
    // reads it back, so the control ends up showing what the module accepted. Nothing is sent
    // while the link is not free (see CanSendToModule) or the block is another model's.
    template <class Block, class Value>
    void SendSetting(void (Block::*setter)(Value), int value)
    {
        Block* block = CanSendToModule() ? dynamic_cast<Block*>(mConfigBlock) : nullptr;
        if (!block)
            return;
        (block->*setter)(static_cast<Value>(value));
        UpdateUi();
        RestoreUnacceptedSetting(qobject_cast<QComboBox*>(sender()));
    }
    // Every setting box remembers what it showed after a configuration read that succeeded,
    // and goes back to it when a change of it was not read back.
    void NoteReadSettings();
    void RestoreUnacceptedSetting(QComboBox* box);

    // ---- Kov-3G pane ----
public:
    void InitKovUi();
    void UpdateKovUi();
    void SetEnableStateKov(bool enable, bool showStatus);
    int LoadRegistersKov();
    void UpdateStatusKovUi();
    QString GetVideoInFormatKov(bool& is2K) const;
    QString GetVideoOutFormatKov() const;
private slots:
    void KovGroupBoxChanged(int index);
    void KovSelectVideoInColor(int index);
    void KovSelectVideoInBitDepth(int index);
    void KovSelectVideoInColorRange(int index);
    void KovSelectVideoInFormat(int index);
    void KovSelectVideoInColor3GMode(int index);
    void KovSelectOutputFormat(int index);
    void KovSelectOutputBitDepth(int index);
    void KovSelectOutputColorRange(int index);
    void KovSelectOutputHDMIDVI(int index);
    void KovSelectOutput2xHD(int index);
    void KovSelectOutputCenterCut(int index);
    void KovSelectOutputAnalogAudio(int index);
    void KovSelectOutputHDMIAudio(int index);
    void KovUpdatePushButtonChanged();
    void KovInfoSetPushButtonChanged();
    void KovInfoRecallPushButtonChanged();

private:
    QList<QComboBox*> KovComboBoxes() const;
    QList<QLabel*> KovStatusLabels() const;
    struct KovStatusReading;
    KovStatusReading ReadStatusKov() const;
    void UpdateInputStatusKov(const CKov& kov, const KovStatusReading& r);
    void UpdateOutputStatusKov(const CKov& kov, const KovStatusReading& r);
    void UpdateInputPictureKov(const KovStatusReading& r);
    void UpdateHdmiPictureKov(const CKov& kov, const KovStatusReading& r);
    void UpdateAudioPictureKov(const KovStatusReading& r);
    void UpdateLedKov(const KovStatusReading& r);

    // ---- Kov-3D pane ----
public:
    void InitKov3dUi();
    void UpdateKov3dUi();
    void SetEnableStateKov3d(bool enable, bool showStatus);
    int LoadRegistersKov3d();
    void UpdateStatusKov3dUi();
    QString GetSdiInFormatKov3d(int input, bool forOutput) const;
    void SetFlipStatusLabelKov3d(QLabel* pictureLabel, QLabel* tabLabel, CKov3d::InputFlip flip);
    void SetFlipIconKov3d(QLabel* label, CKov3d::InputFlip flip, bool present, bool left);
    void SetVideoOutIconPositionsKov3d(QLabel* first, QLabel* second, QRect designed, bool pair,
                                       CKov3d::Hdmi3dMode format);
private slots:
    void Kov3dGroupBoxChanged(int index);
    void Kov3dVideoSdiInSelectComboBoxChanged(int index);
    void Kov3dVideoLeftFlipComboBoxChanged(int index);
    void Kov3dVideoRightFlipComboBoxChanged(int index);
    void Kov3dVideo3dModeComboBoxChanged(int index);
    void Kov3dVideoHdmiProtocolComboBoxChanged(int index);
    void Kov3dVideoHdmiColorSpaceComboBoxChanged(int index);
    void Kov3dVideoHdmiColorRangeComboBoxChanged(int index);
    void Kov3dAnalogAudioSelectComboBoxChanged(int index);
    void Kov3dHdmiAudioSelectComboBoxChanged(int index);
    void Kov3dUpdatePushButtonChanged();
    void Kov3dInfoSetPushButtonChanged();
    void Kov3dInfoRecallPushButtonChanged();

private:
    QList<QComboBox*> Kov3dComboBoxes() const;
    QList<QLabel*> Kov3dStatusLabels() const;
    struct Kov3dStatusReading;
    Kov3dStatusReading ReadStatusKov3d() const;
    void UpdateInputStatusKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r);
    void UpdateVideoSettingStatusKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r);
    void UpdateAudioStatusKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r);
    void UpdateRemoteStatusKov3d();
    void UpdateInputPictureKov3d(const Kov3dStatusReading& r);
    void UpdateOutputFormatPictureKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r);
    void UpdateOutputSourcePictureKov3d(const Kov3dStatusReading& r);
    void UpdateOutputLabelPlacesKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r);
    void UpdateHdmiOutPictureKov3d(const CKov3d& kov3d, const Kov3dStatusReading& r);
    void UpdateLedKov3d();
    // Designed places of the first output icons; the 3D arrangements are drawn relative to them.
    QRect mKov3dHdmiIconRect;
    QRect mKov3dSdiIconRect;

    // ---- Tolk pane ----
public:
    void InitTolkUi();
    void UpdateTolkUi();
    void SetEnableStateTolk(bool enable, bool showStatus);
    int LoadRegistersTolk();
    void UpdateStatusTolkUi();
    QString GetVideoFormatTolk(bool& isSD) const;
private slots:
    void TolkGroupBoxChanged(int index);
    void TolkSelectVideoOutFormat(int index);
    void TolkSelectVideoOutDeepColor(int index);
    void TolkSelectVideoOutColorRange(int index);
    void TolkSelectVideoOutScaling(int index);
    void TolkSelectVideoOutSDFormat(int index);
    void TolkSelectVideoOutStandard(int index);
    void TolkSelectVideoOutFrameRate(int index);
    void TolkSelectVideoOutHDMIDVI(int index);
    void TolkSelectAudioOutHDMI(int index);
    void TolkSelectAudioOutAnalog(int index);
    void TolkUpdatePushButtonChanged();
    void TolkInfoSetPushButtonChanged();
    void TolkInfoRecallPushButtonChanged();

private:
    QList<QComboBox*> TolkComboBoxes() const;
    QList<QLabel*> TolkStatusLabels() const;
    QString GetOutputRateTolk() const;
    QString GetOutputStandardTolk() const;
    struct TolkStatusReading;
    TolkStatusReading ReadStatusTolk(const CTolk& tolk) const;
    void UpdateSdiPictureTolk(const TolkStatusReading& r);
    void UpdateVideoStatusTolk(const CTolk& tolk, const TolkStatusReading& r);
    void UpdateAudioStatusTolk(const CTolk& tolk, const TolkStatusReading& r);
    void UpdateDviOutPictureTolk(const CTolk& tolk, const TolkStatusReading& r);
    void UpdateHdmiOutPictureTolk(const CTolk& tolk, const TolkStatusReading& r);
    void UpdateLedTolk(const TolkStatusReading& r);

    // ---- keyboard, screen reader and palette (mainwindow_access.cpp) ----
protected:
    bool event(QEvent* event) override;

private:
    // Names from captions, the focus chain, the picture's areas and the palette's colours.
    void InitAccessibility();
    void InitFocusChain();
    // The same for one pane, once its form is built.
    void InitPaneAccessibility(int pane);
    void InitStatusAreasKov();
    void InitStatusAreasKov3d();
    void InitStatusAreasTolk();
    void InitStatusAreasUnknown();
    QList<StatusArea*>& PaneStatusAreas(int pane);
    // The shown pane's areas of the picture, after its labels have changed.
    void RefreshStatusAreas();
    // A status label's text and its colour by the colour rule.
    void ShowStatus(QLabel* label, const QString& text, bool active, bool isAuto);
    // The LED's picture, and its state in words.
    void SetLedPicture(QLabel* led, const QString& picture);
    // Follows a change between a light and a dark palette.
    void FollowPalette();
    bool mDarkPalette = false;
    QList<StatusArea*> mKovStatusAreas;
    QList<StatusArea*> mKov3dStatusAreas;
    QList<StatusArea*> mTolkStatusAreas;
    QList<StatusArea*> mUnknownStatusAreas;
    QAction* mQuitAct = nullptr;
    QPoint mSavedPosition;

    // ---- Update chain ----
    // The workers' shared state is mUpdate and the two serial numbers. Device notices that come
    // while a chain holds the link are counted in mPendingDiscoveryCount and answered by one
    // discovery when the chain ends.
public:
    // Starts a firmware update of the connected module to the selected release; the two
    // fields are the shown pane's installed and new version.
    void UpdatePushButtonChanged(QLineEdit* currentVersion, QLineEdit* newVersion);
    // Counts into *count the parts of the selected release the module needs; 0,
    // kResultNotConnected or one of the update result codes.
    int GetNumberOfCandidates(unsigned int* count);
    // The image of the selected release at a path relative to the resource directory; the
    // downloads check it before announcing anything to the module.
    QString ImagePath(const QString& relativePath) const;
    // Interface thread only: true when the module being updated is connected again after its
    // reset; it then also ends the time in which device notices may start a discovery.
    bool ClaimReconnectedModule();
public slots:
    void PostThreadDone();
    void UpdateTimer();

protected:
    // The question asked before an update in user mode; true to go on.
    virtual bool AskUpdateConfirmation(const QString& text);

private:
    void InitUpdateChain();
    // Stops a running chain before the engine and the link it uses go away.
    void AbortUpdateChain();
    // From the start of a chain to its end, when its workers hold the link.
    bool UpdateChainRunning() const { return mUpdate.inProgress || mUpdate.chainRunning; }
    // The controls that cannot act while a chain runs: every pane's Update button and Info
    // Set/Recall buttons, every setting box, Open and Revert.
    void SetUpdateControlsEnabled(bool enabled);
    // Holds the link, the controls and the timers for the update the sequence has been armed
    // for, and runs its first stage.
    void StartUpdateChain();
    // After an update that gave a module without firmware its application and started it: the
    // release of the type it names now, in the same action. False when there is none to run.
    bool GoOnWithRelease();
    // The update's stages, decisions and messages; the worker runs the stage its machine names,
    // the two objects below are its observer and host. Lives as long as the engine it drives.
    UpdateSignals mUpdateSignals;
    BlockingCall mBlockingCall;
    WindowUpdateHost mUpdateHost{*this};
    CUpdateSequence* mUpdateSequence = nullptr;
    UpdateWorker mUpdateWorker;
    // Release check, kept settings, journal and sleep inhibitor of the window's update.
    WindowUpdateGuard mUpdateGuard;
    void BeginUpdateGuard();
    // The refusal when the update was refused before any write (nothing was sent), else empty.
    QString EndUpdateGuard();
    QString UnfinishedUpdateNote(const QString& serial) const;

    Ui_MainWindowUi mUi;
    // Each pane form is built when its pane is first shown (BuildPane); until then every
    // pointer of it is null.
    Ui_Kov3dUi mKov3dUi{};
    Ui_KovUi mKovUi{};
    Ui_TolkUi mTolkUi{};
    Ui_UnknownUi mUnknownUi{};

    mutable QMutex mSerialNumberMutex;

    int mCurrentPane = kNoDevicePane;
    DiscoverThread mDiscoverThread;
    int mCurrentTabIndex = 0;
    int mUserRunModeUi = 0;

    QString mDeviceNamePref;
    QString mDeviceTypePref;
    QString mDeviceAssemblyPref;
    QString mDeviceSerialNumberPref;

    unsigned char mRegAddress[6] = {0, 0, 0, 0, 0, 0};
    unsigned char mRegValue[6] = {0, 0, 0, 0, 0, 0};

    QMenu* mFileMenu = nullptr;
    QMenu* mEditMenu = nullptr;
    QMenu* mModeMenu = nullptr;
    QMenu* mHelpMenu = nullptr;
    QAction* mOpenAct = nullptr;
    QAction* mCloseAct = nullptr;
    QAction* mSaveAct = nullptr;
    QAction* mRevertAct = nullptr;
    QAction* mRefreshAct = nullptr;
    QAction* mCutAct = nullptr;
    QAction* mCopyAct = nullptr;
    QAction* mPasteAct = nullptr;
    QAction* mUserModeAct = nullptr;
    QAction* mManufacturingModeAct = nullptr;
    QAction* mDeveloperModeAct = nullptr;
    QAction* mAboutAct = nullptr;

    bool mConfigValid = false;
    bool mClosing = false;
    // The status line shows a failed update's final text, which discovery must not replace.
    bool mHoldUpdateFailure = false;
    int mStatusFailures = 0;
    bool mConverterSilent = false;
    QString mLastErrorMessage;

    QTimer* mStatusTimer = nullptr;
    QTimer* mUpdateTimer = nullptr;
    WindowIntervals mIntervals = WindowIntervals::Initial();

    QString mConnectedSerialNumber;
    UpdateState mUpdate;

    int mPendingDiscoveryCount = 0;

    // The converter the user chose (or the first one shown): its port and serial number, kept
    // while it is away. The device list keeps each entry's serial number under kSerialRole.
    static const int kSerialRole = Qt::UserRole + 1;
    int mChosenPort = 0;
    QString mChosenSerial;
    void ChooseEntry(int index);
    // The entry of the chosen converter in a discovery result, or -1.
    int ChosenEntry(const QStringList& serials, const QIntList& ports) const;

    unsigned char mStatusBuffer[64] = {};

    CSerialIF* mSerialOverride = nullptr;
    // What the engine, the discovery pass and the update steps talk through.
    mutable InterfaceLink mLink{*this};
    LinuxIF* mAppIF = nullptr;
    CAssemblies* mAssemblies = nullptr;
    CConfigBlockIF* mConfigBlock = nullptr;
    CModuleTypes* mModuleTypes = nullptr;
    CCmdEngine* mEngine = nullptr;
};

#endif
