// The update clock of calvane-cli-twin, the tests' copy of calvane-cli: it runs kSpeedUp times
// as fast as the machine's, so that each 15 s limit of an update (the reboot wait, the
// clean-up's wait) and the pauses between its looks pass in a fraction of the time (a twentieth
// in the plain build) while the program does and shows all it does in the shipped build. Linked in place of the update
// library's steady clock: this file defines the same function, so the library's own object is
// never pulled in (a second definition there would fail the link, not pass silently).
#include "update_clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

const qint64 kSpeedUp = CALVANE_TWIN_CLOCK_SPEEDUP;
const qint64 kNsPerMs = 1000000;

class CScaledUpdateClock : public CUpdateClockIF
{
public:
    CScaledUpdateClock() { mTimer.start(); }
    qint64 NowMs() const override { return mTimer.nsecsElapsed() * kSpeedUp / kNsPerMs; }
    void SleepMs(qint64 ms) override
    {
        if (ms > 0)
            QThread::usleep(static_cast<unsigned long>(ms * 1000 / kSpeedUp));
    }

private:
    QElapsedTimer mTimer;
};

}  // namespace

CUpdateClockIF& CUpdateClockIF::Steady()
{
    static CScaledUpdateClock clock;
    return clock;
}
