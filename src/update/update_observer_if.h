#ifndef UPDATE_OBSERVER_IF_H
#define UPDATE_OBSERVER_IF_H

#include <QString>

// What an update shows while it runs. Called on the thread that runs the step (a worker
// thread in the window), so an implementation that touches a user interface must hand the
// call over to that interface's thread.
class CUpdateObserverIF
{
public:
    virtual ~CUpdateObserverIF() {}

    // The global status line.
    virtual void PostStatusMessage(const QString& message) = 0;
    // The update message; value is the step's counter and carries no meaning for the display.
    virtual void PostUpdateMessage(const QString& message, int value) = 0;
    // A new phase of the progress display (UpdateProgressMode); the shown value returns to 0.
    virtual void ResetProgress(int progressMode) = 0;
    // An error the user must see (a release or definition missing when the parts are counted).
    virtual void PostErrorMessage(const QString& message) { (void)message; }
    // The engine's download progress, 0 to 1, as the download reports it (on the download's
    // thread, once per block): for a host that does not poll the engine.
    virtual void DownloadProgress(float fraction) { (void)fraction; }
    // The clean-up begins: the download progress has nothing more to follow.
    virtual void ProgressFinished() {}
    // The clean-up has ended: periodic work that the update held back may resume.
    virtual void SequenceFinished() {}
};

#endif
