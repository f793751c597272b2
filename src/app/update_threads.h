#ifndef UPDATE_THREADS_H
#define UPDATE_THREADS_H

#include <QString>
#include <QThread>

class MainWindow;

// One step of a firmware update. The window owns one of each for its whole life and runs them
// one after the other; a step reaches the widgets only through its queued signals and through
// the window's marshalled Disconnect and DiscoverModules.
class UpdateWorker : public QThread
{
    Q_OBJECT

public:
    explicit UpdateWorker(QObject* parent = nullptr)
        : QThread(parent)
    {}
    void SetMainWindow(MainWindow* window) { mWindow = window; }

signals:
    void PostAppStatusMessage(QString message);
    void PostUpdateProgressMessage(QString message, int value);
    void ResetUpdateProgress(int progressMode);

protected:
    // Sleeps one second at a time until done() holds or the count is used up; a window that is
    // being torn down interrupts the wait.
    template <typename Done>
    bool WaitSeconds(int seconds, Done done)
    {
        for (int slept = 0;; ++slept) {
            if (done())
                return true;
            if (slept == seconds || isInterruptionRequested())
                return false;
            QThread::sleep(1);
        }
    }

    MainWindow* mWindow = nullptr;
};

class UpdateCNCAppThread : public UpdateWorker
{
    Q_OBJECT
public:
    using UpdateWorker::UpdateWorker;

protected:
    void run() override;
};

class ReconnectThread : public UpdateWorker
{
    Q_OBJECT
public:
    using UpdateWorker::UpdateWorker;

protected:
    void run() override;
};

class SetConfigHeaderThread : public UpdateWorker
{
    Q_OBJECT
public:
    using UpdateWorker::UpdateWorker;

protected:
    void run() override;
};

class UpdateFPGAThread : public UpdateWorker
{
    Q_OBJECT
public:
    using UpdateWorker::UpdateWorker;

protected:
    void run() override;
};

class UpdateCleanupThread : public UpdateWorker
{
    Q_OBJECT
public:
    using UpdateWorker::UpdateWorker;

signals:
    void StopUpdateTimer();
    void StartStatusTimer();

protected:
    void run() override;
};

#endif
