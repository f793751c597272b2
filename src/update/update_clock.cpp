/*
 * Provides the process-wide steady clock, a timer started by the first call of Steady, from which
 * NowMs counts.
 */
#include "update_clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

class CSteadyUpdateClock : public CUpdateClockIF
{
public:
    CSteadyUpdateClock() { mTimer.start(); }
    qint64 NowMs() const override { return mTimer.elapsed(); }
    void SleepMs(qint64 ms) override
    {
        // A negative wait cast to unsigned long would become a huge one.
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    }

private:
    QElapsedTimer mTimer;
};

}  // namespace

CUpdateClockIF& CUpdateClockIF::Steady()
{
    static CSteadyUpdateClock clock;
    return clock;
}
