#ifndef UPDATE_WAIT_H
#define UPDATE_WAIT_H

#include <QDeadlineTimer>
#include <QThread>

// Looks until done() holds, sleeping intervalMs between two looks, for at most waitMs in all:
// the time the looks themselves take counts, so a host whose look probes a silent port (half a
// second each) does not stretch a 15 s wait many times over. One last look is made when the time
// is up. Ends early, false, when the running QThread is asked to stop.
template <typename Done>
bool AwaitUntil(unsigned long waitMs, unsigned long intervalMs, Done done)
{
    const QDeadlineTimer deadline(static_cast<qint64>(waitMs));
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired() || QThread::currentThread()->isInterruptionRequested())
            return false;
        const qint64 left = deadline.remainingTime();
        QThread::msleep(static_cast<unsigned long>(qBound<qint64>(1, left, static_cast<qint64>(intervalMs))));
    }
}

#endif
