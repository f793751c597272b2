#ifndef FAKE_UPDATE_CLOCK_H
#define FAKE_UPDATE_CLOCK_H

// A clock for the update that a test moves, so that its 15 s limits are checked to the
// millisecond and never waited out. Header only: tests that use it link the update library,
// the others need not.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <QElapsedTimer>
#include <QThread>

#include "update_clock.h"

class FakeUpdateClock : public CUpdateClockIF
{
public:
    enum Mode
    {
        // A sleep moves the time on by what was asked and returns at once: for an update that
        // runs on the test's own thread, whose every wait then takes no real time at all.
        kJumpOnSleep,
        // The time follows the steady clock, plus whatever the test has advanced it by: for a
        // window whose worker sleeps while the test's thread serves its looks. A jump ends the
        // sleeps it passes at once.
        kFollowRealTime
    };

    explicit FakeUpdateClock(Mode mode)
        : mMode(mode)
    {
        mReal.start();
    }

    qint64 NowMs() const override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return NowLocked();
    }

    void SleepMs(qint64 ms) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mMode == kJumpOnSleep) {
            mOffset += ms;
            return;
        }
        const qint64 wake = NowLocked() + ms;
        ++mSleepers;
        // The worker is asked to stop when its window closes; it must notice that in real time.
        for (qint64 left = ms; left > 0 && !QThread::currentThread()->isInterruptionRequested();
             left = wake - NowLocked())
            mMoved.wait_for(lock, std::chrono::milliseconds(qMin<qint64>(left, kInterruptionPollMs)));
        --mSleepers;
    }

    void Advance(qint64 ms)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mOffset += ms;
        }
        mMoved.notify_all();
    }

    // Moves the time on only while a thread sleeps on the clock: called from a test's wait
    // loop, it lets the update's waits run out while its downloads, which read no clock, take
    // their own time. True when it moved.
    bool AdvanceWhileSleeping(qint64 ms)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mSleepers == 0)
                return false;
            mOffset += ms;
        }
        mMoved.notify_all();
        return true;
    }

private:
    qint64 NowLocked() const { return (mMode == kFollowRealTime ? mReal.elapsed() : 0) + mOffset; }

    static constexpr qint64 kInterruptionPollMs = 10;
    const Mode mMode;
    QElapsedTimer mReal;
    mutable std::mutex mMutex;
    std::condition_variable mMoved;
    qint64 mOffset = 0;
    int mSleepers = 0;
};

#endif
