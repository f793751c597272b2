#include "interface_link.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

bool InterfaceLink::OnInterfaceThread() const
{
    return QThread::currentThread() == mOwner.thread();
}

int InterfaceLink::StreamIn(unsigned char* buffer, unsigned int count)
{
    if (!OnInterfaceThread())
        return mTransport->StreamIn(buffer, count);
    if (mHeld)
        return 0;
    QElapsedTimer held;
    held.start();
    const int got = mTransport->StreamIn(buffer, count);
    NoteTransfer(held.elapsed(), got, count);
    return got;
}

int InterfaceLink::StreamOut(const unsigned char* buffer, unsigned int count)
{
    if (!OnInterfaceThread())
        return mTransport->StreamOut(buffer, count);
    // A frame that never goes out is answered by nothing, which the read after it reports.
    if (mHeld)
        return 0;
    QElapsedTimer held;
    held.start();
    const int sent = mTransport->StreamOut(buffer, count);
    NoteTransfer(held.elapsed(), sent, count);
    return sent;
}

void InterfaceLink::NoteTransfer(qint64 heldMs, int done, unsigned int count)
{
    if (mHeld || heldMs < kStallMs || (done >= 0 && static_cast<unsigned int>(done) >= count))
        return;
    mHeld = true;
    // Runs at the next turn of the event loop, after the call that stalled has returned; the
    // owner (the window) outlives this link's use and takes the call with it when it goes.
    QTimer::singleShot(0, &mOwner, [this] { mHeld = false; });
}
