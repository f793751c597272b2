#include "mainwindow.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include "cmd_engine.h"
#include "device_access_dialog.h"
#include "module_type.h"
#include "serial_if.h"

QString MainWindow::GetEngineErrorString(int code)
{
    return CCmdEngine::GetResultString(code);
}

void MainWindow::SelectDeviceUi(ModuleTypeID id)
{
    if (id == mCurrentPane)
        return;
    BuildPane(id);
    QWidget* shown = PaneWidget(id);
    for (QWidget* pane : {mUi.mKov3dWidget, mUi.mKovWidget, mUi.mTolkWidget, mUi.mUnknownWidget})
        pane->setVisible(pane == shown);
    mCurrentPane = id;
}

void MainWindow::MainWindowDeviceSelect(int index)
{
    if (mUpdate.inProgress)
        return;
    ChooseEntry(index);
    SelectDevice(index);
}

void MainWindow::ChooseEntry(int index)
{
    QComboBox* list = mUi.mGlobalDeviceComboBox;
    if (index < 0 || index >= list->count())
        return;
    mChosenPort = list->itemData(index).toInt();
    mChosenSerial = list->itemData(index, kSerialRole).toString();
}

int MainWindow::ChosenEntry(const QStringList& serials, const QIntList& ports) const
{
    // A serial number names the converter wherever it comes back; an erased or unread one
    // cannot, and then the port does.
    const bool serialNames = !mChosenSerial.isEmpty() && !IsErasedIdentityText(mChosenSerial) && mChosenPort >= 0 &&
                             mChosenSerial != QString::number(mChosenPort);
    if (serialNames)
        return serials.indexOf(mChosenSerial);
    return ports.lastIndexOf(mChosenPort);
}

void MainWindow::SelectDevice(int index)
{
    Disconnect();
    if (index < 0)
        SelectDeviceUi(kNoDevicePane);
    else
        Connect(mUi.mGlobalDeviceComboBox->itemData(index).toInt());
    UpdateUi();
}

void MainWindow::Connect(int portIndex)
{
    if (!mEngine)
        return;
    CSerialIF& serial = GetSerialIF();
    serial.OpenSerialPort(portIndex);
    if (!serial.IsOpen()) {
        PostAppStatusMessage(tr("No Device"));
        return;
    }

    bool closePort = false;
    const QString message = CCmdEngine::GetConnectMessage(mEngine->Connect(QString()), &closePort);
    if (closePort)
        serial.CloseSerialPort();
    PostAppStatusMessage(message);
}

void MainWindow::Disconnect()
{
    // The reconnect step of an update calls this from its own thread; the widgets and the
    // serial link belong to the interface thread, and the worker must not go on before the
    // port is closed.
    if (QThread::currentThread() != thread())
        RunOnInterfaceThread([this] { DisconnectHere(); });
    else
        DisconnectHere();
}

void MainWindow::DisconnectHere()
{
    SetConnectedSerialNumber(QString());
    ResetStatusSilence();
    if (!mEngine)
        return;
    mEngine->GetAppIF().DisConnection();
    mEngine->SetConnected(false);
    GetSerialIF().CloseSerialPort();
}

void MainWindow::NewConnection()
{
    if (!mEngine)
        return;
    QString serial;
    mEngine->GetSerialID(serial);
    SetConnectedSerialNumber(serial);
    // Entries typed or recalled for the previous connection do not belong to this one.
    for (const PaneTabs& t : BuiltPaneTabs())
        for (QLineEdit* edit : {t.name, t.type, t.assembly, t.serialNumber})
            edit->setModified(false);
    SelectDeviceUi(mEngine->GetModuleType().mModuleTypeID);
    // A converter whose last update broke off is told of, with the remedy.
    if (serial != UpdateSerialNumber())
        PostUpdateProgressMessage(UnfinishedUpdateNote(serial), 0);
    UpdateUi();
}

void MainWindow::DiscoverModules()
{
    // The cleanup step of an update calls this from its own thread.
    if (QThread::currentThread() != thread())
        RunOnInterfaceThread([this] { DiscoverModulesHere(); });
    else
        DiscoverModulesHere();
}

void MainWindow::DiscoverModulesHere()
{
    if (mClosing)
        return;
    if (mDiscoverThread.isRunning()) {
        PostAppStatusMessage(tr("Cannot discover while currently connected!"));
        ++mPendingDiscoveryCount;
        return;
    }
    if (!mEngine)
        return;
    // An update worker is using the link: a pass now would pull the port away mid-transfer.
    // The request waits for the end of the chain, except while the rebooted module is awaited,
    // since then this very pass is what finds it again.
    if (mUpdate.inProgress && !mUpdate.awaitingReconnect) {
        ++mPendingDiscoveryCount;
        return;
    }
    Disconnect();
    // This pass answers every request made so far; only those made while it runs need another.
    mPendingDiscoveryCount = 0;
    SetDiscoveryBusy(true);
    mDiscoverThread.Begin(QThread::InheritPriority);
}

void MainWindow::DiscoverModuleComplete()
{
    if (mClosing)
        return;
    SetDiscoveryBusy(false);
    OfferDeviceAccess(mDiscoverThread.RefusedPortCount() > 0);
    if (mPendingDiscoveryCount > 0) {
        // finished() is emitted just before the thread ends; it must have ended to be started again.
        mDiscoverThread.wait();
        mDiscoverThread.Ended().Take();
        DiscoverModules();
        mPendingDiscoveryCount = 0;
    }
}

bool MainWindow::Refresh()
{
    DiscoverModules();
    return true;
}

void MainWindow::PostDeviceAddedList(QStringList deviceNameList, QIntList deviceIndexList, QStringList serialIDList)
{
    if (mClosing)
        return;
    QComboBox* list = mUi.mGlobalDeviceComboBox;
    list->clear();
    QIntList ports;
    for (int i = 0; i < deviceNameList.size(); ++i) {
        const int port = i < deviceIndexList.size() ? deviceIndexList.at(i) : i;
        ports << port;
        list->addItem(deviceNameList.at(i), port);
        list->setItemData(i, i < serialIDList.size() ? serialIDList.at(i) : QString(), kSerialRole);
    }
    // The converter chosen last stays selected after a power cycle or a reconnect, even when
    // its port moved. While it is away the first entry is shown, and the choice is kept for
    // its return.
    const int chosen = ChosenEntry(serialIDList, ports);
    int selection = chosen >= 0 ? chosen : deviceNameList.isEmpty() ? -1 : 0;
    if (chosen >= 0 || mChosenSerial.isEmpty())
        ChooseEntry(selection);

    // The cleanup step's own pass runs after the in-progress flag is cleared but before the
    // chain ends; it too must land on the updated module, even if the ports moved meanwhile.
    const bool followUpdated = mUpdate.inProgress || mUpdate.chainRunning;
    if (followUpdated) {
        const int found = serialIDList.indexOf(UpdateSerialNumber());
        if (found >= 0 && found < deviceNameList.size()) {
            selection = found;
        } else if (!mUpdate.inProgress && mUpdateSequence->LastResult() != kUpdateOk) {
            // After a failed update the clean-up follows only the converter that failed: another
            // one would take the window over and hide the failure.
            list->setCurrentIndex(-1);
            SelectDevice(-1);
            return;
        } else if (mUpdate.inProgress) {
            // The updated module is still rebooting. Connecting to another converter meanwhile
            // would switch the pane under the running update and wipe its message, only to
            // switch back when the module returns; its arrival brings the pass that finds it.
            list->setCurrentIndex(-1);
            Disconnect();
            return;
        }
    }

    list->setCurrentIndex(selection);
    SelectDevice(selection);
}

void MainWindow::DeviceChangedCallback(SystemDeviceChangeState state, void* window)
{
    MainWindow* self = static_cast<MainWindow*>(window);
    if (!self || !self->mEngine)
        return;
    if (state == SystemDeviceRemoved || state == SystemDeviceAdded)
        self->DiscoverModules();
}

namespace {

// Beside the status line, at its right end; the line gives up that much room while it shows.
const int kAccessButtonWidth = 160;
const int kAccessButtonGap = 6;

}  // namespace

QAction* MainWindow::DeviceAccessAction()
{
    if (!mDeviceAccessAct) {
        mDeviceAccessAct = new QAction(tr("Check Device &Access..."), this);
        mDeviceAccessAct->setObjectName(QStringLiteral("mDeviceAccessAct"));
        mDeviceAccessAct->setStatusTip(tr("Find out why a converter's serial port cannot be used, and how to fix it"));
        connect(mDeviceAccessAct, &QAction::triggered, this, &MainWindow::ShowDeviceAccess);
    }
    return mDeviceAccessAct;
}

void MainWindow::InstallDeviceAccessButton()
{
    QLabel* status = mUi.mGlobalStatusLabel;
    mDeviceAccessButton = new QPushButton(tr("Check Device Access..."), status->parentWidget());
    mDeviceAccessButton->setObjectName(QStringLiteral("mDeviceAccessButton"));
    const QRect line = status->geometry();
    mDeviceAccessButton->setGeometry(line.right() - kAccessButtonWidth + 1, line.top() - 2, kAccessButtonWidth,
                                     line.height() + 4);
    mDeviceAccessButton->setStyleSheet(status->styleSheet());
    mDeviceAccessButton->hide();
    connect(mDeviceAccessButton, &QPushButton::clicked, this, &MainWindow::ShowDeviceAccess);
}

void MainWindow::OfferDeviceAccess(bool offer)
{
    if (!mDeviceAccessButton || mDeviceAccessButton->isHidden() != offer)
        return;
    QRect line = mUi.mGlobalStatusLabel->geometry();
    const int room = kAccessButtonWidth + kAccessButtonGap;
    line.setWidth(line.width() + (offer ? -room : room));
    mUi.mGlobalStatusLabel->setGeometry(line);
    mDeviceAccessButton->setVisible(offer);
}

void MainWindow::ShowDeviceAccess()
{
    DeviceAccessDialog dialog(CDeviceAccessCheck::ForThisBuild(), this);
    dialog.exec();
}

void MainWindow::SetDiscoveryBusy(bool busy)
{
    QComboBox* list = mUi.mGlobalDeviceComboBox;
    if (busy) {
        list->setCursor(Qt::BusyCursor);
        list->setToolTip(tr("Looking for devices"));
    } else {
        list->unsetCursor();
        list->setToolTip(QString());
    }
}
