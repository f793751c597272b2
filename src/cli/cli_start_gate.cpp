#include "cli_start_gate.h"

CliStartGate::CliStartGate(int units, int maxFailures)
    : mUnits(units),
      mMaxFailures(maxFailures)
{}

bool CliStartGate::Pass(bool failed)
{
    std::unique_lock<std::mutex> lock(mLock);
    ++mArrived;
    mFailures += failed ? 1 : 0;
    mArrival.notify_all();
    if (failed)
        return false;
    if (mMaxFailures == 0)
        return true;
    // Every unit arrives: one that is reached, one that fails, and one of another model alike.
    mArrival.wait(lock, [this] { return mArrived >= mUnits; });
    return mFailures < mMaxFailures;
}
