#include "mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaType>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSessionManager>
#include <QSettings>
#include <QTimer>
#include <QtDebug>

#include "about_text.h"
#include "assembly.h"
#include "cmd_engine.h"
#include "config_block_if.h"
#include "module_types.h"
#include "pane_tab_keys.h"
#include "run_mode.h"
#include "window_placement.h"

namespace {

const int kWindowWidth = 709;
const int kWindowHeightUser = 537;
const int kWindowHeightDeveloper = 622;
const QPoint kDefaultPosition(200, 200);
// The window manager's frame is not known before the window is shown; room for a title bar and
// borders of the usual desktops.
const QMargins kFrameAllowance(4, 32, 4, 4);

const char* const kOrganisation = "Brenlo";
const char* const kApplication = "Brenlo Calvane";

// The forms were drawn with one point equal to one pixel; style sheet point sizes are turned
// into the same number of pixels so that nothing is clipped on a 96 dpi screen.
QString PointsToPixels(QString styleSheet)
{
    static const QRegularExpression points(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*pt\\b"));
    return styleSheet.replace(points, QStringLiteral("\\1px"));
}

// The font of a style sheet's "font: 13px \"Family\";" on top of base.
QFont FontFromStyleSheet(const QString& styleSheet, QFont base)
{
    static const QRegularExpression size(QStringLiteral("(\\d+)px"));
    static const QRegularExpression family(QStringLiteral("\"([^\"]+)\""));
    const QRegularExpressionMatch pixels = size.match(styleSheet);
    if (pixels.hasMatch())
        base.setPixelSize(pixels.captured(1).toInt());
    const QRegularExpressionMatch name = family.match(styleSheet);
    if (name.hasMatch())
        base.setFamilies({name.captured(1)});
    return base;
}

}  // namespace

MainWindow::MainWindow(CSerialIF* serialOverride, QWidget* parent)
    : QMainWindow(parent),
      mSerialOverride(serialOverride)
{
    mUserRunModeUi = sUserRunMode;

    CreateMenus();
    InstallPaneTabKeys(this);
    ReadPreferences();
    InitUi();
    // Placed once its size is known.
    PlaceOnScreen();

    SelectDeviceUi(kModuleTypeUnknown);
    UpdateUi();

    // Converters already attached are reported while the services object is built; they are
    // ignored because the engine does not exist yet.
    mAppIF = new LinuxIF(&MainWindow::DeviceChangedCallback, this, this);
    mLink.SetTransport(mSerialOverride ? mSerialOverride : &mAppIF->GetSerialIF());

    ApplyStyleSheets();

    mAssemblies = new CAssemblies();
    mModuleTypes = new CModuleTypes(mAppIF->GetResourcePath());
    mEngine = new CCmdEngine(GetSerialIF(), *this, *mAppIF, *mModuleTypes, kModuleTypeUnknown);
    mUpdateSequence = new CUpdateSequence(*mEngine, GetSerialIF(), mUpdate, mUpdateSignals, mUpdateHost);

    mDiscoverThread.SetEngine(mEngine, &GetSerialIF());

    DiscoverModules();

    mStatusTimer = new QTimer(this);
    connect(mStatusTimer, &QTimer::timeout, this, &MainWindow::StatusTimer);
    mStatusTimer->start(mIntervals.statusPeriodMs);
    mUpdateTimer = new QTimer(this);
    InitUpdateChain();

    // A session that ends (log-out, shutdown) may never close the window; what a normal close
    // saves is saved then too.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { WritePreferences(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::WritePreferences);
}

MainWindow::~MainWindow()
{
    AbortUpdateChain();
    // A pass still probing must not outlive the engine and serial link it uses.
    if (mDiscoverThread.isRunning()) {
        mDiscoverThread.requestInterruption();
        mDiscoverThread.wait();
    }
    // Also after a pass that had ended before: isRunning() learnt it from Qt alone.
    mDiscoverThread.Ended().Take();

    delete mStatusTimer;
    mStatusTimer = nullptr;
    delete mUpdateTimer;
    mUpdateTimer = nullptr;
    delete mUpdateSequence;
    mUpdateSequence = nullptr;
    delete mEngine;
    mEngine = nullptr;
    delete mConfigBlock;
    mConfigBlock = nullptr;
    delete mAssemblies;
    mAssemblies = nullptr;
    delete mModuleTypes;
    mModuleTypes = nullptr;
    delete mAppIF;
    mAppIF = nullptr;
}

void MainWindow::PostUserMessage(QString) {}

CSerialIF& MainWindow::GetSerialIF() const
{
    return mLink;
}

CAppIF& MainWindow::GetAppIF() const
{
    return *mAppIF;
}

void MainWindow::CreateMenus()
{
    mOpenAct = new QAction(tr("&Open..."), this);
    mOpenAct->setShortcuts(QKeySequence::Open);
    mOpenAct->setStatusTip(tr("Open a device settings file"));
    connect(mOpenAct, &QAction::triggered, this, &MainWindow::Open);

    mCloseAct = new QAction(tr("&Close"), this);
    mCloseAct->setShortcuts(QKeySequence::Close);
    connect(mCloseAct, &QAction::triggered, this, &MainWindow::close);

    mSaveAct = new QAction(tr("&Save"), this);
    mSaveAct->setShortcuts(QKeySequence::Save);
    mSaveAct->setStatusTip(tr("Save device settings to file"));
    connect(mSaveAct, &QAction::triggered, this, &MainWindow::Save);

    mRevertAct = new QAction(tr("Revert to &Factory Settings"), this);
    connect(mRevertAct, &QAction::triggered, this, &MainWindow::Revert);

    mRefreshAct = new QAction(tr("&Refresh"), this);
    mRefreshAct->setShortcuts(QKeySequence::Refresh);
    mRefreshAct->setStatusTip(tr("Refresh device list"));
    connect(mRefreshAct, &QAction::triggered, this, &MainWindow::Refresh);

    // As the close box: refused while an update runs (closeEvent).
    mQuitAct = new QAction(tr("&Quit"), this);
    // A session without a desktop theme (offscreen, a bare X server) has no standard binding;
    // the desktops' Ctrl+Q is meant there too.
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quitKeys.isEmpty())
        quitKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mQuitAct->setShortcuts(quitKeys);
    mQuitAct->setStatusTip(tr("Close the window and quit"));
    connect(mQuitAct, &QAction::triggered, this, &MainWindow::close);

    mCutAct = new QAction(tr("Cu&t"), this);
    mCutAct->setShortcuts(QKeySequence::Cut);
    mCutAct->setStatusTip(tr("Cut the current selection's contents to the clipboard"));

    mCopyAct = new QAction(tr("&Copy"), this);
    mCopyAct->setShortcuts(QKeySequence::Copy);
    mCopyAct->setStatusTip(tr("Copy the current selection's contents to the clipboard"));

    mPasteAct = new QAction(tr("&Paste"), this);
    mPasteAct->setShortcuts(QKeySequence::Paste);
    mPasteAct->setStatusTip(tr("Paste the clipboard's contents into the current selection"));

    if (sUserRunMode == kRunModeDeveloper) {
        mUserModeAct = new QAction(tr("&User"), this);
        mUserModeAct->setCheckable(true);
        mUserModeAct->setStatusTip(tr("Put application into User mode"));
        connect(mUserModeAct, &QAction::triggered, this, &MainWindow::ChangeMode);

        mManufacturingModeAct = new QAction(tr("&Manufacturing"), this);
        mManufacturingModeAct->setCheckable(true);
        mManufacturingModeAct->setStatusTip(tr("Put application into Manufacturing mode"));
        connect(mManufacturingModeAct, &QAction::triggered, this, &MainWindow::ChangeMode);

        mDeveloperModeAct = new QAction(tr("&Developer"), this);
        mDeveloperModeAct->setCheckable(true);
        mDeveloperModeAct->setStatusTip(tr("Put application into Developer mode"));
        connect(mDeveloperModeAct, &QAction::triggered, this, &MainWindow::ChangeMode);
    }

    mAboutAct = new QAction(tr("&About"), this);
    mAboutAct->setStatusTip(tr("Show the application's About box"));
    connect(mAboutAct, &QAction::triggered, this, &MainWindow::About);

    mFileMenu = menuBar()->addMenu(tr("&File"));
    mFileMenu->addAction(mOpenAct);
    mFileMenu->addSeparator();
    mFileMenu->addAction(mCloseAct);
    mFileMenu->addAction(mSaveAct);
    mFileMenu->addAction(mRevertAct);
    mFileMenu->addSeparator();
    mFileMenu->addAction(mRefreshAct);
    mFileMenu->addSeparator();
    mFileMenu->addAction(mQuitAct);

    mEditMenu = menuBar()->addMenu(tr("&Edit"));
    mEditMenu->addAction(mCutAct);
    mEditMenu->addAction(mCopyAct);
    mEditMenu->addAction(mPasteAct);

    if (sUserRunMode == kRunModeDeveloper) {
        mModeMenu = menuBar()->addMenu(tr("&Mode"));
        mModeMenu->addAction(mUserModeAct);
        mModeMenu->addAction(mManufacturingModeAct);
        mModeMenu->addAction(mDeveloperModeAct);
    }

    menuBar()->addSeparator();

    mHelpMenu = menuBar()->addMenu(tr("&Help"));
    mHelpMenu->addAction(DeviceAccessAction());
    mHelpMenu->addAction(mAboutAct);
}

void MainWindow::ReadPreferences()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);

    mSavedPosition = settings.value("position", kDefaultPosition).toPoint();
    mCurrentTabIndex = settings.value("currentTabIndex", 0).toInt();
    if (sUserRunMode >= kRunModeDeveloper) {
        for (int i = 0; i < 6; ++i)
            mRegAddress[i] = static_cast<unsigned char>(settings.value(QString("mRegAddress%1").arg(i), 0).toInt());
        for (int i = 0; i < 6; ++i)
            mRegValue[i] = static_cast<unsigned char>(settings.value(QString("mRegValue%1").arg(i), 0).toInt());
        mUserRunModeUi = settings.value("mUserRunModeUi", kRunModeDeveloper).toInt();
    }
    if (sUserRunMode >= kRunModeManufacturing) {
        mDeviceNamePref = settings.value("mDeviceNamePref", QString(CALVANE_SAMPLE_MODULE_NAME)).toString();
        mDeviceTypePref = settings.value("mDeviceTypePref", QString("KOV-3G")).toString();
        mDeviceAssemblyPref = settings.value("mDeviceAssemblyPref", QString(CALVANE_SAMPLE_BOARD_ASSEMBLY)).toString();
        mDeviceSerialNumberPref =
                settings.value("mDeviceSerialNumberPref", QString(CALVANE_SAMPLE_SERIAL_NUMBER)).toString();
    }
}

void MainWindow::PlaceOnScreen()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    const QPoint corner = PlaceOnScreens(mSavedPosition, screens, primary->availableGeometry(), kDefaultPosition);
    FitWindowToScreen(corner);
    // The whole window, frame and status line included, on the screen it opens on: (200, 200)
    // alone puts the status line below a 1280 x 720 screen.
    move(FitIntoArea(corner, size().grownBy(kFrameAllowance), AvailableArea(corner)).position);
}

QRect MainWindow::AvailableArea(const QPoint& corner) const
{
    const QScreen* screen = QGuiApplication::screenAt(corner);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void MainWindow::FitWindowToScreen(const QPoint& corner)
{
    const QSize content = mForm->size();
    const int menu = menuBar()->sizeHint().height();
    const QSize whole(content.width(), content.height() + menu);
    const QRect available = AvailableArea(corner);
    const QSize room = available.isValid() ? available.size().shrunkBy(kFrameAllowance) : whole;
    if (whole.width() <= room.width() && whole.height() <= room.height()) {
        ShowFormUnscrolled();
        setFixedSize(whole);
        return;
    }
    // A screen smaller than the fixed layout (1280 x 720 at a scale of 1.25): the form scrolls
    // inside the room there is, so that every part of it, the status line included, can be
    // reached; a scroll bar in one direction takes room from the other.
    const bool newlyScrolled = !mScroll;
    ShowFormScrolled();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mScroll);
    const QSize view(room.width(), room.height() - menu);
    bool vertical = content.height() > view.height();
    const bool horizontal = content.width() > view.width() - (vertical ? bar : 0);
    vertical = vertical || content.height() > view.height() - (horizontal ? bar : 0);
    const QSize shown(qMin(view.width(), content.width() + (vertical ? bar : 0)),
                      qMin(view.height(), content.height() + (horizontal ? bar : 0)));
    setFixedSize(shown.width(), shown.height() + menu);
    if (newlyScrolled)
        qWarning().noquote() << QStringLiteral("The window (%1 x %2) does not fit the screen's free area (%3 x %4); "
                                               "its content scrolls.")
                                        .arg(whole.width() + kFrameAllowance.left() + kFrameAllowance.right())
                                        .arg(whole.height() + kFrameAllowance.top() + kFrameAllowance.bottom())
                                        .arg(available.width())
                                        .arg(available.height());
}

void MainWindow::ShowFormScrolled()
{
    if (mScroll)
        return;
    takeCentralWidget();
    mScroll = new QScrollArea(this);
    mScroll->setObjectName(QStringLiteral("mFormScrollArea"));
    mScroll->setFrameShape(QFrame::NoFrame);
    mScroll->setWidget(mForm);
    setCentralWidget(mScroll);
}

void MainWindow::ShowFormUnscrolled()
{
    if (!mScroll)
        return;
    mScroll->takeWidget();
    // The scroll area goes with the central widget it no longer is.
    setCentralWidget(mForm);
    mScroll = nullptr;
}

void MainWindow::WritePreferences()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);

    settings.setValue("position", pos());
    settings.setValue("currentTabIndex", mCurrentTabIndex);
    if (sUserRunMode >= kRunModeDeveloper) {
        // A field that does not read as hexadecimal is stored as 0.
        for (int i = 0; i < 6; ++i)
            settings.setValue(
                    QString("mRegAddress%1").arg(i),
                    static_cast<int>(static_cast<unsigned char>(AddressLineEdit(i)->text().toUInt(nullptr, 16))));
        for (int i = 0; i < 6; ++i)
            settings.setValue(
                    QString("mRegValue%1").arg(i),
                    static_cast<int>(static_cast<unsigned char>(PokeValueLineEdit(i)->text().toUInt(nullptr, 16))));
        settings.setValue("mUserRunModeUi", mUserRunModeUi);
    }
    if (sUserRunMode >= kRunModeManufacturing) {
        settings.setValue("mDeviceNamePref", mDeviceNamePref);
        settings.setValue("mDeviceTypePref", mDeviceTypePref);
        settings.setValue("mDeviceAssemblyPref", mDeviceAssemblyPref);
        settings.setValue("mDeviceSerialNumberPref", mDeviceSerialNumberPref);
    }
}

void MainWindow::InitUi()
{
    // On this platform the menu bar sits inside the window, so the form goes into the central
    // widget and keeps its own coordinates below the menu bar.
    QWidget* central = new QWidget(this);
    mForm = central;
    mUi.setupUi(central);
    setCentralWidget(central);
    setWindowTitle(central->windowTitle());

    connect(mUi.mGlobalDeviceComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &MainWindow::MainWindowDeviceSelect);

    qRegisterMetaType<QString>("QString");
    qRegisterMetaType<QIntList>("QIntList");

    connect(&mDiscoverThread, &DiscoverThread::PostAppStatusMessage, this, &MainWindow::PostDiscoveryStatusMessage);
    connect(&mDiscoverThread, &DiscoverThread::PostDeviceAddedList, this, &MainWindow::PostDeviceAddedList);
    connect(&mDiscoverThread, &QThread::finished, this, &MainWindow::DiscoverModuleComplete);
    InstallDeviceAccessButton();

    // The panes' forms are built as each is first shown (SelectDeviceUi).

    // The form's own font size is kept beside the dark red.
    mUi.mGlobalOfflineStatusLabel->setStyleSheet(mUi.mGlobalOfflineStatusLabel->styleSheet() +
                                                 QStringLiteral(" color: rgb(153,0,0)"));
    mUi.mGlobalOfflineStatusLabel->hide();

    if (sUserRunMode >= kRunModeDeveloper)
        InitPokeUi();

    UpdateUserRunModeUi();
    InitAccessibility();

    // Converters' names, serial and board numbers and file names reach these labels; none of
    // them is ever markup.
    for (QLabel* label : central->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

void MainWindow::UpdateUserRunModeUi()
{
    int height = kWindowHeightUser;
    if (mUserRunModeUi == kRunModeDeveloper) {
        mUi.mRegisterGroupBox->show();
        height = kWindowHeightDeveloper;
    } else {
        mUi.mRegisterGroupBox->hide();
    }
    mForm->setFixedSize(kWindowWidth, height);
    // The form's size is the size of the window's content; the menu bar comes on top of it.
    FitWindowToScreen(pos());

    if (mUserModeAct)
        mUserModeAct->setChecked(mUserRunModeUi < kRunModeManufacturing);
    if (mManufacturingModeAct)
        mManufacturingModeAct->setChecked(mUserRunModeUi == kRunModeManufacturing);
    if (mDeveloperModeAct)
        mDeveloperModeAct->setChecked(mUserRunModeUi == kRunModeDeveloper);
}

bool MainWindow::ChangeMode()
{
    QObject* source = sender();
    if (source == mUserModeAct)
        mUserRunModeUi = kRunModeUser;
    else if (source == mManufacturingModeAct)
        mUserRunModeUi = kRunModeManufacturing;
    else if (source == mDeveloperModeAct)
        mUserRunModeUi = kRunModeDeveloper;
    UpdateUserRunModeUi();
    return true;
}

void MainWindow::ApplyStyleSheets()
{
    // The platform's font, given as a style sheet, set as a font: a style sheet on the window
    // would polish every widget of the five forms again (most of the start-up time), while a
    // font reaches them all, the tab boxes included, by inheritance. The custom styles are empty
    // on this platform; where one is not, it is set once.
    const QFont font = FontFromStyleSheet(PointsToPixels(mAppIF->GetFont()), QWidget::font());
    setFont(font);
    const QString appStyle = mAppIF->GetAppLevelCustomStyle();
    if (appStyle != QString(""))
        setStyleSheet(PointsToPixels(appStyle));
    const QString deviceStyle = mAppIF->GetDeviceUICustomStyle();
    if (deviceStyle != QString("")) {
        for (QWidget* pane : {mUi.mKov3dWidget, mUi.mTolkWidget, mUi.mKovWidget, mUi.mUnknownWidget})
            pane->setStyleSheet(PointsToPixels(deviceStyle));
    }
}

bool MainWindow::About()
{
    ShowAboutBox();
    return true;
}

void MainWindow::ShowAboutBox()
{
    QMessageBox::information(this, tr("QMessageBox::question()"), AboutBoxText(), QMessageBox::Ok);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The workers use the engine, the serial link and this window; closing under a running
    // firmware update would tear them away mid-download and leave the module half written.
    if (mUpdate.inProgress) {
        PostAppStatusMessage(tr("Firmware update in progress - please wait."));
        event->ignore();
        return;
    }

    if (mUpdateTimer)
        mUpdateTimer->stop();
    if (mStatusTimer)
        mStatusTimer->stop();
    WritePreferences();

    // Anything a pass would still post must not reconnect after the window has gone.
    mClosing = true;
    if (mDiscoverThread.isRunning()) {
        mDiscoverThread.requestInterruption();
        mDiscoverThread.wait();
    }
    mDiscoverThread.Ended().Take();
    Disconnect();
    QMainWindow::closeEvent(event);
}

void MainWindow::StatusTimer()
{
    if (mEngine && mEngine->IsConnected() && !mDiscoverThread.IsProbing())
        UpdateStatusUi();
}

void MainWindow::StartStatusTimer()
{
    if (mStatusTimer)
        mStatusTimer->start(mIntervals.statusPeriodMs);
}

void MainWindow::SetIntervals(const WindowIntervals& intervals)
{
    mIntervals = intervals;
    if (mStatusTimer && mStatusTimer->isActive())
        mStatusTimer->start(mConverterSilent ? mIntervals.silentPollPeriodMs : mIntervals.statusPeriodMs);
    if (mUpdateTimer && mUpdateTimer->isActive())
        mUpdateTimer->start(mIntervals.updateTimerPeriodMs);
}

void MainWindow::StopUpdateTimer()
{
    if (mUpdateTimer)
        mUpdateTimer->stop();
}

bool MainWindow::CanSendToModule() const
{
    return mEngine && mEngine->IsConnected() && !mDiscoverThread.IsProbing() && !mUpdate.inProgress;
}

void MainWindow::UpdateUi()
{
    if (mEngine && mEngine->IsConnected()) {
        // During an update the workers own the link; the engine's flag from the connection's
        // own read is the best that is known then.
        if (CanSendToModule())
            mConfigValid = mEngine->GetConfigData() == CCmdEngine::kResultOk;
        else
            mConfigValid = mEngine->IsConfigValid() && !mDiscoverThread.IsProbing();
    } else {
        mConfigValid = false;
    }

    switch (mCurrentPane) {
    case kModuleTypeTolk:
        UpdateTolkUi();
        break;
    case kModuleTypeKov3D:
        UpdateKov3dUi();
        break;
    case kModuleTypeKov3G:
        UpdateKovUi();
        break;
    default:
        UpdateUnknownUi();
        break;
    }
    if (mConfigValid)
        NoteReadSettings();
    UpdateStatusUi();
}

void MainWindow::UpdateStatusUi()
{
    int result = CCmdEngine::kResultOk;
    if (LoadRegisters(result)) {
        switch (NoteStatusRead(result)) {
        case kStatusSilent:
            HideSilentStatus();
            RefreshStatusAreas();
            return;
        case kStatusBack:
            // Read the configuration again too: it was taken as invalid while nothing answered.
            UpdateUi();
            return;
        case kStatusAnswering:
            break;
        }
    }
    switch (mCurrentPane) {
    case kModuleTypeTolk:
        UpdateStatusTolkUi();
        break;
    case kModuleTypeKov3D:
        UpdateStatusKov3dUi();
        break;
    case kModuleTypeKov3G:
        UpdateStatusKovUi();
        break;
    default:
        break;
    }
    RefreshStatusAreas();
    if (sUserRunMode >= kRunModeDeveloper && mUi.mAutoUpdateCheckBox->isChecked())
        UpdateStatusPokeUi();
}

bool MainWindow::LoadRegisters(int& result)
{
    if (!CanSendToModule())
        return false;
    switch (mCurrentPane) {
    case kModuleTypeKov3G:
        result = LoadRegistersKov();
        return true;
    case kModuleTypeTolk:
        result = LoadRegistersTolk();
        return true;
    case kModuleTypeKov3D:
        result = LoadRegistersKov3d();
        return true;
    default:
        return false;
    }
}

void MainWindow::PostDiscoveryStatusMessage(QString message)
{
    // A failed update's final text outlives the passes that follow it; what the user does next
    // (or a connection) replaces it.
    if (!mHoldUpdateFailure)
        PostAppStatusMessage(message);
}

// The status line and the update message are widgets and written on the interface thread only:
// the workers reach these slots through queued signals, so no lock is needed around them.
void MainWindow::PostAppStatusMessage(QString message)
{
    mHoldUpdateFailure = false;
    mUi.mGlobalStatusLabel->setText(message);
    // Lets a supervising process (and the end-to-end test) follow the status line.
    qInfo().noquote() << "status:" << message;
}

void MainWindow::SetErrorMessage(QString message)
{
    mLastErrorMessage = message;
    PostAppStatusMessage(message);
}

void MainWindow::PositionToRightOfText(const QLabel* reference, QLabel* label, int gap)
{
    const QFontMetrics metrics(reference->font());
    const int x = reference->x() + metrics.boundingRect(reference->text()).width() + gap;
    label->move(x, label->y());
}

QWidget* MainWindow::CurrentPaneWidget() const
{
    return PaneWidget(mCurrentPane);
}

// Every pane's Update tab carries the same two widgets under the same names.
QLabel* MainWindow::CurrentUpdateMessageLabel() const
{
    return CurrentPaneWidget()->findChild<QLabel*>("mUpdateProgressMessageLabel");
}

QProgressBar* MainWindow::CurrentProgressBar() const
{
    return CurrentPaneWidget()->findChild<QProgressBar*>("mUpdateProgressProgressBar");
}

void MainWindow::PostUpdateProgressMessage(QString message, int)
{
    QLabel* label = CurrentUpdateMessageLabel();
    if (!label)
        return;
    label->setText(message);
    ShowUpdateFailureExplanation(label, message);
    // Followed like the status line by a supervising process and the update tests.
    qInfo().noquote() << "update:" << message;
}

void MainWindow::PostProgressValue(int percentValue)
{
    if (QProgressBar* bar = CurrentProgressBar())
        bar->setValue(percentValue);
}

int MainWindow::GetProgressValue()
{
    QProgressBar* bar = CurrentProgressBar();
    return bar ? bar->value() : 0;
}

int MainWindow::GetProgressMaxValue()
{
    QProgressBar* bar = CurrentProgressBar();
    return bar ? bar->maximum() : 0;
}

void MainWindow::ResetUpdateProgress(int progressMode)
{
    mUpdate.progressMode = progressMode;
    mUpdate.progressTarget = 0;
    PostProgressValue(0);
}

QString MainWindow::ConnectedSerialNumber() const
{
    QMutexLocker lock(&mSerialNumberMutex);
    return mConnectedSerialNumber;
}

void MainWindow::SetConnectedSerialNumber(const QString& serial)
{
    QMutexLocker lock(&mSerialNumberMutex);
    mConnectedSerialNumber = serial;
}

QString MainWindow::UpdateSerialNumber() const
{
    return mUpdateSequence ? mUpdateSequence->UpdateSerialNumber() : QString();
}

void MainWindow::SetUpdateSerialNumber(const QString& serial)
{
    if (mUpdateSequence)
        mUpdateSequence->SetUpdateSerialNumber(serial);
}
