#ifndef UPDATE_CLOCK_H
#define UPDATE_CLOCK_H

#include <QtGlobal>

// The time every wait of an update reads: the reboot wait, the clean-up's wait and the pauses
// between their looks, and the elapsed time of each transition. Production runs on the steady
// clock; a test gives the update a clock it advances itself, so that a 15 s limit can be checked
// to the millisecond without waiting for it.
class CUpdateClockIF
{
public:
    virtual ~CUpdateClockIF() {}
    // Milliseconds on a clock that never goes back; only differences carry meaning.
    virtual qint64 NowMs() const = 0;
    // Returns once ms have passed on this clock, or earlier when the running QThread is asked
    // to stop.
    virtual void SleepMs(qint64 ms) = 0;

    // The steady clock of the machine, shared by every update.
    static CUpdateClockIF& Steady();
};

#endif
