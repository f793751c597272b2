#include "sim_deadlines.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <ctime>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

const qint64 kUsPerSecond = 1000000;
const qint64 kNsPerUs = 1000;
// The timer fires this much ahead of a deadline and the rest is waited out awake: waking from
// a sleep as long as a data block's time on the line takes longer than waking from a short one,
// and the difference would be added to every exchange.
const qint64 kWakeEarlyUs = 200;

}  // namespace

SimDeadlines::SimDeadlines(QObject* parent)
    : QObject(parent)
{
    // The kernel may otherwise defer a wake-up by 50 µs to batch it with others: a sixth of a
    // byte's time on the line, and paid once an exchange.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    mFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (mFd < 0) {
        qWarning("calvane-sim: no timerfd; pacing falls back to millisecond timers");
        return;
    }
    mNotifier = new QSocketNotifier(mFd, QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &SimDeadlines::Expired);
}

SimDeadlines::~SimDeadlines()
{
    delete mNotifier;
    if (mFd >= 0)
        ::close(mFd);
}

qint64 SimDeadlines::NowUs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * kUsPerSecond + now.tv_nsec / kNsPerUs;
}

void SimDeadlines::At(qint64 atUs, std::function<void()> job)
{
    if (mFd < 0) {
        const qint64 waitMs = (atUs - NowUs() + 999) / 1000;
        QTimer::singleShot(int(qMax<qint64>(0, waitMs)), Qt::PreciseTimer, this, std::move(job));
        return;
    }
    const bool earliest = mJobs.empty() || atUs < mJobs.begin()->first;
    mJobs.emplace_hint(mJobs.upper_bound(atUs), atUs, std::move(job));
    if (earliest)
        Arm();
}

void SimDeadlines::Arm()
{
    itimerspec spec{};
    if (!mJobs.empty()) {
        // An absolute time of zero would disarm the timer; one already past fires at once.
        const qint64 at = qMax<qint64>(1, mJobs.begin()->first - kWakeEarlyUs);
        spec.it_value.tv_sec = time_t(at / kUsPerSecond);
        spec.it_value.tv_nsec = long((at % kUsPerSecond) * kNsPerUs);
    }
    timerfd_settime(mFd, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void SimDeadlines::Expired()
{
    std::uint64_t expirations = 0;
    while (::read(mFd, &expirations, sizeof expirations) > 0)
        continue;
    // A job may add jobs (an answer scheduled from a delivery); take one due job at a time.
    while (!mJobs.empty() && mJobs.begin()->first <= NowUs() + kWakeEarlyUs) {
        const qint64 due = mJobs.begin()->first;
        while (NowUs() < due)
            continue;  // never before its time: a job is an answer arriving on the line
        auto job = std::move(mJobs.begin()->second);
        mJobs.erase(mJobs.begin());
        job();
    }
    Arm();
}
