#ifndef UPDATE_WAIT_H
#define UPDATE_WAIT_H

#include <QThread>

#include "update_clock.h"

// Looks until done() holds, sleeping intervalMs between two looks, for at most waitMs in all on
// the given clock: the time the looks themselves take counts, so a host whose look probes a
// silent port (half a second each) does not stretch a 15 s wait many times over. One last look
// is made when the time is up. Ends early, false, when the running QThread is asked to stop.
template <typename Done>
bool AwaitUntil(CUpdateClockIF& clock, qint64 waitMs, qint64 intervalMs, Done done)
{
    const qint64 deadline = clock.NowMs() + waitMs;
    for (;;) {
        if (done())
            return true;
        const qint64 left = deadline - clock.NowMs();
        if (left <= 0 || QThread::currentThread()->isInterruptionRequested())
            return false;
        clock.SleepMs(qBound<qint64>(1, left, intervalMs));
    }
}

#endif
