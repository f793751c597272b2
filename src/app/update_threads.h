#ifndef UPDATE_THREADS_H
#define UPDATE_THREADS_H

#include <QObject>
#include <QString>
#include <QThread>

#include "hand_over.h"
#include "update_sequence.h"

class MainWindow;

// The update sequence's observer on the window's side. The sequence calls it on a worker
// thread; the calls leave as signals of this interface-thread object, so the window's slots
// run queued on the interface thread.
class UpdateSignals : public QObject, public CUpdateObserverIF
{
    Q_OBJECT

public:
    using QObject::QObject;

    void PostStatusMessage(const QString& message) override { emit PostAppStatusMessage(message); }
    void PostUpdateMessage(const QString& message, int value) override
    {
        emit PostUpdateProgressMessage(message, value);
    }
    void ResetProgress(int progressMode) override { emit ResetUpdateProgress(progressMode); }
    void PostErrorMessage(const QString& message) override { emit PostError(message); }
    // The window's update timer reads the engine's progress itself, every 500 ms.
    void DownloadProgress(float) override {}
    void ProgressFinished() override { emit StopUpdateTimer(); }
    void SequenceFinished() override { emit StartStatusTimer(); }

signals:
    void PostAppStatusMessage(QString message);
    void PostUpdateProgressMessage(QString message, int value);
    void ResetUpdateProgress(int progressMode);
    void PostError(QString message);
    void StopUpdateTimer();
    void StartStatusTimer();
};

// What the sequence needs from the window: its Disconnect and DiscoverModules (marshalled to
// the interface thread), and its answer, given there, whether the updated module is back.
class WindowUpdateHost : public CUpdateHostIF
{
public:
    explicit WindowUpdateHost(MainWindow& window)
        : mWindow(window)
    {}
    void DisconnectModule(CCmdEngine& engine, CSerialIF& serial) override;
    bool ReconnectModule(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override;
    void StartFinalDiscovery(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override;

private:
    MainWindow& mWindow;
};

// Runs the stage the update's machine is in, on a thread of its own. The window owns one for
// its whole life and starts it again for each stage the machine names, until the update ends.
class UpdateWorker : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;
    void SetSequence(CUpdateSequence* sequence) { mSequence = sequence; }
    // Given when run() ends; taken by the window once Qt has told it so (finished(), wait()),
    // before it touches what the stage wrote.
    const HandOver& Ended() const { return mEnded; }

protected:
    void run() override
    {
        if (mSequence)
            mSequence->RunStage();
        mEnded.Give();
    }

private:
    CUpdateSequence* mSequence = nullptr;
    HandOver mEnded;
};

#endif
