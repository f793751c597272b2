#ifndef UPDATE_TEST_SUPPORT_H
#define UPDATE_TEST_SUPPORT_H

// Shared by the firmware update tests: a serial link that loses chosen frames, and a window
// whose update question is answered by the test. They read the window's echo through EchoLog.

#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <atomic>

#include "fake_update_clock.h"
#include "update_transitions.h"
#include "window_test_support.h"

// Forwards to a real link, but loses the frames of one command the test names: the frame never
// reaches the module and nothing answers it, as on a line that dropped it. Optionally only once
// another command has gone by (the reset, say), and optionally slowed down per frame so that a
// download lasts long enough for the progress timer to see it, up to a command that ends the
// slow part (0: never).
class LossySerialIF : public CSerialIF
{
public:
    explicit LossySerialIF(CSerialIF& inner)
        : mInner(inner)
    {}

    // times < 0: every such frame.
    void Lose(unsigned char command, int times, unsigned char after = 0)
    {
        QMutexLocker lock(&mMutex);
        mCommand = command;
        mTimes = times;
        mAfter = after;
        mArmed = after == 0;
    }
    void SetFrameDelayMs(int ms, unsigned char until = 0)
    {
        mDelayUntil = until;
        mDelayMs = ms;
    }
    int Lost() const { return mLost; }

    void QuerySerialPorts() override { mInner.QuerySerialPorts(); }
    bool OpenSerialPort(int index) override { return mInner.OpenSerialPort(index); }
    int CloseSerialPort() override { return mInner.CloseSerialPort(); }
    bool IsOpen() const override { return mInner.IsOpen(); }
    int GetSerialPortCount() const override { return mInner.GetSerialPortCount(); }
    int StreamIn(unsigned char* buffer, unsigned int count) override
    {
        {
            QMutexLocker lock(&mMutex);
            if (mSwallowing)
                return 0;
        }
        return mInner.StreamIn(buffer, count);
    }
    int StreamOut(const unsigned char* buffer, unsigned int count) override
    {
        if (mDelayMs > 0)
            QThread::msleep(mDelayMs);
        if (count > 0 && mDelayUntil != 0 && buffer[0] == mDelayUntil)
            mDelayMs = 0;
        {
            QMutexLocker lock(&mMutex);
            mSwallowing = false;
            if (count > 0 && mAfter != 0 && buffer[0] == mAfter)
                mArmed = true;
            if (count > 0 && mArmed && mTimes != 0 && buffer[0] == mCommand) {
                if (mTimes > 0)
                    --mTimes;
                ++mLost;
                mSwallowing = true;
                return static_cast<int>(count);
            }
        }
        return mInner.StreamOut(buffer, count);
    }
    int FlushInput() override { return mInner.FlushInput(); }

private:
    CSerialIF& mInner;
    QMutex mMutex;
    unsigned char mCommand = 0;
    int mTimes = 0;
    unsigned char mAfter = 0;
    bool mArmed = false;
    bool mSwallowing = false;
    std::atomic<int> mLost{0};
    std::atomic<int> mDelayMs{0};
    std::atomic<unsigned char> mDelayUntil{0};
};

// The notifier's part: the module's port going away and coming back.
inline void ForwardNotices(SimSerialIF& sim, MainWindow& window)
{
    QObject::connect(
            &sim, &SimSerialIF::ModuleAttached, &window,
            [&window](int) { MainWindow::DeviceChangedCallback(SystemDeviceAdded, &window); }, Qt::QueuedConnection);
    QObject::connect(
            &sim, &SimSerialIF::ModuleDetached, &window,
            [&window](int) { MainWindow::DeviceChangedCallback(SystemDeviceRemoved, &window); }, Qt::QueuedConnection);
}

inline QString Version(const SimVersion& v)
{
    return QString("%1.%2").arg(v.major).arg(v.minor);
}

// Picks the device list's entry as the user does; true when the window is then connected to
// the converter with that serial number.
inline bool SelectEntry(MainWindow& window, int entry, const QString& serial)
{
    DeviceList(&window)->setCurrentIndex(entry);
    window.SelectDevice(entry);
    return window.ConnectedSerialNumber() == serial;
}

// The download set-up commands the module saw, in order.
inline QList<int> SetupCommands(const SimModule& module)
{
    QList<int> setups;
    for (const SimImage& image : module.ReceivedImages())
        setups.append(image.command);
    return setups;
}

// The window with the update question answered by the test.
class UpdateWindow : public TestWindow
{
public:
    using TestWindow::TestWindow;

    bool confirm = true;
    QStringList questions;

protected:
    bool AskUpdateConfirmation(const QString& text) override
    {
        questions.append(text);
        return confirm;
    }
};

// The pane shown for the connected module, as the update slots pick it.
inline QWidget* ShownPane(QWidget* window)
{
    for (const char* name : {"mKovWidget", "mKov3dWidget", "mTolkWidget", "mUnknownWidget"}) {
        QWidget* pane = window->findChild<QWidget*>(name);
        if (pane && pane->isVisibleTo(window))
            return pane;
    }
    return nullptr;
}

// Presses the shown pane's Update button, as the user does.
inline bool PressUpdate(QWidget* window)
{
    QWidget* pane = ShownPane(window);
    QPushButton* button = pane ? pane->findChild<QPushButton*>("mUpdatePushButton") : nullptr;
    if (!button)
        return false;
    button->click();
    return true;
}

inline bool ChainRunning(MainWindow& window)
{
    return window.GetUpdateState().inProgress || window.GetUpdateState().chainRunning;
}

// Waits for the chain to end and the final discovery to have reconnected (or given up).
inline bool WaitForUpdate(MainWindow& window, int timeoutMs = 60000)
{
    if (!QTest::qWaitFor([&] { return !ChainRunning(window); }, timeoutMs))
        return false;
    return WaitForDiscovery(window, timeoutMs);
}

// The same for a window whose update runs on a fake clock that follows real time: while the
// update sleeps on it in one of the stages named, the clock jumps a step per turn of the wait,
// so that a 15 s wait there is over in a few hundred milliseconds. Other stages keep real time
// (a module's real reboot delay must pass in the reboot wait the test does not hurry).
inline bool WaitForUpdate(MainWindow& window, FakeUpdateClock& clock, QList<UpdateStage> hurried, int timeoutMs = 60000)
{
    static constexpr qint64 kFakeStepMs = 500;
    const CUpdateSequence& sequence = *window.GetUpdateSequence();
    if (!QTest::qWaitFor(
                [&] {
                    if (hurried.contains(sequence.CurrentStage()))
                        clock.AdvanceWhileSleeping(kFakeStepMs);
                    return !ChainRunning(window);
                },
                timeoutMs))
        return false;
    return WaitForDiscovery(window, timeoutMs);
}

#endif
